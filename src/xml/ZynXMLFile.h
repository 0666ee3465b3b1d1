#pragma once
#include "ZynCaxFile.h"
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// A line-oriented XML writer on an output file. Tag names, attribute names and values it escapes itself;
// the ready-made attribute text of WriteStartTag and WriteElement is written as the caller gives it.
class ZynXMLFile : public ZynCaxFile
{
public:
    using AttrPair = std::pair<std::string, std::string>;

    // Opens (creates or empties) the file; a file that cannot be created is reported at the first write.
    explicit ZynXMLFile(const std::string& fileName);
    ~ZynXMLFile() override;
    ZynXMLFile(const ZynXMLFile&) = delete;
    ZynXMLFile& operator=(const ZynXMLFile&) = delete;

    void Close(bool flag = false) override;
    int IsOpen() override { return mFile != nullptr; }
    void Flush();

    void SetEncoding(int encoding);
    int GetEncoding() const { return mEncoding; }
    std::string GetEncodingName() const { return EncodingName(mEncoding); }
    static std::string EncodingName(int encoding);

    void WriteStartTag(const std::string& tag, const std::string& attributes);
    void WriteEndTag(const std::string& tag);
    void WriteElement(const std::string& tag, const std::string& attributes, const std::string& value,
                      int multiLine);
    std::string BuildElementLine(const std::string& tag, const std::string& attributes,
                                 const std::string& value) const;
    void WriteLine(const std::string& text);
    void WriteIndentedLine(const std::string& text);
    void WriteEmptyLine();
    void WriteStartTagWithAttrs(const std::string& tag, const AttrPair* pairs, int count);
    // With pairs and a value the element is written as start tag, value and end tag.
    void WriteElementWithAttrs(const std::string& tag, const AttrPair* pairs, int count,
                               const std::string& value);
    static std::string Quote(const std::string& text) { return "\"" + text + "\""; }
    // Catalogue message 51, once until the next close of an open file.
    void ReportInvalidHandle();

protected:
    // The line buffer, emptied; lines are built in it so that writing a line allocates nothing.
    std::string& NewLine();
    // Ends the line (the buffer of NewLine) with "\n" and writes it.
    void PutLine(std::string& line);
    // The text as ZynStringTools::ReplaceSpecialXMLChars(text, 1, withLineFeeds) gives it. A text without
    // a character to escape comes back as it is without asking for the escape trace, which the file asked
    // once when it was opened.
    std::string Escaped(const std::string& text, int withLineFeeds) const;
    void AppendEscaped(std::string& line, const std::string& text, int withLineFeeds) const;
    // As WriteElement on one line, for a value the caller knows holds no character to escape (digits,
    // signs, points, blanks): it is not searched again, unless every escape is traced.
    void WritePlainElement(const std::string& tag, const std::string& attributes, const std::string& value);
    // True when a text without special characters is written as it is, no escape trace asked for.
    bool HasPlainEscapes() const { return mPlainEscapes; }

    // Hands the lines written so far to the file; before anything else touches mFile.
    void WritePending();

    FILE* mFile = nullptr;

private:
    // Lines are collected and handed to the file in pieces of about this size: a file write per line costs
    // more than the line.
    static constexpr size_t PENDING_BYTES = 64 * 1024;

    // Writes the text when the file is open; reports the invalid handle otherwise.
    void Put(const std::string& text);
    void AppendOpenTag(std::string& line, const std::string& tag) const;
    void AppendStartTag(std::string& line, const std::string& tag, const std::string& attributes) const;
    void AppendEndTag(std::string& line, const std::string& tag) const;
    void AppendElementLine(std::string& line, const std::string& tag, const std::string& attributes,
                           const std::string& value) const;
    static std::string AttributeList(const AttrPair* pairs, int count);

    std::string mLine;
    std::string mPending;
    // No trace of escapes is asked for: a text without special characters is written as it is.
    bool mPlainEscapes;

    bool mInvalidHandleReported = false;
    std::string mFileName;
    int mEncoding = 0;
};
