/*
 * Builds XML text line by line and hands it to a C stream in large pieces. Most write methods
 * assemble a line in the shared buffer mLine and pass it through PutLine to Put, which collects
 * text in mPending until WritePending gives it to the stream. Since there is only one mLine, a
 * line must be finished before the next is begun. The member Append functions skip escaping when a
 * text needs none, while the attribute-pair writers use the file-local helpers, which run the
 * replacement each time. Text still pending reaches the file at the latest in Close, which the
 * destructor calls.
 */
#include "ZynXMLFile.h"
#include "ZynMessageCatalogue.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <algorithm>
#include <array>

namespace
{
constexpr int MSG_INVALID_HANDLE = 51;

// Has no access to mPlainEscapes, so it runs the replacement even for a text with nothing to
// replace.
std::string Esc(const std::string& text)
{
    return ZynStringTools::ReplaceSpecialXMLChars(text, 1, 1);
}

std::string OpenTag(const std::string& tag)
{
    return "<" + Esc(tag);
}

std::string EndTag(const std::string& tag)
{
    return "</" + Esc(tag) + ">";
}
} // namespace

// Debug mode or the switch turns the escape shortcut off. Both are read here only, so changing
// them later has no effect on a file that is already open.
ZynXMLFile::ZynXMLFile(const std::string& fileName)
    : ZynCaxFile(fileName), mFile(std::fopen(fileName.c_str(), "w")),
      mPlainEscapes(!ZynStringTools::IsDebugOn() && !ZynSystemTools::TestSwitchIsSetTo("ReplaceSpecialXMLChars")),
      mFileName(fileName)
{
}

std::string ZynXMLFile::Escaped(const std::string& text, int withLineFeeds) const
{
    if (mPlainEscapes && !ZynStringTools::HasSpecialXMLChars(text, withLineFeeds))
        return text;
    return ZynStringTools::ReplaceSpecialXMLChars(text, 1, withLineFeeds);
}

void ZynXMLFile::AppendEscaped(std::string& line, const std::string& text, int withLineFeeds) const
{
    if (mPlainEscapes && !ZynStringTools::HasSpecialXMLChars(text, withLineFeeds))
        line += text;
    else
        line += ZynStringTools::ReplaceSpecialXMLChars(text, 1, withLineFeeds);
}

// "<" and the escaped tag name, without the closing bracket.
void ZynXMLFile::AppendOpenTag(std::string& line, const std::string& tag) const
{
    line += '<';
    AppendEscaped(line, tag, 1);
}

void ZynXMLFile::AppendStartTag(std::string& line, const std::string& tag, const std::string& attributes) const
{
    AppendOpenTag(line, tag);
    if (!attributes.empty())
    {
        // The blank is added only with attributes: tag a with x="1" gives <a x="1">, and without
        // attributes it gives <a>.
        line += ' ';
        line += attributes;
    }
    line += '>';
}

void ZynXMLFile::AppendEndTag(std::string& line, const std::string& tag) const
{
    line += "</";
    AppendEscaped(line, tag, 1);
    line += '>';
}

ZynXMLFile::~ZynXMLFile()
{
    Close();
}

void ZynXMLFile::Close(bool)
{
    // A second call ends here, so the destructor does nothing after an explicit Close.
    if (!mFile)
        return;
    // Must come before fclose, because WritePending drops the collected text once there is no
    // handle.
    WritePending();
    std::fflush(mFile);
    std::fclose(mFile);
    // The null handle makes IsOpen answer 0 and sends later writes to ReportInvalidHandle.
    mFile = nullptr;
    mInvalidHandleReported = false;
}

void ZynXMLFile::Flush()
{
    WritePending();
    if (mFile)
        std::fflush(mFile);
}

void ZynXMLFile::SetEncoding(int encoding)
{
    gRoxLumen.InfoMessage("Set encoding for XML file to >" + EncodingName(encoding) + "<", "",
                          ZynRoxLumen::MSG_INFO);
    // Only stored for the getters; the write methods do not consult it, so the bytes written stay
    // the same.
    mEncoding = encoding;
}

std::string ZynXMLFile::EncodingName(int encoding)
{
    switch (encoding)
    {
    case 0:
        return "[UNDEF]";
    case 1:
        return "[ISO-8859-1]";
    case 2:
        return "[UTF-8]";
    default:
        return "undef encoding";
    }
}

void ZynXMLFile::ReportInvalidHandle()
{
    if (mInvalidHandleReported)
        return;
    mInvalidHandleReported = true;
    ZynMessageCatalogue::Report(gMessageCatalogue, MSG_INVALID_HANDLE, "ZynXMLFile: Invalid file handle.");
}

void ZynXMLFile::Put(const std::string& text)
{
    if (!mFile)
    {
        ReportInvalidHandle();
        return;
    }
    // The limit is tested after the text is added, so a piece can exceed it: 65,000 bytes pending
    // plus a text of 1,000 go out together as 66,000.
    mPending += text;
    if (mPending.size() >= PENDING_BYTES)
        WritePending();
}

void ZynXMLFile::WritePending()
{
    if (mFile && !mPending.empty())
        std::fwrite(mPending.data(), 1, mPending.size(), mFile);
    mPending.clear();
}

// The returned reference is mLine itself, so a second call before PutLine wipes the line under
// construction.
std::string& ZynXMLFile::NewLine()
{
    mLine.clear();
    return mLine;
}

void ZynXMLFile::PutLine(std::string& line)
{
    line += '\n';
    Put(line);
}

void ZynXMLFile::WriteStartTag(const std::string& tag, const std::string& attributes)
{
    std::string& line = NewLine();
    AppendStartTag(line, tag, attributes);
    PutLine(line);
}

void ZynXMLFile::WriteEndTag(const std::string& tag)
{
    std::string& line = NewLine();
    AppendEndTag(line, tag);
    PutLine(line);
}

void ZynXMLFile::AppendElementLine(std::string& line, const std::string& tag, const std::string& attributes,
                                   const std::string& value) const
{
    AppendStartTag(line, tag, attributes);
    AppendEscaped(line, value, 1);
    AppendEndTag(line, tag);
}

// Works in a local string, not in mLine, which lets it stay const and leaves a line under
// construction alone. The result has no line feed and is not written.
std::string ZynXMLFile::BuildElementLine(const std::string& tag, const std::string& attributes,
                                         const std::string& value) const
{
    std::string line;
    AppendElementLine(line, tag, attributes, value);
    return line;
}

// With multiLine 0, tag a and value 5 give <a>5</a> on one line; otherwise start tag, value and
// end tag take three lines.
void ZynXMLFile::WriteElement(const std::string& tag, const std::string& attributes, const std::string& value,
                              int multiLine)
{
    if (!multiLine)
    {
        std::string& line = NewLine();
        AppendElementLine(line, tag, attributes, value);
        PutLine(line);
        return;
    }
    // The value on a line of its own is still escaped, so that the document stays well-formed.
    WriteStartTag(tag, attributes);
    Put(Esc(value) + "\n");
    WriteEndTag(tag);
}

void ZynXMLFile::WritePlainElement(const std::string& tag, const std::string& attributes,
                                   const std::string& value)
{
    // When escapes are traced, the value has to pass through the replacement like any other, so
    // the normal path takes over.
    if (!mPlainEscapes)
    {
        WriteElement(tag, attributes, value, 0);
        return;
    }
    std::string& line = NewLine();
    AppendStartTag(line, tag, attributes);
    // Added raw: a "<" or "&" in the value would break the document, so the caller must rule them
    // out.
    line += value;
    AppendEndTag(line, tag);
    PutLine(line);
}

// The text is not escaped; markup in it reaches the file as markup.
void ZynXMLFile::WriteLine(const std::string& text)
{
    std::string& line = NewLine();
    line += text;
    PutLine(line);
}

void ZynXMLFile::WriteIndentedLine(const std::string& text)
{
    WriteLine(text);
}

void ZynXMLFile::WriteEmptyLine()
{
    Put("\n");
}

std::string ZynXMLFile::AttributeList(const AttrPair* pairs, int count)
{
    std::string list;
    // A blank follows each pair, the last one too, so the pairs a,1 and b,2 give a="1" b="2" and a
    // blank before the closing bracket.
    for (int i = 0; pairs && i < count; ++i)
        list += Esc(pairs[i].first) + "=" + Quote(Esc(pairs[i].second)) + " ";
    return list;
}

void ZynXMLFile::WriteStartTagWithAttrs(const std::string& tag, const AttrPair* pairs, int count)
{
    if (!pairs || count <= 0)
        Put(OpenTag(tag) + ">\n");
    else
        Put(OpenTag(tag) + " " + AttributeList(pairs, count) + ">\n");
}

// An empty value is written in two ways: without pairs as <a></a>, with pairs as a self-closing
// tag such as <a x="1" />.
void ZynXMLFile::WriteElementWithAttrs(const std::string& tag, const AttrPair* pairs, int count,
                                       const std::string& value)
{
    if (!pairs || count <= 0)
        Put(OpenTag(tag) + ">" + Esc(value) + EndTag(tag) + "\n");
    else if (value.empty())
        Put(OpenTag(tag) + " " + AttributeList(pairs, count) + "/>\n");
    else
        Put(OpenTag(tag) + " " + AttributeList(pairs, count) + ">" + Esc(value) + EndTag(tag) + "\n");
}
