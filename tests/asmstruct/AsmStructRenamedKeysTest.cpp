// A node's keys change while the structure's look-up indexes are built or not yet: an index built later
// takes the keys as they are then, one built before follows the change. Either way every look-up by id and by
// external name, old key or new, answers as a scan of the list does, for nodes listed, removed and listed in
// a copy whose places are made at their first use.
#include "AsmNode.h"
#include "AsmStruct.h"
#include "LogCaptureTest.h"
#include "ZynTSLTypeUtils.h"
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
enum class Built
{
    None,
    ById,
    ByName,
    Both
};

struct Case
{
    const char* name;
    Built before; // the indexes asked for before the renames
    bool copy;    // the renamed nodes are those of a copy, whose places are pending
};

const Case kCases[] = {
    {"no index yet", Built::None, false},       {"id index built", Built::ById, false},
    {"name index built", Built::ByName, false}, {"both built", Built::Both, false},
    {"copy, no index yet", Built::None, true},  {"copy, both built", Built::Both, true},
};

class AsmStructRenamedKeysTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        AsmStruct::GetMainStruct()->Clear();
    }
    static AsmNode* Scan(const AsmStruct& structure, const std::string& key, bool byName)
    {
        for (AsmNode* node : structure.GetNodes())
            if (node && (byName ? node->ExternalName() : node->Id()) == key)
                return node;
        return nullptr;
    }
    static void Ask(const AsmStruct& structure, Built built)
    {
        if (built == Built::ById || built == Built::Both)
            structure.GetNodeById("none");
        if (built == Built::ByName || built == Built::Both)
            structure.GetNodeByExtName("none", 0, 1);
    }
};
} // namespace

TEST_F(AsmStructRenamedKeysTest, LookUpsAnswerAsAScanWhetherTheIndexWasBuiltBeforeOrAfterTheRenames)
{
    for (const Case& test : kCases)
    {
        std::mt19937 random(7);
        auto source = std::make_unique<AsmStruct>();
        for (int i = 0; i < 300; ++i)
            source->AddNode(new AsmNode("/d/r" + std::to_string(i) + ".prt"));
        std::unique_ptr<AsmStruct> copy(test.copy ? source->CopyStruct(source.get()) : nullptr);
        AsmStruct& structure = test.copy ? *copy : *source;
        const std::vector<AsmNode*> nodes = structure.GetNodes();
        // Some removed (kept alive, as a removal does): in a copy after the renames, so that its places are
        // still pending while its nodes change keys.
        std::vector<AsmNode*> removed;
        auto removeSome = [&]
        {
            for (size_t i = 3; i < nodes.size(); i += 17)
            {
                structure.RemoveNode(nodes[i], 1);
                removed.push_back(nodes[i]);
            }
        };
        if (!test.copy)
            removeSome();
        Ask(structure, test.before);
        std::vector<std::string> keys;
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            keys.push_back(nodes[i]->Id());
            keys.push_back(nodes[i]->ExternalName());
            if (random() % 3)
                continue;
            // New keys, some of them another node's key.
            const std::string id =
                random() % 4 ? "id" + std::to_string(i) : nodes[random() % nodes.size()]->Id();
            nodes[i]->SetId(id);
            nodes[i]->SetExternalName("renamed" + std::to_string(random() % 200) + ".prt", 0);
            keys.push_back(nodes[i]->Id());
            keys.push_back(nodes[i]->ExternalName());
        }
        if (test.copy)
            removeSome();
        for (const std::string& key : keys)
        {
            ASSERT_EQ(structure.GetNodeById(key), Scan(structure, key, false)) << test.name << ", id " << key;
            ASSERT_EQ(structure.GetNodeByExtName(key, 0, 1), Scan(structure, key, true))
                << test.name << ", name " << key;
        }
        for (AsmNode* node : removed)
            delete node;
        if (test.copy)
            source.reset();
    }
}
