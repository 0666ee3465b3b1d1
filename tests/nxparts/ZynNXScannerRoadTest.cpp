/*
 * Runs the built program as a process of its own on small part files and judges it from outside,
 * by its exit code, output, log and info files. Reverse() puts the command line together and
 * starts the run, with the log and result going to the test's folder; Log() reads that log, so it
 * is of use only after a run.
 */
#include "NXScanFixture.h"
#include "RunProgram.h"
#include "TempFolder.h"
#include <filesystem>
#include <gtest/gtest.h>

using nxscan::Comp;
using nxscan::WritePart;

namespace
{
bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The reverse road run by the built program on stand-in assemblies; the structure dump of the log shows
// what the scanner built.
class ZynNXScannerRoadTest : public ::testing::Test
{
protected:
    // The extra arguments go behind the fixed ones. The log and output names are the same for each
    // call, so a second run in one test uses the same files again.
    RunResult Reverse(const std::string& in, std::vector<std::string> extra = {})
    {
        std::vector<std::string> arguments = {"-RoxLumenVerbosity=Info",
                                              "-RoxLumenReverse=Yes",
                                              "-OutFormat=TSL",
                                              "-InFile=" + in,
                                              "-OutFile=" + dir.File("out.tsl"),
                                              "-LogFile=" + dir.File("run.log")};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return RunProgram(MORLEX_EXE, arguments, dir.Path());
    }
    std::string Log() const { return ReadWholeFile(dir.File("run.log")); }

    TempFolder dir{"nxroad_"};
};

// A uses B twice and C; B uses C; one broken, one suppressed and one drafting component; a child in a
// sibling folder.
TEST_F(ZynNXScannerRoadTest, FixtureAssemblyInTheStructureDump)
{
    const std::string a = nxscan::WriteFixtureAssembly(dir.File("asm"), dir.File("other"));
    const RunResult run = Reverse(a);
    const std::string log = Log();
    const size_t dump = log.find("Asm after CreateAsmStruct() (with drawings):");
    // Has to stop the test, because substr() below throws when it is given npos as its start.
    ASSERT_NE(dump, std::string::npos) << run.output << log;
    // Only the text between the two headings is searched, so that file names in scanner messages
    // elsewhere in the log cannot satisfy or upset the checks. If the second heading were missing,
    // the length would be huge and the rest of the log would be taken.
    const std::string structure = log.substr(dump, log.find("Asm after PostProcess():", dump) - dump);
    // Each use of B brings its own use of C.
    EXPECT_TRUE(Has(structure, "Assembly has [6] occurrences")) << structure;
    // The nodes are A, B, C and gone.prt, as the file of a broken component gets a node too. The
    // six occurrences are the four direct uses in A plus C once under each of the two B; the root
    // itself is not counted.
    EXPECT_TRUE(Has(structure, "AsmStruct #nodes      = 4")) << structure;
    for (const std::string instance : {"b one", "b two", "c in a", "c in b", "g"})
        EXPECT_TRUE(Has(structure, "iname|relct  = " + instance + " | -1")) << instance;
    for (const std::string file :
         {"ext_name     = A.prt", "ext_name     = B.prt", "ext_name     = C.prt", "ext_name     = gone.prt"})
        EXPECT_TRUE(Has(structure, file)) << file;
    // The last column of the matrix holds the translation, here 20 in x and 2.5 in y.
    EXPECT_TRUE(
        Has(structure, "1         0         0        20\n                  0         1         0       2.5"))
        << structure;
    // E.prt lies outside the folder of the root and is turned down for it, so its name may turn up
    // in messages but not in the structure.
    EXPECT_FALSE(Has(structure, "S.prt"));
    EXPECT_FALSE(Has(structure, "E.prt"));
    EXPECT_TRUE(Has(log, "Component >COMP5< of >A.prt < is suppressed"));
    EXPECT_TRUE(Has(log, "Component >COMP6< of >A.prt < is a drafting component ('white sheet icon')"));
    EXPECT_TRUE(Has(log, "The (existing) node >E.prt< has a different (non-sub) path >"));
    EXPECT_TRUE(Has(log, "Cannot get prototype from child occurrence >gone.prt<, assume a broken link"));
}

TEST_F(ZynNXScannerRoadTest, FaultsEndTheRunWithTheirTexts)
{
    const struct
    {
        std::string label;
        std::vector<Comp> comps;
        std::vector<std::string> extra;
        std::string text;
    } cases[] = {
        {"neither product, part nor drawing", {{"K.sim", "k"}}, {}, "[RC = 298]"},
        {"case conflict",
         {{"C.prt", "c"}, {"c.PRT", "c2"}},
         {"-RoxLumenCaseSensitivityToleration=Abort"},
         "Detcted filename casing conflicts, aborting. Consider to set "
         "-RoxLumenCaseSensitivityToleration=Warning"},
    };
    for (const auto& c : cases)
    {
        // The input files lie in a folder of their own for each case, while log and output still
        // go to dir. Both cases get the same K.sim and C.prt; what differs is which components
        // A.prt names. The file c.PRT is never written, so the conflict comes from the names in
        // the assembly alone.
        TempFolder own{"nxroad_fault_"};
        WritePart(own.File("K.sim"), "simulation");
        WritePart(own.File("C.prt"), "part");
        const std::string a = WritePart(own.File("A.prt"), "product", c.comps);
        const RunResult run = Reverse(a, c.extra);
        EXPECT_NE(run.exitCode, 0) << c.label;
        EXPECT_TRUE(Has(run.output, c.text)) << c.label << "\n" << run.output;
    }
}

// A directory scan writes the root and orphan lists into the working directory; the binary pre-analysis
// finds the same roots.
TEST_F(ZynNXScannerRoadTest, DirectoryScanWritesTheInfoFiles)
{
    WritePart(dir.File("parts/c.prt"), "part");
    WritePart(dir.File("parts/loose.prt"), "part");
    // The chain is a -> b -> c, so a.prt is the only assembly that no other one uses, and
    // loose.prt is used by none.
    WritePart(dir.File("parts/b.prt"), "product", {{"c.prt"}});
    const std::string a = WritePart(dir.File("parts/a.prt"), "product", {{"b.prt"}});
    for (const std::string binary : {"No", "Yes"})
    {
        // Without this the second round could pass on the list left by the first. The orphan list
        // stays, so the empty text expected with "Yes" also shows that the second run did not
        // leave the old entry standing.
        std::filesystem::remove(dir.File("parts/NXScannerRootProductFiles.txt"));
        const RunResult run = Reverse(dir.File("parts"), {"-RoxLumenBinaryAnalysis=" + binary});
        EXPECT_TRUE(Has(run.output, "Finished scanning directory >" + dir.File("parts") +
                                        "< for (well, 1) root document"))
            << run.output;
        EXPECT_EQ(ReadWholeFile(dir.File("parts/NXScannerRootProductFiles.txt")), a + "\n") << binary;
        // Without the pre-analysis every geometry part is a candidate, and one no assembly uses is an orphan.
        EXPECT_EQ(ReadWholeFile(dir.File("parts/NXScannerOrphanProductFiles.txt")),
                  binary == "No" ? dir.File("parts/loose.prt") + "\n" : "");
    }
}
} // namespace
