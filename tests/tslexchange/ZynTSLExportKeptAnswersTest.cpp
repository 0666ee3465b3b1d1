// What the classic writer keeps from one entity to the next (pair ids by number, a part's file type for
// its link, the test switches of a file) gives the answers it would get by asking afresh.
#include "TestOptionList.h"
#include "ZynTSLExportTestSupport.h"
#include "ZynTSLIdSet.h"
#include <set>

namespace
{
class TslExportKeptAnswersTest : public TslExportTest
{
protected:
    // The value of an attribute of the element whose x-id is given, "" when there is none.
    static std::string AttributeOf(const std::vector<std::string>& lines, const std::string& id,
                                   const std::string& name)
    {
        const std::string start = " x-id=\"ID" + id + "\"";
        bool inside = false;
        for (const std::string& line : lines)
        {
            if (!line.empty() && line[0] == '<')
                inside = line.size() > start.size() &&
                         line.compare(line.size() - start.size(), start.size(), start) == 0;
            else if (inside && line.rfind("  " + name + "=\"", 0) == 0)
                return line.substr(name.size() + 4, line.size() - name.size() - 5);
        }
        return "";
    }

    // The relation element whose right end is the id, "" when there is none.
    static std::string RelationTo(const std::vector<std::string>& lines, const std::string& right)
    {
        std::string id;
        for (const std::string& line : lines)
        {
            if (line.rfind("<", 0) == 0 && line.find(" x-id=\"ID") != std::string::npos)
                id = line.substr(line.find(" x-id=\"ID") + 9, line.size() - line.find(" x-id=\"ID") - 10);
            else if (line == "  Right-r=\"ID" + right + "\"")
                return id;
        }
        return "";
    }
};

// Right ends shared by several left ends, below the first one asked, asked again and asked first by their
// text: every pair gets the id of its text, one id per pair.
TEST_F(TslExportKeptAnswersTest, PairsSharingARightEndGetTheIdOfTheirText)
{
    const std::pair<std::string, std::string> pairs[] = {
        {"100", "200"},     {"101", "200"},     {"100", "201"},        {"102", "200"},
        {"100", "199"},     {"7", "3"},         {"201", "100"},        {"101", "201"},
        {"100", "4194504"}, {"100", "4194503"}, {"4294967296", "200"}, {"4294967296", "202"}};
    // One pair is asked by its text before anything else of its right end.
    const std::string textFirst = ZynTSLExportUtils::GetIntTSLID("103_202");
    std::set<std::string> ids = {textFirst};
    std::vector<std::string> given;
    for (const auto& [left, right] : pairs)
    {
        given.push_back(ZynTSLExportUtils::GetIntTSLIDOfPair(left, right));
        EXPECT_EQ(ZynTSLExportUtils::GetIntTSLID(left + "_" + right), given.back()) << left << "_" << right;
        EXPECT_TRUE(ids.insert(given.back()).second) << left << "_" << right;
    }
    EXPECT_EQ(ZynTSLExportUtils::GetIntTSLIDOfPair("103", "202"), textFirst);
    EXPECT_TRUE(ids.insert(ZynTSLExportUtils::GetIntTSLIDOfPair("104", "202")).second);
    // Asked again in the other order, each pair keeps its id.
    for (std::size_t i = std::size(pairs); i-- > 0;)
        EXPECT_EQ(ZynTSLExportUtils::GetIntTSLIDOfPair(pairs[i].first, pairs[i].second), given[i]) << i;
    // The map starts afresh: the same pairs get new ids from the highest entity id on.
    ZynTSLExportUtils::ResetForTests();
    ZynTSLFile::GetInstance()->SetHighestEntityId(5000);
    EXPECT_EQ(ZynTSLExportUtils::GetIntTSLIDOfPair("101", "200"), "5001");
    EXPECT_EQ(ZynTSLExportUtils::GetIntTSLIDOfPair("100", "200"), "5002");
    EXPECT_EQ(ZynTSLExportUtils::GetIntTSLID("101_200"), "5001");
}

// A part's link takes the part's own file type, also when a part below it was written in between, and a
// type that warned warns for the file and again for its link.
TEST_F(TslExportKeptAnswersTest, ALinkTakesTheFileTypeOfItsOwnChild)
{
    ZynMDAccess::Get().SetTslFolderWriteMode(1);
    AsmNode* root = Product("ROOT");
    AsmNode* part = Part("A");
    Link(root, part);
    // Written after the part and before the part's link.
    Link(part, TslSynthetic::Node<AsmLeafNXDrw>(Main(), "B", false));
    // A file of a kind the writer has no type for.
    auto* odd = new AsmLeafOther("/synthetic/C.abc", "C");
    odd->SetProductIdentifier("C");
    odd->SetOwnsTslEntities(1);
    odd->SetTslFileEntity(TslSynthetic::Entity("j0NXPrt", {{"Relativepath", "C.abc"}}), 1);
    Main().AddNode(odd);
    Link(root, odd);
    const std::vector<std::string> lines = Lines(Write("out.tsl"));
    const std::string toPart = RelationTo(lines, ZynTSLExport::GetTslFileID(part));
    ASSERT_FALSE(toPart.empty());
    EXPECT_EQ(AttributeOf(lines, toPart, "Class2"), "j0NXPrt");
    EXPECT_EQ(CountInFile("does not yet support this type of node"), 2);
}

// The test switches are asked once per file: a switch set between two writes of one exporter is honoured by
// the second, and taken back, the third writes relations straight again.
TEST_F(TslExportKeptAnswersTest, ASwitchSetBetweenTwoWritesIsHonouredByTheSecond)
{
    AsmNode* root = Product("ROOT");
    AsmNode* sub = Product("SUB");
    Link(root, sub);
    const double places[][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    std::vector<AsmLink*> links;
    for (const auto& place : places)
        links.push_back(Link(sub, Part("P" + std::to_string(place[0])), place));
    ZynTSLExport exporter;
    const std::string path = folder.File("out.tsl");
    // How many of the parts' placement relations were written as entities (their steps traced).
    const auto write = [&]
    {
        ClearLog();
        exporter.OutOpen(nullptr, path);
        exporter.WriteAllFiles();
        int traced = 0;
        for (AsmLink* link : links)
            traced +=
                Logged("Begin    serializing entity ID" + ZynTSLExport::GetTslLinkID(link) + "|") ? 1 : 0;
        return traced;
    };
    EXPECT_EQ(write(), 0);
    SetTestSwitches("ZynTSLEntity");
    EXPECT_EQ(write(), 3);
    SetTestSwitches("");
    EXPECT_EQ(write(), 0);
}

// The texts of the ids written for parts in a row are counted up from the ones before: across carries and
// into one more digit, every part's file and link are written under their own ids.
TEST_F(TslExportKeptAnswersTest, IdsCountedUpAcrossCarriesStayTheirOwn)
{
    AsmNode* root = Product("ROOT");
    AsmNode* sub = Product("SUB");
    Link(root, sub);
    std::vector<std::pair<AsmNode*, AsmLink*>> parts;
    for (int i = 0; i < 40; ++i)
    {
        AsmNode* part = Part("P" + std::to_string(i));
        parts.emplace_back(part, Link(sub, part));
    }
    // Ids from 9941 on: the parts' ids pass 9999.
    ZynTSLFile::GetInstance()->SetHighestEntityId(9940);
    const std::vector<std::string> lines = Lines(Write("out.tsl"));
    for (const auto& [part, link] : parts)
    {
        const std::string fileId = ZynTSLExport::GetTslFileID(part);
        const std::string linkId = ZynTSLExport::GetTslLinkID(link);
        EXPECT_EQ(AttributeOf(lines, fileId, "Obid"), "#" + fileId);
        EXPECT_EQ(RelationTo(lines, fileId), linkId);
        EXPECT_EQ(AttributeOf(lines, linkId, "Obid"), "#" + linkId);
    }
    EXPECT_EQ(ZynTSLExport::GetTslLinkID(parts.back().second).size(), 5u);
}
} // namespace

// An id put in by its number is the id of its text, and the other way round, at and beyond the bit limit.
TEST(ZynTSLIdSetNumberTest, ANumberIsTheIdOfItsText)
{
    const int numbers[] = {0, 7, 16777215, 16777216, 2147483647, -1};
    ZynTSLIdSet byNumber;
    ZynTSLIdSet byText;
    for (const int number : numbers)
    {
        const std::string text = std::to_string(number);
        EXPECT_TRUE(byNumber.Insert(number)) << number;
        EXPECT_FALSE(byNumber.Insert(text)) << number;
        EXPECT_FALSE(byNumber.Insert(number)) << number;
        EXPECT_TRUE(byText.Insert(text)) << number;
        EXPECT_FALSE(byText.Insert(number)) << number;
    }
    EXPECT_FALSE(byNumber.Contains("1"));
    EXPECT_FALSE(byNumber.Contains("07"));
}
