#include "ZynXMLFile.h"
#include "ZynMessageCatalogue.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"

namespace
{
constexpr int MSG_INVALID_HANDLE = 51;

std::string Esc(const std::string& text)
{
    return ZynStringTools::ReplaceSpecialXMLChars(text, 1, 1);
}

// "<" and the escaped tag name, without the closing bracket.
std::string OpenTag(const std::string& tag)
{
    return std::string("<").append(Esc(tag));
}

std::string StartTag(const std::string& tag, const std::string& attributes)
{
    return OpenTag(tag) + (attributes.empty() ? "" : " " + attributes) + ">";
}

std::string EndTag(const std::string& tag)
{
    return "</" + Esc(tag) + ">";
}
} // namespace

ZynXMLFile::ZynXMLFile(const std::string& fileName)
    : ZynCaxFile(fileName), mFile(std::fopen(fileName.c_str(), "w")), mFileName(fileName)
{
}

ZynXMLFile::~ZynXMLFile()
{
    Close();
}

void ZynXMLFile::Close(bool)
{
    if (!mFile)
        return;
    std::fflush(mFile);
    std::fclose(mFile);
    mFile = nullptr;
    mInvalidHandleReported = false;
}

void ZynXMLFile::Flush()
{
    if (mFile)
        std::fflush(mFile);
}

void ZynXMLFile::SetEncoding(int encoding)
{
    gRoxLumen.InfoMessage("Set encoding for XML file to >" + EncodingName(encoding) + "<", "",
                          ZynRoxLumen::MSG_INFO);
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
    std::fwrite(text.data(), 1, text.size(), mFile);
}

void ZynXMLFile::WriteStartTag(const std::string& tag, const std::string& attributes)
{
    Put(StartTag(tag, attributes) + "\n");
}

void ZynXMLFile::WriteEndTag(const std::string& tag)
{
    Put(EndTag(tag) + "\n");
}

std::string ZynXMLFile::BuildElementLine(const std::string& tag, const std::string& attributes,
                                         const std::string& value) const
{
    return StartTag(tag, attributes) + Esc(value) + EndTag(tag);
}

void ZynXMLFile::WriteElement(const std::string& tag, const std::string& attributes, const std::string& value,
                              int multiLine)
{
    if (!multiLine)
    {
        Put(BuildElementLine(tag, attributes, value) + "\n");
        return;
    }
    // The value on a line of its own is still escaped, so that the document stays well-formed.
    WriteStartTag(tag, attributes);
    Put(Esc(value) + "\n");
    WriteEndTag(tag);
}

void ZynXMLFile::WriteLine(const std::string& text)
{
    Put(text + "\n");
}

void ZynXMLFile::WriteIndentedLine(const std::string& text)
{
    Put(text + "\n");
}

void ZynXMLFile::WriteEmptyLine()
{
    Put("\n");
}

std::string ZynXMLFile::AttributeList(const AttrPair* pairs, int count)
{
    std::string list;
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
