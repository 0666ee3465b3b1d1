/*
 * Checks the road that turns each JT file of a folder into a wrapper part and points the parts
 * using it to that wrapper. SetUp lays down the input TSL and a plain part, each test adds its own
 * files, and Run starts the program on the folder. Besides the messages, the tests look at which
 * files exist afterwards and whether part texts changed, covering success, a failed save, nothing
 * to do and a failed open.
 */
#include "RunProgram.h"
#include "TempFolder.h"
#include <filesystem>
#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
const char* const kProductWithJt = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<ZynNXPart format=\"1\" kind=\"product\">\n"
                                   "  <Component id=\"1\" name=\"W\" file=\"wheel.jt\"/>\n"
                                   "</ZynNXPart>\n";
// Has no component, so the road has no reason to rewrite it; tests compare it byte for byte to
// show that it was left alone.
const char* const kPlainProduct = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<ZynNXPart format=\"1\" kind=\"product\">\n"
                                  "</ZynNXPart>\n";

// The JT wrapping road over a folder of stand-in parts: the program is run on the folder's TSL file, which
// the road does not read.
class JtWrappingRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.Write("assembly.tsl", "not read on this road\n");
        folder.Write("plain.prt", kPlainProduct);
    }
    RunResult Run()
    {
        return RunProgram(MORLEX_EXE,
                          {"-InFile=" + folder.File("assembly.tsl"), "-OutFormat=NX",
                           "-RoxLumenJTInstantiation=JtAsWrapperOnly", "-RoxLumenTslExport=Yes",
                           "-RoxLumenVerbosity=Info"},
                          folder.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(folder.File(name)); }

    TempFolder folder{"morlex_jtwrap_"};
};
} // namespace

TEST_F(JtWrappingRoad, JtFilesBecomeWrapperPartsAndTheirUsersFollow)
{
    folder.Write("car.prt", kProductWithJt);
    folder.Write("wheel.jt", "ZYNJT 1\nkind part\n");
    const RunResult result = Run();
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_THAT(result.output, HasSubstr(">car.prt<                 has at least one direct JT child"));
    EXPECT_THAT(result.output, HasSubstr(">wheel.jt<                will be 'converted' to a JT wrapper prt "
                                         "wheel_jt.prt"));
    // The wrapper's name comes from the whole JT name, wheel.jt giving wheel_jt.prt, and jtSource
    // still records the old name after the JT file is gone.
    EXPECT_THAT(ReadWholeFile(folder.File("wheel_jt.prt")),
                HasSubstr("kind=\"jtwrapper\" jtSource=\"wheel.jt\""));
    EXPECT_THAT(ReadWholeFile(folder.File("car.prt")), HasSubstr("file=\"wheel_jt.prt\""));
    EXPECT_FALSE(Exists("wheel.jt"));
    EXPECT_EQ(ReadWholeFile(folder.File("plain.prt")), kPlainProduct);
}

// A JT file whose wrapper part could not be saved is the only copy of its geometry: it stays.
TEST_F(JtWrappingRoad, JtFileStaysWhenItsWrapperPartWasNotSaved)
{
    // The fixture line makes saving the wrapper fail while the JT file itself can still be read.
    folder.Write("wheel.jt", "ZYNJT 1\nkind part\nfixture saveFailure\n");
    const RunResult result = Run();
    EXPECT_THAT(result.output, HasSubstr("The JT wrapper part >wheel_jt.prt< was not saved"));
    EXPECT_TRUE(Exists("wheel.jt"));
    EXPECT_FALSE(Exists("wheel_jt.prt"));
}

TEST_F(JtWrappingRoad, FolderWithoutJtFilesIsLeftAsItIs)
{
    folder.Write("car.prt", kPlainProduct);
    const RunResult result = Run();
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // The message is checked in two pieces because the text between them depends on the temporary
    // folder.
    EXPECT_THAT(result.output, HasSubstr("No need to wrapperize all JT files within >"));
    EXPECT_THAT(result.output, HasSubstr("< (no JT files present)"));
    EXPECT_EQ(ReadWholeFile(folder.File("car.prt")), kPlainProduct);
    EXPECT_THAT(result.output, Not(HasSubstr("Deleting obsolete file")));
}

TEST_F(JtWrappingRoad, PartThatCannotBeOpenedEndsTheRunBeforeAnySave)
{
    folder.Write("car.prt", kProductWithJt);
    // This part fails on opening, while car.prt and wheel.jt beside it are fit for conversion. If
    // saving began before every part was open, a new wheel_jt.prt or a changed car.prt could be
    // left behind, a half-converted folder.
    folder.Write("broken.prt", "<?xml version=\"1.0\"?>\n<ZynNXPart format=\"1\" kind=\"product\">\n"
                               "  <Fixture openFailure=\"File is locked\"/>\n</ZynNXPart>\n");
    folder.Write("wheel.jt", "ZYNJT 1\nkind part\n");
    const RunResult result = Run();
    EXPECT_EQ(result.exitCode, 222) << result.output;
    EXPECT_THAT(result.output, HasSubstr("Cannot open existing file >broken.prt<"));
    EXPECT_TRUE(Exists("wheel.jt"));
    EXPECT_FALSE(Exists("wheel_jt.prt"));
    EXPECT_EQ(ReadWholeFile(folder.File("car.prt")), kProductWithJt);
}
