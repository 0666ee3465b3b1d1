/*
 * These tests start the built program for a flat scan and judge it from outside, by exit code,
 * console output and the two lists it writes. One list holds the bare names of all parts found,
 * the other the full paths of the files that were analysed. Each test writes its part files into a
 * temporary folder first and then runs the program there, with a single part or a whole directory
 * as input.
 */
#include "NXScanFixture.h"
#include "RunProgram.h"
#include "TempFolder.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using nxscan::WritePart;

namespace
{
bool Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

// The flat scan run by the built program on stand-in part files.
class ZynNXScannerFlatScanTest : public ::testing::Test
{
protected:
    // The customer mode decides the exit code of a run with severe warnings; this one reports them.
    RunResult Run(const std::string& in, const std::string& out)
    {
        // The output may be an existing directory or a file name; the program tells the two apart.
        // It runs inside the temporary folder, so relative output stays there as well.
        return RunProgram(MORLEX_EXE,
                          {"-RoxLumenReverse=Yes", "-OutFormat=TSL", "-RoxLumenScanFlat=Yes", "-InFile=" + in,
                           "-OutFile=" + out, "-RoxLumenCustMode=Vantor"},
                          dir.Path());
    }

    // a.prt uses b and c, and b.prt uses c twice, so the scan meets c.prt three times on its way
    // down from a.prt. The lists must still name it once.
    void WriteAssembly()
    {
        WritePart(dir.File("parts/c.prt"), "part");
        WritePart(dir.File("parts/b.prt"), "product", {{"c.prt"}, {"c.prt"}});
        WritePart(dir.File("parts/a.prt"), "product", {{"b.prt"}, {"c.prt"}});
    }

    // A new folder for each test, since the fixture object is created anew; lists of one run
    // cannot be mistaken for those of another.
    TempFolder dir{"nxflat_"};
};

TEST_F(ZynNXScannerFlatScanTest, AssemblyIntoDirectoryWritesBothLists)
{
    WriteAssembly();
    // The directory must exist before the run to be taken as one; the list then gets the default
    // name DependentParts.txt.
    std::filesystem::create_directories(dir.File("out"));
    const std::string in = dir.File("parts/a.prt");
    const RunResult run = Run(in, dir.File("out"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The names are sorted and without repeats, and the input part belongs to its own list. The
    // second list holds just a.prt, because that is the one file the run was given.
    EXPECT_EQ(ReadWholeFile(dir.File("out/DependentParts.txt")), "a.prt\nb.prt\nc.prt\n");
    EXPECT_EQ(ReadWholeFile(dir.File("out/DependentParts.txt.analyzed_files.txt")), in + "\n");
    EXPECT_NE(
        run.output.find("'Flat Scan' result was written to >" + dir.File("out/DependentParts.txt") + "<"),
        std::string::npos);
}

TEST_F(ZynNXScannerFlatScanTest, NamedOutFileGetsTheListsBesideIt)
{
    WriteAssembly();
    const RunResult run = Run(dir.File("parts/c.prt"), dir.File("out.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // A part without components still lists itself. The second list's name is the given one with
    // .analyzed_files.txt added, so out.txt keeps its suffix inside it.
    EXPECT_EQ(ReadWholeFile(dir.File("out.txt")), "c.prt\n");
    EXPECT_TRUE(Exists(dir.File("out.txt.analyzed_files.txt")));
}

// Every part file of a directory is analysed; one that cannot be opened still names itself, and the run
// no longer ends with exit code 0.
TEST_F(ZynNXScannerFlatScanTest, DirectoryWithUnreadablePartEndsWithTheRunStatusCode)
{
    WriteAssembly();
    dir.Write("parts/broken.prt", "not a part file");
    std::filesystem::create_directories(dir.File("out"));
    const RunResult run = Run(dir.File("parts"), dir.File("out"));
    // One unreadable file changes the exit code but does not stop the scan: both lists are
    // complete and hold broken.prt in its sorted place.
    EXPECT_EQ(run.exitCode, 203) << run.output;
    EXPECT_EQ(ReadWholeFile(dir.File("out/DependentParts.txt")), "a.prt\nb.prt\nbroken.prt\nc.prt\n");
    EXPECT_EQ(ReadWholeFile(dir.File("out/DependentParts.txt.analyzed_files.txt")),
              dir.File("parts/a.prt") + "\n" + dir.File("parts/b.prt") + "\n" + dir.File("parts/broken.prt") +
                  "\n" + dir.File("parts/c.prt") + "\n");
    EXPECT_NE(run.output.find("ZynNXScannerPDM::GetAllPartChildren - file >" + dir.File("parts/broken.prt") +
                              "< cannot be opened"),
              std::string::npos)
        << run.output;
}

TEST_F(ZynNXScannerFlatScanTest, DirectoryWithoutPartFilesWarnsAndWritesNothing)
{
    dir.Write("empty/readme.txt", "x");
    // The output directory is there, so the missing list is due to the empty result and not to a
    // folder that could not be written.
    std::filesystem::create_directories(dir.File("out"));
    const RunResult run = Run(dir.File("empty"), dir.File("out"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Did not find ANY dependencies for -InFile=" + dir.File("empty")),
              std::string::npos);
    EXPECT_FALSE(Exists(dir.File("out/DependentParts.txt")));
}

// Calls the program directly because Run would add a customer mode, and this exit code holds for a
// run without one.
TEST_F(ZynNXScannerFlatScanTest, InvalidInputEndsTheRunWithAbortCode224)
{
    // The default customer mode leaves the program with the abort code.
    const RunResult run = RunProgram(MORLEX_EXE,
                                     {"-RoxLumenReverse=Yes", "-OutFormat=TSL", "-RoxLumenScanFlat=Yes",
                                      "-InFile=" + dir.File("nowhere.prt"), "-OutFile=" + dir.Path()},
                                     dir.Path());
    EXPECT_EQ(run.exitCode, 224) << run.output;
    EXPECT_NE(
        run.output.find("-InFile points to an invalid file/directory >" + dir.File("nowhere.prt") + "<"),
        std::string::npos);
}
} // namespace
