#include "RunProgram.h"
#include "TempFolder.h"
#include <filesystem>
#include <gmock/gmock.h>
#include <regex>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
namespace fs = std::filesystem;

std::string RoadFixture(const std::string& name)
{
    return ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/app/nxroad/" + name);
}

std::string Part(const std::string& kind)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"" + kind +
           "\">\n</ZynNXPart>\n";
}

// The car of the main road beside a second root, the trailer with its drawing, written back as TSL: the run
// builds an artificial NX father above the two roots. The trailer's part number is no upper-case file name.
class NXArtificialFatherRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"CAR.prt", "AXLE.prt", "WHEEL.prt", "rim.prt"})
            job.Write(name, RoadFixture(name));
        job.Write("Trailer-7.prt", Part("product"));
        job.Write("Trailer-7_dwg.prt", Part("drawing"));
        const std::string trailer =
            "<J0prtmst x-id=\"ID20\" Class=\"j0PrtMst\" Partnumber=\"Trailer-7\"/>\n"
            "<J0prtver x-id=\"ID21\" Class=\"j0PrtVer\" Partnumber=\"Trailer-7\" Nomenclature=\"Trailer\" "
            "Revision=\"A\" Sequence=\"1\"/>\n"
            "<Itemrev x-id=\"ID22\" Class=\"ItemRev\" Left-r=\"ID20\" Right-r=\"ID21\" Class1=\"j0PrtMst\" "
            "Class2=\"j0PrtVer\"/>\n"
            "<J0nxdrw x-id=\"ID23\" Class=\"j0NXDrw\" Relativepath=\"Trailer-7_dwg.prt\" "
            "Dataitemdesc=\"Drawing\"/>\n"
            "<J2pbidti x-id=\"ID24\" Class=\"j2PbiDti\" Left-r=\"ID21\" Right-r=\"ID23\" Class1=\"j0PrtVer\" "
            "Class2=\"j0NXDrw\"/>\n";
        std::string tsl = RoadFixture("assembly.tsl");
        tsl.replace(tsl.find("</osb:uos>"), 0, trailer);
        job.Write("assembly.tsl", tsl);
    }

    TempFolder job{"morlex_job_"};
    TempFolder here{"morlex_cwd_"};
};

// The father's components are named after the roots' part numbers and inserted under the products'
// reference set, the default one when the option is not given.
TEST_F(NXArtificialFatherRoad, ComponentsCarryThePartNumbersAndTheProductsReferenceSet)
{
    struct Case
    {
        std::vector<std::string> options;
        std::string refset; // as the component holds it
    };
    const Case cases[] = {
        {{}, ""},
        {{"-RoxLumenInsertionRefsetNameProduct=MODEL"}, " refset=\"MODEL\""},
    };
    const std::string relative = fs::relative(job.Path(), here.Path()).string();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.refset);
        fs::remove(job.File("ARR00000000.prt"));
        std::vector<std::string> arguments = {"-InFile=" + relative + "/assembly.tsl", "-OutFormat=NX",
                                              "-RoxLumenWriteTslFile=" + relative + "/back.tsl",
                                              "-RoxLumenGotoSleepMode=No", "-RoxLumenTslExport=Yes"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const RunResult run =
            RunProgram(MORLEX_EXE, arguments, here.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_THAT(run.output, Not(HasSubstr("Internal error")));
        const std::string father = ReadWholeFile(job.File("ARR00000000.prt"));
        std::vector<std::string> components;
        const std::regex component("<Component [^>]*>");
        for (auto it = std::sregex_iterator(father.begin(), father.end(), component);
             it != std::sregex_iterator(); ++it)
            components.push_back(std::regex_replace(it->str(), std::regex(" savedDir=\"[^\"]*\""), ""));
        EXPECT_EQ(components,
                  (std::vector<std::string>{
                      "<Component id=\"1\" name=\"CAR\" file=\"CAR.prt\"" + c.refset + ">",
                      "<Component id=\"2\" name=\"Trailer-7\" file=\"Trailer-7.prt\"" + c.refset + ">",
                  }))
            << father;
        // The run keeps the father in the TSL file it writes.
        EXPECT_THAT(ReadWholeFile(job.File("back.tsl")), HasSubstr("ARR00000000"));
        EXPECT_EQ(ReadFolderFiles(here.Path()), (std::map<std::string, std::string>{}));
    }
}
} // namespace
