/*
 * Drives the built program through its measured-task options and judges it by its exit code, its
 * console output and, for the split run, the progress file. For the first test a writer generates
 * a large two-level assembly in a scratch folder, collecting the TSL entities in a buffer while it
 * writes the part files, and the printed progress figures are then checked for steady movement.
 * The second test copies a small fixture assembly, runs it forward and then in reverse on the same
 * folder, and looks for finished tasks in the printed table.
 */
#include "RunProgram.h"
#include "ShownProgress.h"
#include "TempFolder.h"
#include <algorithm>
#include <filesystem>
#include <gmock/gmock.h>
#include <regex>
#include <set>
#include <sstream>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
// The product of both gives the 2,000 piece parts; with the four sub-assemblies and TOP, 2,005
// part files are written. The number of sub-assemblies is also the number of delegated jobs the
// test expects.
constexpr int kSubAssemblies = 4;
constexpr int kPartsPerSubAssembly = 500;

// Neither text names a component, so the structure of the assembly stands in the TSL file alone.
const char* const kProduct = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<ZynNXPart format=\"1\" kind=\"product\">\n</ZynNXPart>\n";
const char* const kPart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<ZynNXPart format=\"1\" kind=\"part\">\n</ZynNXPart>\n";

// Writes the TSL entities of an assembly: TOP holds the classified sub-assemblies SUB1 ..., each of which
// holds its own piece parts; the part files of all of them lie beside the TSL file.
class AssemblyWriter
{
public:
    // Keeps only a reference, so the folder must outlive the writer.
    explicit AssemblyWriter(const TempFolder& folder) : mFolder(folder) {}

    // Call it once per writer: the entity buffer is not cleared, so a second call would write the
    // first call's entities again under a new set.
    void Write()
    {
        const int top = Version("TOP");
        mFolder.Write("job/TOP.prt", kProduct);
        for (int s = 1; s <= kSubAssemblies; ++s)
        {
            const std::string sub = "SUB" + std::to_string(s);
            const int subVersion = Version(sub);
            Use(top, mMasters[sub], s);
            mFolder.Write("job/" + sub + ".prt", kProduct);
            for (int p = 1; p <= kPartsPerSubAssembly; ++p)
            {
                // The sub-assembly's number is worked into the name: s = 2, p = 7 gives P20007.
                // Names stay unique up to 10,000 parts per sub-assembly; beyond that, parts of
                // neighbouring sub-assemblies would share a master entry and a file.
                const std::string part = "P" + std::to_string(s * 10000 + p);
                const int partVersion = Version(part);
                Use(subVersion, mMasters[part], p);
                const int file =
                    Entity("J0nxprt", "j0NXPrt",
                           "Relativepath=\"" + part + ".prt\" Dataitemdesc=\"" + part + "\" Sequence=\"1\"");
                Relation("J2pbidti", "j2PbiDti", partVersion, file, "j0PrtVer", "j0NXPrt", "");
                mFolder.Write("job/" + part + ".prt", kPart);
            }
        }
        // Comes last because the buffer is complete only after the loops.
        mFolder.Write(
            "job/assembly.tsl",
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<iso_10303_28 representation_category=\"OSEB\" version=\"TS-1\">\n"
            "<iso_10303_28_header>\n  <document_name>assembly.tsl</document_name>\n"
            "</iso_10303_28_header>\n<express_data id=\"DS1\">\n<osb:uos\n"
            "  xmlns=\"urn:iso10303-28:oseb/Tessal_pdm_schema\"\n  xmlns:osb=\"urn:iso10303-28:oseb\"\n"
            "  schema_name=\"Tessal_pdm_schema\"\n  schema_identifier=\"tessal_pdm_schema\"\n  c=\"\">\n" +
                mEntities.str() + "</osb:uos>\n</express_data>\n</iso_10303_28>\n");
    }

private:
    // Ids start at 1 and relations use them up too: TOP takes ID1 for its master, ID2 for its
    // version and ID3 for the relation between them, so SUB1's master is ID4. The returned number
    // is what later relations point to.
    int Entity(const std::string& element, const std::string& type, const std::string& attributes)
    {
        mEntities << "<" << element << " x-id=\"ID" << ++mLastId << "\" Class=\"" << type << "\" "
                  << attributes << "/>\n";
        return mLastId;
    }
    // The text in more follows the closing quote directly, so it must be empty or begin with a
    // space.
    void Relation(const std::string& element, const std::string& type, int left, int right,
                  const std::string& leftClass, const std::string& rightClass, const std::string& more)
    {
        Entity(element, type,
               "Left-r=\"ID" + std::to_string(left) + "\" Right-r=\"ID" + std::to_string(right) +
                   "\" Class1=\"" + leftClass + "\" Class2=\"" + rightClass + "\"" + more);
    }
    // A master with its version; answers the version.
    int Version(const std::string& number)
    {
        // The master is remembered by its number because a use points to the child's master, while
        // the caller gets the version, which serves as father and carries the file.
        const int master = Entity("J0prtmst", "j0PrtMst", "Partnumber=\"" + number + "\"");
        mMasters[number] = master;
        const int version = Entity("J0prtver", "j0PrtVer",
                                   "Partnumber=\"" + number + "\" Nomenclature=\"" + number +
                                       "\" Revision=\"A\" Sequence=\"1\"");
        Relation("Itemrev", "ItemRev", master, version, "j0PrtMst", "j0PrtVer", "");
        return version;
    }
    // The child is placed unrotated and shifted by ten times its position: position 3 gives
    // Tmatrix41 = 30 and Findnumber 3.
    void Use(int fatherVersion, int childMaster, int position)
    {
        Relation(
            "J2pprdst", "j2pPrdSt", fatherVersion, childMaster, "j0PrtVer", "j0PrtMst",
            " Tmatrix11=\"1\" Tmatrix12=\"0\" Tmatrix13=\"0\" Tmatrix21=\"0\" Tmatrix22=\"1\" Tmatrix23=\"0\""
            " Tmatrix31=\"0\" Tmatrix32=\"0\" Tmatrix33=\"1\" Tmatrix41=\"" +
                std::to_string(position * 10) +
                "\" Tmatrix42=\"0\" Tmatrix43=\"0\" Tmatrix44=\"1\" J0relcount=\"1\" Findnumber=\"" +
                std::to_string(position) + "\"");
    }

    const TempFolder& mFolder;
    std::ostringstream mEntities;
    // Version must have run for a number before it is looked up here; an unknown one would be
    // inserted as 0 and yield a reference to ID0, which no entity has.
    std::map<std::string, int> mMasters;
    int mLastId = 0;
};
} // namespace

// A measured run of 2,000 parts split into child runs, one per classified sub-assembly: the progress file
// moves with the work of the parent and of its children instead of standing at one figure, and ends at 100.
TEST(ProgressRoad, ProgressOfASplitRunMovesWithTheWork)
{
    TempFolder dir("progressroad_");
    AssemblyWriter(dir).Write();
    std::filesystem::create_directories(dir.File("work"));
    // The trailing slash lets file names be appended directly.
    const std::string job = dir.File("job/");
    // The manager's switch shows every figure written to the progress file.
    const RunResult run = RunProgram(
        MORLEX_EXE,
        {"-InFile=" + job + "assembly.tsl", "-OutFormat=NX", "-RoxLumenTslExport=Yes",
         "-RoxLumenWriteTslFile=" + job + "out.tsl", "-RoxLumenClassifiedRootTSLVersions=(J0prtver)",
         "-RoxLumenDoMeasureTasks=Yes", "-RoxLumenWriteTachometerFile=" + job + "progress.txt",
         "-RoxLumenGenericTestSwitch=ZynMeasuredTaskMgr"},
        dir.File("work"), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    // Only the last 20,000 characters are shown on failure. The size test keeps the unsigned
    // subtraction from wrapping on shorter output, which would make substr throw.
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(run.output.size() > 20000 ? run.output.size() - 20000
                                                                              : 0);
    EXPECT_THAT(run.output, HasSubstr("Delegate job to " + std::to_string(kSubAssemblies) + " [ASM-MD]"));

    const std::vector<int> figures = ShownProgress(run.output);
    // A set counts repeated figures once, and the bounds leave out the start and the end: 0, 2,
    // 50, 50, 99, 100 would yield a single figure and fail the check for five.
    std::set<int> between;
    for (int figure : figures)
        if (figure >= 3 && figure <= 98)
            between.insert(figure);
    EXPECT_GE(between.size(), 5u) << ::testing::PrintToString(figures);
    // Equal neighbours pass, a figure that falls back does not.
    EXPECT_TRUE(std::is_sorted(figures.begin(), figures.end())) << ::testing::PrintToString(figures);
    EXPECT_THAT(ReadWholeFile(job + "progress.txt"), ::testing::StartsWith("100||"));
}

// The steps whose time the estimates foresee run as measured tasks: the scan of the reverse road, the
// dependency check and the instance logging of the main road each end finalized in the task table.
TEST(ProgressRoad, ScanAndChecksRunTheirMeasuredTasks)
{
    TempFolder dir("progressroad_");
    for (const char* name : {"assembly.tsl", "CAR.prt", "AXLE.prt", "WHEEL.prt", "rim.prt"})
        dir.Write("job/" + std::string(name),
                  ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/app/nxroad/" + name));
    std::filesystem::create_directories(dir.File("work"));
    const std::string job = dir.File("job/");
    // The name goes into the pattern unescaped, which works as long as it holds no regex
    // characters; the colons used here are plain. A table entry such as "|
    // ZynNXPDMTools::LogInstancesRH | 12 |" followed by "[Finalized]" matches.
    const auto finalized = [](const std::string& task)
    { return ::testing::ContainsRegex("\\| " + task + " +\\| +[0-9]+ \\| .*\\[Finalized\\]"); };

    const RunResult forward =
        RunProgram(MORLEX_EXE,
                   {"-InFile=" + job + "assembly.tsl", "-OutFormat=NX", "-RoxLumenGotoSleepMode=No",
                    "-RoxLumenWriteTslFile=" + job + "back.tsl", "-RoxLumenDoMeasureTasks=Yes",
                    "-RoxLumenVerbosity=Info"},
                   dir.File("work"), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_EQ(forward.exitCode, 0) << forward.output;
    EXPECT_THAT(forward.output, finalized("ZynNXPDMTools::CheckDependentPrts"));
    EXPECT_THAT(forward.output, finalized("ZynNXPDMTools::LogInstancesRH"));
    // Covers the other tasks as well: one that was started and left open would be reported by this
    // text.
    EXPECT_THAT(forward.output, Not(HasSubstr("has been started, but has not been finalized")));

    // Takes the job folder itself as input, after the forward run has worked in it, and writes its
    // result outside that folder.
    const RunResult reverse = RunProgram(MORLEX_EXE,
                                         {"-RoxLumenReverse=Yes", "-InFile=" + job, "-OutFormat=TSL",
                                          "-OutFile=" + dir.File("out.tsl"), "-RoxLumenDoMeasureTasks=Yes",
                                          "-RoxLumenVerbosity=Info"},
                                         dir.File("work"), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_EQ(reverse.exitCode, 0) << reverse.output;
    EXPECT_THAT(reverse.output, finalized("ZynNXScannerPDM::CreateAsmStruct"));
    EXPECT_THAT(reverse.output, Not(HasSubstr("has been started, but has not been finalized")));
}
