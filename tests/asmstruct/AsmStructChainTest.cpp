#include "PrepTestSupport.h"
#include "TslPreparationChain.h"
#include "ZynSystemTools.h"
#include "ZynTSLImport.h"
#include <fstream>
#include <regex>

namespace
{
const char* const kGolden = MORLEX_FIXTURES_DIR "/asmstruct/tsl_preparation_chain.txt";

class ChainTest : public preptest::PrepTest
{
protected:
    void SetUp() override
    {
        preptest::PrepTest::SetUp();
        SetOption("RoxLumenVerbosity", "Info");
        SetOption("InFile", folder.File("in.tsl"));
        SetOption("RoxLumenCPTemplate",
                  folder.Write("template.prt", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                               "<ZynNXPart format=\"1\" kind=\"product\">\n</ZynNXPart>\n"));
        gRoxLumen.Init();
        gRoxLumen.SetCustMode(1);
    }
    // The file log without the parts that differ between runs: time stamps and the temporary folder.
    std::string Normalised() const
    {
        std::string text = std::regex_replace(file.str(), std::regex(R"(\[\d\d:\d\d:\d\d\] ?)"), "");
        return std::regex_replace(text, std::regex(folder.Path()), "<tmp>");
    }
};
} // namespace

// The TSL importer's order of preparation passes on a structure of a few dozen nodes in the working folder:
// further roots, a drawing above its part, a part used twice, a mirrored JT placement and a suppressed part;
// the importer's own chain, the log at verbosity Info with the structure dumped at the end, against the
// recorded text.
TEST_F(ChainTest, TslPreparationOrderGivesTheRecordedStructure)
{
    prepchain::GenerateMixed(Main(), 40);
    const std::vector<AsmNode*> nodes = Main().GetNodes();
    for (AsmNode* node : nodes)
    {
        node->SetExternalPath(folder.Path(), 0);
        node->SetExternalPathNew(folder.Path(), 0);
    }
    nodes[7]->SetIsSuppr(1);
    for (AsmNode* node : nodes)
        if (node->IsClass(AsmNode::ASMNODE_LEAF_NX_JT))
        {
            const double mirror[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
            const double translation[3] = {1, 2, 3};
            new AsmLink(node->GetFatherLink(0)->GetFather(), node, mirror, translation, 1.0, 1);
            break;
        }
    ClearLog();
    const std::string abort = AbortText(
        []
        {
            ZynTSLImport::RunPreparationChain(false, false);
            Main().Dump(1);
        });
    EXPECT_EQ(abort, "");
    const std::string actual = Normalised();
    if (!ZynSystemTools::GetEnvVar("MORLEX_WRITE_GOLDEN").empty())
        std::ofstream(kGolden, std::ios::binary) << actual;
    EXPECT_EQ(actual, ReadWholeFile(kGolden));
}
