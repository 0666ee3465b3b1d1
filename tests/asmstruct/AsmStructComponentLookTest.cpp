#include "ComponentTestSupport.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include <random>
#include <sstream>

using comptest::Link;

namespace
{
class AsmStructComponentLookTest : public comptest::PrepTest
{
protected:
    void SetUp() override
    {
        PrepTest::SetUp();
        SetOption("RoxLumenV4V5Handling", "KeepV4V5");
        SetOption("RoxLumenCreateProducts", "No");
    }

    // Nodes that the component decisions leave alone or turn into components, or that are components
    // already, in up to three storages; later nodes below earlier ones, some with several fathers.
    void Generate(unsigned seed)
    {
        std::mt19937 random(seed);
        AsmNode* root = Add(folder.Write("top.CATProduct", "x"));
        root->SetProductIdentifier("TOP");
        std::vector<AsmNode*> nodes{root};
        const int count = 1 + static_cast<int>(random() % 12);
        const bool noComponents = random() % 3 == 0;
        for (int i = 1; i <= count; ++i)
        {
            // Names of their own for each structure: the files one writes are missing in the others.
            const std::string name = "n" + std::to_string(seed) + "_" + std::to_string(i);
            const std::string storage = "/s" + std::to_string(random() % 3) + "/";
            AsmNode* node = nullptr;
            switch (noComponents ? 3 + random() % 2 : random() % 6)
            {
            case 0: // a component of a storage
                node = Add(storage + name + ".CATProduct");
                node->SetIsComp(1);
                break;
            case 1: // a product whose file is missing
                node = Add(folder.File(name + ".CATProduct"));
                break;
            case 2: // a node without a file name
                node = Add(folder.File(name + ".CATProduct"));
                node->SetExternalName(random() % 2 ? "/NULL" : "", 0);
                break;
            case 3: // a product whose file is there
                node = Add(folder.Write(name + ".CATProduct", "x"));
                break;
            case 4:
                node = Add(storage + name + ".CATPart", AsmNode::ASMNODE_LEAF_NXPART);
                break;
            default: // a leaf of a file type of its own, marked a component
                node = Add(storage + name + ".CATPart");
                node->SetIsComp(1);
                break;
            }
            node->SetProductIdentifier("SNR-" + name);
            nodes.push_back(node);
            Link(nodes[random() % i], node);
        }
        for (int i = 1; i < count; ++i)
            if (random() % 3 == 0)
                Link(nodes[i], nodes[i + 1 + random() % (count - i)]);
    }

    // The structure with its names, the component flags and the links, and the log, as the pass leaves them.
    std::string Outcome()
    {
        std::string text = comptest::Describe(Main());
        for (const AsmNode* node : Main().GetNodes())
            text += node->GetExternalPath() + " " + node->GetExternalNameNew() + " " +
                    node->GetExternalPathNew() + "\n";
        std::istringstream lines(Log());
        for (std::string line; std::getline(lines, line);)
            if (line.find("of PropagateComponentNames") == std::string::npos)
                text += line + "\n";
        return text;
    }

    std::string RunPass(unsigned seed, const std::string& switches)
    {
        Main().Clear();
        SetTestSwitches(switches);
        ClearLog();
        Generate(seed);
        Main().ScanForRoxLumenComponents();
        return Outcome();
    }

    TempFolder folder;
};
} // namespace

// The pass skips the break-up and the name propagation where no node is a component once it decided; the
// trace switch of the propagation makes it run both on every structure, as it always did. Dumps are left
// out: they would tell the trace apart.
TEST_F(AsmStructComponentLookTest, ThePassEndsAsWhenItBrokeUpAndPropagatedNamesOnEveryStructure)
{
    // The statistics service says once per process that it is not there.
    RunPass(0, "NeverDumpAsm");
    int withoutComponents = 0;
    for (unsigned seed = 1; seed <= 300; ++seed)
    {
        SCOPED_TRACE(seed);
        const std::string always = RunPass(seed, "NeverDumpAsm_PropagateComponentNames");
        const std::string looked = RunPass(seed, "NeverDumpAsm");
        ASSERT_EQ(looked, always);
        bool anyComponent = false;
        for (const AsmNode* node : Main().GetNodes())
            anyComponent = anyComponent || node->GetIsComp();
        withoutComponents += anyComponent ? 0 : 1;
    }
    // Both kinds of structures were met.
    EXPECT_GT(withoutComponents, 30);
    EXPECT_LT(withoutComponents, 270);
}

// What the skip relies on: without a component the two steps change no node and say nothing.
TEST_F(AsmStructComponentLookTest, WithoutAComponentTheBreakUpAndThePropagationChangeNothing)
{
    for (unsigned seed = 1; seed <= 200; ++seed)
    {
        SCOPED_TRACE(seed);
        Main().Clear();
        SetTestSwitches(seed % 2 ? "ComparePhysicalFatherLists" : "");
        Generate(seed);
        for (AsmNode* node : Main().GetNodes())
            node->SetIsComp(0);
        ClearLog();
        const std::string before = Outcome();
        Main().BreakupAmbiguities(0);
        Main().PropagateComponentNames();
        ASSERT_EQ(Outcome(), before);
        ASSERT_EQ(Log(), "");
    }
}

// The traces of the two steps still tell of a structure without a component.
TEST_F(AsmStructComponentLookTest, TheTracesOfBothStepsStillComeWithoutAComponent)
{
    const struct
    {
        const char* switches;
        const char* line;
    } cases[] = {
        {"NeverDumpAsm_AsmStructBreakupAmbiguities", "AsmStruct before BreakupAmbiguities, loop = 0"},
        {"NeverDumpAsm_AsmStructBreakupAmbiguities", "AsmStruct after BreakupAmbiguities, loop = 0"},
        {"NeverDumpAsm_PropagateComponentNames", "Asm in the beginning of PropagateComponentNames"},
        {"NeverDumpAsm_PropagateComponentNames", "Asm in the end of PropagateComponentNames"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        Main().Clear();
        SetTestSwitches(c.switches);
        ClearLog();
        Link(Add(folder.Write("top.CATProduct", "x")),
             Add(folder.File("part.CATPart"), AsmNode::ASMNODE_LEAF_NXPART));
        Main().ScanForRoxLumenComponents();
        for (const AsmNode* node : Main().GetNodes())
            ASSERT_EQ(node->GetIsComp(), 0);
        EXPECT_TRUE(Logged(c.line));
    }
}
