#include "ZynTSLFile.h"
#include "ZynEffObidMgr.h"
#include "ZynMDAccess.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLEntityGrid.h"
#include "ZynTSLIdAccess.h"
#include "ZynTSLTypeUtils.h"
#include <algorithm>
#include <functional>
#include <limits>

namespace
{
std::unique_ptr<ZynTSLFile>& Instance()
{
    static std::unique_ptr<ZynTSLFile> file;
    return file;
}

// Adds the start of the line after each line feed of bytes between begin and end, and notes the number of
// each line that holds a '<', once.
void AddLineStartsTo(std::vector<std::size_t>& starts, std::vector<std::size_t>& openingLines,
                     const char* bytes, std::size_t begin, std::size_t end)
{
    const std::string_view text(bytes, end);
    std::size_t pos = begin;
    while (pos < end)
    {
        const std::size_t feed = std::min(text.find('\n', pos), end);
        // The bytes up to the feed lie on the last line begun.
        const std::size_t line = starts.size() - 1;
        if (text.substr(pos, feed - pos).find('<') != std::string_view::npos &&
            (openingLines.empty() || openingLines.back() != line))
            openingLines.push_back(line);
        if (feed == end)
            break;
        starts.push_back(feed + 1);
        pos = feed + 1;
    }
}
} // namespace

ZynTSLFile* ZynTSLFile::MakeInstance()
{
    if (!Instance())
        Instance().reset(new ZynTSLFile());
    sInstance = Instance().get();
    return sInstance;
}

ZynTSLFile::~ZynTSLFile()
{
    if (sInstance == this)
        sInstance = nullptr;
}

void ZynTSLFile::ResetForTests()
{
    if (Instance())
    {
        for (ZynTSLEntity* entity : Instance()->m_entities)
            delete entity;
        Instance().reset();
    }
}

void ZynTSLFile::ResetModelForTests()
{
    ResetForTests();
    ZynTSLEntityGrid::ResetForTests();
    ZynTSLEntity::ResetForTests();
    ZynTSLEntity::ResetMappingForTests();
    ZynTSLIdAccess::ResetForTests();
    ZynEffObidMgr::ResetForTests();
    ZynMDAccess::ResetForTests();
}

void ZynTSLFile::Trace(const std::string& module, const std::string& text, int minLevel) const
{
    if (m_debug >= minLevel)
        gRoxLumen.DebugMessage("ZynTSLFile::" + module, text);
}

int ZynTSLFile::GetHighestEntityId() const
{
    // Asked for every id the export hands out: the trace text is made only when traced.
    if (m_debug >= 1)
        Trace("GetHighestEntityId", "m_highestEntityId = " + std::to_string(m_highestEntityId));
    return m_highestEntityId;
}

void ZynTSLFile::SetHighestEntityId(int id)
{
    if (id > m_highestEntityId)
        m_highestEntityId = id;
    if (m_debug >= 1)
        Trace("SetHighestEntityId", "m_highestEntityId = " + std::to_string(m_highestEntityId));
}

int ZynTSLFile::IsScanned()
{
    if (m_scanned && m_error)
        gRoxLumen.SevereWarning("The input tsl file has been read, but an error occurred");
    return (m_scanned && !m_error) ? 1 : 0;
}

std::vector<ZynTSLEntity*>
ZynTSLFile::GetEntitiesByType(const std::map<std::string, std::string>& types) const
{
    std::map<std::string, int> wanted;
    for (const auto& [type, unused] : types)
        wanted[ZynTSLTypeUtils::Tslify(type)] = 1;
    std::vector<ZynTSLEntity*> result;
    for (ZynTSLEntity* entity : m_entities)
        if (wanted.count(entity->GetType()))
            result.push_back(entity);
    return result;
}

void ZynTSLFile::MapFrom121Style()
{
    gRoxLumen.DebugMessage("ZynTSLFile::MapFrom121Style", "Start");
    if (m_debug)
        Dump();
    const std::vector<ZynTSLEntity*> entities = m_entities;
    for (ZynTSLEntity* entity : entities)
        if (entity && !entity->IsRelEntity())
            entity->MapFrom121Style(entities);
    for (ZynTSLEntity* entity : entities)
        if (entity && entity->IsRelEntity())
            entity->MapFrom121Style(entities);
    gRoxLumen.DebugMessage("ZynTSLFile::MapFrom121Style", "End");
    if (m_debug)
        Dump();
}

int ZynTSLFile::CheckInEncoding()
{
    const std::string_view first = NumInLines() ? InLine(0) : std::string_view();
    if (NumInLines() == 0)
        m_inEncoding = 2;
    else if (first.find("8859") != std::string_view::npos)
    {
        m_inEncoding = 1;
        gRoxLumen.DebugMessage(
            "", "[DBGWARNING] Input TSL File appears to be ISO8859 encoded",
            "Some patched attributes may be UTF-8, thus resulting in a loss of information");
    }
    else if (first.find("utf") != std::string_view::npos || first.find("UTF") != std::string_view::npos)
    {
        m_inEncoding = 2;
        gRoxLumen.DebugMessage("", "Input TSL File appears to be UTF-8 encoded");
    }
    else
    {
        m_inEncoding = 2;
        gRoxLumen.DebugMessage(
            "", "[DBGWARNING] Input TSL File appears not to be ISO8859/UTF-8 encoded",
            "Some patched attributes may be UTF-8, thus resulting in a loss of information");
    }
    return m_inEncoding;
}

void ZynTSLFile::Dump()
{
    const std::string module = "ZynTSLFile::Dump";
    gRoxLumen.DebugMessage(module, "Dumping all lines of the input tsl file");
    for (std::size_t n = 0; n < NumInLines(); ++n)
        gRoxLumen.DebugMessage(module, ZynStringTools::FillUp(std::to_string(n + 1), 6) + "|" +
                                           std::string(InLine(n)));
    gRoxLumen.DebugMessage(module, "Dumping all scanned " + std::to_string(m_entityLines.size()) +
                                       " entities for tsl file");
    if (m_entityLines.size() != m_entities.size())
    {
        gRoxLumen.SevereWarning("Internal error in tsl file patcher (Dump())");
        m_error = 1;
    }
    // Listed in the order of the entities' addresses, as they always were.
    std::vector<const EntityLines*> byAddress;
    byAddress.reserve(m_entityLines.size());
    for (const EntityLines& lines : m_entityLines)
        byAddress.push_back(&lines);
    std::sort(byAddress.begin(), byAddress.end(),
              [](const EntityLines* a, const EntityLines* b)
              { return std::less<const ZynTSLEntity*>()(a->entity, b->entity); });
    for (const EntityLines* lines : byAddress)
    {
        if (lines->entity)
        {
            gRoxLumen.DebugMessage(module, "Entity start/end line = " + std::to_string(lines->start) + "/" +
                                               std::to_string(lines->end));
            lines->entity->Dump();
            gRoxLumen.DebugMessage(module, " ");
        }
        else
        {
            gRoxLumen.SevereWarning("Empty entity in ZynTSLFile entity list, currline = " +
                                    std::to_string(lines->start));
            m_error = 1;
        }
    }
}

void ZynTSLFile::CloseInFile()
{
    m_inStream.reset();
}

ZynTSLEntity* ZynTSLFile::GetEntityAtLine(int line, int first) const
{
    const auto at = std::lower_bound(m_entityLines.begin(), m_entityLines.end(), line,
                                     [first](const EntityLines& lines, int wanted)
                                     { return (first ? lines.start : lines.end) < wanted; });
    return at != m_entityLines.end() && (first ? at->start : at->end) == line ? at->entity : nullptr;
}

void ZynTSLFile::SplitInLines(std::string text)
{
    const std::size_t base = m_inText.size();
    if (m_inText.empty())
        m_inText = std::move(text);
    else
        m_inText.append(text);
    if (NumLineStarts() == 0)
        m_lineStarts.push_back(base);
    const char* const bytes = m_inText.data();
    const std::size_t size = m_inText.size();
    // One start per line feed, and one where the last line has none: the starts get their room at once.
    const std::size_t feeds = CountOf(std::string_view(m_inText).substr(base), '\n');
    m_lineStarts.reserve(NumLineStarts() + feeds + 1);
    AddLineStartsOf(base, size);
    NoteBannersAndReturns(base, size);
    // Every kept line ends with a line feed, so the next line starts one past it.
    if (size > base && bytes[size - 1] != '\n')
    {
        m_inText.push_back('\n');
        m_lineStarts.push_back(m_inText.size());
    }
}

void ZynTSLFile::AddLineStartsOf(std::size_t begin, std::size_t end)
{
    AddLineStartsTo(m_lineStarts, m_openingLines, m_inText.data(), begin, end);
}

void ZynTSLFile::NoteBannersAndReturns(std::size_t begin, std::size_t end)
{
    // A banner that starts before end is read on past it: no banner spans lines.
    const std::string_view text(m_inText);
    const std::string_view window = text.substr(begin, end - begin + kAuthorshipMark.size() - 1);
    for (std::size_t pos = window.find(kAuthorshipMark); pos != std::string_view::npos && begin + pos < end;
         pos = window.find(kAuthorshipMark, pos + 1))
        m_bannerStarts.push_back(begin + pos);
    m_inTextHasReturn =
        m_inTextHasReturn || text.substr(begin, end - begin).find('\r') != std::string_view::npos;
}

std::size_t ZynTSLFile::CountOf(std::string_view text, char wanted)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), wanted));
}

std::string_view ZynTSLFile::ChangedOrInLine(std::size_t index) const
{
    auto changed = m_changedLines.find(index);
    if (changed != m_changedLines.end())
        return changed->second;
    const std::size_t start = LineStart(index);
    return std::string_view(m_inText).substr(start, LineStart(index + 1) - start - 1);
}

void ZynTSLFile::DropEntityLineTexts()
{
    if (m_debug || m_entityLines.empty())
        return;
    // The banners of the text were noted as it was split into lines; a line changed after the read is
    // searched itself.
    std::vector<std::size_t> bannerLines;
    for (const std::size_t pos : m_bannerStarts)
        bannerLines.push_back(LineAt(pos));
    // The lines are asked in order: the next banner line is the one to look for.
    auto nextBanner = bannerLines.begin();
    const bool changed = !m_changedLines.empty();
    const auto holdsBanner = [&](std::size_t index)
    {
        while (nextBanner != bannerLines.end() && *nextBanner < index)
            ++nextBanner;
        if (changed && m_changedLines.count(index))
            return InLine(index).find(kAuthorshipMark) != std::string_view::npos;
        return nextBanner != bannerLines.end() && *nextBanner == index;
    };
    // Whether the line ends with a carriage return; a line unchanged since the read is asked where it lies.
    const auto endsWithReturn = [&](std::size_t index)
    {
        if (changed)
            return InLine(index).ends_with('\r');
        const std::size_t end = LineStart(index + 1) - 1;
        return m_inTextHasReturn && end > LineStart(index) && m_inText[end - 1] == '\r';
    };
    // A line inside an entity keeps at most two characters.
    std::string kept;
    kept.reserve(2 * NumInLines());
    std::vector<std::size_t> starts;
    starts.reserve(NumLineStarts());
    starts.push_back(0);
    // Only the lines kept whole may hold a '<'.
    std::vector<std::size_t> openingLines;
    // The entities' lines, sorted by their first lines; a line lies inside one while it is not past the
    // furthest last line of the entities begun so far.
    std::size_t next = 0;
    int insideUntil = 0;
    // Keeps the line ends of the lines first to last (not included), cut straight from the line starts.
    const auto keepLineEnds = [&](const auto& lineStarts, std::size_t first, std::size_t last)
    {
        const std::size_t keptSize = kept.size();
        kept.resize(keptSize + 2 * (last - first));
        char* out = kept.data() + keptSize;
        const std::size_t startCount = starts.size();
        starts.resize(startCount + (last - first));
        std::size_t* start = starts.data() + startCount;
        const char* text = m_inText.data();
        for (std::size_t line = first; line < last; ++line)
        {
            const std::size_t end = lineStarts[line + 1] - 1;
            if (m_inTextHasReturn && end > lineStarts[line] && text[end - 1] == '\r')
                *out++ = '\r';
            *out++ = '\n';
            *start++ = static_cast<std::size_t>(out - kept.data());
        }
        kept.resize(static_cast<std::size_t>(out - kept.data()));
    };
    for (std::size_t index = 0; index < NumInLines(); ++index)
    {
        const int n = static_cast<int>(index) + 1;
        for (; next < m_entityLines.size() && m_entityLines[next].start <= n; ++next)
            insideUntil = std::max(insideUntil, m_entityLines[next].end);
        // Unchanged lines inside entities up to the next banner keep only their line ends: taken as a run.
        if (!changed && n <= insideUntil)
        {
            while (nextBanner != bannerLines.end() && *nextBanner < index)
                ++nextBanner;
            std::size_t last = std::min(static_cast<std::size_t>(insideUntil), NumInLines());
            if (nextBanner != bannerLines.end())
                last = std::min(last, *nextBanner);
            if (last > index)
            {
                keepLineEnds(m_lineStarts, index, last);
                index = last - 1;
                continue;
            }
        }
        if (n > insideUntil || holdsBanner(index))
        {
            const std::string_view line = InLine(index);
            if (line.find('<') != std::string_view::npos)
                openingLines.push_back(index);
            kept.append(line);
        }
        else if (endsWithReturn(index))
            kept.push_back('\r');
        kept.push_back('\n');
        starts.push_back(kept.size());
    }
    kept.shrink_to_fit();
    m_inText = std::move(kept);
    m_lineStarts = std::move(starts);
    m_bannerStarts.clear();
    m_inTextHasReturn = false;
    NoteBannersAndReturns(0, m_inText.size());
    m_openingLines = std::move(openingLines);
    // No entity is retained after the scan: the look-up by line keeps no room to grow.
    m_entityLines.shrink_to_fit();
}

std::size_t ZynTSLFile::LineAt(std::size_t pos) const
{
    return static_cast<std::size_t>(std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), pos) -
                                    m_lineStarts.begin()) -
           1;
}

void ZynTSLFile::SetInLine(std::size_t index, std::string text)
{
    m_changedLines[index] = std::move(text);
}
