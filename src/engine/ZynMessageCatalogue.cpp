/*
 * Turns a message number and up to five texts into a framed message in the logs. A constant table
 * gives each number its severity, return-code key and format, and the constructor copies the rows
 * into entries that Report looks up by number. Report fills the format, drops information and
 * warnings that the Verbosity option silences, passes an error's key to the program's return code
 * and then prints. Callers hand in the shared gMessageCatalogue, as ZynMain does with number 21
 * for an error it has caught.
 */
#include "ZynMessageCatalogue.h"
#include "ZynGlobalFunctions.h"
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynProgramReturnCode.h"

// Its constructor reads kRows, which is defined further down. That works because the rows hold
// only integers and string literals, so they are in place before constructors of globals run. A
// row member that needs a constructor of its own, such as std::string, would be built after this
// object and break it.
ZynMessageCatalogue gMessageCatalogue;

namespace
{
// The rows below write these values as bare numbers in their first column, so changing a value
// here means changing the column too.
enum
{
    SEVERITY_INFORMATION = 0,
    SEVERITY_WARNING = 1,
    SEVERITY_ERROR = 2
};

// The rows are filled by position. Severity and key are both integers, so a row with the two
// swapped would still compile.
struct CatalogueRow
{
    int severity;
    int returnCodeKey;
    const char* format;
};

// The position of a row is its message number; the trailing numbers are only a reading aid.
// Inserting or removing a row in the middle renumbers the later messages for callers that pass
// plain numbers, so new rows belong at the end, together with a larger COUNT. If COUNT grows
// without a row, the extra element has severity 0 and a null format.
const CatalogueRow kRows[ZynMessageCatalogue::COUNT] = {
    {0, 0, "dummy"},                                                                       // 0
    {2, 10, "Option error: %s"},                                                           // 1
    {2, 10, "SDAI error: %s"},                                                             // 2
    {0, 0, "STEP file '%s' read\n    Time: %s"},                                           // 3
    {2, 10, "Unable to open output file '%s'"},                                            // 4
    {1, 0, "Conversion not implemented for instance %s"},                                  // 5
    {1, 0, "3D \"infinite\" vector in context of instance %s"},                            // 6
    {1, 0, "3D NULL vector in context of instance %s (%s)"},                               // 7
    {1, 0, "2D NULL vector in context of instance %s (%s)"},                               // 8
    {1, 0, "conical_surface %s has negative semi angle"},                                  // 9
    {1, 0, "conical_surface %s has zero semi angle"},                                      // 10
    {1, 0, "conical_surface %s's semi angle exceeds 90 degrees"},                          // 11
    {1, 0, "vector %s has magnitude of zero"},                                             // 12
    {1, 0, "Degenerate line %s: NULL direction"},                                          // 13
    {1, 0, "Invalid trim range for rectangular_trimmed_surface %s"},                       // 14
    {1, 0, "Expected '%s' in si_unit.name for %s"},                                        // 15
    {1, 0, "context %s has multiple length units"},                                        // 16
    {1, 0, "Context %s has multiple angular units"},                                       // 17
    {1, 0, "spherical_surface %s has zero radius"},                                        // 18
    {1, 0, "spherical_surface %s has negative radius"},                                    // 19
    {1, 0, "vertex_loop %s is not on a pole"},                                             // 20
    {2, 10, "%s"},                                                                         // 21
    {1, 0, "Face %s might require splitting"},                                             // 22
    {1, 0, "Styling problem in %s: %s"},                                                   // 23
    {0, 0, "No product data found, nothing done."},                                        // 24
    {1, 0, "Degenerate curve %s ignored"},                                                 // 25
    {0, 0, "Splitting face %s"},                                                           // 26
    {1, 0, "No joined edge found in boundary for face %s"},                                // 27
    {1, 0, "conical surface %s degenerates to a plane"},                                   // 28
    {0, 0, "VDAFS model '%s' created\n    Time: %s"},                                      // 29
    {0, 0, "VDAFS file '%s' read\n    Time: %s"},                                          // 30
    {2, 10, "Unable to open CATIA document '%s'"},                                         // 31
    {2, 10, "'%s' output format not supported"},                                           // 32
    {2, 10, "CATIA error: %s"},                                                            // 33
    {0, 0, "CATIA document '%s' closed"},                                                  // 34
    {1, 0, "Representation_context %s has illegal dimension %s, ignored"},                 // 35
    {1, 0, "Entity modification failed: %s "},                                             // 36
    {2, 10, "VDAFS error %s "},                                                            // 37
    {0, 0, "Output file '%s' closed"},                                                     // 38
    {1, 0, "Skip element: %s"},                                                            // 39
    {1, 0, "BIF error: %s"},                                                               // 40
    {1, 0, "%s"},                                                                          // 41
    {2, 10, "Unable to import file '%s' into CATIA product."},                             // 42
    {0, 0, "Sewing Faces: %s %s"},                                                         // 43
    {2, 10, "Tessellation failure: %s"},                                                   // 44
    {0, 0, "Face tessellation failure: %s"},                                               // 45
    {0, 0, "Number of sewn edges in SET %s: %s"},                                          // 46
    {0, 0, "Polygon reduction with %s failed."},                                           // 47
    {2, 10, "DataOptimizer process failed with return code %d."},                          // 48
    {2, 10, "Failed to write file: %s."},                                                  // 49
    {1, 0, "Option settings: %s"},                                                         // 50
    {2, 10, "%s"},                                                                         // 51
    {1, 0, "%s"},                                                                          // 52
    {0, 0, "%s"},                                                                          // 53
    {1, 0, "%s -> %s feature name mapping is already present in FEATURE-VDA name table."}, // 54
    {2, 10, "VRML error: %s"},                                                             // 55
    {1, 0, "VRML warning: %s"},                                                            // 56
    {0, 0, "VRML info: %s"},                                                               // 57
    {2, 10, "KBL error: %s"},                                                              // 58
    {2, 6, "PMI handling error: %s"},                                                      // 59
    {2, 11, "CATIA assembly handling error: %s"},                                          // 60
    {2, 10, "Fasterner handling error: %s"},                                               // 61
    {2, 11, "ZYN assembly handling error: %s"},                                            // 62
    {2, 11, "PLMXML error: %s"},                                                           // 63
};

// The limit counts the filled message only; the "@@ " marker is added later, in PrintTo.
const size_t kMaxTextLength = 999;

// Fills every "%s" and "%d" of the format with the next text; the texts are never read as formats.
std::string Fill(const std::string& format, const std::vector<std::string>& texts)
{
    std::string result;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i)
    {
        if (format[i] == '%' && i + 1 < format.size())
        {
            const char kind = format[i + 1];
            if (kind == 's' || kind == 'd')
            {
                // A placeholder without a text becomes empty, and surplus texts are dropped.
                // Message 7 with the single text "#12" ends in "instance #12 ()". "%d" takes a
                // text just as "%s" does, so callers convert numbers first.
                result += next < texts.size() ? texts[next] : std::string();
                ++next;
                // Steps over the kind letter; the loop's own increment steps over the percent
                // sign.
                ++i;
                continue;
            }
            // "%%" prints one percent sign and uses up no text.
            if (kind == '%')
            {
                result += '%';
                ++i;
                continue;
            }
        }
        // A percent sign at the end of the format, or before another letter, is copied as it
        // stands.
        result += format[i];
    }
    if (result.size() > kMaxTextLength)
        result.resize(kMaxTextLength);
    return result;
}

// Only the start of the text gets the marker: in a message with a line break, such as number 3,
// the second line follows without one.
void PrintTo(ZynLog& log, const std::string& ruler, const std::string& text)
{
    log << ZynLog::Error << std::endl;
    log << ZynLog::Error << ruler << std::endl;
    // A text that carries its own "@@" marker keeps it alone.
    log << ZynLog::Error << (text.starts_with("@@") ? "" : "@@ ") << text << std::endl;
    log << ZynLog::Error << ruler << std::endl;
}
} // namespace

ZynMessageCatalogue::ZynMessageCatalogue()
{
    mEntries.reserve(COUNT);
    // Entries are added in table order, so that an entry's index equals its message number.
    for (const CatalogueRow& row : kRows)
        mEntries.emplace_back(row.severity, "ZynMessageCatalogue", row.format, row.returnCodeKey);
}

void ZynMessageCatalogue::Report(const ZynMessageCatalogue& catalogue, int number, const char* text1,
                                 const char* text2, const char* text3, const char* text4, const char* text5)
{
    // An unknown number is dropped without output and without touching the return code; the check
    // must stay ahead of GetEntry.
    if (number < 0 || number >= COUNT)
        return;
    std::vector<std::string> texts;
    for (const char* text : {text1, text2, text3, text4, text5})
    {
        // The first null ends the list, so a text after a gap is lost: null, "x" gives no texts at
        // all. Stopping here also keeps a null pointer out of the std::string constructor.
        if (!text)
            break;
        texts.emplace_back(text);
    }
    const ZynError& entry = catalogue.GetEntry(number);
    const std::string message = Fill(entry.GetFormat(), texts);
    const std::string verbosity = ZynOptionList::Text("Verbosity");
    switch (entry.GetSeverity())
    {
    case SEVERITY_INFORMATION:
        // Information is silent at both stricter settings, while a warning below is silent only at
        // "error".
        if (KeywordEquals(verbosity, "error") || KeywordEquals(verbosity, "warning"))
            return;
        break;
    case SEVERITY_WARNING:
        if (KeywordEquals(verbosity, "error"))
            return;
        break;
    default:
        // Errors ignore Verbosity and are printed at every setting. This is the only place where
        // Report sets the return code, for example with key 6 for number 59 and 11 for number 60;
        // the key 0 in information and warning rows is not passed on.
        ZynProgramReturnCode::GetInstance().Set(entry.GetReturnCodeKey());
        break;
    }
    Print(message);
}

void ZynMessageCatalogue::Print(const std::string& text)
{
    // The ruler is 65 characters long, as wide as the dashed one of the start banner.
    const std::string ruler = "@@ " + std::string(62, '*');
    PrintTo(gFileLog, ruler, text);
    // Until the log file is open the file log writes to the console: the text is shown once.
    if (gConsoleLog.GetStream() != gFileLog.GetStream())
        PrintTo(gConsoleLog, ruler, text);
}
