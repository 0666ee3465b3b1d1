/*
 * Carries severe warnings between processes through a text file named by an option.
 * WriteErrorInfoToFile puts one record on one line, as a tag and four encoded fields, each
 * followed by the separator; GetErrorInfoFromFile finds the tagged lines, has ParseErrorInfoLine
 * decode them and adds the records to this run's warnings. Writer and reader must agree on tag,
 * separator, field order and encoding, so a change to one needs the same change in the other.
 */
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include <fstream>
#include <memory>
#include <vector>

namespace
{
const std::string kErrorTag = "<ERROR         >";
const std::string kSeparator = "|%|";
const std::string kModule = "ZynRoxLumen::GetErrorInfoFromFile";

// A field must neither hold the separator nor a line break. "|%" is written "|%%"; a line feed is
// written "|%n" and a carriage return "|%r", which "|%%" can never be confused with. Fields that hold
// none of these are written as they are.
std::string EncodeField(const std::string& text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\n')
            result += "|%n";
        else if (c == '\r')
            result += "|%r";
        else if (c == '|' && i + 1 < text.size() && text[i + 1] == '%')
        {
            // The text "a|%b" becomes "a|%%b", so the separator "|%|" cannot arise inside a field.
            result += "|%%";
            // The percent sign is already written; without this step it would be written twice and
            // decode to one too many.
            ++i;
        }
        else
            result += c;
    }
    return result;
}

std::string DecodeField(const std::string& text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // A code needs all three characters; a "|%" at the very end, or one before an unknown
        // letter, is kept as plain text.
        if (text[i] == '|' && i + 2 < text.size() && text[i + 1] == '%')
        {
            const char code = text[i + 2];
            if (code == '%' || code == 'n' || code == 'r')
            {
                result += code == '%' ? "|%" : code == 'n' ? "\n" : "\r";
                i += 2;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}
} // namespace

void ZynRoxLumen::WriteErrorInfoToFile(const ZynSevereWarning& record)
{
    const std::string fileName = ZynOptionList::Text("RoxLumenLogSubProcInfoFile");
    std::unique_ptr<std::ofstream> stream(ZynFileTools::OpenOutputStream(fileName));
    // Without a stream the record is dropped silently.
    if (!stream)
        return;
    *stream << kErrorTag << kSeparator;
    // ParseErrorInfoLine reads the fields by position, so this order is part of the format.
    for (const std::string* field :
         {&record.mTimeStamp, &record.mConsoleLogPrefix, &record.mMessage, &record.mDetail})
        *stream << EncodeField(*field) << kSeparator;
    *stream << "\n";
    stream->flush();
}

int ZynRoxLumen::ParseErrorInfoLine(const std::string& line, ZynSevereWarning& record)
{
    const std::vector<std::string> items = ZynStringTools::TokenizeToVector(line, kSeparator, 0);
    // Item 0 is the tag and items 1 to 4 are the fields, so five are the minimum; further items
    // are ignored. A short line leaves the record untouched.
    if (items.size() < 5)
    {
        SevereWarning("Invalid too short token line >" + line + "<");
        return 1;
    }
    record.mTimeStamp = DecodeField(items[1]);
    record.mConsoleLogPrefix = DecodeField(items[2]);
    record.mMessage = DecodeField(items[3]);
    record.mDetail = DecodeField(items[4]);
    return 0;
}

void ZynRoxLumen::GetErrorInfoFromFile()
{
    const std::string fileName = ZynOptionList::Text("RoxLumenLogSubProcInfoFile");
    if (!ZynFileTools::Exists(fileName))
    {
        DebugMessage(kModule, "Will not pick up subproc ERROR info, no " + fileName);
        return;
    }
    DebugMessage(kModule, "Picking up ERROR info from the file " + fileName);
    for (const auto& entry : ZynFileTools::ReadLinesAsMap(fileName))
    {
        const std::string& line = entry.first;
        // The search is held to position 0, so a line with the tag further in does not count.
        if (line.rfind(kErrorTag, 0) != 0)
            continue;
        ZynSevereWarning record;
        if (ParseErrorInfoLine(line, record) != 0)
        {
            SevereWarning("Cannot parse ERROR information from line", ">" + line + "<");
            continue;
        }
        // A record without a message is left out even when its other fields are filled.
        if (!record.mMessage.empty())
            AddSevereWarningRecord(record);
    }
}
