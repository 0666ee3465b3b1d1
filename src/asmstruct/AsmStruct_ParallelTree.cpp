/*
 * Adds a prefixed twin to the main structure for products whose prefixed file already lies on
 * disk. CreateParallelTree first builds the artificial root and adjusts the root's file names,
 * then walks its nodes and passes each match to MakeTwin. The twin gets copies of the product's
 * links, so it hangs under the same fathers and shares the same children.
 */
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"

namespace
{
void DumpMain(bool trace, const std::string& text)
{
    if (!trace)
        return;
    gRoxLumen.DebugMessage("", text);
    AsmStruct::GetMainStruct()->Dump(1);
}

std::string PrefixFileNamePart(const std::string& path, const std::string& prefix)
{
    // The parts are joined without adding a separator, so the directory part has to bring its own:
    // "/a/", "P_" and "x.CATProduct" give "/a/P_x.CATProduct".
    return ZynFileTools::GetDirectoryPath(path) + prefix + ZynFileTools::GetFileNamePart(path);
}

// The twin of a product: a node of the good-UUID file, linked to the same fathers and children.
AsmNode* MakeTwin(AsmStruct& main, AsmNode* product, const std::string& prefix)
{
    AsmNode* twin = product->Create(false);
    twin->SetFilename(PrefixFileNamePart(twin->GetFilename(), prefix));
    twin->SetLocalname(prefix + twin->GetLocalname());
    twin->SetExternalName(prefix + twin->GetExternalName(), 0);
    twin->SetExternalNameNew(prefix + twin->GetExternalNameNew(), 0);
    twin->SetProductIdentifier(prefix + twin->GetProductIdentifier());
    twin->ClearTslFileEntity();
    main.AddNode(twin);
    // Iterates over a copy of the list, so links registered in the body cannot disturb the loop.
    // Each new link must be entered at both ends, twin and father.
    for (const AsmLink* link : std::vector<AsmLink*>(product->FatherLinks()))
    {
        AsmLink* copy = new AsmLink(*link);
        copy->SetChild(twin);
        twin->AddFatherLink(copy);
        link->GetFather()->AddChildLink(copy);
        copy->SetInstanceName(prefix + copy->GetInstanceName());
    }
    for (const AsmLink* link : std::vector<AsmLink*>(product->ChildLinks()))
    {
        // Children are not cloned: a product with two fathers and three children yields five new
        // links and one new node. Instance names stay unprefixed here, unlike on the father side.
        AsmLink* copy = new AsmLink(*link);
        copy->SetFather(twin);
        twin->AddChildLink(copy);
        link->GetChild()->AddFatherLink(copy);
    }
    return twin;
}
} // namespace

void AsmStruct::CreateParallelTree()
{
    const bool trace = ZynSystemTools::TestSwitchIsSetTo("CreateParallelTree");
    DumpMain(trace, "Before CreateParallelTree : ");
    const std::string prefix = ZynRoxLumen::GetUUIDPrefix(1);
    AsmStruct& main = *GetMainStruct();
    mArtificialRoot = CreateArtificialTopNode(main.GetRootNode(), 1, -1);
    main.GetRootNode()->AdjustFileNames(1);
    for (int i = 0; i < GetNumNodes(); ++i)
    {
        AsmNode* product = GetNode(i);
        if (!AsmStructUtils::NodeIsA(product, "CATProduct", false) || product->GetIsComp())
            continue;
        // The disk decides: without a prefixed file beside the product's own, it gets no twin.
        if (ZynFileTools::Exists(PrefixFileNamePart(product->GetExternalFullPath(), prefix)))
            MakeTwin(main, product, prefix);
    }
    DumpMain(trace, "After CreateParallelTree : ");
}
