// The TSL importer's preparation order on a built structure of a few dozen nodes: the structure dump at
// verbosity Info after the chain is compared with a golden text (the working folder written as <WORK>).
#include "AsmPrepTestSupport.h"
#include "PrepTestSupport.h"
#include "TempFolder.h"
#include "ZynFileTools.h"
#include "ZynLog.h"
#include "ZynTSLImport.h"
#include <fstream>
#include <sstream>

namespace
{
class AsmStructPrepChainTest : public rootstest::AsmPrepTest
{
protected:
    AsmStructPrepChainTest() : rootstest::AsmPrepTest() {}
    void SetUp() override
    {
        rootstest::AsmPrepTest::SetUp();
        AsmStructPrepAccess::Register(&later);
        SetOption("InFile", folder.File("in.tsl"));
        gRoxLumen.SetWorkingDir(folder.Path());
        ASSERT_TRUE(gRoxLumen.IsActive());
    }
    void TearDown() override
    {
        AsmStructPrepAccess::Register(nullptr);
        rootstest::AsmPrepTest::TearDown();
    }
    AsmNode* File(const std::string& name, Kind kind, const std::string& productId = "")
    {
        folder.Write(name, name);
        return Add(name, kind, productId, folder.Path());
    }

    // Two product trees: sub-assemblies, parts used twice, a part with two instances in one product, JT
    // leaves, drawings below their master products, a file of a type the NX side cannot take, a product with
    // its own NX part file, and a node without a name.
    void Build()
    {
        AsmNode* top = File("TOP.prt", PRODUCT);
        AsmNode* other = File("OTHER.prt", PRODUCT);
        std::vector<AsmNode*> subs;
        for (int s = 1; s <= 3; ++s)
        {
            AsmNode* sub = File("SUB" + std::to_string(s) + ".prt", PRODUCT);
            Link(top, sub, s);
            subs.push_back(sub);
        }
        Link(other, subs[2], 9.0);
        for (int p = 1; p <= 12; ++p)
        {
            AsmNode* part = File("part" + std::to_string(p) + ".prt", PART);
            Link(subs[static_cast<size_t>(p % 3)], part, p);
            if (p % 4 == 0)
                Link(subs[static_cast<size_t>((p + 1) % 3)], part, p + 0.5);
            if (p % 5 == 0)
                Link(subs[static_cast<size_t>(p % 3)], part, p + 0.25);
        }
        // Drawings of products: a geometry node's children are its visualisation files.
        Link(subs[1], File("drwSUB2.prt", DRAWING));
        Link(other, File("drwOTHER.prt", DRAWING));
        for (int j = 1; j <= 4; ++j)
            Link(subs[static_cast<size_t>(j % 3)], File("leaf" + std::to_string(j) + ".jt", PLAIN));
        Link(subs[0], File("scan.igs", PLAIN));
        AsmNode* withFile = Add("HOLDER", PRODUCT, "HOLDER", folder.Path());
        withFile->SetExternalName("/NULL", 0);
        Link(top, withFile);
        Link(withFile, File("holder.prt", PRODUCT, "HOLDER"));
        Link(other, Add("unnamed", PART, "4711", folder.Path()));
        main->GetNodes().back()->SetExternalName("", 0);
    }

    // The preparation the TSL importer runs after reading.
    void RunChain()
    {
        ASSERT_NE(main->GetFirstRootNode(), nullptr);
        EXPECT_EQ(AbortText([] { ZynTSLImport::RunPreparationChain(false, false); }), "");
    }

    std::string Dump()
    {
        std::ostringstream out;
        gFileLog.SetStream(&out);
        main->Dump(1);
        gFileLog.SetStream(&file);
        std::string text = out.str();
        for (size_t at = text.find(folder.Path()); at != std::string::npos; at = text.find(folder.Path()))
            text.replace(at, folder.Path().size(), "<WORK>");
        return text;
    }

    preptest::FakePrepAccess later;
    TempFolder folder{"morlex_chain_"};
};
} // namespace

TEST_F(AsmStructPrepChainTest, TheTslImportersPreparationGivesTheGoldenStructure)
{
    SetOption("RoxLumenVerbosity", "Info");
    Build();
    RunChain();
    const std::string dump = Dump();
    const std::string golden = std::string(MORLEX_FIXTURES_DIR) + "/asmstruct/prep1/chain.txt";
    if (const char* update = std::getenv("MORLEX_UPDATE_GOLDEN"); update && *update)
    {
        std::ofstream(golden) << dump;
        GTEST_SKIP() << "golden text written";
    }
    std::ifstream in(golden);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(dump, expected.str());
}
