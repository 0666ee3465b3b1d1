/*
 * Runs the TSL import on faulty or unusual inputs and checks how it ends: with which text and
 * abort code, or with a warning and a reduced structure. The AbortCase rows drive one
 * parameterised test, while the TEST_F cases cover inputs that need switches, a direct call or a
 * look at the model afterwards. Import and AbortText hand back the abort text, which is empty when
 * the run went through. The code is read separately from gRoxLumen, so it has to be checked before
 * another run follows.
 */
#include "TslImportTestSupport.h"
#include <gmock/gmock.h>

using ::testing::EndsWith;

// Each bad input ends the run with its own text and code; nothing is left half made.
struct AbortCase
{
    const char* fixture;
    int code;
    // A leading % stands for the opening words and the full path of the input, which is known only
    // once the test folder exists.
    const char* text;
};

class ZynTSLImportAbortTest : public TslImportTest, public ::testing::WithParamInterface<AbortCase>
{
};

TEST_P(ZynTSLImportAbortTest, EndsTheRunWithTextAndCode)
{
    const AbortCase& c = GetParam();
    const std::string text = Import(c.fixture);
    // For empty.tsl the text "%< exists, but is empty" becomes "Tessal master file >", the folder
    // path, "/empty.tsl" and then "< exists, but is empty". The + 1 skips the marker, and a %
    // further inside a text would stay as it is.
    const std::string expected =
        std::string(c.text).find('%') == 0
            ? "Tessal master file >" + folder.Path() + "/" + c.fixture + std::string(c.text + 1)
            : c.text;
    // Including the "] : " that closes the message prefix pins the start of the message as well,
    // so extra words before the expected text fail the test.
    EXPECT_THAT(text, EndsWith("] : " + expected));
    EXPECT_EQ(gRoxLumen.GetAbortCode(), c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ZynTSLImportAbortTest,
    ::testing::Values(
        AbortCase{"empty.tsl", 299, "%< exists, but is empty"},
        AbortCase{"no-root.tsl", 260, "No root product"},
        AbortCase{"cyclic.tsl", 300, "Cyclic assembly structure"},
        AbortCase{"assy-child-missing.tsl", 299,
                  "Internal error in GetFatherOrChildNodeById - no (child) master of assy rel ID7"},
        AbortCase{"master-without-version.tsl", 299,
                  "Internal error in GetFatherOrChildNodeById - no (unique) version of master (of assy rel "
                  "child) ID4"},
        AbortCase{"attach-without-folder.tsl", 299,
                  "Internal error in GetFatherOrChildNodeById - no father folder for j2attach"},
        AbortCase{"folder-without-version.tsl", 299,
                  "Internal error GetFatherOrChildNodeById - no (unique) father version entity for folder(?) "
                  "entity "
                  "ID4, relation = >ID9<"},
        AbortCase{"version-without-master.tsl", 299, "Cannot get father for version entity ID2"},
        AbortCase{"version-without-partnumber.tsl", 299,
                  "TSL entity >ID2< has a missing or empty attribute >Partnumber<"},
        AbortCase{
            "partnumber-climbs.tsl", 299,
            "TSL entity >ID2< has a part number >../../outside< that leaves the folder of the TSL file"},
        AbortCase{"file-without-path.tsl", 299,
                  "TSL entity >ID8< has a missing or empty attribute >Relativepath<"},
        AbortCase{
            "file-path-climbs.tsl", 299,
            "TSL entity >ID8< names the file >geo\\..\\..\\victim.prt< outside the folder of the TSL file"},
        AbortCase{"file-path-absolute.tsl", 299,
                  "TSL entity >ID8< names the file >/etc/victim.prt< outside the folder of the TSL file"}),
    [](const ::testing::TestParamInfo<AbortCase>& info)
    {
        // Test names may hold only letters, digits and underscores, so no-root.tsl becomes
        // no_root. They must also be unique, so two rows cannot share a fixture stem.
        std::string name = info.param.fixture;
        name = name.substr(0, name.find('.'));
        for (char& ch : name)
            if (ch == '-')
                ch = '_';
        return name;
    });

class ZynTSLImportInputTest : public TslImportTest
{
};

TEST_F(ZynTSLImportInputTest, MissingInputAndRedirectedInternalFileAreNamed)
{
    const std::string missing = folder.Path() + "/absent.tsl";
    EXPECT_THAT(AbortText([&] { ZynTSLImport().ReadFile(missing); }),
                EndsWith("] : " + std::string("Tessal master file >" + missing + "< does not exist")));
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 299);

    // With both switches the internal structure file beside the input is read, and named when missing.
    SetTestSwitches("ReadOnlyClassicFile ReadOnlyAsmFile");
    // The input itself exists here, so the abort can only concern the redirected name, which is
    // the internal prefix put before assembly.tsl in the same folder.
    const std::string present = Copy("assembly.tsl");
    EXPECT_THAT(AbortText([&] { ZynTSLImport().ReadFile(present); }),
                EndsWith("] : " + std::string("Tessal master file >" + folder.Path() +
                                              "/roxlumen_internal_asm.assembly.tsl< does not exist")));
}

TEST_F(ZynTSLImportInputTest, ANoteWhoseFolderHasNoVersionIsDroppedWithAWarning)
{
    ASSERT_EQ(Import("folder-note-without-version.tsl"), "");
    // The folder-without-version row ends the run on the same finding. Here the text lacks
    // "Internal error" and is only logged, and the root stays without a child.
    EXPECT_TRUE(
        Logged("GetFatherOrChildNodeById - no (unique) father version entity for folder(?) entity ID4, "
               "relation = >ID9<"));
    EXPECT_EQ(Main().GetNumNodes(), 1);
    EXPECT_EQ(Node("ID2")->GetNumChildLinks(), 0);
}

TEST_F(ZynTSLImportInputTest, ARelationOfAnotherCategoryHasNoEnds)
{
    ASSERT_EQ(Import("assembly.tsl"), "");
    // The entities belong to the file instance that the import has just filled, so the import has
    // to come first.
    ZynTSLEntity* itemRev =
        ZynTSLEntity::GetEntityByPrefixedId(ZynTSLFile::GetInstance()->GetEntities(), "ID3");
    ASSERT_NE(itemRev, nullptr);
    EXPECT_THAT(
        AbortText([&] { ZynTSLImport::GetFatherOrChildNodeById(itemRev, {}, true); }),
        EndsWith("] : " +
                 std::string("Internal error in GetFatherOrChildNodeById - wrong relation classification")));
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 299);
}

TEST_F(ZynTSLImportInputTest, AnUnsafeFileNameMovesNothing)
{
    // A drawing-information file of the working folder with a climbing name stays where it is.
    const std::string victim = folder.Write("victim.prt", "keep");
    Import("file-path-climbs.tsl");
    // If the file had been moved, the stream would fail and content would stay empty, so the
    // comparison catches a move as well as a change.
    std::ifstream in(victim);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "keep");
    EXPECT_TRUE(gRoxLumen.GetDeleteCandidates().empty());
}
