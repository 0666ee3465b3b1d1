/*
 * Gives callers one access object for sub-assembly work and answers with a built-in one as long as
 * no other is registered. Get returns whatever sAccess points to, which is sOwnSlice at first and
 * again after Register with null. The built-in object renames component nodes and picks the path
 * of a dummy product, while the static ProvideDummyFile does the checks and the copy whichever
 * object is registered. A registered object is not owned here and must stay alive while it is in
 * use.
 */
#include "AsmSubAssAccess.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZynEngineOptions.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynSystemTools_Support.h"
#include "ZynTSLEntity.h"
#include <set>

namespace
{
constexpr int kStatsFileExists = 0;
constexpr int kStatsFileExistsNot = 1;
constexpr int kSubProcModeWorkLocal = 15;
constexpr int kDropMode = 1;
constexpr int kAbortBadInput = 211;

// Says once per operation that the structure answers in place of the sub-assembly manager.
void NoteOwnSlice(const std::string& operation)
{
    // Lives as long as the program; insert reports true only for a name not yet in the set, which
    // limits the message to one per operation.
    static std::set<std::string> noted;
    if (noted.insert(operation).second)
        gRoxLumen.DebugMessage("AsmSubAssAccess", "No sub-assembly manager registered, " + operation +
                                                      " is served by the structure");
}

// The structure's own slice of the sub-assembly manager.
class OwnSlice : public AsmSubAssAccess
{
public:
    int GetSubProcMode() override { return ZynEngineOptions::SubProcMode(); }

    void MakePhysical(AsmNode* node) override
    {
        NoteOwnSlice("MakePhysical");
        const std::string method = "ZynSubAssManager::MakePhysical";
        const std::string productId = node->GetProductIdentifier();
        // Taken before the node is renamed, because ReplaceTslAttrVals below needs the old name to
        // find the values to replace.
        const std::string oldName = node->GetExternalName();
        const std::string newName = productId + ".CATProduct";
        const std::string who = ">" + productId + "</>" + node->GetAddressString() + "<";
        // A node that is no component keeps its names and attributes; only the warning is written.
        if (!node->GetIsComp())
        {
            gRoxLumen.Message("Called " + method + " for non-component node " + who);
            return;
        }
        gRoxLumen.InfoMessage("Node " + who + " should be a CATIA component,",
                              "but it will be artificially made a physical file >" + newName +
                                  "< with a constant UUID");
        node->SetIsComp(0);
        node->SetExternalName(newName, 0);
        node->SetExternalNameNew(newName, 0);
        node->ReplaceTslAttrVals(oldName, newName, {});
        // A node may have no file entity. If it has one, the two path attributes get the bare file
        // name too, without a directory.
        if (ZynTSLEntity* file = node->GetTslFileEntity())
            for (const char* name : {"J0originalfilename", "Workingrelativepath", "Relativepath"})
                file->SetAttrVal(name, newName, TSL_ENCODING_UTF8);
        // Comes last, when the node already carries its new names.
        AsmStruct::GetMainStruct()->PropagateComponentNames(node);
    }

    std::string RetrieveDummyProduct(AsmNode* node) override
    {
        NoteOwnSlice("RetrieveDummyProduct");
        if (!node)
        {
            gRoxLumen.Abort("Internal error in ZynSubAssManager::RetrieveDummyProduct");
            return "";
        }
        // Runs before the path is read, so that a change PostFix makes to the node's names is
        // still seen there.
        if (ZynOptionList::Int("RoxLumenSubProcLevel") <= 0 || GetSubProcMode() == kSubProcModeWorkLocal)
            node->PostFix();
        const std::string path = node->GetExternalOrPrtFullPath();
        ProvideDummyFile(path);
        node->SetIsNewFile(1);
        return path;
    }
};

OwnSlice sOwnSlice;
AsmSubAssAccess* sAccess = &sOwnSlice;
} // namespace

bool AsmSubAssAccess::ProvideDummyFile(const std::string& path)
{
    const char* const module = "ZynSubAssManager::RetrieveDummyProductInt";
    // Tested before anything else, so drop mode leaves no statistics entry and no entry in the
    // list of new files, and answers false even for a file that exists.
    if (gRoxLumen.GetTslProcessKind() == kDropMode)
    {
        gRoxLumen.DebugMessage(module, "For drop mode, never retrieve dummy products");
        return false;
    }
    // An existing file is never overwritten by the template.
    if (ZynFileTools::Exists(path))
    {
        ZynEngineServices::AddStats(path, kStatsFileExists);
        gRoxLumen.InfoMessage("Called RetrieveDummyProductInt for an existing file : ", path);
        return true;
    }
    ZynEngineServices::AddStats(path, kStatsFileExistsNot);
    gRoxLumen.AddNewlyCreatedFile(path);
    // A template starting with '.' is relative to the executable's directory.
    std::string templatePath = ZynOptionList::Text("RoxLumenCPTemplate");
    if (!templatePath.empty() && templatePath[0] == '.')
        templatePath = ZynSystemToolsSupport::JoinPath(gRoxLumen.GetExecutableDir(), templatePath);
    if (!ZynFileTools::Exists(templatePath))
    {
        gRoxLumen.AbortWithCode(kAbortBadInput, "Template prt >" + templatePath + "< does not exist");
        return false;
    }
    gRoxLumen.InfoMessage("Start    to copy template >" + ZynFileTools::GetFileNamePart(templatePath) +
                          "< to " + ZynFileTools::GetFileNamePart(path));
    ZynFileTools::ZynCopyFile(templatePath, path);
    // Success is judged by the file being there, not by an answer of the copy call.
    if (!ZynFileTools::Exists(path))
    {
        gRoxLumen.Abort(std::string(module) + " - Target file >" + path +
                        "< does not exist after copy, emptyCP = " + templatePath);
        return false;
    }
    return true;
}

void AsmSubAssAccess::Register(AsmSubAssAccess* access)
{
    // Null brings back the built-in object, so sAccess is never null and Get can dereference it
    // without a test.
    sAccess = access ? access : &sOwnSlice;
}

AsmSubAssAccess& AsmSubAssAccess::Get()
{
    return *sAccess;
}

void AsmSubAssAccess::ResetForTests()
{
    sAccess = &sOwnSlice;
}
