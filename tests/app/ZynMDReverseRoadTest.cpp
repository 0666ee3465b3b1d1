#include "../nxparts/NXScanFixture.h"
#include "RunProgram.h"
#include "TempFolder.h"
#include <gmock/gmock.h>
#include <regex>

using ::testing::HasSubstr;

namespace
{
constexpr int kPieceParts = 120;

std::string PieceName(int i)
{
    return "P" + std::to_string(1000 + i) + ".prt";
}

// A (a product carrying master data) uses B (a product carrying master data) and the piece parts; B uses the
// first piece part. Answers the path of A.
std::string WriteAssembly(const std::string& dir)
{
    std::vector<nxscan::Comp> comps = {{"B.prt", "b"}};
    for (int i = 0; i < kPieceParts; ++i)
    {
        nxscan::WritePart(dir + "/" + PieceName(i), "part");
        comps.push_back({PieceName(i), "p" + std::to_string(i)});
    }
    nxscan::WritePart(dir + "/B.prt", "product", {{PieceName(0), "p in b"}},
                      {{"VOZ_MasterData", "PartNumber:B-4711\nj0ZGSNumber:ZGS-B\nj0CPAuthor:Bob"}});
    return nxscan::WritePart(dir + "/A.prt", "product", comps,
                             {{"VOZ_MasterData", "PartNumber:A-0815\nj0ZGSNumber:ZGS-A\nj0CPAuthor:Ann"}});
}

// The element that carries the attribute with the given value, as written.
std::string ElementWith(const std::string& tsl, const std::string& attribute)
{
    const size_t at = tsl.find(attribute);
    if (at == std::string::npos)
        return "";
    const size_t begin = tsl.rfind('<', at);
    return tsl.substr(begin, tsl.find('>', at) - begin);
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class MDReverseRoad : public ::testing::Test
{
protected:
    RunResult Reverse(const std::string& in)
    {
        return RunProgram(MORLEX_EXE,
                          {"-RoxLumenReverse=Yes", "-InFile=" + in, "-OutFormat=TSL",
                           "-OutFile=" + dir.File("out.tsl"), "-LogFile=" + dir.File("run.log")},
                          dir.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }
    TempFolder dir{"mdreverse_"};
};
} // namespace

// Every scanned node gets its default entities, the products' version entities carry the master data read
// from their parts, and the run shows its progress on the way.
TEST_F(MDReverseRoad, WritesACompleteTslFileWithTheProductsMasterData)
{
    const RunResult run = Reverse(WriteAssembly(dir.Path()));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, Not(HasSubstr("Internal error")));
    const std::string tsl = ReadWholeFile(dir.File("out.tsl"));
    ASSERT_FALSE(tsl.empty());

    struct Product
    {
        const char* zgs;
        const char* author;
        const char* file;
    };
    for (const Product& p : {Product{"ZGS-A", "Ann", "A.prt"}, Product{"ZGS-B", "Bob", "B.prt"}})
    {
        SCOPED_TRACE(p.file);
        const std::string version = ElementWith(tsl, std::string("J0zgsnumber=\"") + p.zgs + "\"");
        ASSERT_FALSE(version.empty()) << tsl.substr(0, 3000);
        EXPECT_THAT(version, HasSubstr("j0PrtVer"));
        EXPECT_THAT(version, HasSubstr(std::string("J0cpauthor=\"") + p.author + "\""));
        EXPECT_EQ(Count(tsl, std::string("Relativepath=\"") + p.file + "\""), 1u);
    }
    for (int i = 0; i < kPieceParts; ++i)
        EXPECT_EQ(Count(tsl, "Relativepath=\"" + PieceName(i) + "\""), 1u) << PieceName(i);
    // Two products: masters, versions and item revisions of both.
    EXPECT_EQ(Count(tsl, "Class=\"j0PrtMst\""), 2u);
    EXPECT_EQ(Count(tsl, "Class=\"ItemRev\""), 2u);

    for (const char* line : {"Creating default entity [100|", "Finished scanning all PRTs for master data",
                             "Start    synch'ing master data of the internal assembly structure",
                             "Done     synch'ing master data [100|", "Finished synch'ing master data"})
        EXPECT_THAT(run.output, HasSubstr(line));
}
