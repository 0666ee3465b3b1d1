#pragma once
#include <iosfwd>
#include <string>
#include <string_view>

class AsmLink;
class AsmNode;
class ZynTSLEntity;

// What the TSL export asks of the subsystems above it: master data, DS/DZ feature assignments, the JT clone
// manager, the multi-model links and the measured tasks. Each of them overrides what it serves in one object
// registered at start-up; what nobody serves does nothing, answers "none" and says so once in the log
// (DEBUG).
class ZynTSLExportServices
{
public:
    virtual ~ZynTSLExportServices() = default;

    // Copies the master data of one entity into another without overwriting.
    virtual void SynchEntities(ZynTSLEntity* from, ZynTSLEntity* to);
    // The default relation entity of a link (owned by the caller); null when none is made.
    virtual ZynTSLEntity* CreateDefaultRelEntity(AsmLink* link);
    // Writes the DS/DZ entities and note of the node, linked to its version entity.
    virtual void WriteNodeDSDZ(AsmNode* node, std::ostream& out);
    // Undoes the JT clone work-around's name changes on an entity about to be written.
    virtual void RevertJtCloneChanges(AsmNode* node, ZynTSLEntity* entity);
    // True when RevertJtCloneChanges would leave an entity as it is, so that a writer may write the node's
    // own entity instead of a copy and skip the call; asking stands for the call. Services that do not say
    // so answer false.
    virtual bool RevertLeavesEntity(AsmNode* node, const ZynTSLEntity& entity);
    // Connectors between two references: subtypes 4, 32 and 100, unless the link tools say otherwise.
    virtual bool IsRefToRefSubType(int subType);
    // A measured task by name; 0 when task measuring is off.
    virtual int StartTask(const std::string& name);
    virtual void FinishTask(int task);

    // null takes a registration back.
    static void Register(ZynTSLExportServices* services);
    // Asked twice for every node written: no call once an object serves.
    static ZynTSLExportServices& Get() { return sServing ? *sServing : None(); }
    // Forgets the registration and the "none" reports; used only by tests.
    static void ResetForTests();

protected:
    static void ReportNone(std::string_view operation);

private:
    // The object that serves: the registered one, else the one that serves nothing, once asked.
    static inline ZynTSLExportServices* sServing = nullptr;
    static ZynTSLExportServices& None();
};
