/*
 * Turns component nodes into nodes with a file of their own and provides placeholder documents for
 * nodes. MakePhysical rewrites the names of a component node and its TSL attributes, then passes
 * the change on through the main structure. RetrieveDummyProduct settles the node's path, lets
 * RetrieveDummyProductInt provide the file there and marks the node as new.
 */
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmSubAssAccess.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSubAssManager.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"

namespace
{
const char* const kMakePhysical = "ZynSubAssManager::MakePhysical";
const char* const kRetrieveInt = "ZynSubAssManager::RetrieveDummyProductInt";
constexpr int kModeWorkLocally = 15;

void DumpNode(const std::string& title, AsmNode* node)
{
    gRoxLumen.DebugMessage(kMakePhysical, title);
    node->DumpInfo();
}

} // namespace

int ZynSubAssManager::MakePhysical(AsmNode* node)
{
    const bool debug = UpdateDebug() != 0;
    if (!ZynOptionList::Bool("RoxLumenTslExport") &&
        ZynOptionList::Text("RoxLumenExternalizeRoofComps") == "No")
        gRoxLumen.Message("Called " + std::string(kMakePhysical) + " for import, this may confuse extnames");
    if (debug)
        DumpNode("Entering with node:", node);
    // The old values are read up front because the setters below overwrite them, and the attribute
    // replacement still needs the old name. A product identifier "Bolt" yields the file name
    // "Bolt.CATProduct".
    const std::string productId = node->GetProductIdentifier();
    const std::string oldName = node->GetExternalName();
    const std::string newName = productId + ".CATProduct";
    const std::string who = ">" + productId + "</>" + node->GetAddressString() + "<";
    // A node that is no component is reported and left unchanged; the return value is 0 here as
    // well.
    if (!node->GetIsComp())
    {
        gRoxLumen.Message("Called " + std::string(kMakePhysical) + " for non-component node " + who);
        return 0;
    }
    if (node->GetExternalName() != node->GetExternalNameNew())
        gRoxLumen.Message("For node " + who + " extname != extnamenew,This may not be handled properly");
    gRoxLumen.InfoMessage("Node " + who + " should be a CATIA component,",
                          "but it will be artificially made a physical file >" + newName +
                              "< with a constant UUID");
    node->SetIsComp(0);
    node->SetProductIdentifier(productId);
    node->SetExternalName(newName, 0);
    node->SetExternalNameNew(newName, 0);
    node->ReplaceTslAttrVals(oldName, newName, {});
    node->ReplaceTslAttrVals(productId, productId, {});
    // A node without a TSL file entity is skipped; otherwise the three attributes receive the bare
    // file name.
    if (ZynTSLEntity* file = node->GetTslFileEntity())
        for (const char* name : {"J0originalfilename", "Workingrelativepath", "Relativepath"})
            file->SetAttrVal(name, newName, TSL_ENCODING_UTF8);
    // Comes after the renaming so that the new names are the ones passed on.
    AsmStruct::GetMainStruct()->PropagateComponentNames(node);
    if (debug)
        DumpNode("Exiting with node:", node);
    return 0;
}

std::string ZynSubAssManager::RetrieveDummyProduct(AsmNode* node)
{
    UpdateDebug();
    if (!node)
    {
        gRoxLumen.Abort("Internal error in ZynSubAssManager::RetrieveDummyProduct");
        return "";
    }
    // PostFix has to run before the path is read below. It is skipped at level 1 or deeper unless
    // the sub-process mode is 15.
    if (ZynOptionList::Int("RoxLumenSubProcLevel") <= 0 || GetSubProcMode() == kModeWorkLocally)
        node->PostFix();
    const std::string path = node->GetExternalOrPrtFullPath();
    RetrieveDummyProductInt(path);
    node->SetIsNewFile(1);
    return path;
}

int ZynSubAssManager::RetrieveDummyProductInt(const std::string& fullPath)
{
    const bool debug = UpdateDebug() != 0;
    // The call stands left of the debug test on purpose: with the operands swapped, the file would
    // be provided only in debug runs.
    if (AsmSubAssAccess::ProvideDummyFile(fullPath) && debug)
        gRoxLumen.DebugMessage(kRetrieveInt, "Retrieved/Created dummy document >" + fullPath + "<");
    return 0;
}
