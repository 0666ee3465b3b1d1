#include "../nxparts/NXScanFixture.h"
#include "RunProgram.h"
#include "TempFolder.h"
#include <gmock/gmock.h>
#include <map>
#include <regex>

using ::testing::HasSubstr;

namespace
{
// The classes of the written entities with their number.
std::map<std::string, int> ClassCounts(const std::string& tsl)
{
    std::map<std::string, int> counts;
    const std::regex cls(" Class=\"([A-Za-z0-9_]+)\"");
    for (auto it = std::sregex_iterator(tsl.begin(), tsl.end(), cls); it != std::sregex_iterator(); ++it)
        ++counts[(*it)[1].str()];
    return counts;
}
} // namespace

// A reverse run at the quietest verbosity over two products (one carrying master data) and 130 piece parts.
// The progress of the default entities, of the scan for master data and of the synchronisation is forced
// onto the console, and each node gets the default entities of its class: a product its master, version,
// item revision, document folder, file and their relations; a piece part its file.
TEST(MDDefaultEntitiesRoad, ForcedProgressAndTheEntitiesOfEachNodeClass)
{
    TempFolder dir{"mddefaults_"};
    std::vector<nxscan::Comp> comps = {{"SUB.prt", "sub"}};
    for (int i = 0; i < 130; ++i)
    {
        const std::string name = "piece" + std::to_string(i) + ".prt";
        nxscan::WritePart(dir.File(name), "part");
        comps.push_back({name, "p" + std::to_string(i)});
    }
    nxscan::WritePart(dir.File("SUB.prt"), "product", {{"piece0.prt", "p in sub"}});
    const std::string top = nxscan::WritePart(dir.File("TOP.prt"), "product", comps,
                                              {{"VOZ_MasterData", "PartNumber:T-1\nj0CPAuthor:Tom"}});

    const RunResult run = RunProgram(MORLEX_EXE,
                                     {"-RoxLumenReverse=Yes", "-InFile=" + top, "-OutFormat=TSL",
                                      "-OutFile=" + dir.File("out.tsl"), "-RoxLumenVerbosity=Error",
                                      "-LogFile=" + dir.File("run.log")},
                                     dir.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* line :
         {"Creating default entity [100|", "Start    scanning all Products for master/drw/dsdz data",
          "Finished scanning  the first  50 nodes for master/drwg/dsdz data",
          "Finished scanning  the first 100 nodes for master/drwg/dsdz data",
          "Finished scanning all PRTs for master data",
          "Start    synch'ing master data of the internal assembly structure, master = CAD files",
          "Done     synch'ing master data [100|"})
        EXPECT_THAT(run.output, HasSubstr(line));

    const std::string tsl = ReadWholeFile(dir.File("out.tsl"));
    const std::map<std::string, int> counts = ClassCounts(tsl);
    // Products: master, version, item revision, assembly file and the version-to-file relation (document
    // folders are not written by default); piece parts: their 3D file; links: a product structure relation
    // to the sub-product and a placed document relation to each piece part; and one note.
    const std::map<std::string, int> expected = {{"j0PrtMst", 2},       {"j0PrtVer", 2},  {"ItemRev", 2},
                                                 {"j0CdiAss", 2},       {"j0Cdi3D", 130}, {"j2pPrdSt", 1},
                                                 {"j2PbiDti", 2 + 131}, {"j0Note", 1}};
    EXPECT_EQ(counts, expected) << tsl.substr(0, 4000);
}
