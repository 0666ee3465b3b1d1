/*
 * Checks the diagnostic output of ZynNXPDMTools: the tree dump of an assembly, the dumps of magic
 * and tag info, and the handling of the NX system log. Results are read almost entirely from the
 * log, so the exact texts matter. The first fixture builds small assemblies with named instances.
 * The second directs NX to a system log inside the test folder and sets a working directory, into
 * which a large log is copied instead of being embedded.
 */
#include "NXPartsTestSupport.h"
#include "ScopedEnv.h"
#include "ZYNNXObject.h"
#include <filesystem>

class ZynNXPDMToolsDiagnosticsTest : public NXPartsTest
{
protected:
    // A component whose instance name is its NX name.
    static std::string Named(int id, const std::string& file, const std::string& name,
                             const std::string& inner = "")
    {
        return Component(id, file, name, "", inner + Attribute("VEK_INSTANCENAME", name));
    }
    // The expected lines in the tests are written without this level prefix, and so are the lines
    // returned here.
    std::vector<std::string> Info() const { return LogLines("INFO    : "); }
};

TEST_F(ZynNXPDMToolsDiagnosticsTest, ProductDumpDrawsTheTreeWithMarks)
{
    Write("wheel.prt", PartText("part", Attribute("PARTNUMBER", "W1")));
    // Both wheels have no rotation, but the second is moved by 100 along one axis. That makes its
    // matrix differ from the identity and earns it the trailing star in the dump.
    Write("axle.prt",
          PartText("product", Named(1, "wheel.prt", "WL") + Named(2, "wheel.prt", "WR",
                                                                  "<Placement rotation=\"1 0 0 0 1 0 0 0 1\" "
                                                                  "translation=\"0 100 0\" scale=\"1\"/>")));
    // This file exists but cannot be loaded, while gone.prt is never written. The dump has to tell
    // the two apart: the missing one is marked BROKEN, the unreadable one carries a UID mark.
    Write("present.prt", "not loadable here");
    ZYNNXPart* top = OpenNew("car.prt", "product",
                             Named(1, "axle.prt", "FRONT") + Named(2, "gone.prt", "LOST") +
                                 Named(3, "present.prt", "CORRUPT"));
    ASSERT_NE(top, nullptr);
    ZynNXPDMTools::ProductDump(top, 0, "");
    const std::vector<std::string> lines = Info();
    const std::string ruler(65, '=');
    // The node count 3 stands for car, axle and wheel: the wheel counts once although it is used
    // twice, and the two components that failed to load do not count. Below WR the inner bar is
    // replaced by blanks because it is the last child of its product. W1 is the part number of the
    // wheel; the other parts have none, so their field stays empty.
    const std::vector<std::string> expected = {
        "Assembly has [3] asm/prt/jt nodes",
        "Assembly has [0] occurrences (in root ctxt)",
        ruler,
        "(instances marked with a trailing >*< bear a non-identity matrix)",
        ruler,
        "",
        Path("car.prt") + " |  |  [PRODUCT]",
        "|--FRONT",
        "|  " + Path("axle.prt") + " |  |  [PRODUCT]",
        "|  |--WL",
        "|  |  " + Path("wheel.prt") + " | W1 |  [PART]",
        "|  |--WR*",
        "|     " + Path("wheel.prt") + " | W1 |  [PART]",
        "|--LOST [BROKEN]",
        "",
        "|--CORRUPT [UID/CORRUPT]",
        "",
        "",
        ruler,
    };
    // Has to stop the test if lines are missing, because the erase below needs at least four
    // entries.
    ASSERT_GE(lines.size(), expected.size());
    std::vector<std::string> withoutProgram = lines;
    withoutProgram.erase(withoutProgram.begin() + 3); // the program name line
    EXPECT_EQ(withoutProgram, expected);
}

TEST_F(ZynNXPDMToolsDiagnosticsTest, ABigAssemblyIsNotDumpedUnlessEnforced)
{
    std::string body;
    // Two hundred different parts plus the product itself give the 201 nodes in the message,
    // enough to be refused without the switch.
    for (int i = 1; i <= 200; ++i)
    {
        Write("p" + std::to_string(i) + ".prt", PartText("part"));
        body += Named(i, "p" + std::to_string(i) + ".prt", "C" + std::to_string(i));
    }
    ZYNNXPart* top = OpenNew("big.prt", "product", body);
    ASSERT_NE(top, nullptr);
    ZynNXPDMTools::ProductDump(top, 0, "");
    EXPECT_TRUE(Logged("Assembly has [201] asm/prt/jt nodes"));
    EXPECT_TRUE(Logged(
        "This is fairly big, omit the structure dump unless TESTSWITCH -vudi=EnforceNXStructureDump is set"));
    // The text is also the beginning of C10, C100 and others, so one check rules out many
    // instances at once.
    EXPECT_FALSE(Logged("|--C1"));
    SetTestSwitches("EnforceNXStructureDump");
    ZynNXPDMTools::ProductDump(top, 0, "");
    // The last instance shows that the enforced dump runs to the end of the tree.
    EXPECT_TRUE(Logged("|--C200"));
}

TEST_F(ZynNXPDMToolsDiagnosticsTest, MagicAndTagDumpsWalkTheLoadedParts)
{
    Write("wheel.prt", PartText("part"));
    ZYNNXPart* top = OpenNew("car.prt", "product", Component(1, "wheel.prt", "WL"));
    ASSERT_NE(top, nullptr);
    ZynNXPDMTools::DumpMagicInfo(top);
    EXPECT_TRUE(Logged("Start    dumping magic info for >car.prt<"));
    EXPECT_TRUE(Logged("Start    dumping tag info for >car.prt<"));
    // Either text is accepted, so the test does not depend on which of them the tag dump writes
    // for this assembly.
    EXPECT_TRUE(Logged("This is not an assembly PRT") || Logged("[PID:"));
    EXPECT_TRUE(Logged("Finished dumping magic info for >car.prt<"));
    EXPECT_EQ(Aborted([] { ZynNXPDMTools::DumpMagicInfo(nullptr); }), "Root part is not set");
}

class ZynNXPDMToolsSysLogTest : public NXPartsTest
{
protected:
    void SetUp() override
    {
        NXPartsTest::SetUp();
        mSysLog = Path("nx/syslog.txt");
        // The variable has to be set before the reload, since only the reload makes the controls
        // take up the new path. The log file itself is not created here, and the test for a
        // missing log relies on that.
        mEnv = std::make_unique<ScopedEnv>("ZYNNX_STANDIN_SYSLOG", mSysLog);
        ZYNNXControls::Reload();
        std::filesystem::create_directories(Path("work"));
        gRoxLumen.SetWorkingDir(Path("work"));
    }
    void TearDown() override
    {
        // Same order as in SetUp: first the environment is put back, then the controls are
        // reloaded, so that later tests do not see this path.
        mEnv.reset();
        ZYNNXControls::Reload();
        NXPartsTest::TearDown();
    }
    // Writes a log of exactly the given size. The two opening lines take 41 bytes and the last
    // newline one more, so a size of 999999 is filled with 999957 letters. Sizes below 42 must not
    // be passed, because the unsigned subtraction would wrap around.
    void WriteSysLog(size_t size)
    {
        std::string text = "*** EXCEPTION: Error code 1\nfirst detail\n";
        text += std::string(size - text.size() - 1, 'x') + "\n";
        Write("nx/syslog.txt", text);
    }

    std::string mSysLog;
    std::unique_ptr<ScopedEnv> mEnv;
};

TEST_F(ZynNXPDMToolsSysLogTest, EmbeddedBelowTheLimitCopiedFromItOn)
{
    // The largest size that is still embedded; one byte more, as written below, and the file is
    // copied instead.
    WriteSysLog(999999);
    ZynNXPDMTools::EmbedNXSysLog();
    EXPECT_TRUE(Logged("Contents of NX system logfile >" + mSysLog + "< : "));
    EXPECT_TRUE(Logged("[NX SYSTEM LOGFILE] *** EXCEPTION: Error code 1"));
    EXPECT_FALSE(std::filesystem::exists(Path("work/nxsys.log")));

    ClearLog();
    WriteSysLog(1000000);
    ZynNXPDMTools::EmbedNXSysLog();
    EXPECT_TRUE(Logged("NX system logfile >" + mSysLog + "< gets copied to nxsys.log"));
    EXPECT_FALSE(Logged("[NX SYSTEM LOGFILE]"));
    EXPECT_EQ(std::filesystem::file_size(Path("work/nxsys.log")), 1000000u);
    // Only the copy stays in the working directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("work")),
                            std::filesystem::directory_iterator()),
              1);

    ClearLog();
    // The log still has 1000000 bytes from the step before, so it is embedded here only because of
    // the switch.
    SetTestSwitches("EmbedNXSysLog");
    ZynNXPDMTools::EmbedNXSysLog();
    EXPECT_TRUE(Logged("[NX SYSTEM LOGFILE] first detail"));
}

TEST_F(ZynNXPDMToolsSysLogTest, AMissingSysLogIsOneWarning)
{
    ZynNXPDMTools::EmbedNXSysLog();
    EXPECT_TRUE(Logged("NX system logfile >" + mSysLog + "< does not exist or cannot be read"));
    ZynNXPDMTools::ReportNXSysLogExceptions();
    EXPECT_TRUE(Logged("NX system logfile >" + mSysLog + "< does not exist"));
}

TEST_F(ZynNXPDMToolsSysLogTest, EachExceptionIsASevereWarningWithTheLineAfterIt)
{
    // Covers three positions of an exception: directly before another one, before an ordinary
    // line, and at the very end. The second exception is thus both the line after the first and a
    // finding of its own, and the third has the text for the end of the file as its following
    // line. The Windows line ends must not get in the way.
    Write("nx/syslog.txt",
          "start\r\n*** EXCEPTION: Error code 1\r\n*** EXCEPTION: Error code 2\r\nafter two\r\n"
          "*** EXCEPTION: Error code 3\r\n");
    ZynNXPDMTools::ReportNXSysLogExceptions();
    const std::vector<std::string> severe = LogLines("WARNING!: ");
    const std::vector<std::string> expected = {
        "[NX SYSTEM LOGFILE] *** EXCEPTION: Error code 1",
        "[NX SYSTEM LOGFILE] *** EXCEPTION: Error code 2",
        "[NX SYSTEM LOGFILE] *** EXCEPTION: Error code 3",
    };
    ASSERT_GE(severe.size(), 3u);
    // Checks the order as well, since the first three severe lines have to match one by one; each
    // may carry more text around the expected part.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NE(severe[i].find(expected[i]), std::string::npos) << severe[i];
    EXPECT_TRUE(Logged("[NX SYSTEM LOGFILE] *** EXCEPTION: Error code 2"));
    EXPECT_TRUE(Logged("[NX SYSTEM LOGFILE] after two"));
    EXPECT_TRUE(Logged("[NX SYSTEM LOGFILE] <end of file>"));
}
