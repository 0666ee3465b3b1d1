#include "RunProgram.h"
#include "TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <map>
#include <regex>
#include <sstream>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every entity of a TSL file by its id, with its attributes; the writer may lay an entity over several lines.
std::map<std::string, std::map<std::string, std::string>> Entities(const std::string& text)
{
    std::map<std::string, std::map<std::string, std::string>> entities;
    const std::regex entity("<([A-Za-z0-9]+) x-id=\"(ID[0-9]+)\"([^>]*)/>");
    const std::regex attribute("([A-Za-z0-9_:-]+)=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), entity); it != std::sregex_iterator(); ++it)
    {
        auto& attrs = entities[(*it)[2].str()];
        attrs["<type>"] = (*it)[1].str();
        const std::string body = (*it)[3].str();
        for (auto a = std::sregex_iterator(body.begin(), body.end(), attribute); a != std::sregex_iterator();
             ++a)
            attrs[(*a)[1].str()] = (*a)[2].str();
    }
    return entities;
}

// A TSL file of one NX product: master, version without revision text, item revision and the product's file,
// and the entities given beside them.
std::string TslFile(const std::string& fileName, const std::string& more = "")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<iso_10303_28 representation_category=\"OSEB\" version=\"TS-1\">\n"
           "<iso_10303_28_header>\n  <document_name>patch.tsl</document_name>\n</iso_10303_28_header>\n"
           "<express_data id=\"DS1\">\n"
           "<osb:uos xmlns=\"urn:iso10303-28:oseb/Tessal_pdm_schema\" xmlns:osb=\"urn:iso10303-28:oseb\" "
           "schema_name=\"Tessal_pdm_schema\" schema_identifier=\"tessal_pdm_schema\" c=\"\">\n"
           "<J0prtmst x-id=\"ID1\" Class=\"j0PrtMst\" Partnumber=\"TOP\"/>\n"
           "<J0prtver x-id=\"ID2\" Class=\"j0PrtVer\" Partnumber=\"TOP\" Nomenclature=\"Top\" "
           "Revision=\"A\"/>\n"
           "<Itemrev x-id=\"ID3\" Class=\"ItemRev\" Left-r=\"ID1\" Right-r=\"ID2\" Class1=\"j0PrtMst\" "
           "Class2=\"j0PrtVer\"/>\n"
           "<J0cdiass x-id=\"ID4\" Class=\"j0CdiAss\" J0masterfileclass=\"j0NXAsm\" J0originalfilename=\"" +
           fileName +
           "\" Dataitemdesc=\"Assembly\"/>\n"
           "<J2pbidti x-id=\"ID5\" Class=\"j2PbiDti\" Left-r=\"ID2\" Right-r=\"ID4\" Class1=\"j0PrtVer\" "
           "Class2=\"j0CdiAss\"/>\n" +
           more + "</osb:uos>\n</express_data>\n</iso_10303_28>\n";
}

// A stand-in NX product carrying master data in its feature extension.
std::string ProductPart(const std::string& masterData)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"product\">\n"
           "<Attribute name=\"VOZ_MasterData\">" +
           masterData + "</Attribute>\n</ZynNXPart>\n";
}

// The patch road run by the built program in a folder of its own.
class MDPatchRoad : public ::testing::Test
{
protected:
    RunResult Patch(const std::string& input)
    {
        return RunProgram(MORLEX_EXE,
                          {"-InFile=" + input, "-RoxLumenPatchTslFile=Yes", "-OutFormat=TSL",
                           "-RoxLumenMDProcessing=All", "-RoxLumenVerbosity=Info"},
                          folder.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }
    TempFolder folder{"mdpatch_"};
};

TEST_F(MDPatchRoad, PatchedFileChangesOnlyTheMasterDataReadFromTheParts)
{
    const std::string part = folder.Write("top.prt", ProductPart("Revision:B\nj0CPRevText:new text"));
    const std::string input = folder.Write("patch.tsl", TslFile("top.prt"));
    const auto before = Entities(ReadText(input));
    ASSERT_EQ(before.size(), 5u);

    const RunResult run = Patch(input);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output,
                HasSubstr("Start    attaching the tsl entities to the product AsmNode : top.prt"));
    EXPECT_THAT(run.output, Not(HasSubstr("Free-floating")));

    // The version gains the revision text the part holds, the file entity the part's size; the revision the
    // version already has stays, and so does every other attribute.
    auto expected = before;
    expected["ID2"]["J0cprevtext"] = "new text";
    expected["ID4"]["J0filesize"] = std::to_string(std::filesystem::file_size(part));
    EXPECT_EQ(Entities(ReadText(input)), expected) << ReadText(input);
}

TEST_F(MDPatchRoad, FailedPatchLeavesTheInputAsItWas)
{
    folder.Write("top.prt", ProductPart("Revision:B\nj0CPRevText:new text"));
    const std::string input = folder.Write("patch.tsl", TslFile("../top.prt"));
    const std::string before = ReadText(input);

    const RunResult run = Patch(input);
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("leaves the input directory"));
    EXPECT_EQ(ReadText(input), before);
}
} // namespace

// A file entity whose original class is one the registry does not know keeps the type it was read with: the
// patched file still holds it and the relation to it, and reads back with both.
TEST_F(MDPatchRoad, AFileEntityOfAnUnknownOriginalClassKeepsItsType)
{
    folder.Write("top.prt", ProductPart("Revision:B"));
    const std::string input = folder.Write(
        "patch.tsl", TslFile("top.prt", "<J0cdi3d x-id=\"ID6\" Class=\"j0Cdi3D\" "
                                        "J0masterfileclass=\"j0NXPart\" J0originalfilename=\"g.prt\"/>\n"
                                        "<J2pbidti x-id=\"ID7\" Class=\"j2PbiDti\" Left-r=\"ID2\" "
                                        "Right-r=\"ID6\" Class1=\"j0PrtVer\" Class2=\"j0Cdi3D\"/>\n"));
    const auto before = Entities(ReadText(input));
    ASSERT_EQ(before.size(), 7u);
    const RunResult run = Patch(input);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr(">j0NXPart< is not a registered old-style class"));
    const auto after = Entities(ReadText(input));
    ASSERT_EQ(after.count("ID6"), 1u) << ReadText(input);
    EXPECT_EQ(after.at("ID6"), before.at("ID6"));
    ASSERT_EQ(after.count("ID7"), 1u);
    EXPECT_EQ(after.at("ID7"), before.at("ID7"));
    // A second patch reads what the first wrote.
    const RunResult again = Patch(input);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(Entities(ReadText(input)).size(), after.size());
}
