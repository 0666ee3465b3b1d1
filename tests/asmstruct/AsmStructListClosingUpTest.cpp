// The list closes up over the holes its removals left at the next access by index, and each listed node's
// place moves with it. A plain list beside the structure keeps the same nodes and each node's known place:
// a node listed again keeps the place it had, a removal empties the node's known place, and the closing up
// gives every listed node its first place. Both take the same random edits, among them nodes listed twice,
// null entries and removals between closings up, and must agree on the list, the count, which nodes are
// listed and which node a look-up finds first.
#include "AsmNode.h"
#include "AsmStruct.h"
#include "LogCaptureTest.h"
#include "ZynTSLTypeUtils.h"
#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kKeys = 13;

// The plain list: removed places stay as holes until Close.
class PlainList
{
public:
    void Add(AsmNode* node)
    {
        mNodes.push_back(node);
        if (node && !mPlaces.count(node))
            mPlaces[node] = mNodes.size() - 1;
    }
    void Remove(AsmNode* node)
    {
        mNodes[mPlaces.at(node)] = Hole();
        mPlaces.erase(node);
    }
    void Close()
    {
        std::erase(mNodes, Hole());
        mPlaces.clear();
        for (size_t i = 0; i < mNodes.size(); ++i)
            if (mNodes[i] && !mPlaces.count(mNodes[i]))
                mPlaces[mNodes[i]] = i;
    }
    bool Contains(AsmNode* node) const { return mPlaces.count(node) != 0; }
    int Count() const
    {
        return static_cast<int>(mNodes.size() - std::count(mNodes.begin(), mNodes.end(), Hole()));
    }
    // The node of the id whose known place comes first.
    AsmNode* First(const std::string& id) const
    {
        AsmNode* first = nullptr;
        for (const auto& [node, place] : mPlaces)
            if (node->Id() == id && (!first || place < mPlaces.at(first)))
                first = node;
        return first;
    }
    bool EachListedOnce(const std::string& id) const
    {
        std::map<AsmNode*, int> listings;
        for (AsmNode* node : mNodes)
            if (node && node != Hole() && node->Id() == id && ++listings[node] > 1)
                return false;
        return true;
    }
    const std::vector<AsmNode*>& Nodes() const { return mNodes; }

private:
    static AsmNode* Hole()
    {
        static char tag;
        return reinterpret_cast<AsmNode*>(&tag);
    }
    std::vector<AsmNode*> mNodes;
    std::map<AsmNode*, size_t> mPlaces;
};

class AsmStructListClosingUpTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        AsmStruct::GetMainStruct()->Clear();
    }
    // A structure of its own per case, which owns none of the nodes: they go after it.
    void Start()
    {
        structure.reset();
        made.clear();
        structure = std::make_unique<AsmStruct>();
        structure->SetNotOwning(true);
        plain = PlainList();
    }
    AsmNode* Make()
    {
        const int number = static_cast<int>(made.size());
        made.push_back(std::make_unique<AsmNode>("/d/c" + std::to_string(number) + ".prt"));
        made.back()->SetId("key" + std::to_string(number % kKeys));
        return made.back().get();
    }
    void ExpectAgreement(const std::string& stage)
    {
        ASSERT_EQ(structure->GetNumNodes(), plain.Count()) << stage;
        for (const auto& node : made)
            ASSERT_EQ(structure->Contains(node.get()), plain.Contains(node.get())) << stage;
        // A look-up trusts any place that holds its candidate: only keys of nodes listed once are asked.
        for (int key = 0; key < kKeys; ++key)
        {
            const std::string id = "key" + std::to_string(key);
            if (plain.EachListedOnce(id))
            {
                ASSERT_EQ(structure->GetNodeById(id), plain.First(id)) << stage << ", " << id;
            }
        }
    }
    void Close(const std::string& stage)
    {
        plain.Close();
        ASSERT_EQ(structure->GetNodes(), plain.Nodes()) << stage;
        ExpectAgreement(stage + ", closed");
    }
    std::vector<std::unique_ptr<AsmNode>> made;
    std::unique_ptr<AsmStruct> structure;
    PlainList plain;
};

enum class Edit
{
    AddNew,
    AddAgain,
    AddNull,
    Remove,
    Close,
    Count
};

// Each case: how many nodes are listed first and how the edits are drawn.
struct Case
{
    const char* name;
    int nodes;
    int edits;
    bool twice; // nodes already listed may be listed again
    bool nulls;
};

const Case kCases[] = {
    {"removals only, every node once", 2000, 3000, false, false},
    {"nodes listed twice", 2000, 3000, true, false},
    {"null entries", 600, 1500, false, true},
    {"everything, small", 40, 4000, true, true},
    {"everything, large", 5000, 6000, true, true},
};
} // namespace

TEST_F(AsmStructListClosingUpTest, PlacesMoveAsAPlainListClosesUpUnderRandomEdits)
{
    std::mt19937 random(62);
    for (const Case& test : kCases)
    {
        Start();
        for (int i = 0; i < test.nodes; ++i)
        {
            AsmNode* node = Make();
            structure->AddNode(node);
            plain.Add(node);
        }
        // Half the removals go before the first closing up: the table still names the places the list was
        // built with.
        for (int i = 0; i < test.nodes / 2; ++i)
            if (AsmNode* node = made[random() % made.size()].get(); plain.Contains(node))
            {
                structure->RemoveNode(node, 1);
                plain.Remove(node);
            }
        ASSERT_NO_FATAL_FAILURE(ExpectAgreement(std::string(test.name) + ", built"));
        ASSERT_NO_FATAL_FAILURE(Close(std::string(test.name) + ", built"));
        for (int i = 0; i < test.edits; ++i)
        {
            const std::string stage = std::string(test.name) + ", edit " + std::to_string(i);
            const auto edit = static_cast<Edit>(random() % static_cast<unsigned>(Edit::Count));
            AsmNode* some = made[random() % made.size()].get();
            if (edit == Edit::AddNew || (edit == Edit::AddAgain && (test.twice || !plain.Contains(some))))
            {
                AsmNode* node = edit == Edit::AddNew ? Make() : some;
                structure->AddNode(node);
                plain.Add(node);
            }
            else if (edit == Edit::AddNull && test.nulls)
            {
                structure->AddNode(nullptr);
                plain.Add(nullptr);
            }
            else if (edit == Edit::Remove && plain.Contains(some))
            {
                structure->RemoveNode(some, 1);
                plain.Remove(some);
            }
            else if (edit == Edit::Close && random() % 8 == 0)
            {
                ASSERT_NO_FATAL_FAILURE(Close(stage));
            }
            if (i % 97 == 0)
            {
                ASSERT_NO_FATAL_FAILURE(ExpectAgreement(stage));
            }
        }
        ASSERT_NO_FATAL_FAILURE(Close(std::string(test.name) + ", end"));
    }
}
