/*
 * Turns statistics values into the texts that reports show: short codes, labels, descriptions,
 * sublist headings, warnings, classifications and error-file headers. The first five come from one
 * constant table, which Find searches by value; the last two are chosen by switch statements that
 * cover four values. A value without an entry yields an error text in place of an exception or an
 * empty string, so a report can still be written. Two of the table getters also send a message to
 * the catalogue in that case. Nothing here changes after the table is built.
 */
#include "ZynMessageCatalogue.h"
#include "ZynOptionList.h"
#include "ZynProcessorInfo.h"
#include "ZynRoxLumenStats.h"
#include <map>

namespace
{
// The texts through which the reports present a value.
struct Texts
{
    // Returned for kind 2. Codes are not unique: "C43" stands for master data, draw data and DSDZ
    // data alike, and several entries carry "---". A code therefore cannot be used to find its
    // value again.
    const char* code;
    // Returned for kind 1. Labels repeat as well, for example "eCP Status" for two different
    // values.
    const char* label;
    // Returned for every kind other than 1 and 2. The code in brackets is part of this literal and
    // is not built from the code field, so editing one leaves the other as it was.
    const char* description;
    // Empty for the two file-existence values, so an empty heading is a valid result and does not
    // mean that the entry is missing.
    const char* heading;
    // The one field that passes through WithTargetName. A "@TARGET@" in another field would reach
    // the report as it stands.
    const char* warning;
};

// The target-system name stands where the texts say "@TARGET@".
const std::map<int, Texts>& Vocabulary()
{
    // Built once, at the first call, and shared by all lookups. The enumerators become int keys,
    // so callers can search with a plain int. Each value may appear once only: a map keeps a
    // single entry per key and drops a second one without a message. The fields point at string
    // literals, which live as long as the program.
    static const std::map<int, Texts> texts = {
        {ROXL_STATS_FILEEXISTS,
         {"I01", "Existing", "(I01) List of existing files", "", "Found existing files:"}},
        {ROXL_STATS_FILEEXISTS_NOT,
         {"I02", "Non-Existing", "(I02) List of non-existing files", "", "Found non-existing files:"}},
        {ROXL_STATS_ATTR_CHANGED,
         {"C41", "Meta Data", "(C41) File needs meta data update ",
          "List of changed attributes:", "Found files which need meta-data update(s):"}},
        {ROXL_STATS_ATTRINST_CHANGED,
         {"C46", "InstName", "(C46) File needs inst name update ",
          "List of changed instance names:", "Found files which need instance name update(s):"}},
        {ROXL_STATS_MD_ATTR_CHANGED,
         {"C43", "Master Data", "(C43) File needs master data update ",
          "List of master data ftrext modifications:", "Found files which need master data update(s):"}},
        {ROXL_STATS_DRW_ATTR_CHANGED,
         {"C43", "Draw Data", "(C43) File needs draw data update ",
          "List of draw data ftrext modifications:", "Found files which need draw data update(s):"}},
        {ROXL_STATS_RF_ATTR_CHANGED,
         {"C44", "RootFtr Data", "(C44) File needs root feature data update ",
          "List of root ftr attr modifications:", "Found files which need root ftr data update(s):"}},
        {ROXL_STATS_ASSOC_CHANGED,
         {"C45", "Assoc", "(C45) File needs associativity update ",
          "List of affected associations:", "Found files which need associativity update(s):"}},
        {ROXL_STATS_VEK_INVALID,
         {"C47", "Invalid", "(C47) File shows VEK invalidities ",
          "List of invalidations:", "Found files which show methodological invalidities:"}},
        {ROXL_STATS_DSDZ_ATTR_CHANGED,
         {"C43", "DSDZ Data", "(C43) File needs DSDZ data update ",
          "List of DSDZ data ftrext modifications:", "Found files which need DSDZ data update(s):"}},
        {ROXL_STATS_C_STRUCT_HAS_COMP,
         {"I11", "Has eCP", "(I11) prt has embedded prt(s)  ",
          "Following Part Numbers are contained as embedded child instances:",
          "Found files which have embedded prt(s):"}},
        {ROXL_STATS_C_STRUCT_HAS_BROKEN,
         {"---", "Broken Links", "(---) prt has broken instance link(s)  ",
          "V5 Links with following instance names are contained:",
          "Found files which have broken instance links:"}},
        {ROXL_STATS_C_STRUCT_HAS_BROKEN_MISS,
         {"C21", "Broken/Missing", "(C21) prt has broken instance link(s) to missing/unknown file(s)  ",
          "V5 Links with following instance names are contained:",
          "Found files which have broken links to missing files:"}},
        {ROXL_STATS_C_STRUCT_HAS_BROKEN_UUID,
         {"C22", "Broken/UUID", "(C22) prt has broken instance link(s) to existing file(s) with a bad UUID ",
          "V5 Links with following instance names are contained:",
          "Found files which have broken links to files with bad UUID:"}},
        {ROXL_STATS_C_STRUCT_HAS_ASYNCH,
         {"C51", "Asynch Inst", "(C51) prt potentially has asynchronous instance link(s)  ",
          "List of suspicious child instances (SYN_1) or references (HIE_3):",
          "Found files which have asynch instance links:"}},
        {ROXL_STATS_C_STRUCT_CHANGED_ADD,
         {"C01", "Added ZB/ET", "(C01) ZB/ET was added in Tessal ",
          "Following child instances have to be added:", "Found files which will have added child(ren):"}},
        {ROXL_STATS_C_STRUCT_CHANGED_ADD_COMP,
         {"C11", "Added eCP-ZB", "(C11) ZB (allowing only embedded prt) was added in Tessal ",
          "Following Part Numbers have to be added as embedded child instances:",
          "Found files which will have added component child(ren):"}},
        {ROXL_STATS_C_STRUCT_CHANGED_REM,
         {"C02", "Removed ZB/ET", "(C02) ZB/ET was removed in Tessal ",
          "Following child instances have to be removed:",
          "Found files which will have removed child(ren):"}},
        {ROXL_STATS_C_STRUCT_CHANGED_REM_COMP,
         {"C12", "Removed eCP-ZB", "(C12) ZB (allowing only embedded prt) was removed in Tessal ",
          "V5 Links with following names have to be removed:",
          "Found files which will have removed component child(ren):"}},
        {ROXL_STATS_C_STRUCT_CHANGED_REM_BROKEN,
         {"---", "Broken Links", "(---) prt has broken instance links subject to removal ",
          "V5 Links with following names have to be removed:",
          "Found files which will have removed broken child(ren):"}},
        {ROXL_STATS_C_STRUCT_CHANGED_REPL,
         {"---", "Replaced ZB/ET", "(---) ZB/ET was replaced in Tessal ",
          "Following file(s) have to be replaced as child instances:",
          "Found files which will have replaced child(ren):"}},
        {ROXL_STATS_C_STRUCT_CHANGED_REPL_COMP_BY_FILE,
         {"C13", "eCP Status",
          "(C13) Potential ZB status change in Tessal, embedded CP has become a physical CP",
          "Following file(s) have to be added as physical child CP in place of an embedded CP:",
          "Found files which will have replaced child(ren) (embedded->physical):"}},
        {ROXL_STATS_C_STRUCT_USE_COMP_FOR_FILE,
         {"C14", "eCP Status",
          "(C14) Potential ZB status change in Tessal, embedded CP will be used instead of an allowed "
          "physical CP",
          "Uses embedded CP(s), even though the master structure indicates that physical CP(s) should be "
          "used for:",
          "Found files which use embedded child(ren), while physical would be allowed:"}},
        {ROXL_STATS_C_TRAFO_CHANGED,
         {"C42", "Transformation", "(C42) File needs child instance transformation update(s)",
          "List of instance names with changed transformations:",
          "Found files which need child instance transformation update(s):"}},
        {ROXL_STATS_C_STRUCT_HAS_TEMPLATE,
         {"C64", "Template", "(C64) List of files that are CATIA templates",
          "List of file names of CATIA templates", "Found @TARGET@ template files:"}},
        {ROXL_STATS_C_STRUCT_HAS_EDULIC,
         {"C65", "EducLic", "(C65) List of files that were saved with CATIA educational license",
          "List of files saved with CATIA educational license", "Found CATIA educ.lic. files:"}},
        {ROXL_STATS_C_STRUCT_HAS_REPERR,
         {"C66", "Reprtn", "(C66) List of files with erroneous 'list of representations'",
          "List of files with erroneous 'list of representations'",
          "Found CATIA files with bad representation(s):"}},
        {ROXL_STATS_C_STRUCT_HAS_FLEXIBLE,
         {"C62", "Flexible", "(C62) List of products with flexible sub-products",
          "List of instance names for flexible sub-assemblies:", "Found flexible sub-assembly within:"}},
        {ROXL_STATS_C_STRUCT_HAS_INACTIVE,
         {"C61", "Inactive", "(C61) prt has inactive child(ren)",
          "List of instance names for inactive instances:", "Found inactive instances within:"}},
        {ROXL_STATS_C_STRUCT_HAS_RELCFL,
         {"C63", "BadRel", "(C63) prt has conflicting 'last-save-version'",
          "File was formerly saved with:", "Found files with conflicting 'last-save-version':"}},
        {ROXL_STATS_IDENT_FILES,
         {"C31", "Different Versions", "(C31) Different file versions within master structure ",
          "is referenced in the following different revisions:",
          "Found files which appear in different versions:"}},
        {ROXL_STATS_HAS_INVALID_CST,
         {"C23", "Broken CST", "(C23) prt has broken/invalid assembly constraint(s) ",
          "Following assembly constraints are invalid:",
          "Found files which have invalid/broken assembly constraint(s):"}},
        {ROXL_STATS_HAS_BROKEN_DT,
         {"C24", "Broken DT", "(C24) File has broken design table assocs ",
          "Following design table links are broken:", "Found files which have broken design table assocs:"}},
        {ROXL_STATS_IS_FAMILY_PART,
         {"C25", "Family prt", "(C25) File is an NX family part ", "(is family part)",
          "Found NX family parts:"}},
        {ROXL_STATS_NONASSOC_DRAW,
         {"---", "Non-assoc", "(---) File cannot be assigned unambiguously to the master structure",
          "No valid master structure associativity because of:",
          "Found drawing .prt files that cannot be assigned unambiguously to the master structure:"}},
        {ROXL_STATS_HAS_SUPP_CST,
         {"C23", "Broken CST", "(C23.1) prt has suppressed assembly constraint(s) ",
          "Following assembly constraints were suppressed:",
          "Found files which have suppressed assembly constraint(s):"}},
        {ROXL_STATS_WAS_TRANSIENTIFIED,
         {"C26", "Transfd.", "(C26) File was transientified", "was transientified",
          "Found NX files subject to transientification:"}},
        {ROXL_STATS_WAS_PERSISTIFIED,
         {"C27", "Persfd.", "(C26) File was persistified", "was persistified",
          "Found NX files subject to persistification:"}},
        {ROXL_STATS_WAS_EXTRACTED,
         {"C28", "Extracted", "(C28) Part was extracted",
          "Part was extracted:", "Found files which were extracted:"}},
    };
    return texts;
}

// Returns null for a value without an entry, so callers must test the result before reading a
// field. A pointer that is not null stays valid for the rest of the run, because the table is
// constant and static.
const Texts* Find(int value)
{
    auto found = Vocabulary().find(value);
    return found == Vocabulary().end() ? nullptr : &found->second;
}

// Takes the text by value, so the replacement works on a copy and the table keeps its marker. With
// the target name "NX", "Found @TARGET@ template files:" becomes "Found NX template files:".
std::string WithTargetName(std::string text)
{
    const std::string marker = "@TARGET@";
    const auto pos = text.find(marker);
    // Replaces the first marker only; a text that named the target twice would keep the second
    // marker. A text without a marker comes back unchanged.
    if (pos != std::string::npos)
        text.replace(pos, marker.size(), ZynProcessorInfo::GetInstance().GetTargetSystemName());
    return text;
}

// Sends the text under message number 51 of the global catalogue. The numbers in the callers'
// texts, (1) and (2), tell which getter met the unknown value, as the value itself is not part of
// the message.
void ReportMissing(const char* text)
{
    ZynMessageCatalogue::Report(gMessageCatalogue, 51, text);
}
} // namespace

// The kind picks the field. For ROXL_STATS_ATTR_CHANGED, kind 1 gives "Meta Data", kind 2 gives
// "C41", and 0 or another number gives "(C41) File needs meta data update ". The blanks at the end
// of many descriptions are handed out unchanged, so callers that compare or join these texts must
// allow for them.
std::string ZynRoxLumenStats::GetDescription(int value, int kind)
{
    const Texts* texts = Find(value);
    if (!texts)
    {
        ReportMissing("Stats value without description (1)!");
        // Returned whatever the kind, so a caller that asked for a short code or label gets this
        // longer text instead.
        return "(C0)  <error: missing description>";
    }
    if (kind == 1)
        return texts->label;
    if (kind == 2)
        return texts->code;
    return texts->description;
}

// Gives the line that introduces the details listed below a file. An unknown value is reported to
// the catalogue and yields an error text, whereas a known value may yield an empty string.
std::string ZynRoxLumenStats::GetSublistHeading(int value)
{
    const Texts* texts = Find(value);
    if (!texts)
    {
        ReportMissing("Stats value without description (2)!");
        return "<error: missing description>";
    }
    return texts->heading;
}

// The only table getter that fills in the target name. For an unknown value it returns an error
// text without sending a message to the catalogue, unlike the two getters above.
std::string ZynRoxLumenStats::GetWarningDescription(int value)
{
    const Texts* texts = Find(value);
    return texts ? WithTargetName(texts->warning) : "<Error: undefined warning description>";
}

// Gives the bracketed remark for four values that mark a file as problematic. It does not consult
// the table, so a new table entry has no classification until a case is added here.
std::string ZynRoxLumenStats::GetClassification(int value)
{
    switch (value)
    {
    case ROXL_STATS_C_STRUCT_HAS_TEMPLATE:
    {
        // The target name is inserted directly, without the "@TARGET@" marker: with the name "NX"
        // the result is "[NX template file]".
        std::string tag = "[";
        tag += ZynProcessorInfo::GetInstance().GetTargetSystemName();
        return tag + " template file]";
    }
    case ROXL_STATS_C_STRUCT_HAS_EDULIC:
        return "[saved with educational license]";
    case ROXL_STATS_C_STRUCT_HAS_REPERR:
        return "[erroneous representation(s)]";
    case ROXL_STATS_IDENT_FILES:
        return "[file occurs with multiple revisions]";
    // Values that do have a table entry can end here too, for example ROXL_STATS_FILEEXISTS. No
    // message is sent; the text itself is the only sign.
    default:
        return "[Internal Error: undefined classification]";
    }
}

// Gives the bilingual headline above a list of error files. It handles the same four values as
// GetClassification, so a value added to one switch normally needs a case in the other.
std::string ZynRoxLumenStats::GetErrorFileHeader(int value)
{
    switch (value)
    {
    // These three values share one headline because they all bar the file from the exchange; the
    // separate reason comes from GetClassification.
    case ROXL_STATS_C_STRUCT_HAS_TEMPLATE:
    case ROXL_STATS_C_STRUCT_HAS_EDULIC:
    case ROXL_STATS_C_STRUCT_HAS_REPERR:
    {
        // The prefix completes both languages: "ex" gives "exported" and "exportiert", "im" gives
        // "imported" and "importiert". The option is read at each call, so the text follows the
        // direction of the current run.
        const std::string x = ZynOptionList::Bool("RoxLumenTslExport") ? "ex" : "im";
        return "Following files must not be " + x + "ported / Folgende Dateien duerfen nicht " + x +
               "portiert werden";
    }
    // This headline concerns conflicting data, not a barred exchange, so it does not depend on the
    // direction.
    case ROXL_STATS_IDENT_FILES:
        return "Following files show critical (meta-) data conflicts / Folgende Dateien weisen kritische "
               "(Meta)Daten-Konflikte auf";
    default:
        return "[Internal Error: undefined header]";
    }
}
