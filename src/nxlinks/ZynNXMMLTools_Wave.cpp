#include "ZYNNXPart.h"
#include "ZYNNXPartDependencies.h"
#include "ZynFileTools.h"
#include "ZynNXMMLTools.h"
#include "ZynNXPDMTools.h"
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
#include <new>
#include <string_view>

std::string ZynNXMMLTools::smWaveQueryXml = "<undef>";
std::unique_ptr<ZynXMLReaderGeneric> ZynNXMMLTools::smpWaveQueryReader;
ZynNXMMLTools::EntityMap ZynNXMMLTools::smGeoLinksByPart;
ZynNXMMLTools::EntityMap ZynNXMMLTools::smBrokenLinksByPart;
ZynNXMMLTools::EntityMap ZynNXMMLTools::smRelationsById;
ZynNXMMLTools::EntityMap ZynNXMMLTools::smPartsByTag;

namespace
{
const char* const kGetStatus = "ZynNXMMLTools::GetWaveLinkStatus";
const char* const kUndefined = "<undef>";
constexpr unsigned kBufferStep = 258944;
constexpr unsigned kBufferLimit = 33554432;

// Whole names compared as the path comparator compares them, without regard to case.
bool SameNameIgnoringCase(std::string_view name, std::string_view wanted)
{
    return name.size() == wanted.size() &&
           std::equal(name.begin(), name.end(), wanted.begin(),
                      [](char a, char b)
                      {
                          return a == b || std::toupper(static_cast<unsigned char>(a)) ==
                                               std::toupper(static_cast<unsigned char>(b));
                      });
}

// The elements at one path from the root, each element compared without regard to case. The common case,
// names without the path delimiter, is settled by a walk up the fathers; any other goes to the path
// comparator.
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
        return SameNameIgnoringCase(name, mElements.back()) || name.find('/') != std::string::npos;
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
            if (!SameNameIgnoringCase(level->GetNameRef(), mElements[--depth]))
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

using EntityIndex = std::unordered_map<std::string, std::vector<ZynXMLEntity*>>;

void Index(EntityIndex& map, const std::vector<ZynXMLEntity*>& entities, const char* key)
{
    map.reserve(entities.size());
    for (ZynXMLEntity* entity : entities)
        map[entity->GetAttrVal(key, 0)].push_back(entity);
}

const std::vector<ZynXMLEntity*>& Under(const EntityIndex& map, const std::string& key)
{
    static const std::vector<ZynXMLEntity*> none;
    auto found = map.find(key);
    return found == map.end() ? none : found->second;
}

std::string LinkName(const ZynXMLEntity* link)
{
    return link->GetAttrVal("name", 0);
}

void TraceLink(const std::string& name, const std::string& text)
{
    gRoxLumen.DebugMessage(kGetStatus, ZynStringTools::FillUp(">" + name + "<", 30) + " " + text);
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
int EncodingOfFirstLine(const std::string& document)
{
    std::string first = document.substr(0, document.find('\n'));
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
    smWaveQueryXml = kUndefined;
    // The maps point into the reader's entities: they go first.
    smGeoLinksByPart.clear();
    smBrokenLinksByPart.clear();
    smRelationsById.clear();
    smPartsByTag.clear();
    smpWaveQueryReader.reset();
}

void ZynNXMMLTools::UseWaveQueryXmlForTests(const std::string& xml)
{
    ResetWaveLinkStatus();
    smWaveQueryXml = xml;
}

bool ZynNXMMLTools::FetchWaveQueryXml()
{
    if (smWaveQueryXml != kUndefined)
        return true;
    // Probing costs hundreds of allocations: its answer serves every later fetch of the process until an
    // allocation of that size fails.
    static unsigned size = 0;
    if (size == 0)
        size = ZynSystemTools::GetSizeOfLargestAvailableMemoryBlock(kBufferStep, kBufferLimit);
    std::unique_ptr<char[]> buffer(size ? new (std::nothrow) char[size] : nullptr);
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
        smWaveQueryXml.clear();
        return true;
    }
    buffer[size - 1] = '\0';
    smWaveQueryXml = buffer.get();
    return true;
}

void ZynNXMMLTools::ParseWaveQueryXml()
{
    smpWaveQueryReader = std::make_unique<ZynXMLReaderGeneric>();
    if (ZynSystemTools::TestSwitchIsSetTo("KeepWaveQueryXml"))
    {
        ZynTmpFile file("WaveQuery.xml", 1);
        file.AppendLine(smWaveQueryXml);
        smpWaveQueryReader->ParseFile(file.GetPath());
    }
    else
    {
        // The document is read where it lies: a round trip through the disk costs as much as the parse.
        smpWaveQueryReader->SetEncoding(EncodingOfFirstLine(smWaveQueryXml));
        smpWaveQueryReader->ParseString(smWaveQueryXml);
    }
    BuildWaveMaps();
}

void ZynNXMMLTools::BuildWaveMaps()
{
    gRoxLumen.ForcedInfo(
        "Start    setting up the wave information mappings. This may take a while for large assemblies.");
    ZynTime start;
    ZynSystemTools::Time(start);
    smGeoLinksByPart.clear();
    smBrokenLinksByPart.clear();
    smRelationsById.clear();
    smPartsByTag.clear();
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
    std::vector<ZynXMLEntity*> found[KINDS];
    for (ZynXMLEntity* entity : smpWaveQueryReader->GetXMLFile()->GetAllEntities())
        for (int kind = PART; kind < KINDS; ++kind)
            if (paths[kind].MayAccept(entity) && paths[kind].Accepts(entity))
                found[kind].push_back(entity);
    Index(smGeoLinksByPart, found[GEO_LINK], "owningPart");
    Index(smBrokenLinksByPart, found[BROKEN_LINK], "owningPart");
    Index(smRelationsById, found[RELATION], "id");
    smPartsByTag.reserve(found[PART].size());
    for (ZynXMLEntity* entity : found[PART])
        smPartsByTag[entity->GetAttrValOrEmpty("tag")].push_back(entity);
    ZynSystemTools::DumpTimeDiff(start, "Finished setting up the wave information mappings.");
}

ZynXMLEntity* ZynNXMMLTools::FindPartByTag(const std::string& tag)
{
    const std::vector<ZynXMLEntity*>& found = Under(smPartsByTag, tag);
    if (found.size() == 1)
        return found.front();
    if (found.size() > 1)
        gRoxLumen.Message("Query does not give a unique result (#results = " + std::to_string(found.size()) +
                          ")");
    gRoxLumen.Message(std::string(kGetStatus) + " - Cannot find part with tag >" + tag +
                      "< in 'wave query xml'");
    return nullptr;
}

int ZynNXMMLTools::GetWaveLinkStatus(ZYNNXPart* part, const std::string& filter)
{
    if (!part)
        return WAVE_UNDEFINED;
    const std::string tag = std::to_string(part->GetTag());
    if (!FetchWaveQueryXml())
        return WAVE_UNDEFINED;
    if (smWaveQueryXml.empty())
    {
        gRoxLumen.Message(std::string(kGetStatus) + " - Cannot get 'wave query xml'");
        return WAVE_UNDEFINED;
    }
    if (!smpWaveQueryReader)
        ParseWaveQueryXml();
    if (ZynSystemTools::TestSwitchIsSetTo("DumpXMLFileGeneric"))
        smpWaveQueryReader->GetXMLFile()->WriteEntities(
            ZynSystemTools::GetUniquePath(gRoxLumen.GetWorkingDir(0) + ZynSystemTools::PathDelimStr() +
                                          "ZynXMLFileGeneric.xml"),
            0);
    const ZynXMLEntity* objectId = FindPartByTag(tag);
    if (!objectId)
        return WAVE_UNDEFINED;
    const std::string partId = objectId->GetFather() ? objectId->GetFather()->GetAttrVal("id", 0) : "";

    WaveVerdict verdict;
    for (const ZynXMLEntity* link : Under(smGeoLinksByPart, partId))
    {
        if (!filter.empty() && !ZynStringTools::Matches(link->GetAttrVal("icon", 0), filter, 4))
            continue;
        ++verdict.count;
        const std::string name = LinkName(link);
        for (const std::string& relationId :
             ZynStringTools::Tokenize(link->GetAttrValOrEmpty("parentRelations"), " ", 1))
        {
            const std::vector<ZynXMLEntity*>& relations = Under(smRelationsById, relationId);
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
                const std::string outOfDate = relations.front()->GetAttrValOrEmpty("isOutOfDate");
                TraceLink(name, "isOutOfDate = " + outOfDate);
                if (ZynStringTools::Matches(outOfDate, "true", 2) && verdict.status <= WAVE_OUT_OF_DATE)
                    verdict.AtLeast(WAVE_OUT_OF_DATE, name);
            }
        }
    }
    for (const ZynXMLEntity* link : Under(smBrokenLinksByPart, partId))
    {
        if (!filter.empty() && !ZynStringTools::Matches(ZynStringTools::ToUpper(link->GetAttrVal("icon", 0)),
                                                        ZynStringTools::ToUpper(filter), 6))
            continue;
        ++verdict.count;
        std::string info = link->HasAttr("statusReason") ? "(" + link->GetAttrValOrEmpty("statusReason") + ")"
                                                         : "(unknown status)";
        int status = WAVE_BROKEN_UNKNOWN_SRC;
        if (link->HasAttr("sourcePartName"))
        {
            const std::string source = link->GetAttrValOrEmpty("sourcePartName");
            const bool exists = SourceFileExists(source);
            status = exists ? WAVE_BROKEN_EXISTING_SRC : WAVE_BROKEN_MISSING_SRC;
            info +=
                " (source = [" + source + "]" + (exists ? " , FILE EXISTS !" : " , file exists not") + ")";
        }
        else
            info += " (unknown source)";
        TraceLink(LinkName(link), info);
        verdict.AtLeast(status, LinkName(link) + " " + info);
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
