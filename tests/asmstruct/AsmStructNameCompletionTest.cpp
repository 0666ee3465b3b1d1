// The node scan completes the nodes' names after its walk, each node in list order: what one node lacks
// changes no other node, the roots or the log.
#include "AsmNodePaths.h"
#include "AsmPrepTestSupport.h"
#include "TempFolder.h"
#include <random>
#include <string>
#include <vector>

namespace
{
// What a node may lack or bear that completing its names changes, given to one node of the structure.
enum class Lack
{
    NOTHING,
    NAME,
    PLACEHOLDER_NAME,
    PATH,
    NEW_PATH,
    NEW_NAME,
    CAT_PRODUCT_FILE_THERE,
    CAT_PRODUCT_FILE_MISSING,
    CAT_PRODUCT_IN_LOWER_CASE
};

struct NodeState
{
    std::vector<std::string> texts;
    int isExternal = 0;
    int createFile = 0;
    bool operator==(const NodeState&) const = default;
};

struct Outcome
{
    std::vector<NodeState> nodes;
    std::vector<std::string> roots;
    std::string log;
    bool operator==(const Outcome&) const = default;
};

class AsmStructNameCompletionTest : public rootstest::AsmPrepTest
{
protected:
    // The engine starts at the first question whether it is active, and logs as it does.
    void SetUp() override
    {
        rootstest::AsmPrepTest::SetUp();
        ASSERT_TRUE(gRoxLumen.IsActive());
    }

    // A random structure below one root product: products (some childless, which the walk takes over),
    // parts, drawings, further tops and a drawing at the top; names in two folders, some new names and
    // paths of their own. The node at the given place of the list lacks or bears what is asked. With the
    // placeholder, a part without a name hangs below the root as the list's last node.
    AsmNode* Build(unsigned seed, Lack lack, bool placeholder)
    {
        main->Clear();
        std::mt19937 random(seed);
        const int count = 8 + static_cast<int>(random() % 40);
        const int lacking = seed % 3 == 0   ? 1
                            : seed % 3 == 1 ? count - 1
                                            : 1 + static_cast<int>(random() % (count - 1));
        std::vector<AsmNode*> products{Add("n0.prt", PRODUCT)};
        for (int i = 1; i < count; ++i)
        {
            const std::string stem = "n" + std::to_string(i);
            const std::string where = random() % 2 ? "/data" : folder.Path();
            AsmNode* node = nullptr;
            if (i == lacking &&
                (lack == Lack::CAT_PRODUCT_FILE_THERE || lack == Lack::CAT_PRODUCT_FILE_MISSING ||
                 lack == Lack::CAT_PRODUCT_IN_LOWER_CASE))
                node = CatProduct(stem, lack);
            else
            {
                const unsigned kind = random() % 10;
                node = Add(stem + (kind == 9 ? ".jt" : ".prt"),
                           kind < 4   ? PRODUCT
                           : kind < 8 ? PART
                                      : DRAWING,
                           "", where);
            }
            if (random() % 5 == 0)
                node->SetExternalNameNew(stem + "_next.prt", 0);
            if (random() % 5 == 0)
                node->SetExternalPathNew("/next", 0);
            if (i == lacking)
                Apply(node, lack);
            if (random() % 8 != 0)
                Link(products[random() % products.size()], node);
            if (node->IsClass(AsmNode::ASMNODE_NXPROD))
                products.push_back(node);
        }
        // A drawing at the top is no root.
        Add("top" + std::to_string(seed) + ".CATDrawing", PLAIN, "TOP");
        if (!placeholder)
            return nullptr;
        AsmNode* unnamed = Add("unnamed.prt", PART, "UNNAMED");
        unnamed->SetExternalName("/NULL", 0);
        Link(products.front(), unnamed);
        return unnamed;
    }

    Outcome Scan(AsmNode* left)
    {
        ClearLog();
        main->ScanForRoxLumenNodes(1);
        Outcome outcome;
        for (AsmNode* node : main->GetNodes())
            if (node != left)
                outcome.nodes.push_back(
                    {{node->GetExternalName(), node->GetExternalNameNew(), node->GetExternalPath(),
                      node->GetExternalPathNew(), node->GetUniqueExternalFullPath(),
                      node->GetUniqueExternalFullPathNew(), node->GetProductIdentifier()},
                     node->GetIsExternal(),
                     node->GetCreateFile()});
        outcome.roots = Names(main->GetRootNodes());
        outcome.log = Log();
        return outcome;
    }

    TempFolder folder{"morlex_namecompletion_"};

private:
    // A product file with a part below it, so that the walk keeps it.
    AsmNode* CatProduct(const std::string& stem, Lack lack)
    {
        const std::string name =
            stem + (lack == Lack::CAT_PRODUCT_IN_LOWER_CASE ? ".catproduct" : ".CATProduct");
        if (lack != Lack::CAT_PRODUCT_FILE_MISSING)
            folder.Write(name, "x");
        AsmNode* node = Add(name, PLAIN, "", folder.Path());
        Link(node, Add(stem + "_sub.prt", PART, "", folder.Path()));
        return node;
    }

    static void Apply(AsmNode* node, Lack lack)
    {
        if (lack == Lack::NAME || lack == Lack::PLACEHOLDER_NAME)
            node->SetExternalName(lack == Lack::NAME ? "" : "/NULL", 0);
        else if (lack == Lack::PATH)
            node->SetExternalPath("", 0);
        else if (lack == Lack::NEW_PATH)
            node->SetExternalPathNew("", 0);
        else if (lack == Lack::NEW_NAME)
            node->SetExternalNameNew("", 0);
    }
};
} // namespace

// Each structure is scanned as it is and again with a part without a name as the last node: the nodes they
// share come out alike, and so do the roots and the log.
TEST_F(AsmStructNameCompletionTest, ANodeWithoutANameChangesNoOtherNodesCompletion)
{
    const Lack lacks[] = {Lack::NOTHING,
                          Lack::NAME,
                          Lack::PLACEHOLDER_NAME,
                          Lack::PATH,
                          Lack::NEW_PATH,
                          Lack::NEW_NAME,
                          Lack::CAT_PRODUCT_FILE_THERE,
                          Lack::CAT_PRODUCT_FILE_MISSING,
                          Lack::CAT_PRODUCT_IN_LOWER_CASE};
    for (const Lack lack : lacks)
        for (unsigned seed = 0; seed < 30; ++seed)
        {
            SCOPED_TRACE("lack " + std::to_string(static_cast<int>(lack)) + ", seed " + std::to_string(seed));
            Build(seed, lack, false);
            const Outcome marked = Scan(nullptr);
            AsmNode* unnamed = Build(seed, lack, true);
            Outcome completed = Scan(unnamed);
            EXPECT_EQ(unnamed->GetExternalName(), "UNNAMED.prt");
            EXPECT_EQ(marked.nodes, completed.nodes);
            EXPECT_EQ(marked.roots, completed.roots);
            EXPECT_EQ(marked.log, completed.log);
            EXPECT_FALSE(marked.roots.empty());
        }
}
