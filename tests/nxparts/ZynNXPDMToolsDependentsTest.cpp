#include "NXPartsTestSupport.h"
#include "ZYNNXPartFile.h"
#include "ZYNNXSysUtils.h"

class ZynNXPDMToolsDependentsTest : public NXPartsTest
{
protected:
    // A part file whose geometry comes from the given sources through WAVE links.
    std::string WritePart(const std::string& name, const std::vector<std::string>& sources = {})
    {
        ZYNNXPartData part;
        part.kind = ZYNNX_KIND_PART;
        for (const std::string& source : sources)
            part.RecordsForWrite().waveLinks.push_back({"EXTRACT", "extract", source, false, false, ""});
        return Write(name, ZYNNXPartFile::Format(part));
    }
};

// Every entry comes back whole and in order, with full paths and with names only, through the library's
// name buffers; a long path is not cut.
TEST_F(ZynNXPDMToolsDependentsTest, WaveSourcesComeBackWholeAndInOrder)
{
    const std::string longName = std::string(200, 'x') + ".prt";
    const std::string a = WritePart("deep/" + std::string(150, 'd') + "/a.prt", {"b.prt", longName, "c.prt"});
    for (const std::string& name : {std::string("b.prt"), longName, std::string("c.prt")})
        WritePart("deep/" + std::string(150, 'd') + "/" + name);
    const std::string dir = a.substr(0, a.size() - std::string("a.prt").size());
    EXPECT_EQ(ZynNXPDMTools::GetDependentPrts(a, 1, 1, 0, 0, 127, 100, 0),
              (std::list<std::string>{a, dir + "b.prt", dir + longName, dir + "c.prt"}));
    EXPECT_EQ(ZynNXPDMTools::GetDependentPrts(a, 1, 0, 0, 0, 127, 100, 0),
              (std::list<std::string>{"a.prt", "b.prt", longName, "c.prt"}));
    const std::string lonely = WritePart("lonely.prt");
    EXPECT_EQ(ZynNXPDMTools::GetDependentPrts(lonely, 1, 1, 0, 0, 127, 100, 0), std::list<std::string>{});
    EXPECT_EQ(ZynNXPDMTools::GetDependentPrts(lonely, 1, 1, 0, 0, 127, 2, 0), std::list<std::string>{lonely});
}

// A long list comes back whole and in order over several blocks of the library's name buffers, the last
// one partly used; the set form holds the same texts.
TEST_F(ZynNXPDMToolsDependentsTest, ManySourcesComeBackInOrderAcrossBufferBlocks)
{
    std::vector<std::string> sources;
    for (int i = 0; i < 70; ++i)
        sources.push_back("s" + std::to_string(69 - i) + ".prt");
    const std::string a = WritePart("many/a.prt", sources);
    for (const std::string& source : sources)
        WritePart("many/" + source);
    std::list<std::string> expected = {"a.prt"};
    expected.insert(expected.end(), sources.begin(), sources.end());
    EXPECT_EQ(ZynNXPDMTools::GetDependentPrts(a, 1, 0, 0, 0, 127, 100, 0), expected);
    EXPECT_EQ(ZynNXPDMTools::GetDependentPrtsSet(a, 1, 0, 0, 0, 127, 100, 0),
              std::set<std::string>(expected.begin(), expected.end()));
}

// The closing debug line names a part in a marked working folder by its name only; when debug lines are not
// shown, the query counts the same log lines as when they are.
TEST_F(ZynNXPDMToolsDependentsTest, ClosingDebugLineAndLineCountFollowTheFolder)
{
    struct Case
    {
        const char* name;
        bool named;
    };
    const Case cases[] = {
        {"plain/a.prt", false},        {"plain/tmp_a.prt", false},      {"subassy_1/a.prt", true},
        {"tmp_2/subassy_a.prt", true}, {"subassy_1/inner/b.prt", true},
    };
    for (const Case& c : cases)
    {
        const std::string path = WritePart(c.name, {"source.prt"});
        const std::string fileName = path.substr(path.rfind('/') + 1);
        auto linesOfOneQuery = [&]
        {
            const int before = ZYNNXSysUtils_GetConsoleWarningCount();
            ZynNXPDMTools::GetDependentPrts(path, 1, 1, 0, 0, 127, 100, 0);
            return ZYNNXSysUtils_GetConsoleWarningCount() - before;
        };
        SetOption("RoxLumenVerbosity", "Trace");
        ClearLog();
        const int shownLines = linesOfOneQuery();
        EXPECT_TRUE(Logged("Exiting  for " + (c.named ? "<subdir>/" + fileName : path))) << c.name;
        SetOption("RoxLumenVerbosity", "Warning");
        ClearLog();
        EXPECT_EQ(linesOfOneQuery(), shownLines) << c.name;
        EXPECT_FALSE(Logged("Exiting  for")) << c.name;
    }
}
