#include "ZYNNXJournal.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXPartDependencies.h"
#include "ZYNNXPartGraph.h"
#include "ZYNNXPathTools.h"
#include "ZYNNXTextTools.h"
#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <vector>

namespace
{
// Text appended to a caller's buffer up to its size, with the length of the whole text counted on, so that
// the document goes straight into the buffer instead of through copies of it.
class BufferSink
{
public:
    BufferSink(char* buffer, size_t size) : mBuffer(buffer), mRoom(size - 1) {}
    BufferSink& operator<<(std::string_view text)
    {
        if (mLength < mRoom)
            std::memcpy(mBuffer + mLength, text.data(), std::min(text.size(), mRoom - mLength));
        mLength += text.size();
        return *this;
    }
    BufferSink& operator<<(char c) { return *this << std::string_view(&c, 1); }
    BufferSink& operator<<(long number)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        return *this << std::string_view(digits, static_cast<size_t>(end - digits));
    }
    // Ends the text where it was cut; true when the whole text fitted.
    bool Close()
    {
        mBuffer[std::min(mLength, mRoom)] = '\0';
        return mLength <= mRoom;
    }

private:
    char* mBuffer;
    size_t mRoom;
    size_t mLength = 0;
};

// An attribute value; bytes an XML document cannot carry become '?'.
void Quoted(BufferSink& out, std::string_view text)
{
    out << '"';
    const bool clean = ZYNNXTextTools::IsXmlText(text);
    // Most values need no escape at all.
    if (clean && text.find_first_of("&<>\"\n\r\t") == std::string_view::npos)
    {
        out << text << '"';
        return;
    }
    for (unsigned char c : text)
    {
        if (!clean && (c < 0x20 || c >= 0x80))
            out << '?';
        else if (c == '&')
            out << "&amp;";
        else if (c == '<')
            out << "&lt;";
        else if (c == '>')
            out << "&gt;";
        else if (c == '"')
            out << "&quot;";
        else if (c == '\n' || c == '\r' || c == '\t')
            out << "&#" << static_cast<long>(c) << ';';
        else
            out << static_cast<char>(c);
    }
    out << '"';
}

// A link is broken when its part says so, or when its source is not loaded and cannot be.
bool SourceCanBeHad(const ZYNNXPart* owner, const std::string& source, bool& loaded)
{
    std::string path =
        ZYNNXPathTools::Join(ZYNNXPathTools::Directory(owner->FullPath()), ZYNNXPathTools::FileName(source));
    if (!ZYNNXPartGraph::IsNormal(path))
        path = ZYNNXPathTools::Normalize(path);
    ZYNNXObjectManager& manager = ZYNNXObjectManager::GetInstance();
    loaded = manager.FindLoaded(path) != nullptr;
    char reason[ZYN_NXBUF_TEXT] = "";
    return loaded || (ZYNNXPathTools::IsRegularFile(path) &&
                      !manager.IsUnloadablePartC(ZYNNXPathTools::FileName(path).c_str(), reason));
}

// The document of the loaded parts: their ids, then their links, then the relations of the links that
// hold, each section in the order of the parts.
bool WriteWaveQueryXml(BufferSink& out)
{
    const std::vector<ZYNNXPart*>& loaded = ZYNNXObjectManager::GetInstance().LoadedParts();
    auto id = [&](size_t index) { return "\"P" + std::to_string(index + 1) + "\""; };
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BrowserModel>\n<DisplayedNodeCollection>\n";
    for (size_t i = 0; i < loaded.size(); ++i)
        out << "<Parts id=" << id(i) << "><ObjectId tag=\"" << static_cast<long>(loaded[i]->GetTag())
            << "\"/></Parts>\n";
    out << "</DisplayedNodeCollection>\n<TerminusCollection>\n";
    std::vector<bool> outOfDate; // by relation
    for (size_t i = 0; i < loaded.size(); ++i)
        for (const ZYNNXWaveLinkData& link : loaded[i]->Data().Records().waveLinks)
        {
            bool sourceLoaded = false;
            const bool sourceThere =
                link.source.empty() || SourceCanBeHad(loaded[i], link.source, sourceLoaded);
            if (link.broken || !sourceThere)
            {
                out << "<BrokenLinks owningPart=" << id(i) << " icon=";
                Quoted(out, link.icon);
                out << " name=";
                Quoted(out, link.name);
                out << " statusReason=";
                Quoted(out, link.statusReason.empty() ? "source not found" : link.statusReason);
                if (!link.source.empty())
                {
                    out << " sourcePartName=";
                    Quoted(out,
                           ZYNNXPathTools::BaseName(link.source) + (sourceLoaded ? "" : " (not loaded)"));
                }
                out << "/>\n";
                continue;
            }
            outOfDate.push_back(link.outOfDate);
            out << "<GeometryLinks owningPart=" << id(i) << " icon=";
            Quoted(out, link.icon);
            out << " name=";
            Quoted(out, link.name);
            out << " parentRelations=\"R" << static_cast<long>(outOfDate.size()) << "\"/>\n";
        }
    out << "</TerminusCollection>\n<RelationsCollection>\n";
    for (size_t r = 0; r < outOfDate.size(); ++r)
        out << "<ObjectObjectRelations id=\"R" << static_cast<long>(r + 1)
            << "\" isOutOfDate=" << (outOfDate[r] ? "\"true\"" : "\"false\"") << "/>\n";
    out << "</RelationsCollection>\n</BrowserModel>\n";
    return out.Close();
}
} // namespace

int ZYNNXPartDependencies::GetWaveQueryXMLC(char* buf, int size)
{
    ZYNNXJournal journal("ZYNNXPartDependencies::GetWaveQueryXMLC");
    journal.Args(size);
    if (!buf || size <= 0)
        return journal.Result(-1);
    BufferSink out(buf, static_cast<size_t>(size));
    return journal.Result(WriteWaveQueryXml(out) ? 0 : -1);
}
