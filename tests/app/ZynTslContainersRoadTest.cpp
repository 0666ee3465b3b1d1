// A TSL file whose product carries a list and a standards matrix, scanned and written as TSL by the built
// program: the written file holds the list's items and the matrix's rows under the ids its references name,
// in UTF-8 as the written file is, and reads back to the same elements.
#include "RunProgram.h"
#include "TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <gmock/gmock.h>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using ::testing::HasSubstr;

namespace
{
// A product with its version's list and matrix; text is a non-ASCII word in the file's encoding.
std::string ContainersTsl(const std::string& encoding, const std::string& text)
{
    return "<?xml version=\"1.0\" encoding=\"" + encoding +
           "\"?>\n"
           "<iso_10303_28 representation_category=\"OSEB\" version=\"TS-1\">\n"
           "<iso_10303_28_header>\n  <document_name>top.tsl</document_name>\n</iso_10303_28_header>\n"
           "<express_data id=\"DS1\">\n"
           "<osb:uos xmlns=\"urn:iso10303-28:oseb/Tessal_pdm_schema\" xmlns:osb=\"urn:iso10303-28:oseb\" "
           "schema_name=\"Tessal_pdm_schema\" schema_identifier=\"tessal_pdm_schema\" c=\"\">\n"
           "<J0prtmst x-id=\"ID1\" Class=\"j0PrtMst\" Partnumber=\"TOP\"/>\n"
           "<J0prtver x-id=\"ID2\" Class=\"j0PrtVer\" Partnumber=\"TOP\" Nomenclature=\"Top\" Revision=\"A\" "
           "J0destablist-r=\"ID2002\" J0standardsmatrix-r=\"ID2003\"/>\n"
           "<osb:ctn x-id=\"ID2003\" ctype=\"J0standardsmatrix[]\">\n  <c>ID2004</c>\n  <c>ID2005</c>\n"
           "</osb:ctn>\n"
           "<J0standardsmatrix x-id=\"ID2004\" J0csstdnumber=\"DIN 912\" J0csstdtitle=\"" +
           text +
           "\" J0stdsuffix=\"A\" J0csstditemnum=\"1\"/>\n"
           "<J0standardsmatrix x-id=\"ID2005\" J0csstdnumber=\"ISO 4762\" J0csstdtitle=\"Bolt &lt;M8&gt;\" "
           "J0stdsuffix=\"\" J0csstditemnum=\"2\"/>\n"
           "<osb:ctn x-id=\"ID2002\" ctype=\"osb:ctn[]\">\n  <c>ID2006</c>\n  <c>ID2007</c>\n  "
           "<c>ID2008</c>\n"
           "</osb:ctn>\n"
           "<osb:string x-id=\"ID2006\" val=\"T1\"/>\n"
           "<osb:string x-id=\"ID2007\" val=\"T2 &amp; more\"/>\n"
           "<osb:string x-id=\"ID2008\" val=\"" +
           text +
           "\"/>\n"
           "<Itemrev x-id=\"ID3\" Class=\"ItemRev\" Left-r=\"ID1\" Right-r=\"ID2\" Class1=\"j0PrtMst\" "
           "Class2=\"j0PrtVer\"/>\n"
           "<J0cdiass x-id=\"ID4\" Class=\"j0CdiAss\" J0masterfileclass=\"j0NXAsm\" Relativepath=\"top.prt\" "
           "J0originalfilename=\"top.prt\" Dataitemdesc=\"Assembly\"/>\n"
           "<J2pbidti x-id=\"ID5\" Class=\"j2PbiDti\" Left-r=\"ID2\" Right-r=\"ID4\" Class1=\"j0PrtVer\" "
           "Class2=\"j0CdiAss\"/>\n"
           "</osb:uos>\n</express_data>\n</iso_10303_28>\n";
}

// The id a reference line of the written file names, or empty.
std::string ReferencedId(const std::string& text, const std::string& reference)
{
    std::smatch match;
    return std::regex_search(text, match, std::regex("  " + reference + "=\"(ID[0-9]+)\"\n")) ? match.str(1)
                                                                                              : "";
}

// The written file without the numbers of its entities and the header lines that name the file and moment,
// each element's attribute lines in the order of their texts: an attribute's place in its element carries
// no meaning.
std::string Comparable(const std::string& text)
{
    std::string result = std::regex_replace(text, std::regex("ID[0-9]+"), "ID#");
    result = std::regex_replace(result, std::regex("\"#[0-9]+\""), "\"#n\"");
    result = std::regex_replace(result, std::regex("  <(document_name|time_stamp)>[^<]*</\\1>\n"), "");
    std::istringstream lines(result);
    std::string sorted;
    std::vector<std::string> attributes;
    const auto flush = [&]
    {
        std::sort(attributes.begin(), attributes.end());
        for (const std::string& attribute : attributes)
            sorted += attribute + "\n";
        attributes.clear();
    };
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("  "))
            attributes.push_back(line);
        else
        {
            flush();
            sorted += line + "\n";
        }
    flush();
    return sorted;
}

class TslContainersRoad : public ::testing::Test
{
protected:
    void SetUp() override { std::filesystem::create_directories(folder.File("work")); }

    RunResult Scan(const std::string& input, const std::string& output)
    {
        return RunProgram(
            MORLEX_EXE,
            {"-InFile=" + input, "-RoxLumenScanDisallowed=Only", "-OutFormat=TSL", "-OutFile=" + output},
            folder.File("work"), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }

    TempFolder folder{"tslcontainers_"};
};

TEST_F(TslContainersRoad, ListsAndMatricesAreWrittenBackWhereTheirReferencesPoint)
{
    const struct
    {
        const char* name;
        std::string encoding;
        std::string text;
    } cases[] = {
        {"utf8", "utf-8", "Geh\xC3\xA4use"},
        {"iso", "ISO-8859-1", "Geh\xE4use"},
    };
    // The written file is UTF-8 whatever the input's encoding.
    const std::string written8 = "Geh\xC3\xA4use";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string input =
            folder.Write("in/" + std::string(c.name) + ".tsl", ContainersTsl(c.encoding, c.text));
        const auto inputs = ReadFolderFiles(folder.File("in"));
        const std::string out = std::string(c.name) + "_out.tsl";
        const RunResult run = Scan("../in/" + std::string(c.name) + ".tsl", out);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(ChangedFiles(inputs, folder.File("in")).empty());
        const std::string written = ReadWholeFile(folder.File("work/" + out));

        const std::string list = ReferencedId(written, "J0destablist-r");
        ASSERT_FALSE(list.empty()) << written;
        std::smatch items;
        ASSERT_TRUE(std::regex_search(written, items,
                                      std::regex("<osb:ctn x-id=\"" + list +
                                                 "\" ctype=\"osb:ctn\\[\\]\">\n  <c>(ID[0-9]+)</c>\n  "
                                                 "<c>(ID[0-9]+)</c>\n  <c>(ID[0-9]+)</c>\n</osb:ctn>\n")))
            << written;
        EXPECT_THAT(written, HasSubstr("<osb:string x-id=\"" + items.str(1) + "\" val=\"T1\"/>\n"));
        EXPECT_THAT(written,
                    HasSubstr("<osb:string x-id=\"" + items.str(2) + "\" val=\"T2 &amp; more\"/>\n"));
        EXPECT_THAT(written,
                    HasSubstr("<osb:string x-id=\"" + items.str(3) + "\" val=\"" + written8 + "\"/>\n"));

        const std::string matrix = ReferencedId(written, "J0standardsmatrix-r");
        ASSERT_FALSE(matrix.empty()) << written;
        std::smatch rows;
        ASSERT_TRUE(
            std::regex_search(written, rows,
                              std::regex("<osb:ctn x-id=\"" + matrix +
                                         "\" ctype=\"J0standardsmatrix\\[\\]\">\n  <c>(ID[0-9]+)</c>\n  "
                                         "<c>(ID[0-9]+)</c>\n</osb:ctn>\n")))
            << written;
        EXPECT_THAT(written, HasSubstr("<J0standardsmatrix x-id=\"" + rows.str(1) +
                                       "\"\n  J0csstdnumber=\"DIN 912\"\n  J0csstdtitle=\"" + written8 +
                                       "\"\n  J0stdsuffix=\"A\"\n  J0csstditemnum=\"1\"\n/>\n"));
        EXPECT_THAT(written,
                    HasSubstr("<J0standardsmatrix x-id=\"" + rows.str(2) +
                              "\"\n  J0csstdnumber=\"ISO 4762\"\n  J0csstdtitle=\"Bolt &lt;M8&gt;\"\n  "
                              "J0stdsuffix=\"\"\n  J0csstditemnum=\"2\"\n/>\n"));
        // Every id the file holds once: the containers take ids of their own.
        std::map<std::string, int> ids;
        const std::regex xid("x-id=\"(ID[0-9]+)\"");
        for (std::sregex_iterator it(written.begin(), written.end(), xid), end; it != end; ++it)
            EXPECT_EQ(++ids[it->str(1)], 1) << it->str(1);

        // Read back from another folder by its absolute path, the written file gives itself again.
        const std::string back = std::string(c.name) + "_back.tsl";
        const RunResult again = Scan(folder.File("work/" + out), folder.File(back));
        ASSERT_EQ(again.exitCode, 0) << again.output;
        EXPECT_EQ(Comparable(ReadWholeFile(folder.File(back))), Comparable(written));
    }
}
} // namespace
