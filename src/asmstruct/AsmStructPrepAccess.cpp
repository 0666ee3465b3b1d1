/*
 * Gives the preparation passes one set of free functions that look for an implementation at every
 * call. The registered AsmStructPrepAccess comes first, then for some operations a narrower
 * registered access, and last a fallback: a small implementation of its own, a neutral result with
 * a debug note, or an abort where no result could stand in. Since nothing is remembered between
 * calls, an access registered later takes over from the next call on. The functions at the end
 * need no access: they frame a pass with dumps, and plan file moves before running them.
 */
#include "AsmStructPrepAccess.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "AsmStructArtificialAccess.h"
#include "AsmStructUtils.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include <set>

namespace
{
const char* const kModule = "AsmStructPrepAccess";
const char* const kMirrorAttr = "j0NXMirrorSource";

// Each operation is noted once per run, however often it is called: the insert reports success
// only for a name the static set does not hold yet.
void ReportNone(const std::string& operation)
{
    static std::set<std::string> reported;
    if (reported.insert(operation).second)
        gRoxLumen.DebugMessage(kModule, operation + ": none, not available in this build");
}

// The least orphan collector: the first node of the main structure that carries the style, else a new
// NX product for it.
AsmNode* OwnCollectorNode(const std::string& style, const std::string& prefix, const std::string& partNumber)
{
    AsmStruct* main = AsmStruct::GetMainStruct();
    AsmNode* found = nullptr;
    int count = 0;
    // The walk does not stop at the first match because the count is needed for the warning. The
    // counter moves only for nodes that carry the style: with three of them, the first is kept and
    // the count ends at 3.
    for (AsmNode* node : main->GetNodes())
        if (node && node->HasMarker(style) && count++ == 0)
            found = node;
    if (count > 1)
        gRoxLumen.SevereWarning("More than one orphan collector node of style >" + style +
                                "<, using the first one");
    if (found)
        return found;
    // Prefix "Orphans" with part number "4711" gives "Orphans[4711]"; with either one empty, the
    // other stands alone.
    std::string name = prefix.empty() ? partNumber : prefix;
    if (!prefix.empty() && !partNumber.empty())
        name = prefix + "[" + partNumber + "]";
    // The new part is placed beside the output file. Without a folder the bare file name is used,
    // since a leading "/" would point to the root directory.
    const std::string folder = ZynFileTools::GetDirectoryPath(ZynOptionList::Text("OutFile"));
    const std::string fileName = partNumber + ".prt";
    AsmNode* node = new AsmNodeNXProd(folder.empty() ? fileName : folder + "/" + fileName);
    node->SetLocalname(name);
    node->SetMetaDataEncodingPerOption();
    node->SetFilenameEncodingPerOption();
    node->SetProductIdentifier(name);
    node->SetProductLabel(partNumber);
    node->SetExternalName(fileName, 0);
    node->SetExternalNameNew(fileName, 0);
    node->SetIsComp(1);
    // The style marker is what the search above looks for, so the next call with this style finds
    // this node instead of making a second one, even when it asks for another prefix or part
    // number.
    node->SetMarker(style, prefix);
    node->SetMarker("ASM-NODE-IS-COLLECTOR", "");
    // Listing the node hands it to the main structure, which owns its nodes unless marked
    // not-owning.
    main->AddNode(node);
    return node;
}

// Judges by the name, and by existence if asked; the file itself is never opened. With mustExist 0
// a missing file passes as long as its suffix fits.
bool OwnCanBeOpened(const std::string& path, int mustExist)
{
    std::string full = path;
    // Only a path without a directory part is put below the working directory. The two are joined
    // with nothing in between.
    if (ZynFileTools::GetDirectoryPath(path).empty() && !gRoxLumen.GetWorkingDir(0).empty())
        full = gRoxLumen.GetWorkingDir(1) + path;
    if (mustExist && !ZynFileTools::Exists(full))
    {
        gRoxLumen.DebugMessage("ZynNXPDMTools::CanBeOpened", ">" + path + "< does not exist");
        return false;
    }
    for (const char* suffix : {".prt", ".jt", ".sim"})
        if (ZynStringTools::EndsWith(full, suffix, true))
            return true;
    return false;
}

// Unsetting keeps the attribute and its value and only turns it inactive; the value argument
// counts only when setting.
void OwnSetOrUnsetTslMirrorAttribute(AsmNode* node, int set, const std::string& value)
{
    ZynTSLEntity* entity = node->GetTslFileEntity();
    if (!entity)
    {
        gRoxLumen.DebugMessage("ZynNXMetaDataMgr::SetOrUnsetTslMirrorAttribute", "Missing tsl entity");
        return;
    }
    if (set)
    {
        entity->SetAttrVal(kMirrorAttr, value, 2);
        return;
    }
    // An attribute that is absent or already inactive is left without a message, so a repeated
    // unset stays silent.
    if (!entity->HasAttr(kMirrorAttr) || !entity->IsAttrActive(kMirrorAttr))
        return;
    gRoxLumen.Message(std::string("Deactivating mirror attribute ") + kMirrorAttr + " = >" +
                      entity->GetAttrVal(kMirrorAttr) + "< on >" + node->GetExternalName() + "<");
    entity->SetActivationAttr(kMirrorAttr, 0);
}
} // namespace

namespace AsmStructPrep
{
// There is no neutral result for a missing mirror file, hence the abort; the empty string only
// matters if Abort returns.
std::string MirrorJtFile(const std::string& path)
{
    if (AsmStructPrepAccess* access = AsmStructPrepAccess::Get())
        return access->MirrorJtFile(path);
    gRoxLumen.Abort("The JT mirror tool is not available in this build: cannot mirror >" + path + "<", 1);
    return "";
}

int GetJtCloneWorkaroundMethod()
{
    if (AsmStructPrepAccess* access = AsmStructPrepAccess::Get())
        return access->GetJtCloneWorkaroundMethod();
    ReportNone("GetJtCloneWorkaroundMethod");
    return 0;
}

// Without an access the method is not kept, so a later GetJtCloneWorkaroundMethod still answers 0.
void SetJtCloneWorkaroundMethod(int method)
{
    if (AsmStructPrepAccess* access = AsmStructPrepAccess::Get())
        access->SetJtCloneWorkaroundMethod(method);
    else
        ReportNone("SetJtCloneWorkaroundMethod");
}

// The narrower access is asked only while the full one is not registered; with both present the
// full one alone does the work.
void SetArtificialAttributes(ZynTSLEntity* entity, const std::string& productId, const std::string& extName)
{
    if (AsmStructPrepAccess* access = AsmStructPrepAccess::Get())
        access->SetArtificialAttributes(entity, productId, extName);
    else if (AsmStructArtificialAccess* artificial = AsmStructArtificialAccess::Get())
        artificial->SetArtificialAttributes(entity, productId, extName);
    else
        ReportNone("SetArtificialAttributes");
}

// This function and the two after it share one order of choice, so all three reach the same
// implementation as long as the registrations stay the same.
void CreateDefaultEntities(AsmNode* node)
{
    if (AsmStructPrepAccess* access = AsmStructPrepAccess::Get())
        access->CreateDefaultEntities(node);
    else if (AsmStructDefaultEntityAccess* entities = AsmStructDefaultEntityAccess::Get())
        entities->CreateDefaultEntities(node);
    else
        ReportNone("CreateDefaultEntities");
}

void CreateAllDefaultEntities()
{
    if (AsmStructPrepAccess* access = AsmStructPrepAccess::Get())
        access->CreateAllDefaultEntities();
    else if (AsmStructDefaultEntityAccess* entities = AsmStructDefaultEntityAccess::Get())
        entities->CreateAllDefaultEntities();
    else
        ReportNone("CreateAllDefaultEntities");
}

void SynchAsm()
{
    if (AsmStructPrepAccess* access = AsmStructPrepAccess::Get())
        access->SynchAsm();
    else if (AsmStructDefaultEntityAccess* entities = AsmStructDefaultEntityAccess::Get())
        entities->SynchAsm();
    else
        ReportNone("SynchAsm");
}

void SetOrUnsetTslMirrorAttribute(AsmNode* node, int set, const std::string& value)
{
    if (AsmStructPrepAccess* access = AsmStructPrepAccess::Get())
        access->SetOrUnsetTslMirrorAttribute(node, set, value);
    else
        OwnSetOrUnsetTslMirrorAttribute(node, set, value);
}

AsmNode* GetOrphanCollectorNode(const std::string& style, const std::string& prefix,
                                const std::string& partNumber)
{
    if (AsmStructPrepAccess* access = AsmStructPrepAccess::Get())
        return access->GetOrphanCollectorNode(style, prefix, partNumber);
    return OwnCollectorNode(style, prefix, partNumber);
}

// The answer is 0 when neither access is registered, which a caller cannot tell from a real 0
// except by the debug note.
int GetClassificationAndValidation()
{
    if (AsmStructPrepAccess* access = AsmStructPrepAccess::Get())
        return access->GetClassificationAndValidation();
    if (AsmStructNXExportAccess* nx = AsmStructNXExportAccess::Get())
        return nx->GetClassificationAndValidation();
    ReportNone("GetClassificationAndValidation");
    return 0;
}

void PreProcessClosed(AsmNode* node)
{
    if (AsmStructPrepAccess* access = AsmStructPrepAccess::Get())
        access->PreProcessClosed(node);
    else if (AsmStructNXExportAccess* nx = AsmStructNXExportAccess::Get())
        nx->PreProcessClosed(node);
    else
        ReportNone("PreProcessClosed");
}

void TransientifyAll(int apply, int unused)
{
    if (AsmStructPrepAccess* access = AsmStructPrepAccess::Get())
        access->TransientifyAll(apply, unused);
    else if (AsmStructNXExportAccess* nx = AsmStructNXExportAccess::Get())
        nx->TransientifyAll(apply, unused);
    else
        ReportNone("TransientifyAll");
}

int HasStats(int value)
{
    if (AsmStructPrepAccess* access = AsmStructPrepAccess::Get())
        return access->HasStats(value);
    return ZynEngineServices::WasRecorded(value) ? 1 : 0;
}

// Unlike its neighbours this never reports a missing access, since the suffix check can always
// give an answer.
bool CanBeOpened(const std::string& path, int mustExist)
{
    if (AsmStructPrepAccess* access = AsmStructPrepAccess::Get())
        return access->CanBeOpened(path, mustExist);
    if (AsmStructNXExportAccess* nx = AsmStructNXExportAccess::Get())
        return nx->CanBeOpened(path, mustExist);
    return OwnCanBeOpened(path, mustExist);
}

// True means that the switch "Omit" plus the pass name is set, for example "OmitSynchAsm" for the
// pass "SynchAsm". The dump hangs on the plain pass name, so it is written even for a pass that is
// to be omitted.
bool BeginPass(const std::string& pass)
{
    if (ZynSystemTools::TestSwitchIsSetTo(pass))
    {
        gRoxLumen.DebugMessage(pass, "Asm in the beginning");
        AsmStruct::GetMainStruct()->Dump(1);
    }
    return ZynSystemTools::TestSwitchIsSetTo("Omit" + pass) != 0;
}

void EndPass(const std::string& pass)
{
    if (!ZynSystemTools::TestSwitchIsSetTo(pass))
        return;
    gRoxLumen.DebugMessage(pass, "Asm in the end");
    AsmStruct::GetMainStruct()->Dump(1);
}

// The node joins the plan before its paths are worked out, so it is in there even when the result
// is false. The two paths serve only as a test that both can be formed; the second is not tried
// once the first fails.
bool PlanMove(AsmNode* node, std::vector<AsmNode*>& plan)
{
    std::string from;
    std::string to;
    plan.push_back(node);
    return AsmStructUtils::StructureFilePath(node->GetExternalPath(), node->GetExternalName(), from) &&
           AsmStructUtils::StructureFilePath(node->GetExternalPathNew(), node->GetExternalNameNew(), to);
}

void RunMoves(const std::vector<AsmNode*>& plan, const std::string& pass)
{
    for (AsmNode* node : plan)
    {
        gRoxLumen.DebugMessage(pass, "Moving >" + node->GetExternalName() + "< to >" +
                                         node->GetExternalNameNew() + "<, adjusting the Asm");
        // The old name is needed as the source of the move, so the node takes its new name only
        // afterwards, and only on success. A failed move leaves that node's name as it was, and
        // the loop goes on with the next one.
        if (AsmStructUtils::MoveStructureFile(node->GetExternalPath(), node->GetExternalName(),
                                              node->GetExternalPathNew(), node->GetExternalNameNew()))
            node->SetExternalName(node->GetExternalNameNew(), 0);
    }
}
} // namespace AsmStructPrep
