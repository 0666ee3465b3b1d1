#include "ZYNNXPart.h"
#include "ZYNNXPartDependencies.h"
#include "ZynFileTools.h"
#include "ZynNXMMLTools.h"
#include "ZynNXPDMTools.h"
#include "ZynNXWaveQueryReader.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTime.h"
#include "ZynTmpFile.h"
#include "ZynXMLEntity.h"
#include "ZynXMLPathComparator.h"
#include "ZynXMLReaderGeneric.h"
#include <algorithm>
#include <cctype>
#include <string_view>
#include <sys/mman.h>

bool ZynNXMMLTools::smWaveQueryFetched = false;
ZynNXMMLTools::MappedBlock ZynNXMMLTools::smpWaveQueryBuffer;
std::string_view ZynNXMMLTools::smWaveQueryXml;
std::unique_ptr<ZynNXWaveQuery> ZynNXMMLTools::smpWaveQuery;
std::unique_ptr<ZynXMLReaderGeneric> ZynNXMMLTools::smpWaveQueryReader;

namespace
{
const char* const kGetStatus = "ZynNXMMLTools::GetWaveLinkStatus";
constexpr unsigned kBufferStep = 258944;
constexpr unsigned kBufferLimit = 33554432;
// The first size the probe for the largest block tries, and its answer whenever a block of it can be had.
constexpr unsigned kBufferSize = (kBufferLimit + kBufferStep - 1) / kBufferStep * kBufferStep;

// The elements of the generic reader's tree at one path from the root, each element compared without regard
// to case. The common case, names without the path delimiter, is settled by a walk up the fathers; any
// other goes to the path comparator.
class WaveElementPath
{
public:
    explicit WaveElementPath(std::vector<std::string_view> elements)
        : mElements(std::move(elements)), mComparator(Text(mElements), FULL_MATCH_NON_CASE_SENSITIVE, false)
    {
    }
    // Whether the entity may lie at the path at all, by its own name only.
    bool MayAccept(const ZynXMLEntity* entity) const
    {
        const std::string& name = entity->GetNameRef();
        return ZynNXWaveQueryReader::SameName(name, mElements.back()) || name.find('/') != std::string::npos;
    }
    bool Accepts(ZynXMLEntity* entity)
    {
        size_t depth = 0;
        for (const ZynXMLEntity* level = entity; level; level = level->GetFather(), ++depth)
            if (level->GetNameRef().find('/') != std::string::npos)
                return mComparator.IsFullMatch(entity);
        if (depth != mElements.size())
            return false;
        for (const ZynXMLEntity* level = entity; level; level = level->GetFather())
            if (!ZynNXWaveQueryReader::SameName(level->GetNameRef(), mElements[--depth]))
                return false;
        return true;
    }

private:
    static std::string Text(const std::vector<std::string_view>& elements)
    {
        std::string text;
        for (std::string_view element : elements)
            text.append("/").append(element);
        return text;
    }

    std::vector<std::string_view> mElements;
    ZynXMLPathComparator mComparator;
};

// The attributes of a generic reader's element into a record.
template <size_t N>
void Take(ZynNXWaveQuery& query, const ZynXMLEntity* entity, ZynNXWaveQuery::Element<N>& element,
          const char* const (&names)[N])
{
    for (size_t slot = 0; slot < N; ++slot)
        if (entity->HasAttr(names[slot]))
            query.Set(element, slot, entity->GetAttrValOrEmpty(names[slot]));
}

// The DEBUG line of one link; its text is made only when the line is shown.
template <class MakeText> void TraceLink(const std::string& name, MakeText&& makeText)
{
    gRoxLumen.LazyDebugMessage(kGetStatus, [&]
                               { return ZynStringTools::FillUp(">" + name + "<", 30) + " " + makeText(); });
}

// The worst state found so far over the links of one part, and the link that shows it.
struct WaveVerdict
{
    int status = 0;
    int count = 0;
    std::string example;

    void AtLeast(int value, const std::string& link)
    {
        status = std::max(status, value);
        example = link;
    }
};

// The encoding a reader gives a document file from its first line, with the same notes in the log.
int EncodingOfFirstLine(std::string_view document)
{
    std::string first(document.substr(0, document.find('\n')));
    if (!first.empty() && first.back() == '\r')
        first.pop_back();
    if (ZynStringTools::Contains(first, "8859"))
    {
        gRoxLumen.DebugMessage("", "Input XML file appears to be ISO8859 encoded");
        return ZynXMLReader::ENCODING_ISO8859;
    }
    if (ZynStringTools::Matches(first, "utf", PARTIAL_MATCH_NON_CASE_SENSITIVE))
    {
        gRoxLumen.DebugMessage("", "Input XML file appears to be UTF-8 encoded");
        return ZynXMLReader::ENCODING_UTF8;
    }
    gRoxLumen.Message("Input XML file appears not to be ISO8859 / UTF-8 encoded, default to ISO8859", "",
                      ZynRoxLumen::MSG_WARNING);
    return ZynXMLReader::ENCODING_ISO8859;
}

// The source of a broken link counts as present when its part or JT file is in the working directory.
bool SourceFileExists(const std::string& sourcePartName)
{
    const std::string base = ZynStringTools::ReplaceSubString(sourcePartName, " (not loaded)", "");
    for (const std::string& name :
         {base + ".jt", base + ".prt", ZynNXPDMTools::GetJtNameOfJtPrt(base + ".prt")})
        if (ZynFileTools::ExistsInDirectory(name, ""))
            return true;
    return false;
}
} // namespace

std::string ZynNXMMLTools::GetWaveLinkStatusAsString(int status)
{
    switch (status)
    {
    case WAVE_UNDEFINED:
        return "UNDEFINED";
    case WAVE_UP_TO_DATE:
        return "UP-TO-DATE";
    case WAVE_OUT_OF_DATE:
        return "OUT-OF-DATE";
    case WAVE_BROKEN_UNKNOWN_SRC:
        return "BROKEN (UNKNOWN SRC FILE)";
    case WAVE_BROKEN_MISSING_SRC:
        return "BROKEN (MISSING SRC FILE)";
    case WAVE_BROKEN_EXISTING_SRC:
        return "BROKEN (EXISTING SRC FILE)";
    default:
        return "<unknown>";
    }
}

void ZynNXMMLTools::ResetWaveLinkStatus()
{
    gRoxLumen.DebugMessage("ZynNXMMLTools::ResetWaveLinkStatus", "Resetting the wave link status cache");
    smWaveQueryFetched = false;
    smWaveQueryXml = {};
    // The buffer stays for the next fetch: the pages a document was written to are in memory already, and
    // touching fresh small pages costs more than the writing.
    smpWaveQuery.reset();
    smpWaveQueryReader.reset();
}

void ZynNXMMLTools::ReleaseWaveQuery()
{
    smWaveQueryFetched = false;
    smWaveQueryXml = {};
    smpWaveQuery.reset();
    smpWaveQueryReader.reset();
    smpWaveQueryBuffer.reset();
}

void ZynNXMMLTools::UseWaveQueryXmlForTests(const std::string& xml)
{
    ResetWaveLinkStatus();
    smpWaveQueryBuffer = MapBlock(xml.size() + 1);
    std::copy(xml.begin(), xml.end(), smpWaveQueryBuffer.get());
    smWaveQueryXml = std::string_view(smpWaveQueryBuffer.get(), xml.size());
    smWaveQueryFetched = true;
}

void ZynNXMMLTools::MappedBlockRelease::operator()(char* block) const
{
    if (block)
        munmap(block, size);
}

ZynNXMMLTools::MappedBlock ZynNXMMLTools::MapBlock(size_t size)
{
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return MappedBlock(nullptr, MappedBlockRelease{size});
    // Advice only: small pages, so that the unwritten rest of a page the document ends in stays out of
    // memory.
    madvise(block, size, MADV_NOHUGEPAGE);
    return MappedBlock(static_cast<char*>(block), MappedBlockRelease{size});
}

bool ZynNXMMLTools::FetchWaveQueryXml()
{
    if (smWaveQueryFetched)
        return true;
    // The buffer is mapped on its own and kept for every fetch of the process: on the heap (kept on huge
    // pages) every touched stretch of a block that is mostly never written stays in memory, and so does
    // the heap's top a trial block moves. The probe is asked only when a block of its first size cannot be
    // had; its answer serves until a block of that size cannot be had.
    static unsigned size = 0;
    MappedBlock& buffer = smpWaveQueryBuffer;
    if (buffer && buffer.get_deleter().size != size)
        buffer.reset();
    if (size == 0)
    {
        buffer = MapBlock(kBufferSize);
        size = buffer ? kBufferSize
                      : ZynSystemTools::GetSizeOfLargestAvailableMemoryBlock(kBufferStep, kBufferLimit);
    }
    if (!buffer && size)
        buffer = MapBlock(size);
    if (!buffer)
    {
        const unsigned failed = size;
        size = 0;
        gRoxLumen.SevereWarning(ZynRoxLumen::InternalErrorText(
            kGetStatus, __LINE__, __FILE__, "Cannot alloc xml string of length " + std::to_string(failed)));
        return false;
    }
    buffer[0] = '\0';
    if (ZYNNXPartDependencies::GetWaveQueryXMLC(buffer.get(), static_cast<int>(size)) != 0 &&
        buffer[0] != '\0')
    {
        // A cut document would hide the links of the parts behind the cut.
        gRoxLumen.SevereWarning(std::string(kGetStatus) + " - The 'wave query xml' does not fit into " +
                                std::to_string(size) + " bytes");
        smWaveQueryFetched = true;
        return true;
    }
    buffer[size - 1] = '\0';
    // The document stays where the fetch wrote it: a copy of a large one costs more than its parse. Only
    // the pages a fetch wrote become resident, so the block costs the largest document's size, not its own.
    smWaveQueryXml = std::string_view(buffer.get());
    smWaveQueryFetched = true;
    return true;
}

namespace
{
// The cached document through the given reader: in place, or from a kept file when asked for.
void Feed(ZynXMLReader& reader, std::string_view document)
{
    if (ZynSystemTools::TestSwitchIsSetTo("KeepWaveQueryXml"))
    {
        ZynTmpFile file("WaveQuery.xml", 1);
        file.AppendLine(std::string(document));
        reader.ParseFile(file.GetPath());
    }
    else
    {
        // The document is read where it lies: a round trip through the disk costs as much as the parse.
        reader.SetEncoding(EncodingOfFirstLine(document));
        reader.ParseString(document);
    }
}

bool GenericReaderAskedFor()
{
    return ZynSystemTools::TestSwitchIsSetTo("ZynXMLReaderGeneric") ||
           ZynSystemTools::TestSwitchIsSetTo("DumpXMLFileGeneric");
}
} // namespace

void ZynNXMMLTools::ParseWaveQueryXml()
{
    smpWaveQuery = std::make_unique<ZynNXWaveQuery>();
    // The records are read straight from the document unless the generic reader's tree is asked for.
    const bool generic = GenericReaderAskedFor();
    if (generic)
        ParseWaveQueryXmlGeneric();
    else
    {
        ZynNXWaveQueryReader reader(*smpWaveQuery);
        Feed(reader, smWaveQueryXml);
    }
    gRoxLumen.ForcedInfo(
        "Start    setting up the wave information mappings. This may take a while for large assemblies.");
    ZynTime start;
    ZynSystemTools::Time(start);
    if (generic)
        TakeWaveElementsOfGenericReader();
    smpWaveQuery->BuildIndex();
    ZynSystemTools::DumpTimeDiff(start, "Finished setting up the wave information mappings.");
}

void ZynNXMMLTools::ParseWaveQueryXmlGeneric()
{
    smpWaveQueryReader = std::make_unique<ZynXMLReaderGeneric>();
    Feed(*smpWaveQueryReader, smWaveQueryXml);
}

void ZynNXMMLTools::TakeWaveElementsOfGenericReader()
{
    // One walk over the document sorts the elements by kind, each kind in document order.
    enum Kind
    {
        PART,
        GEO_LINK,
        BROKEN_LINK,
        RELATION,
        KINDS
    };
    WaveElementPath paths[KINDS] = {
        WaveElementPath({"BrowserModel", "DisplayedNodeCollection", "Parts", "ObjectId"}),
        WaveElementPath({"BrowserModel", "TerminusCollection", "GeometryLinks"}),
        WaveElementPath({"BrowserModel", "TerminusCollection", "BrokenLinks"}),
        WaveElementPath({"BrowserModel", "RelationsCollection", "ObjectObjectRelations"})};
    ZynNXWaveQuery& query = *smpWaveQuery;
    for (ZynXMLEntity* entity : smpWaveQueryReader->GetXMLFile()->GetAllEntities())
        for (int kind = PART; kind < KINDS; ++kind)
        {
            if (!paths[kind].MayAccept(entity) || !paths[kind].Accepts(entity))
                continue;
            switch (kind)
            {
            case PART:
            {
                ZynNXWaveQuery::Part& part = query.parts.emplace_back();
                if (entity->HasAttr("tag"))
                    query.Set(part, ZynNXWaveQuery::PART_TAG, entity->GetAttrValOrEmpty("tag"));
                if (const ZynXMLEntity* father = entity->GetFather(); father->HasAttr("id"))
                    query.Set(part, ZynNXWaveQuery::PART_ID, father->GetAttrValOrEmpty("id"));
                break;
            }
            case GEO_LINK:
                Take(query, entity, query.geometryLinks.emplace_back(), ZynNXWaveQuery::kLinkAttributes);
                break;
            case BROKEN_LINK:
                Take(query, entity, query.brokenLinks.emplace_back(), ZynNXWaveQuery::kLinkAttributes);
                break;
            default:
                Take(query, entity, query.relations.emplace_back(), ZynNXWaveQuery::kRelationAttributes);
                break;
            }
        }
}

const ZynNXWaveQuery::Part* ZynNXMMLTools::FindPartByTag(int tag)
{
    const std::span<const uint32_t> found = smpWaveQuery->PartsWithTag(tag);
    if (found.size() == 1)
        return &smpWaveQuery->parts[found.front()];
    if (found.size() > 1)
        gRoxLumen.Message("Query does not give a unique result (#results = " + std::to_string(found.size()) +
                          ")");
    gRoxLumen.Message(std::string(kGetStatus) + " - Cannot find part with tag >" + std::to_string(tag) +
                      "< in 'wave query xml'");
    return nullptr;
}

int ZynNXMMLTools::GetWaveLinkStatus(ZYNNXPart* part, const std::string& filter)
{
    if (!part)
        return WAVE_UNDEFINED;
    if (!FetchWaveQueryXml())
        return WAVE_UNDEFINED;
    if (smWaveQueryXml.empty())
    {
        gRoxLumen.Message(std::string(kGetStatus) + " - Cannot get 'wave query xml'");
        return WAVE_UNDEFINED;
    }
    if (!smpWaveQuery)
        ParseWaveQueryXml();
    if (ZynSystemTools::TestSwitchIsSetTo("DumpXMLFileGeneric"))
    {
        if (!smpWaveQueryReader)
            ParseWaveQueryXmlGeneric();
        smpWaveQueryReader->GetXMLFile()->WriteEntities(gRoxLumen.InWorkingDir("ZynXMLFileGeneric.xml"), 0);
    }
    const ZynNXWaveQuery& query = *smpWaveQuery;
    const ZynNXWaveQuery::Part* objectId = FindPartByTag(part->GetTag());
    if (!objectId)
        return WAVE_UNDEFINED;
    const std::string partId =
        query.Value(*objectId, ZynNXWaveQuery::PART_ID, ZynNXWaveQuery::kPartAttributes, 0);
    auto linkValue = [&](const ZynNXWaveQuery::Link& link, ZynNXWaveQuery::LinkSlot slot)
    { return query.Value(link, slot, ZynNXWaveQuery::kLinkAttributes, 0); };

    WaveVerdict verdict;
    for (uint32_t index : query.GeometryLinksOf(partId))
    {
        const ZynNXWaveQuery::Link& link = query.geometryLinks[index];
        if (!filter.empty() &&
            !ZynStringTools::Matches(linkValue(link, ZynNXWaveQuery::LINK_ICON), filter, 4))
            continue;
        ++verdict.count;
        const std::string name = linkValue(link, ZynNXWaveQuery::LINK_NAME);
        for (const std::string& relationId : ZynStringTools::Tokenize(
                 std::string(query.OrEmpty(link, ZynNXWaveQuery::LINK_PARENT_RELATIONS)), " ", 1))
        {
            const std::span<const uint32_t> relations = query.RelationsWithId(relationId);
            if (relations.empty())
            {
                gRoxLumen.Message("Cannot find object relation entity >" + relationId + "< for the " +
                                  filter + " wave link >" + name + "<, assume a broken link");
                verdict.AtLeast(WAVE_BROKEN_UNKNOWN_SRC, name);
            }
            else if (relations.size() > 1)
            {
                gRoxLumen.SevereWarning(ZynRoxLumen::InternalErrorText(
                    kGetStatus, __LINE__, __FILE__,
                    "Found multiple ObjectObjectRelations entities with id >" + relationId + "< for the " +
                        filter + " wave link >" + name + "<, assume a broken link"));
                verdict.AtLeast(WAVE_BROKEN_UNKNOWN_SRC, name);
            }
            else
            {
                const std::string outOfDate(query.OrEmpty(query.relations[relations.front()],
                                                          ZynNXWaveQuery::RELATION_IS_OUT_OF_DATE));
                TraceLink(name, [&] { return "isOutOfDate = " + outOfDate; });
                if (ZynStringTools::Matches(outOfDate, "true", 2) && verdict.status <= WAVE_OUT_OF_DATE)
                    verdict.AtLeast(WAVE_OUT_OF_DATE, name);
            }
        }
    }
    for (uint32_t index : query.BrokenLinksOf(partId))
    {
        const ZynNXWaveQuery::Link& link = query.brokenLinks[index];
        if (!filter.empty() &&
            !ZynStringTools::Matches(ZynStringTools::ToUpper(linkValue(link, ZynNXWaveQuery::LINK_ICON)),
                                     ZynStringTools::ToUpper(filter), 6))
            continue;
        ++verdict.count;
        std::string info =
            link.Has(ZynNXWaveQuery::LINK_STATUS_REASON)
                ? "(" + std::string(query.OrEmpty(link, ZynNXWaveQuery::LINK_STATUS_REASON)) + ")"
                : "(unknown status)";
        int status = WAVE_BROKEN_UNKNOWN_SRC;
        if (link.Has(ZynNXWaveQuery::LINK_SOURCE_PART_NAME))
        {
            const std::string source(query.OrEmpty(link, ZynNXWaveQuery::LINK_SOURCE_PART_NAME));
            const bool exists = SourceFileExists(source);
            status = exists ? WAVE_BROKEN_EXISTING_SRC : WAVE_BROKEN_MISSING_SRC;
            info +=
                " (source = [" + source + "]" + (exists ? " , FILE EXISTS !" : " , file exists not") + ")";
        }
        else
            info += " (unknown source)";
        TraceLink(linkValue(link, ZynNXWaveQuery::LINK_NAME), [&] { return info; });
        verdict.AtLeast(status, linkValue(link, ZynNXWaveQuery::LINK_NAME) + " " + info);
    }
    if (verdict.count == 0)
        return verdict.status;
    const std::string fileName = ZynNXPDMTools::GetFileName(part);
    if (verdict.status != WAVE_UP_TO_DATE)
    {
        const std::string state = verdict.status == WAVE_OUT_OF_DATE ? "out-of-date" : "broken";
        const std::string with = filter.empty() ? "" : filter + " ";
        if (verdict.count == 1)
            gRoxLumen.Message("The one (and only) " + with + "wave link of >" + fileName + "< is " + state +
                                  " [" + verdict.example + "]",
                              "", ZynRoxLumen::MSG_MINOR_WARNING);
        else
            gRoxLumen.Message("At least one of the " +
                                  ZynStringTools::FillUp(std::to_string(verdict.count), 3, true) + " " +
                                  filter + " wave links of >" + fileName + "< is " + state + " (e.g. [" +
                                  verdict.example + "])",
                              "", ZynRoxLumen::MSG_MINOR_WARNING);
    }
    else if (verdict.count > 1)
        gRoxLumen.InfoMessage("All (" + std::to_string(verdict.count) + ") " + filter + " wave links of >" +
                              fileName + "< are up-to-date");
    else
        gRoxLumen.InfoMessage("The one (and only) " + (filter.empty() ? "" : filter + " ") +
                              "wave link of >" + fileName + "< is up-to-date");
    return verdict.status;
}
