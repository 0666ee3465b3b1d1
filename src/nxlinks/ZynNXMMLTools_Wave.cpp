#include "ZYNNXPart.h"
#include "ZYNNXPartDependencies.h"
#include "ZynComparatorBag.h"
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
#include "ZynXMLQuery.h"
#include "ZynXMLReaderGeneric.h"
#include <algorithm>
#include <new>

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
const char* const kPartPath = "/BrowserModel/DisplayedNodeCollection/Parts/ObjectId";
const char* const kGeoLinkPath = "/BrowserModel/TerminusCollection/GeometryLinks";
const char* const kBrokenLinkPath = "/BrowserModel/TerminusCollection/BrokenLinks";
const char* const kRelationPath = "/BrowserModel/RelationsCollection/ObjectObjectRelations";

// The elements of the path, each element compared without regard to case.
std::vector<ZynXMLEntity*> ElementsAt(ZynXMLFileGeneric* store, const char* path)
{
    ZynXMLPathComparator comparator(path, 2, false);
    ZynComparatorBag bag(&comparator);
    return ZynXMLQuery(store).GetEntities(&bag);
}

void Index(std::map<std::string, std::vector<ZynXMLEntity*>>& map, const std::vector<ZynXMLEntity*>& entities,
           const char* key)
{
    for (ZynXMLEntity* entity : entities)
        map[entity->GetAttrVal(key, 0)].push_back(entity);
}

const std::vector<ZynXMLEntity*>& Under(const std::map<std::string, std::vector<ZynXMLEntity*>>& map,
                                        const std::string& key)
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
    {
        ZynTmpFile file("WaveQuery.xml", ZynSystemTools::TestSwitchIsSetTo("KeepWaveQueryXml"));
        file.AppendLine(smWaveQueryXml);
        smpWaveQueryReader->ParseFile(file.GetPath());
    }
    smpWaveQueryReader->GetXMLFile()->DumpEntities();
    BuildWaveMaps();
}

void ZynNXMMLTools::BuildWaveMaps()
{
    gRoxLumen.ForcedInfo(
        "Start    setting up the wave information mappings. This may take a while for large assemblies.");
    ZynTime start;
    ZynSystemTools::Time(start);
    ZynXMLFileGeneric* store = smpWaveQueryReader->GetXMLFile();
    smGeoLinksByPart.clear();
    smBrokenLinksByPart.clear();
    smRelationsById.clear();
    smPartsByTag.clear();
    Index(smGeoLinksByPart, ElementsAt(store, kGeoLinkPath), "owningPart");
    Index(smBrokenLinksByPart, ElementsAt(store, kBrokenLinkPath), "owningPart");
    Index(smRelationsById, ElementsAt(store, kRelationPath), "id");
    for (ZynXMLEntity* entity : ElementsAt(store, kPartPath))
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
