// Sub-assembly sizes and the classification over generated assemblies: the cached sizes that follow each
// classification equal sizes measured from scratch, and the classification of a fixed generated assembly
// stays what it has always been.
#include "RoofTestSupport.h"
#include "TestOptionList.h"
#include "ZynTSLEntity.h"
#include <functional>
#include <gmock/gmock.h>
#include <map>
#include <random>
#include <set>

namespace
{
using ::testing::ElementsAreArray;

class ClassificationSizesTest : public SubAssStructTest
{
protected:
    // Every link goes from an earlier node to a later one, so the structure has no cycles. Some products
    // have a second father, some components hang below the product whose file holds them (same name, not
    // matched by name but searched through), some products carry a typed version.
    std::vector<AsmNode*> Generate(unsigned seed, int count)
    {
        std::mt19937 random(seed);
        auto next = [&random](size_t bound) { return static_cast<size_t>(random() % bound); };
        std::vector<AsmNode*> nodes{Product("G0.prt", 10)};
        std::vector<AsmNode*> fathers{nodes.front()};
        for (int i = 1; i < count; ++i)
        {
            const std::string name = "G" + std::to_string(i) + ".prt";
            AsmNode* father = fathers[next(fathers.size())];
            const size_t kind = next(10);
            AsmNode* node = nullptr;
            if (kind < 4)
                node = Part(name, static_cast<int>(next(400)));
            else if (kind == 4 && !father->GetIsComp())
                node = Component(father->GetExternalName());
            else
            {
                node = Product(name, static_cast<int>(next(300)));
                if (next(5) == 0)
                    node->SetTslEntity(AsmNode::TSL_VERSION,
                                       new ZynTSLEntity("J0dismod", TSL_ENTITY_SOURCE_INFILE), 1);
            }
            Use(father, node);
            if (kind >= 4)
            {
                AsmNode* second = fathers[next(fathers.size())];
                if (next(6) == 0 && second != father)
                    Use(second, node);
                fathers.push_back(node);
            }
            nodes.push_back(node);
        }
        return nodes;
    }

    static int64_t Size(AsmNode* node)
    {
        return AsmStructUtils::GetAssemblySize(node, 1, ASMNODE_TYPE_NX, 1, "");
    }

    // The size as defined, walked without any cache: the node's own file and every node of the main
    // structure whose name occurs below it, found through children that are not classified.
    static int64_t Reference(AsmNode* node)
    {
        auto own = [](AsmNode* n) {
            return AsmStructUtils::NodeIsA(n, ASMNODE_TYPE_NX) ? static_cast<int64_t>(n->GetFileSize(1, 0))
                                                               : 0;
        };
        int64_t size = own(node);
        if (node->IsClassified())
            return size;
        std::set<std::string> names;
        std::function<void(AsmNode*)> collect = [&](AsmNode* father)
        {
            for (AsmLink* link : father->ChildLinks())
            {
                AsmNode* child = link->GetChild();
                if (!child->GetIsComp())
                    names.insert(child->GetExternalName());
                if (!child->IsClassified())
                    collect(child);
            }
        };
        collect(node);
        for (AsmNode* candidate : AsmStruct::GetMainStruct()->GetNodes())
            if (names.count(candidate->GetExternalName()))
                size += own(candidate);
        return size;
    }
};

TEST_F(ClassificationSizesTest, CachedSizesFollowEveryClassificationChange)
{
    for (unsigned seed : {1u, 2u, 3u, 4u})
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        AsmStruct::GetMainStruct()->Clear();
        AsmStructUtils::ClearNodeSizes();
        std::vector<AsmNode*> nodes = Generate(seed, 120);
        std::mt19937 random(seed * 7919u);
        // Classify and unclassify nodes in a random order, asking sizes in between so the cache fills.
        for (int step = 0; step < 60; ++step)
        {
            AsmNode* changed = nodes[random() % nodes.size()];
            changed->SetNodeClassification(changed->IsClassified()
                                               ? CLASSIF_NOT_DEFINED
                                               : (step % 2 ? CLASSIF_BY_SIZE : CLASSIF_BY_TYPE));
            for (size_t k = 0; k < 10; ++k)
            {
                AsmNode* asked = nodes[random() % nodes.size()];
                ASSERT_EQ(Size(asked), Reference(asked))
                    << "step " << step << " " << asked->GetExternalName();
            }
        }
        std::map<AsmNode*, int64_t> cached;
        for (AsmNode* node : nodes)
            cached[node] = Size(node);
        AsmStructUtils::ClearNodeSizes();
        for (AsmNode* node : nodes)
        {
            EXPECT_EQ(cached[node], Size(node)) << node->GetExternalName();
            EXPECT_EQ(cached[node], Reference(node)) << node->GetExternalName();
        }
    }
}

// The results below were taken from the classification before its sizes were cached per node.
TEST_F(ClassificationSizesTest, GeneratedAssemblyClassifiesAsBefore)
{
    struct Case
    {
        const char* handling;
        const char* critical;
        std::vector<std::string> classified;
        std::vector<std::string> hidden;
    };
    const Case cases[] = {
        {"PerGenericLDH",
         "2000",
         {"G49:3", "G27:3", "G48:3", "G17:3"},
         {"COMP-22", "G29",      "G32",  "G57",  "COMP-59", "COMP-62", "G79",  "G81",
          "G84",     "G85",      "G88",  "G90",  "G93",     "G94",     "G104", "G108",
          "G126",    "COMP-130", "G131", "G137", "G145",    "G151",    "G157", "G159"}},
        {"PerGenericLDH",
         "6000",
         {"G31:3", "G12:3", "G33:3"},
         {"G23",      "G24",  "G27",  "G31",  "G32",  "G35",  "G36",     "COMP-38", "G39",
          "G43",      "G44",  "G48",  "G49",  "G51",  "G57",  "COMP-59", "G60",     "COMP-62",
          "G71",      "G79",  "G83",  "G84",  "G85",  "G88",  "G90",     "G93",     "G94",
          "G100",     "G101", "G102", "G104", "G107", "G108", "G111",    "G112",    "G126",
          "COMP-130", "G131", "G136", "G137", "G145", "G148", "G151",    "G157",    "G159"}},
        {"No",
         "600000000",
         {"G17:2", "G12:2", "G110:2", "G89:2", "G149:2", "G146:2", "G51:2", "G114:2", "G28:2", "G65:2",
          "G50:2"},
         {"COMP-22", "G23",     "G24",     "G27",      "G29",  "G31",  "G32",  "G34",  "G36",  "G48",
          "G49",     "G57",     "COMP-59", "COMP-62",  "G64",  "G66",  "G67",  "G68",  "G69",  "G70",
          "G71",     "COMP-75", "G79",     "G81",      "G84",  "G85",  "G88",  "G90",  "G93",  "G94",
          "G101",    "G103",    "G104",    "COMP-106", "G108", "G112", "G122", "G126", "G127", "COMP-130",
          "G131",    "G132",    "G137",    "G142",     "G143", "G145", "G151", "G157", "G159"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.handling) + " " + c.critical);
        AsmStruct::GetMainStruct()->Clear();
        AsmStructUtils::ClearNodeSizes();
        ZynSubAssManager::GetState() = ZynSubAssState();
        SetOption("RoxLumenSubAssHandling", c.handling);
        SetOption("RoxLumenCritAssSizeRepair", c.critical);
        SetOption("RoxLumenCritAssSizeRepairMin", "50");
        std::vector<AsmNode*> nodes = Generate(11, 160);
        EXPECT_EQ(ZynSubAssManager::InitClassifiedRootNodes(), 0);
        std::vector<std::string> classified;
        for (AsmNode* node : ZynSubAssManager::GetClassifiedRootNodes())
            classified.push_back(node->GetProductIdentifier() + ":" +
                                 std::to_string(node->GetNodeClassification()));
        std::vector<std::string> hidden;
        for (AsmNode* node : nodes)
            if (!node->IsRootVisible())
                hidden.push_back(node->GetProductIdentifier());
        EXPECT_THAT(classified, ElementsAreArray(c.classified));
        EXPECT_THAT(hidden, ElementsAreArray(c.hidden));
    }
}
} // namespace
