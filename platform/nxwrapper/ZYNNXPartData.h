#pragma once
#include "ZYNNXAttributeTable.h"
#include "ZYNNXStoredPlacement.h"
#include "ZYNNXTeamcenterKeys.h"
#include "ZYNNXTransform.h"
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What a part file holds. Markers, tags, validity histories and session settings are never saved.

// Kinds of part files.
inline constexpr const char* ZYNNX_KIND_PRODUCT = "product";
inline constexpr const char* ZYNNX_KIND_PART = "part";
inline constexpr const char* ZYNNX_KIND_DRAWING = "drawing";
inline constexpr const char* ZYNNX_KIND_SIMULATION = "simulation";
inline constexpr const char* ZYNNX_KIND_JT_WRAPPER = "jtwrapper";

// One component (instance) of a part.
struct ZYNNXComponentData
{
    int id = 0;               // unique within the part file; constraints and records refer to it
    int loadFailureCause = 0; // fixture: the component is broken with this cause
    std::string name;         // NX component name
    std::string file;         // referenced file name as stored (a bare name)
    std::string savedDir;     // directory the reference was saved with
    std::string refset;
    ZYNNXStoredPlacement placement;
    bool suppressed = false;
    bool vekSuppressed = false;
    bool hidden = false;
    bool drafting = false;
    bool protectedFlag = false;
    std::string tcUid; // Teamcenter-based: no file, key attributes instead
    std::string stableId;
    ZYNNXTeamcenterKeys tcKeys;
    ZYNNXAttributeTable attributes;
};

struct ZYNNXConstraintData
{
    std::string name;
    std::vector<std::string> paths; // instance paths from the owner's root: component ids joined by '/'
    bool suppressed = false;
    int validity = 0;
    bool nonBlocking = false; // fixture: does not block placement changes
};

struct ZYNNXViewData
{
    std::string name;
    std::string file;
    bool outOfDate = false;
};

struct ZYNNXSheetData
{
    std::string name;
    std::vector<ZYNNXViewData> views;
};

struct ZYNNXDesignTableData
{
    std::string reference; // a path, or "$" + variable + "/" + file name
    std::string alias;
    bool active = true;
    bool adaptable = true;
};

struct ZYNNXWaveLinkData
{
    std::string name;
    std::string icon;
    std::string source;
    bool outOfDate = false;
    bool broken = false;
    std::string statusReason;
};

struct ZYNNXReferenceData
{
    int type = 8;
    std::string file;
};

// Fixture: a classification record the part declares.
struct ZYNNXInvalidationRecordData
{
    std::string cause;
    int component = 0; // 0: the part itself, else the component id
    int classId = 2;
    int flag = 0;
};

// Fixture: faults a test part file can ask for.
struct ZYNNXPartFixtureData
{
    bool openFailure = false;
    std::string openFailureReason;
    bool saveFailure = false;
    bool updateFailure = false;
    bool cloneOmit = false; // the assembly clone leaves this file out
    int abortCode = 0;
    std::string abortReason;
    std::vector<std::string> sysLogLines;
};

// What drawings, simulations, WAVE links, design tables, JT wrappers and classification records add to a
// part: most parts have none of it.
struct ZYNNXPartRecords
{
    std::string jtSource; // JT wrapper parts: the ".jt" file name
    std::vector<ZYNNXSheetData> sheets;
    std::vector<ZYNNXDesignTableData> designTables;
    std::vector<ZYNNXWaveLinkData> waveLinks;
    std::vector<ZYNNXReferenceData> references;
    std::vector<ZYNNXInvalidationRecordData> invalidations;
};

struct ZYNNXPartData
{
    std::string kind = ZYNNX_KIND_PART;
    bool fem = false;
    int jtKind = 8; // JT wrapper parts: 8 single JT, 16 JT assembly
    std::string uid;
    int vekType = 0;
    std::string version; // NX version of the last save
    ZYNNXAttributeTable attributes;
    std::vector<std::string> referenceSets;
    std::vector<ZYNNXComponentData> components;
    std::vector<ZYNNXConstraintData> constraints;
    // The records and the test faults lie behind pointers: parts without any hold only those. Copies of the
    // data share them until one of the copies changes its own.
    const ZYNNXPartRecords& Records() const { return Shared(records); }
    ZYNNXPartRecords& RecordsForWrite() { return Own(records); }
    const ZYNNXPartFixtureData& Fixture() const { return Shared(fixture); }
    ZYNNXPartFixtureData& FixtureForWrite() { return Own(fixture); }
    std::shared_ptr<ZYNNXPartRecords> records;
    std::shared_ptr<ZYNNXPartFixtureData> fixture;

private:
    template <class T> static const T& Shared(const std::shared_ptr<T>& held)
    {
        static const T none;
        return held ? *held : none;
    }
    template <class T> static T& Own(std::shared_ptr<T>& held)
    {
        if (!held)
            held = std::make_shared<T>();
        else if (held.use_count() > 1)
            held = std::make_shared<T>(*held);
        return *held;
    }
};

// Calls visit with each file name a part names besides its components: stored references, WAVE sources
// and drawing views.
template <class Visit> void ZYNNXVisitReferencedNames(ZYNNXPartData& data, Visit visit)
{
    if (!data.records)
        return;
    ZYNNXPartRecords& records = data.RecordsForWrite();
    for (ZYNNXReferenceData& ref : records.references)
        visit(ref.file);
    for (ZYNNXWaveLinkData& link : records.waveLinks)
        if (!link.source.empty())
            visit(link.source);
    for (ZYNNXSheetData& sheet : records.sheets)
        for (ZYNNXViewData& view : sheet.views)
            if (!view.file.empty())
                visit(view.file);
}
