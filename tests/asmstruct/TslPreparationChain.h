#pragma once
// The TSL importer's preparation of a freshly read main structure, in its order, without the expansion of
// external STEP assemblies; and a mixed structure to run it on. The chain test and the preparation benchmark
// share both.
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "AsmStructGenerator.h"
#include "AsmStructUtils.h"
#include "ZynOptionList.h"
#include <functional>
#include <string>

namespace prepchain
{
// step is told the name of each pass after it ran.
inline void RunTslPreparation(AsmStruct& main, const std::function<void(const std::string&)>& step)
{
    auto after = [&](const std::string& name)
    {
        if (step)
            step(name);
    };
    main.IsCyclic(main.GetFirstRootNode());
    AsmStructUtils::ProcessVisuFiles(&main);
    after("ProcessVisuFiles");
    main.MarkOrigRoots();
    main.CreateArtificialRoot();
    after("CreateArtificialRoot");
    main.HandleStandaloneNodes();
    main.SplitGeometryFromRoot();
    main.NoOpPass();
    after("SplitGeometryFromRoot");
    main.ScanForRoxLumenNodes(1);
    after("ScanForRoxLumenNodes");
    main.ScanForDrawingNodes(1);
    after("ScanForDrawingNodes");
    main.CreateArtificialRoot();
    after("CreateArtificialRoot");
    main.ScanForRoxLumenInstances(true);
    after("ScanForRoxLumenInstances");
    // The component pass itself (ScanForRoxLumenComponents) is not built yet; its steps below run.
    main.OmitLeafComponents();
    main.AddCompLayer();
    after("AddCompLayer");
    main.HandleSuppressedNodes(main.GetRootNode());
    after("HandleSuppressedNodes");
    if (ZynOptionList::Bool("RoxLumenTslExport"))
        main.DeleteInvalidDummyTBSVNodes();
    main.CheckRenameMethod();
    main.ScanForJTMirrorParts();
    after("ScanForJTMirrorParts");
    main.PostProcess();
    after("PostProcess");
    AsmStructUtils::ProcessCatalogs(&main);
    AsmStructUtils::ProcessV4Drawings(&main);
    after("ProcessV4Drawings");
}

// The generated assembly of the model's tests, with further roots, a duplicate link in every hundred
// products' first child and a mirrored JT placement in every fifty JT leaves mixed in.
inline void GenerateMixed(AsmStruct& structure, int nodeCount)
{
    asmgen::Generate(structure, nodeCount);
    const std::vector<AsmNode*> nodes = structure.GetNodes();
    int products = 0;
    int jts = 0;
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        AsmNode* node = nodes[i];
        if (node->IsClass(AsmNode::ASMNODE_NXPROD) && node->GetNumChildLinks() > 0 && ++products % 100 == 0)
        {
            AsmLink* first = node->GetChildLink(0);
            AsmLink* copy = asmgen::Place(node, first->GetChild(), static_cast<int>(i));
            copy->SetInstanceName(first->GetInstanceName());
        }
        if (node->IsClass(AsmNode::ASMNODE_LEAF_NX_JT) && ++jts % 50 == 0)
        {
            const double mirror[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
            const double translation[3] = {1, 2, 3};
            new AsmLink(node->GetFatherLink(0)->GetFather(), node, mirror, translation, 1.0, 1);
        }
    }
    for (int k = 0; k < 3; ++k)
    {
        AsmNode* root = new AsmNodeNXProd(asmgen::Name("root", k, ".prt"));
        root->SetProductIdentifier("ROOT-" + std::to_string(k));
        structure.AddNode(root);
        AsmNode* leaf = new AsmLeafNXPart(asmgen::Name("rootpart", k, ".prt"));
        leaf->SetProductIdentifier("ROOTPART-" + std::to_string(k));
        structure.AddNode(leaf);
        asmgen::Place(root, leaf, k);
    }
}
} // namespace prepchain
