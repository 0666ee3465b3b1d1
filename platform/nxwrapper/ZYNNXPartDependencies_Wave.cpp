#include "ZYNNXJournal.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXPartDependencies.h"
#include "ZYNNXPathTools.h"
#include "ZYNNXTextTools.h"

namespace
{
// An attribute value; bytes an XML document cannot carry become '?'.
std::string Quoted(std::string_view text)
{
    const bool clean = ZYNNXTextTools::IsXmlText(text);
    std::string out = "\"";
    for (unsigned char c : text)
    {
        if (!clean && (c < 0x20 || c >= 0x80))
            out += '?';
        else if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else if (c == '\n' || c == '\r' || c == '\t')
            out += "&#" + std::to_string(c) + ";";
        else
            out += static_cast<char>(c);
    }
    return out + "\"";
}

// A link is broken when its part says so, or when its source is not loaded and cannot be.
bool SourceCanBeHad(const ZYNNXPart* owner, const std::string& source, bool& loaded)
{
    const std::string path = ZYNNXPathTools::Normalize(
        ZYNNXPathTools::Join(ZYNNXPathTools::Directory(owner->FullPath()), ZYNNXPathTools::FileName(source)));
    ZYNNXObjectManager& manager = ZYNNXObjectManager::GetInstance();
    loaded = manager.FindLoaded(path) != nullptr;
    char reason[ZYN_NXBUF_TEXT] = "";
    return loaded || (ZYNNXPathTools::IsRegularFile(path) &&
                      !manager.IsUnloadablePartC(ZYNNXPathTools::FileName(path).c_str(), reason));
}

std::string WaveQueryXml()
{
    std::string parts;
    std::string links;
    std::string relations;
    int partNumber = 0;
    int relationNumber = 0;
    for (ZYNNXPart* part : ZYNNXObjectManager::GetInstance().LoadedParts())
    {
        const std::string id = "P" + std::to_string(++partNumber);
        parts += "<Parts id=" + Quoted(id) + "><ObjectId tag=\"" + std::to_string(part->GetTag()) +
                 "\"/></Parts>\n";
        for (const ZYNNXWaveLinkData& link : part->Data().waveLinks)
        {
            bool loaded = false;
            const bool sourceThere = link.source.empty() || SourceCanBeHad(part, link.source, loaded);
            if (link.broken || !sourceThere)
            {
                std::string reason = link.statusReason.empty() ? "source not found" : link.statusReason;
                links += "<BrokenLinks owningPart=" + Quoted(id) + " icon=" + Quoted(link.icon) +
                         " name=" + Quoted(link.name) + " statusReason=" + Quoted(reason);
                if (!link.source.empty())
                    links += " sourcePartName=" +
                             Quoted(ZYNNXPathTools::BaseName(link.source) + (loaded ? "" : " (not loaded)"));
                links += "/>\n";
                continue;
            }
            const std::string relation = "R" + std::to_string(++relationNumber);
            links += "<GeometryLinks owningPart=" + Quoted(id) + " icon=" + Quoted(link.icon) +
                     " name=" + Quoted(link.name) + " parentRelations=" + Quoted(relation) + "/>\n";
            relations += "<ObjectObjectRelations id=" + Quoted(relation) +
                         " isOutOfDate=" + (link.outOfDate ? "\"true\"" : "\"false\"") + "/>\n";
        }
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BrowserModel>\n<DisplayedNodeCollection>\n" + parts +
           "</DisplayedNodeCollection>\n<TerminusCollection>\n" + links +
           "</TerminusCollection>\n<RelationsCollection>\n" + relations +
           "</RelationsCollection>\n</BrowserModel>\n";
}
} // namespace

int ZYNNXPartDependencies::GetWaveQueryXMLC(char* buf, int size)
{
    ZYNNXJournal journal("ZYNNXPartDependencies::GetWaveQueryXMLC");
    journal.Args(size);
    if (!buf || size <= 0)
        return journal.Result(-1);
    const std::string xml = WaveQueryXml();
    ZYNNXTextTools::CopyToBuffer(buf, size, xml);
    return journal.Result(xml.size() < static_cast<size_t>(size) ? 0 : -1);
}
