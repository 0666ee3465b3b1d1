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

namespace
{
std::unique_ptr<ZynTSLFile>& Instance()
{
    static std::unique_ptr<ZynTSLFile> file;
    return file;
}
} // namespace

ZynTSLFile* ZynTSLFile::GetInstance()
{
    if (!Instance())
        Instance().reset(new ZynTSLFile());
    return Instance().get();
}

ZynTSLFile::~ZynTSLFile() = default;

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
    Trace("GetHighestEntityId", "m_highestEntityId = " + std::to_string(m_highestEntityId));
    return m_highestEntityId;
}

void ZynTSLFile::SetHighestEntityId(int id)
{
    if (id > m_highestEntityId)
        m_highestEntityId = id;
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
    if (m_inLines.empty())
        m_inEncoding = 2;
    else if (m_inLines[0].find("8859") != std::string::npos)
    {
        m_inEncoding = 1;
        gRoxLumen.DebugMessage(
            "", "[DBGWARNING] Input TSL File appears to be ISO8859 encoded",
            "Some patched attributes may be UTF-8, thus resulting in a loss of information");
    }
    else if (m_inLines[0].find("utf") != std::string::npos || m_inLines[0].find("UTF") != std::string::npos)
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
    for (std::size_t n = 0; n < m_inLines.size(); ++n)
        gRoxLumen.DebugMessage(module, ZynStringTools::FillUp(std::to_string(n + 1), 6) + "|" + m_inLines[n]);
    gRoxLumen.DebugMessage(module, "Dumping all scanned " + std::to_string(m_entityStartLine.size()) +
                                       " entities for tsl file");
    if (m_entityStartLine.size() != m_entities.size() || m_entityEndLine.size() != m_entityStartLine.size())
    {
        gRoxLumen.SevereWarning("Internal error in tsl file patcher (Dump())");
        m_error = 1;
    }
    auto end = m_entityEndLine.begin();
    for (auto start = m_entityStartLine.begin(); start != m_entityStartLine.end(); ++start)
    {
        if (end == m_entityEndLine.end())
            break;
        if (start->first != end->first)
        {
            gRoxLumen.SevereWarning("Internal error in tsl file patcher (entity diff)");
            m_error = 1;
        }
        if (start->first)
        {
            gRoxLumen.DebugMessage(module, "Entity start/end line = " + std::to_string(start->second) + "/" +
                                               std::to_string(end->second));
            start->first->Dump();
            gRoxLumen.DebugMessage(module, " ");
        }
        else
        {
            gRoxLumen.SevereWarning("Empty entity in ZynTSLFile entity list, currline = " +
                                    std::to_string(start->second));
            m_error = 1;
        }
        ++end;
    }
}

void ZynTSLFile::CloseInFile()
{
    m_inStream.reset();
}

ZynTSLEntity* ZynTSLFile::GetEntityAtLine(int line, int first) const
{
    const auto& lines = first ? m_startLineEntity : m_endLineEntity;
    auto it = lines.find(line);
    return it != lines.end() ? it->second : nullptr;
}
