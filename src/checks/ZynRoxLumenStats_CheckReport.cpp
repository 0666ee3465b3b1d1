/*
 * Builds a plain-text report of the recorded inconsistencies and writes it to disk in one go.
 * WriteCheckReport drives the run: it indexes the keys by part number, gathers header, body and
 * end in report_stream, then hands the whole text to the file system. The body shows the same
 * report_categories from three angles, by category, by document and by part number, while
 * info_categories get a section of their own. The index must be filled before the body, because
 * the summary table walks it. Keys that fail IsProductFile get no entry of their own but may still
 * appear as details of another.
 */
#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenStats.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <algorithm>

namespace
{
const std::string kDoubleRuler(80, '=');
const std::string kSingleRuler(80, '-');
// 17 blanks are the 16 of the part number cell plus one space, so the dashes start under the code
// column and end at column 80 like the full rulers.
const std::string kSummarySeparator = std::string(17, ' ') + std::string(63, '-');

bool IsProductFile(const std::string& key)
{
    return ZynStringTools::EndsWith(key, "CATProduct", true) || ZynStringTools::EndsWith(key, "prt", true);
}

std::string Cell(const std::string& text, int width)
{
    return ZynStringTools::FillUp(text, width);
}
} // namespace

std::string ZynRoxLumenStats::GetDisplayName(const std::string& key) const
{
    return key;
}

std::string ZynRoxLumenStats::GetCheckReportPath() const
{
    // A structure without root still gets its report, under a name of its own.
    AsmNode* root = AsmStruct::GetMainStruct()->GetFirstRootNode();
    std::string name = "NO_ROOT";
    if (root)
    {
        name = root->GetExternalName();
        // Changes the name in place, so the suffix of the root's file does not end up in front of
        // ".txt".
        ZynFileTools::RemoveSuffix(name);
    }
    return ZynFolderTools::GetOutFileDir() + "ROXProbe_" + name + ".txt";
}

void ZynRoxLumenStats::WriteCheckReport()
{
    BuildPartNumberIndex();
    const std::string path = GetCheckReportPath();
    if (!report_stream)
        report_stream = std::make_unique<std::ostringstream>();
    // The stream outlives the call; without emptying it a second report would start with the text
    // of the first.
    report_stream->str("");
    WriteReportHeader();
    WriteReportBody();
    WriteReportEnd();
    std::string error;
    // On failure the warning carries the path and the error text, and the return skips the success
    // message.
    if (!ZynFileSystem::WriteFileReplacing(path, report_stream->str(), error))
    {
        gRoxLumen.SevereWarning("Cannot write the report file >" + path + "<", error);
        return;
    }
    gRoxLumen.Message("Writing report file " + path, "", ZynRoxLumen::MSG_INFO);
}

// A key with several part numbers is entered under each of them; one with none is missing from the
// summary table, though the other sections can still list it.
void ZynRoxLumenStats::BuildPartNumberIndex()
{
    for (const std::string& key : GetKeys())
        for (const std::string& partNumber : gRoxLumen.GetSNRList(key))
            part_number_index[partNumber].push_back(key);
}

void ZynRoxLumenStats::WriteReportHeader()
{
    AsmNode* root = AsmStruct::GetMainStruct()->GetFirstRootNode();
    // Without a root the whole header is left out, user and date included; body and end are still
    // written.
    if (!root)
        return;
    WriteLn(kDoubleRuler, false);
    WriteLn("ROXProbe report for: ", false);
    WriteField("Part Number        : ", root->GetProductIdentifier());
    WriteField("Part Nomenclature  : ", root->GetProductLabel());
    WriteField("Part Revision      : ", root->GetProductRevision());
    WriteLn(kSingleRuler, false);
    WriteField("Report User        : ", ZynSystemTools::GetLoginName());
    const char* stamp = ZynSystemTools::TimeStamp();
    // A null stamp becomes an empty text, so the date line is written either way.
    WriteField("Report Date        : ", stamp ? stamp : "");
    WriteLn(kDoubleRuler, false);
    WriteEndl(false);
}

void ZynRoxLumenStats::WriteReportBody()
{
    auto title = [this](const std::string& text)
    {
        WriteLn(kDoubleRuler, false);
        WriteLn(text, false);
        WriteLn(kDoubleRuler, false);
    };
    title("INCONSISTENCIES BY CATEGORY");
    for (ROXL_STATS_VAL value : report_categories)
        WriteCategoryBlock(value);
    WriteEndl(false);
    title("INCONSISTENCIES BY DOCUMENT");
    WriteDocumentSection();
    WriteEndl(false);
    title("ADDITIONAL INFORMATIONS");
    for (ROXL_STATS_VAL value : info_categories)
        WriteCategoryBlock(value);
    WriteEndl(false);
    title("SUMMARY");
    WriteSummaryTable();
}

void ZynRoxLumenStats::WriteReportEnd()
{
    WriteLn(kDoubleRuler, false);
    WriteLn("ROXProbe - end of report ", false);
    WriteLn(kDoubleRuler, false);
}

void ZynRoxLumenStats::WriteCategoryBlock(ROXL_STATS_VAL value)
{
    const std::string description = GetDescription(value, 0);
    const std::string heading = GetSublistHeading(value);
    // The title waits for the first product file, so a category that matches only other files
    // leaves no empty block.
    bool first = true;
    for (const std::string& key : MatchStats(value))
    {
        if (!IsProductFile(key))
            continue;
        if (first)
        {
            WriteLn(kSingleRuler, false);
            WriteLn(description, false);
            WriteLn(kSingleRuler, false);
            first = false;
        }
        // No sublist heading means the category has nothing to list below the document: its name
        // alone is the entry, without details or a blank line.
        if (heading.empty())
        {
            WriteIndentedLn(2, GetDisplayName(key), false);
            continue;
        }
        WriteIndentedLn(2, GetDisplayName(key) + " - " + heading, false);
        WriteDetails(key, value, 4, true, false, "");
        WriteEndl(false);
    }
}

void ZynRoxLumenStats::WriteDocumentSection()
{
    for (const std::string& key : GetKeys())
        if (IsProductFile(key))
            WriteDocumentBlock(key);
}

void ZynRoxLumenStats::WriteDocumentBlock(const std::string& key)
{
    bool first = true;
    for (ROXL_STATS_VAL value : report_categories)
    {
        // Passing the key narrows the match to this document, so one hit means that it falls into
        // the category.
        if (MatchStats(value, &key).size() != 1)
            continue;
        if (first)
        {
            WriteLn(kSingleRuler, false);
            WriteLn("Inconsistencies for document " + GetDisplayName(key), false);
            WriteLn(kSingleRuler, false);
            first = false;
        }
        WriteIndentedLn(2, GetDescription(value, 0), false);
        WriteIndentedLn(8, GetSublistHeading(value), false);
        WriteDetails(key, value, 10, true, false, "");
    }
}

void ZynRoxLumenStats::WriteSummaryTable()
{
    WriteLn(Cell("Part Number", 16) + " Code " + Cell("Description", 18) + " Document (+affected links)",
            false);
    for (const auto& [partNumber, keys] : part_number_index)
    {
        bool first = true;
        for (const std::string& key : keys)
            if (IsProductFile(key))
                WriteSummaryRows(partNumber, key, first);
    }
}

// The caller keeps first across all keys of one part number. With two product files of one
// category each, the first row gets the full ruler and the number, the second the short separator
// and a blank cell.
void ZynRoxLumenStats::WriteSummaryRows(const std::string& partNumber, const std::string& key, bool& first)
{
    for (ROXL_STATS_VAL value : report_categories)
    {
        if (MatchStats(value, &key).size() != 1)
            continue;
        std::string partNumberCell;
        if (first)
        {
            WriteLn(kSingleRuler, false);
            partNumberCell = partNumber;
            first = false;
        }
        else
            WriteLn(kSummarySeparator, false);
        WriteLn(Cell(partNumberCell, 16) + " " + Cell(GetDescription(value, 2), 4) + " " +
                    Cell(GetDescription(value, 1), 18) + " " + Cell(GetDisplayName(key), 24),
                false);
        // Indent 41 is 16 + 1 + 4 + 1 + 18 + 1, the start of the document column, so affected
        // links hang below the document's name. Changing a cell width in the row means changing
        // this number and the table heading too.
        WriteDetails(key, value, 41, false, true, "|___");
    }
}

void ZynRoxLumenStats::WriteDetails(const std::string& key, ROXL_STATS_VAL value, int indent,
                                    bool useDisplayNames, bool condensed, const std::string& prefix)
{
    // The condensed form lists details only for sublist types 2 to 4; for others the summary row
    // stands alone.
    if (condensed)
    {
        const int kind = GetSublistType(value);
        if (kind < 2 || kind > 4)
            return;
    }
    StringList details = GetDetails(key, value);
    // Sorting must come first, since unique drops only neighbouring duplicates.
    details.sort();
    details.unique();
    const char* const suffixes[] = {"CATProduct", "CATPart", "model"};
    auto passOf = [&suffixes](const std::string& detail)
    {
        for (int pass = 0; pass < 3; ++pass)
            if (ZynStringTools::EndsWith(detail, suffixes[pass], true))
                return pass;
        // Whatever has none of the three suffixes goes into the last pass, so no detail is lost.
        return 3;
    };
    // Each pass keeps the sorted order within its group: a.model, b.CATPart, c.CATProduct and
    // d.txt come out as c, b, a, d.
    for (int pass = 0; pass < 4; ++pass)
        for (const std::string& detail : details)
            if (passOf(detail) == pass)
                WriteIndentedLn(indent, prefix + (useDisplayNames ? GetDisplayName(detail) : detail), false);
}
