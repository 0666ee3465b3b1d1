// TSL files of both styles (12.1 file classes and document folders) in both encodings, scanned and written
// as TSL by the built program and the written file scanned again: every attribute the input had is in the
// written file with the same text (in UTF-8, as the written file is), and the file read back gives the same
// elements again.
#include "RunProgram.h"
#include "TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <gmock/gmock.h>
#include <unordered_map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
enum class Style
{
    Style121,
    Folder
};

// A product on top and parts below it, six entities each; the texts hold a non-ASCII letter in the file's
// encoding and characters that are escaped.
std::string RoundTripTsl(Style style, bool utf8, std::size_t entities)
{
    const std::string umlaut = utf8 ? "\xC3\xA4" : "\xE4";
    std::string text =
        std::string("<?xml version=\"1.0\" encoding=\"") + (utf8 ? "utf-8" : "ISO-8859-1") +
        "\"?>\n"
        "<iso_10303_28 representation_category=\"OSEB\" version=\"TS-1\">\n"
        "<iso_10303_28_header>\n  <document_name>in.tsl</document_name>\n"
        "</iso_10303_28_header>\n<express_data id=\"DS1\">\n"
        "<osb:uos xmlns=\"urn:iso10303-28:oseb/Tessal_pdm_schema\" xmlns:osb=\"urn:iso10303-28:oseb\" "
        "schema_name=\"Tessal_pdm_schema\" schema_identifier=\"tessal_pdm_schema\" c=\"\">\n";
    std::size_t id = 0;
    const auto next = [&id] { return "ID" + std::to_string(++id); };
    // A product's master, version, item revision, file and the relation from its version to its file; gives
    // the master's id.
    const auto product = [&](const std::string& number, const std::string& version, bool assembly)
    {
        const std::string master = next();
        const std::string versionId = next();
        text += "<J0prtmst x-id=\"" + master + "\" Class=\"j0PrtMst\" Partnumber=\"" + number + "\"/>\n";
        text += "<J0prtver x-id=\"" + versionId + "\" Class=\"j0PrtVer\" Partnumber=\"" + number +
                "\" Nomenclature=\"Geh" + umlaut + "use &amp; " + number + " &lt;" + version +
                "&gt;\" Revision=\"" + version + "\" Sequence=\"1\"/>\n";
        text += "<Itemrev x-id=\"" + next() + "\" Class=\"ItemRev\" Left-r=\"" + master + "\" Right-r=\"" +
                versionId + "\" Class1=\"j0PrtMst\" Class2=\"j0PrtVer\"/>\n";
        const std::string file = next();
        const std::string fileClass = style == Style::Style121 ? (assembly ? "j0CdiAss" : "j0Cdi3D")
                                                               : (assembly ? "j0NXAsm" : "j0NXPrt");
        const std::string type = style == Style::Style121 ? (assembly ? "J0cdiass" : "J0cdi3d")
                                                          : (assembly ? "J0nxasm" : "J0nxprt");
        text += "<" + type + " x-id=\"" + file + "\" Class=\"" + fileClass + "\"" +
                (style == Style::Style121
                     ? std::string(" J0masterfileclass=\"") + (assembly ? "j0NXAsm" : "j0NXPrt") + "\""
                     : std::string()) +
                " Relativepath=\"" + number + ".prt\" J0originalfilename=\"" + number +
                ".prt\" Dataitemdesc=\"Datei " + umlaut + " " + number + "\"/>\n";
        text += "<J2pbidti x-id=\"" + next() + "\" Class=\"j2PbiDti\" Left-r=\"" + versionId +
                "\" Right-r=\"" + file + "\" Class1=\"j0PrtVer\" Class2=\"" + fileClass + "\"/>\n";
        return std::pair(master, versionId);
    };
    const auto [topMaster, topVersion] = product("TOP", "A", true);
    // Each part takes six entities, its product's five and its relation.
    const std::size_t parts = entities < 11 ? 0 : (entities - 5) / 6;
    for (std::size_t part = 0; part < parts; ++part)
    {
        const std::string number = "P-" + std::to_string(part);
        const std::string master = product(number, "B", false).first;
        text +=
            "<J2pprdst x-id=\"" + next() + "\" Class=\"j2pPrdSt\" Left-r=\"" + topVersion + "\" Right-r=\"" +
            master +
            "\" Class1=\"j0PrtVer\" Class2=\"j0PrtMst\" Tmatrix11=\"1\" Tmatrix12=\"0\" Tmatrix13=\"0\" "
            "Tmatrix21=\"0\" Tmatrix22=\"1\" Tmatrix23=\"0\" Tmatrix31=\"0\" Tmatrix32=\"0\" Tmatrix33=\"1\" "
            "Tmatrix41=\"" +
            std::to_string(part) +
            ".5\" Tmatrix42=\"0\" Tmatrix43=\"-2.25\" Tmatrix44=\"1\" J0relcount=\"1\" Findnumber=\"" +
            std::to_string(10 + part) + "\"/>\n";
    }
    return text + "</osb:uos>\n</express_data>\n</iso_10303_28>\n";
}

// The ISO-8859-1 text in UTF-8.
std::string Utf8(const std::string& latin1)
{
    std::string result;
    for (const char c : latin1)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            result += c;
        else
        {
            result += static_cast<char>(0xC0 | byte >> 6);
            result += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return result;
}

// Every attribute of the input's node elements, as a line of the written file holds it, counted; the id is
// left out, as the written file gives its entities ids of its own.
std::unordered_map<std::string, int> InputAttributeLines(const std::string& input)
{
    std::unordered_map<std::string, int> lines;
    std::istringstream in(input);
    for (std::string line; std::getline(in, line);)
    {
        // Relations take their ends, classes and types from the structure written: compared in the file
        // read back.
        if (!line.starts_with("<J") || line.find(" Left-r=") != std::string::npos)
            continue;
        // Each pair: a blank, the name, '=' and the value in quotes; the id comes first.
        for (std::size_t at = line.find("\" ", line.find(" x-id=\"") + 7); at != std::string::npos;)
        {
            const std::size_t equals = line.find("=\"", at);
            const std::size_t end = equals == std::string::npos ? equals : line.find('"', equals + 2);
            if (end == std::string::npos)
                break;
            ++lines["  " + line.substr(at + 2, end + 1 - at - 2)];
            at = line.find("\" ", end);
            at = at == end ? at : std::string::npos;
        }
    }
    return lines;
}

std::unordered_map<std::string, int> LineCounts(const std::string& text)
{
    std::unordered_map<std::string, int> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        ++lines[line];
    return lines;
}

// The written file without the numbers of its entities and the header lines that name the file and moment.
// Left aside: the effective OBID of a file entity, which the Obid the first write gave it settles when the
// file is read again. Made line by line: the files are large.
std::string WithoutRunStamps(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        if (line.starts_with("  Effectiveobid=") || line.starts_with("  <document_name>") ||
            line.starts_with("  <time_stamp>"))
            continue;
        for (std::size_t at = 0; at < line.size();)
        {
            const bool id = line.compare(at, 2, "ID") == 0;
            const bool obid = line.compare(at, 2, "\"#") == 0;
            std::size_t digits = at + 2;
            while ((id || obid) && digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
                ++digits;
            if (digits > at + 2)
            {
                result += id ? "ID#" : "\"#n";
                at = digits;
            }
            else
                result += line[at++];
        }
        result += '\n';
    }
    return result;
}

class TslRoundTripRoad : public ::testing::Test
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

    // The part file of every product of the generated file, in the folder a scan reads: a scan then makes
    // no template copy for each product.
    void WriteProductParts(const std::string& subfolder, std::size_t entities)
    {
        const std::string product = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<ZynNXPart format=\"1\" kind=\"product\">\n</ZynNXPart>\n";
        folder.Write(subfolder + "/TOP.prt", product);
        // The top product takes five entities, each part six, as RoundTripTsl counts them.
        for (std::size_t part = 0; 5 + 6 * (part + 1) <= entities; ++part)
            folder.Write(subfolder + "/P-" + std::to_string(part) + ".prt", product);
    }

    // Scans the generated file, checks every input attribute in the written file, scans that again and
    // compares the two written files. With part files, each product's part file is there for both scans.
    void RoundTrip(Style style, bool utf8, std::size_t entities, bool withPartFiles = false)
    {
        const std::string name = std::string(style == Style::Style121 ? "style121" : "folder") +
                                 (utf8 ? "_utf8" : "_iso") + "_" + std::to_string(entities);
        SCOPED_TRACE(name);
        const std::string input = RoundTripTsl(style, utf8, entities);
        folder.Write("in/" + name + ".tsl", input);
        if (withPartFiles)
        {
            WriteProductParts("in", entities);
            WriteProductParts("work", entities);
        }
        const auto inputs = ReadFolderFiles(folder.File("in"));
        const RunResult first = Scan("../in/" + name + ".tsl", name + "_out.tsl");
        ASSERT_EQ(first.exitCode, 0) << first.output.substr(0, 4000);
        EXPECT_TRUE(ChangedFiles(inputs, folder.File("in")).empty());
        const std::string written = ReadWholeFile(folder.File("work/" + name + "_out.tsl"));
        const std::unordered_map<std::string, int> writtenLines = LineCounts(written);
        for (const auto& [line, count] : InputAttributeLines(utf8 ? input : Utf8(input)))
        {
            const auto found = writtenLines.find(line);
            EXPECT_GE(found == writtenLines.end() ? 0 : found->second, count) << line;
        }
        // Read back from a folder of its own, by its absolute path.
        const std::string back = folder.File(name + "_back.tsl");
        const RunResult second = Scan(folder.File("work/" + name + "_out.tsl"), back);
        ASSERT_EQ(second.exitCode, 0) << second.output.substr(0, 4000);
        EXPECT_EQ(WithoutRunStamps(ReadWholeFile(back)), WithoutRunStamps(written));
    }

    TempFolder folder{"tslroundtrip_"};
};

TEST_F(TslRoundTripRoad, BothStylesAndEncodingsKeepEveryAttributeAt1k)
{
    for (const Style style : {Style::Style121, Style::Folder})
        for (const bool utf8 : {true, false})
            RoundTrip(style, utf8, 1000);
}

// At size, with their products' part files (the 1k files make the template copies), scanned and read back.
// The unoptimised sanitizer build takes minutes per file: it runs the file whose encoding the write
// converts; the other builds run all four.
TEST_F(TslRoundTripRoad, BothStylesAndEncodingsKeepEveryAttributeAt100k)
{
    bool sanitized = false;
#if defined(__SANITIZE_ADDRESS__)
    sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    sanitized = true;
#endif
#endif
    for (const Style style : {Style::Style121, Style::Folder})
        for (const bool utf8 : {true, false})
            if (!sanitized || (style == Style::Style121 && !utf8))
                RoundTrip(style, utf8, 100000, true);
}
} // namespace
