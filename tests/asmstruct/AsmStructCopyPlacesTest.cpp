// A copy lists its nodes without entering them into its position index, which it makes at its first use. The
// copy must answer every question about its list as a structure whose nodes were added one by one: the twin
// below holds the same nodes, added with AddNode, and both take the same random edits.
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "AsmStructGenerator.h"
#include "LogCaptureTest.h"
#include "ZynTSLTypeUtils.h"
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
const char* const kNotListed = "try to delete non-existing node";

enum class Edit
{
    Contains,
    RemoveListed,
    RemoveAny,
    AddListed,
    AddRemoved,
    AddNew,
    AddNull,
    LookUpById,
    ListAt,
    List,
    Count
};

class AsmStructCopyPlacesTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        AsmStruct::GetMainStruct()->Clear();
    }

    // A generated source with null entries and removed nodes among its listed ones, so that the copy's places
    // are not the source's.
    void MakeSource(std::mt19937& random, int nodes)
    {
        asmgen::Generate(source, nodes);
        std::vector<AsmNode*> listed = source.GetNodes();
        for (int i = 0; i < nodes / 20; ++i)
        {
            AsmNode* node = listed[random() % listed.size()];
            if (random() % 2 && source.Contains(node))
            {
                source.RemoveNode(node, 0);
                delete node;
            }
            else
                source.AddNode(nullptr);
        }
    }

    // The copy and its twin, which lists the same nodes added one by one; the nodes live in the test's pool.
    void MakeCopyAndTwin()
    {
        copy.reset(source.CopyStruct(&source));
        copy->SetNotOwning(true);
        twin = std::make_unique<AsmStruct>();
        twin->SetNotOwning(true);
        for (AsmNode* node : copy->GetNodes())
        {
            pool.emplace_back(node);
            twin->AddNode(node);
        }
    }

    AsmNode* AnyNode(std::mt19937& random) const { return pool[random() % pool.size()].get(); }

    // The pickers ask both structures alike: closing up a list can give a node listed twice its entry back.
    AsmNode* ListedNode(std::mt19937& random) const
    {
        const std::vector<AsmNode*> listed = copy->GetNodes();
        EXPECT_EQ(listed, twin->GetNodes());
        for (int tries = 0; tries < 50 && !listed.empty(); ++tries)
            if (AsmNode* node = listed[random() % listed.size()])
                return node;
        return AnyNode(random);
    }

    AsmNode* RemovedNode(std::mt19937& random) const
    {
        for (int tries = 0; tries < 50; ++tries)
        {
            AsmNode* node = AnyNode(random);
            const bool listed = copy->Contains(node);
            EXPECT_EQ(listed, twin->Contains(node));
            if (!listed)
                return node;
        }
        return AnyNode(random);
    }

    // Applies the edit to the copy, then to the twin; both must answer alike and log alike.
    void Apply(Edit edit, std::mt19937& random)
    {
        switch (edit)
        {
        case Edit::Contains:
        {
            AsmNode* node = AnyNode(random);
            ASSERT_EQ(copy->Contains(node), twin->Contains(node));
            break;
        }
        case Edit::RemoveListed:
        case Edit::RemoveAny:
        {
            AsmNode* node = edit == Edit::RemoveListed ? ListedNode(random) : AnyNode(random);
            const int before = CountInFile(kNotListed);
            copy->RemoveNode(node, 1);
            const int afterCopy = CountInFile(kNotListed);
            twin->RemoveNode(node, 1);
            ASSERT_EQ(afterCopy - before, CountInFile(kNotListed) - afterCopy);
            break;
        }
        case Edit::AddListed:
        case Edit::AddRemoved:
        {
            AsmNode* node = edit == Edit::AddListed ? ListedNode(random) : RemovedNode(random);
            copy->AddNode(node);
            twin->AddNode(node);
            break;
        }
        case Edit::AddNew:
        {
            pool.emplace_back(new AsmLeafNXPart(asmgen::Name("new", static_cast<int>(pool.size()), ".prt")));
            copy->AddNode(pool.back().get());
            twin->AddNode(pool.back().get());
            break;
        }
        case Edit::AddNull:
            copy->AddNode(nullptr);
            twin->AddNode(nullptr);
            break;
        case Edit::LookUpById:
        {
            const std::string& id = AnyNode(random)->GetId();
            ASSERT_EQ(copy->GetNodeById(id), twin->GetNodeById(id));
            break;
        }
        case Edit::ListAt:
            ASSERT_EQ(copy->GetNumNodes(), twin->GetNumNodes());
            if (twin->GetNumNodes() > 0)
            {
                const int at = static_cast<int>(random() % static_cast<unsigned>(twin->GetNumNodes()));
                ASSERT_EQ(copy->GetNode(at), twin->GetNode(at));
            }
            break;
        case Edit::List:
        case Edit::Count:
            ASSERT_EQ(copy->GetNodes(), twin->GetNodes());
            break;
        }
    }

    // Asked before the lists close up, then after.
    void ExpectSameLists() const
    {
        for (const auto& node : pool)
            ASSERT_EQ(copy->Contains(node.get()), twin->Contains(node.get())) << node->GetId();
        ASSERT_EQ(copy->GetNumNodes(), twin->GetNumNodes());
        ASSERT_EQ(copy->GetNodes(), twin->GetNodes());
        for (const auto& node : pool)
            ASSERT_EQ(copy->Contains(node.get()), twin->Contains(node.get())) << node->GetId();
    }

    AsmStruct source;
    // Declared before the structures, so that the nodes outlive them.
    std::vector<std::unique_ptr<AsmNode>> pool;
    std::unique_ptr<AsmStruct> copy;
    std::unique_ptr<AsmStruct> twin;
};
} // namespace

// Every kind of first use: the one that makes the copy's position index.
TEST_F(AsmStructCopyPlacesTest, EachFirstUseFindsTheCopysNodesAtTheirPlaces)
{
    const Edit firstUses[] = {Edit::Contains,   Edit::RemoveListed, Edit::RemoveAny,
                              Edit::AddListed,  Edit::AddNew,       Edit::AddNull,
                              Edit::LookUpById, Edit::ListAt,       Edit::List};
    for (const Edit first : firstUses)
    {
        SCOPED_TRACE(static_cast<int>(first));
        std::mt19937 random(static_cast<unsigned>(first) + 7);
        source.Clear();
        copy.reset();
        twin.reset();
        pool.clear();
        MakeSource(random, 300);
        MakeCopyAndTwin();
        Apply(first, random);
        // The last listed node may now be listed twice: its removal leaves it listed once, unknown to the
        // index until the list closes up.
        const std::vector<AsmNode*> listed = copy->GetNodes();
        ASSERT_EQ(listed, twin->GetNodes());
        if (AsmNode* last = listed.empty() ? nullptr : listed.back())
        {
            copy->RemoveNode(last, 1);
            twin->RemoveNode(last, 1);
        }
        ExpectSameLists();
    }
}

// Random edits after the copy, checked against the twin after every step.
TEST_F(AsmStructCopyPlacesTest, RandomEditsOfACopyMatchThoseOfAStructureFilledNodeByNode)
{
    for (unsigned seed = 1; seed <= 40; ++seed)
    {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        source.Clear();
        copy.reset();
        twin.reset();
        pool.clear();
        MakeSource(random, 20 + static_cast<int>(random() % 400));
        MakeCopyAndTwin();
        for (int step = 0; step < 80; ++step)
        {
            Apply(static_cast<Edit>(random() % static_cast<unsigned>(Edit::Count)), random);
            if (HasFatalFailure())
                return;
            if (step % 10 == 9)
                ExpectSameLists();
        }
        ExpectSameLists();
    }
}

// An empty source and a source of one node: the index made from an empty or a one-node list.
TEST_F(AsmStructCopyPlacesTest, CopiesOfAnEmptyAndOfASingleNodeStructure)
{
    copy.reset(source.CopyStruct(&source));
    EXPECT_EQ(copy->GetNumNodes(), 0);
    EXPECT_FALSE(copy->Contains(nullptr));
    AsmNode* single = new AsmNodeNXProd(asmgen::Name("prod", 1, ".prt"));
    source.AddNode(single);
    copy.reset(source.CopyStruct(&source));
    ASSERT_EQ(copy->GetNumNodes(), 1);
    AsmNode* copied = copy->GetNode(0);
    EXPECT_NE(copied, single);
    EXPECT_FALSE(copy->Contains(single));
    EXPECT_EQ(copy->GetNodeById(single->GetId()), copied);
    copy->RemoveNode(copied, 1);
    EXPECT_FALSE(copy->Contains(copied));
    EXPECT_EQ(copy->GetNumNodes(), 0);
    EXPECT_EQ(CountInFile(kNotListed), 0);
    delete copied;
}
