/*
 * Writes and parses the token lines that carry links and mirror sources between runs through the
 * info file. TokenLine puts the tag first, then the fields, then a note naming the writing run;
 * TokenItems checks the tag and the item count and splits the line again. The parsers pick items
 * by position, so a change in the order of fields must be made on both sides. Values have to pass
 * CanCarry before a line is built, because TokenLine does not check them itself.
 */
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynMMLTools.h"
#include "ZynMMLToolsInternal.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include <algorithm>
#include <climits>
#include <cstdlib>

namespace
{
// ZynMMLTools_ReadBack.cpp selects its lines by its own copies of these two tags, so both places
// must stay identical, blanks included.
const char* const kMMLTag = "<MML       INFO>";
const char* const kMirrorTag = "<MIRRORMML INFO>";
const char* const kSeparator = "|%|";
const char* const kWorkDirMarker = "subassy_workdir__";

std::string TokenLine(const char* tag, const std::vector<std::string>& fields)
{
    std::string line = tag;
    for (const std::string& field : fields)
        line += kSeparator + field;
    return line + kSeparator + "[Written in >" + ZynMMLToolsInternal::WriterPrefix() + "<]";
}

// The items of a token line with its tag, or none (reported) when the tag or the items are missing.
std::vector<std::string> TokenItems(std::string line, const char* tag, size_t minimum)
{
    // A line from a file with CR LF ends may still have its carriage return, which would otherwise
    // stay on the last item.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.rfind(tag, 0) != 0)
    {
        gRoxLumen.SevereWarning("Invalid token line >" + line + "<");
        return {};
    }
    std::vector<std::string> items = ZynStringTools::TokenizeToVector(line, kSeparator, 0);
    // A line written here has 11 items for a link (tag, nine fields, writer) and 4 for a mirror
    // source. The link parser asks for 10, so it can do without the writer.
    if (items.size() < minimum)
    {
        gRoxLumen.SevereWarning("Invalid too short token line >" + line + "<");
        return {};
    }
    return items;
}
} // namespace

namespace ZynMMLToolsInternal
{
bool CanCarry(const std::vector<std::string>& values)
{
    for (const std::string& value : values)
        if (value.find_first_of("|\r\n") != std::string::npos)
        {
            gRoxLumen.SevereWarning("Cannot carry >" + value + "< in a line of the sub-process info file",
                                    "A name with '|' or a line break is refused");
            return false;
        }
    return true;
}

std::string WriterPrefix()
{
    return SubProcLevel() < 1 ? "MAJORPROC" : ZynOptionList::Text("RoxLumenConsoleLogPrefix");
}

int LeadingInteger(const std::string& text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // Where long is wider than int, a plain cast could turn a large number into an unrelated one.
    // Here 99999999999 becomes INT_MAX.
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}
} // namespace ZynMMLToolsInternal

std::string ZynMMLTools::GetMMLInfoLine(const std::string& host, const std::string& from,
                                        const std::string& to, int synchStatus, int constant, int linkType,
                                        const std::string& verificationFlag)
{
    return TokenLine(kMMLTag, {host, from, to, std::to_string(synchStatus), GetSynchStatusText(synchStatus),
                               std::to_string(constant), std::to_string(linkType), GetLinkTypeText(linkType),
                               verificationFlag});
}

int ZynMMLTools::ParseMMLInfoLine(const std::string& line, std::string& host, std::string& from,
                                  std::string& to, int& synchStatus, int& constant, int& linkType,
                                  std::string& verificationFlag)
{
    const std::vector<std::string> items = TokenItems(line, kMMLTag, 10);
    if (items.empty())
        return 1;
    // Items 5 and 8 are the texts for the status and the link type; they are passed over, as the
    // numbers beside them say the same.
    host = items[1];
    from = items[2];
    to = items[3];
    synchStatus = ZynMMLToolsInternal::LeadingInteger(items[4]);
    constant = ZynMMLToolsInternal::LeadingInteger(items[6]);
    linkType = ZynMMLToolsInternal::LeadingInteger(items[7]);
    verificationFlag = items[9];
    return 0;
}

std::string ZynMMLTools::GetMirrorMMLInfoLine(const std::string& partFileName,
                                              const std::string& mirrorSource)
{
    return TokenLine(kMirrorTag, {partFileName, mirrorSource});
}

int ZynMMLTools::ParseMirrorMMLInfoLine(const std::string& line, std::string& partFileName,
                                        std::string& mirrorSource)
{
    const std::vector<std::string> items = TokenItems(line, kMirrorTag, 4);
    if (items.empty())
        return 1;
    partFileName = items[1];
    mirrorSource = items[2];
    return 0;
}

std::string ZynMMLTools::GetLinkVerification(const std::string& to, const std::string& from)
{
    // Compares the directories as text, so two spellings of one directory give "LV_FALSE". For
    // "/a/x.prt" and "/a/y.prt" the result is "LV_TRUE".
    return ZynFileTools::GetDirectoryPath(to) == ZynFileTools::GetDirectoryPath(from) ? "LV_TRUE"
                                                                                      : "LV_FALSE";
}

std::string ZynMMLTools::GetBaseDirPath(const std::string& path)
{
    if (!ZynStringTools::Contains(path, kWorkDirMarker))
        return path;
    return ZynFolderTools::GoUpInPath(path, 1, kWorkDirMarker);
}
