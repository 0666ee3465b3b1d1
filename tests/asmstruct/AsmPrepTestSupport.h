/*
 * Gives tests of the preparation passes a main structure to fill and fakes for the services around
 * it. SetUp empties that structure, registers both fakes and puts the listed options back to fixed
 * values; a test then builds nodes with Add and Link, runs a pass, and reads the outcome from the
 * structure, the log or the lists the fakes filled. The fakes are members registered by address,
 * so TearDown takes them back while they still exist.
 */
#pragma once
// A small structure of named nodes on the main structure, with the neighbour services of the preparation
// answered by a test double.
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmPrepAccess.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "AsmSubAssAccess.h"
#include "LogCaptureTest.h"
#include "TestOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynTSLTypeUtils.h"
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace rootstest
{
class FakePrepAccess : public AsmPrepAccess
{
public:
    int GetTslSubMode() override { return subMode; }
    // Membership in active decides alone, so with the set left empty every node counts as
    // inactive.
    int IsActiveAndSelected(AsmNode* node) override { return active.count(node) ? 1 : 0; }
    int AddMetaDataToDrawing(AsmNode*, const std::string& path) override
    {
        // Recorded before the answer, so a path shows up in drawings even when drawingsOpen is 0.
        drawings.push_back(path);
        return drawingsOpen;
    }
    void ExpandExternalStepNode(AsmStruct*, AsmNode* node) override
    {
        // Notes the name as it is at the time of the call and leaves the node unexpanded.
        expanded.push_back(node->GetExternalName());
    }

    int subMode = 0;
    int drawingsOpen = 1;
    std::set<AsmNode*> active;
    std::vector<std::string> drawings;
    std::vector<std::string> expanded;
};

// The sub-assembly manager's dummy product files, recorded.
class FakeSubAss : public AsmSubAssAccess
{
public:
    int GetSubProcMode() override { return 1; }
    void MakePhysical(AsmNode*) override {}
    std::string RetrieveDummyProduct(AsmNode* node) override
    {
        // Every node gets the same file name back, so only this list tells which nodes were asked
        // for.
        dummyProducts.push_back(node->GetProductIdentifier());
        return "/dummy.prt";
    }
    std::vector<std::string> dummyProducts;
};

class AsmPrepTest : public LogCaptureTest
{
protected:
    enum Kind
    {
        PRODUCT,
        PART,
        DRAWING,
        PLAIN
    };

    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        main = AsmStruct::GetMainStruct();
        main->Clear();
        main->ForgetCycleForTests();
        main->SetNXDrawingNodesStatus(-1);
        AsmStruct::SetArtificialRoot(nullptr);
        AsmPrepAccess::Register(&services);
        AsmSubAssAccess::Register(&subAss);
        // Options the passes read start from their defaults whatever ran before in this process.
        for (const auto& [name, value] :
             std::vector<std::pair<std::string, std::string>>{{"RoxLumenPerRootBundle", "1"},
                                                              {"RoxLumenSubProcMode", "0"},
                                                              {"RoxLumenMorphToProduct", ""},
                                                              {"RoxLumenIgnoreRep3D", ""},
                                                              {"RoxLumenToolSNRPrefix", ""},
                                                              {"InFile", "/data/in.tsl"}})
            SetOption(name, value);
        gRoxLumen.SetCustMode(0);
    }
    void TearDown() override
    {
        AsmPrepAccess::Register(nullptr);
        AsmSubAssAccess::ResetForTests();
        AsmStruct::SetArtificialRoot(nullptr);
        LogCaptureTest::TearDown();
    }

    // A node of the main structure at folder/name with the product identifier.
    AsmNode* Add(const std::string& name, Kind kind = PART, const std::string& productId = "",
                 const std::string& folder = "/data")
    {
        const std::string path = folder + "/" + name;
        AsmNode* node = nullptr;
        switch (kind)
        {
        case PRODUCT:
            node = new AsmNodeNXProd(path);
            break;
        case PART:
            node = new AsmLeafNXPart(path);
            break;
        case DRAWING:
            node = new AsmLeafNXDrw(path);
            break;
        case PLAIN:
            node = new AsmNode(path);
            break;
        }
        // Without an identifier the name up to its first dot is taken: v1.jt gives v1, and a name
        // without a dot is used whole. An empty identifier therefore cannot be asked for here.
        node->SetProductIdentifier(productId.empty() ? name.substr(0, name.find('.')) : productId);
        main->AddNode(node);
        return node;
    }
    static AsmLink* Link(AsmNode* father, AsmNode* child, double shift = 0.0)
    {
        // No turn and a shift along x only, so translation[0] can mark a link and show later whose
        // placement survived.
        const double rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        const double translation[3] = {shift, 0, 0};
        // The returned pointer may be dropped; the link is found again through ChildLinks of the
        // father or FatherLinks of the child.
        return new AsmLink(father, child, rotation, translation, 1.0, 1);
    }
    static std::vector<std::string> ChildNames(const AsmNode* node)
    {
        std::vector<std::string> names;
        for (AsmLink* link : node->ChildLinks())
            names.push_back(link->GetChild()->GetExternalName());
        return names;
    }
    static std::vector<std::string> Names(const std::vector<AsmNode*>& nodes)
    {
        std::vector<std::string> names;
        for (AsmNode* node : nodes)
            names.push_back(node->GetExternalName());
        return names;
    }
    // The text an operation ended the run with, without the engine's exit prefix; "" when it returned.
    static std::string AbortReason(const std::function<void()>& operation)
    {
        const std::string text = AbortText(operation);
        // Cuts at the first separator and skips its three characters, so a reason that holds " : "
        // itself stays complete.
        const size_t cut = text.find(" : ");
        return cut == std::string::npos ? text : text.substr(cut + 3);
    }
    std::vector<std::string> NodeNames() const { return Names(main->GetNodes()); }

    AsmStruct* main = nullptr;
    FakePrepAccess services;
    FakeSubAss subAss;
};
} // namespace rootstest
