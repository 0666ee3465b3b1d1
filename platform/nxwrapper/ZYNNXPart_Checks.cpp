/*
 * Writes a part's contents to the library log, keeps its list of validation findings and handles
 * its design-table references. ClassifyOrValidate rebuilds the findings in mExtras; the two
 * getters only read them, so it has to run first, then the size call, then the fetch into an array
 * of that size. The design-table methods work on the records in mData: some only report, while
 * InternalizeExpressions and RerouteExpressions rewrite references in memory and set mModified,
 * which leaves the writing to a later Save.
 */
#include "ZYNNXComponent.h"
#include "ZYNNXConstraint.h"
#include "ZYNNXControls.h"
#include "ZYNNXInvalidationData.h"
#include "ZYNNXLibLog.h"
#include "ZYNNXPart.h"
#include "ZYNNXPartClassificator.h"
#include "ZYNNXPathTools.h"
#include "ZYNNXTextTools.h"
#include "zyn_dt_info.h"
#include <cstdlib>

namespace
{
const char* const kNotClassified = "The part could not be classified automatically";
const char* const kParentUnloaded = "The parent part of this Occurrence is unloaded";
const char* const kRuleName = "ZYNNX_STANDIN_RULE";

std::string Flags(const ZYNNXComponentData& c)
{
    std::string flags;
    if (c.suppressed)
        flags += " suppressed";
    if (c.vekSuppressed)
        flags += " checker-suppressed";
    if (c.hidden)
        flags += " hidden";
    if (c.drafting)
        flags += " drafting";
    if (c.protectedFlag)
        flags += " protected";
    return flags;
}

// The file a design-table reference names, through the environment variable of a "$VAR/file" form.
std::string ResolveDesignTable(const std::string& reference)
{
    if (reference.empty() || reference[0] != '$')
        return reference;
    auto slash = reference.find_first_of("/\\");
    // For "$TABLES/a/b.xls" the slash is at 7, so six characters from position 1 give "TABLES",
    // and the file is "a/b.xls". Without a separator the whole rest is the variable and the file
    // is empty.
    std::string var = reference.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    const char* value = std::getenv(var.c_str());
    std::string file = slash == std::string::npos ? "" : reference.substr(slash + 1);
    // An unset or empty variable leaves only the file part. This test also keeps dir.back() below
    // from being called on an empty string.
    if (!value || !*value)
        return file;
    std::string dir = value;
    return dir.back() == '/' || dir.back() == '\\' ? dir + file : dir + "/" + file;
}
} // namespace

void ZYNNXPart::Dump(int indent, int dumpType)
{
    ZYNNXLibLog::Dump(indent, "Part " + std::to_string(GetTag()) + " >" + mFullPath + "< " +
                                  ZYNNXPartClassificator::GetPartTypeAsString(GetBestType()) +
                                  (mTransient ? " transient" : "") + (mModified ? " modified" : "") +
                                  (mClosed ? " closed" : ""));
    if (dumpType >= 1)
        for (const ZYNNXAttribute& a : mData.attributes.All())
            ZYNNXLibLog::Dump(indent + 2, "Attribute " + a.name + " = >" + a.value + "<");
    // Type 0 lists components only, 1 attributes only, and 2 or more both.
    if (dumpType >= 2 || dumpType == 0)
        for (ZYNNXComponent* instance : mInstances)
        {
            const ZYNNXComponentData& c = instance->Data();
            ZYNNXLibLog::Dump(indent + 2, "Component " + std::to_string(instance->GetTag()) + " " + c.name +
                                              " -> " + c.file +
                                              (instance->Prototype() ? "" : " (not loaded)") + Flags(c));
        }
}

void ZYNNXPart::DumpConstraints(int indent)
{
    ZYNNXLibLog::Dump(indent, "Constraints of >" + mFullPath + "<: " + std::to_string(mConstraints.size()));
    for (ZYNNXConstraint* constraint : mConstraints)
        constraint->OneLinerDump("", indent + 2);
}

void ZYNNXPart::DumpDrawingData(int indent)
{
    ZYNNXLibLog::Dump(indent, "Drawing data of >" + mFullPath +
                                  "<: " + std::to_string(mData.Records().sheets.size()) + " sheets");
    for (const ZYNNXSheetData& sheet : mData.Records().sheets)
        for (const ZYNNXViewData& view : sheet.views)
            ZYNNXLibLog::Dump(indent + 2, sheet.name + "/" + view.name + " -> " + view.file +
                                              (view.outOfDate ? " (out of date)" : ""));
}

void ZYNNXPart::DumpExpressions(int indent)
{
    ZYNNXLibLog::Dump(indent, "Design tables of >" + mFullPath +
                                  "<: " + std::to_string(mData.Records().designTables.size()));
    for (const ZYNNXDesignTableData& dt : mData.Records().designTables)
        ZYNNXLibLog::Dump(indent + 2, dt.reference + " alias >" + dt.alias + "<" +
                                          (dt.active ? "" : " inactive") +
                                          (dt.adaptable ? "" : " not adaptable"));
}

// Findings come from the stored invalidation records and, when autoInvalidations is on, also from
// the part's present state. The old list is cleared first, so repeated calls do not pile up
// findings.
int ZYNNXPart::ClassifyOrValidate(int /*cvMode*/, int /*refreshMode*/)
{
    if (mExtras)
        mExtras->classifyRecords.clear();
    auto componentTag = [this](int id)
    {
        for (ZYNNXComponent* instance : mInstances)
            if (instance->Data().id == id)
                return instance->LocalOccurrence()->GetTag();
        // No component has this id, so the finding is kept but carries -1 as its tag.
        return -1;
    };
    for (const ZYNNXInvalidationRecordData& record : mData.Records().invalidations)
    {
        // A stored "not classified" finding is outdated once the part has a type, for example
        // through SetVEKType.
        if (record.cause == kNotClassified && mData.vekType != 0)
            continue;
        // Component 0 stands for the part itself.
        int tag = record.component == 0 ? GetTag() : componentTag(record.component);
        ExtrasForWrite().classifyRecords.push_back({record.cause, tag, record.classId, record.flag});
    }
    if (ZYNNXControls::Get().autoInvalidations)
    {
        if (mData.vekType == 0)
            ExtrasForWrite().classifyRecords.push_back(
                {kNotClassified, GetTag(), ZYN_NXOBJECT_CLASSID_PART, 0});
        for (ZYNNXComponent* instance : mInstances)
            if (!instance->Prototype())
                ExtrasForWrite().classifyRecords.push_back({kParentUnloaded,
                                                            instance->LocalOccurrence()->GetTag(),
                                                            ZYN_NXOBJECT_CLASSID_COMPONENT, 0});
    }
    return 0;
}

int ZYNNXPart::GetClassifyAndValidateSize()
{
    return mExtras ? static_cast<int>(mExtras->classifyRecords.size()) : 0;
}

// The loop runs over the kept findings and is given no array length, so records needs at least
// GetClassifyAndValidateSize() entries. A null entry is skipped along with the finding at its
// index; the later ones keep their places.
int ZYNNXPart::GetClassifyAndValidateC(ZYNNXInvalidationData** records)
{
    if (!records)
        return -1;
    if (!mExtras)
        return 0;
    const std::vector<ClassifyRecord>& kept = mExtras->classifyRecords;
    for (size_t i = 0; i < kept.size(); ++i)
    {
        ZYNNXInvalidationData* r = records[i];
        if (!r)
            continue;
        r->ruleName = kRuleName;
        ZYNNXTextTools::CopyToBuffer(r->cause, ZYN_NXBUF_VALUE, kept[i].cause);
        r->tag = kept[i].tag;
        r->classId = kept[i].classId;
        r->severity = 0;
        r->flag = kept[i].flag;
    }
    return 0;
}

// On entry count is the capacity of recs, on return the number filled. With three tables, a count
// of 5 becomes 3, while a count of 2 stays 2 and the third table is left out without an error. On
// -1 count is unchanged.
int ZYNNXPart::GetRefdExprDocInfoC(const char* /*envVarName*/, int /*flag*/, zyn_dt_info* recs, int& count)
{
    if (!recs || count < 0)
        return -1;
    int filled = 0;
    for (const ZYNNXDesignTableData& dt : mData.Records().designTables)
    {
        if (filled == count)
            break;
        ZYNNXTextTools::CopyToBuffer(recs[filled].docPath, ZYN_NXBUF_NAME, ResolveDesignTable(dt.reference));
        ZYNNXTextTools::CopyToBuffer(recs[filled].alias, ZYN_NXBUF_DT_ALIAS, dt.alias);
        recs[filled].active = dt.active ? 1 : 0;
        ++filled;
    }
    count = filled;
    return 0;
}

// One table that is not adaptable is enough for 0; a part without tables gives 1. Unlike
// InternalizeExpressions, this also counts tables whose reference already starts with '$'.
int ZYNNXPart::CanInternalizeExpressions()
{
    for (const ZYNNXDesignTableData& dt : mData.Records().designTables)
        if (!dt.adaptable)
            return 0;
    return 1;
}

// Replaces the directory of each reference by the variable: with "DT", "/tables/a.xls" becomes
// "$DT/a.xls".
int ZYNNXPart::InternalizeExpressions(const char* envVarName)
{
    const std::string var = envVarName ? envVarName : "";
    if (!mData.records)
        return ZYN_NXEXPR_UNCHANGED;
    bool changed = false, failed = false;
    for (ZYNNXDesignTableData& dt : mData.RecordsForWrite().designTables)
    {
        // References already in variable form stay as they are, whichever variable they name, so a
        // second run finds nothing to change.
        if (!dt.reference.empty() && dt.reference[0] == '$')
            continue;
        if (!dt.adaptable)
        {
            // A table that cannot be adapted does not stop the loop; the others are still
            // rewritten.
            failed = true;
            continue;
        }
        dt.reference = "$" + var + "/" + ZYNNXPathTools::FileName(dt.reference);
        changed = true;
    }
    if (changed)
        mModified = true;
    // Failure outranks change: ZYN_NXEXPR_FAILED can come back although some references were
    // rewritten and the part is now modified.
    return failed ? ZYN_NXEXPR_FAILED : changed ? ZYN_NXEXPR_CHANGED : ZYN_NXEXPR_UNCHANGED;
}

// Swaps the file name and keeps what stands before it: "$DT/old.xls" becomes "$DT/new.xls". The
// name has to match exactly, including case, and every table with that name is changed.
int ZYNNXPart::RerouteExpressions(const char* oldFileName, const char* newFileName)
{
    if (!oldFileName || !newFileName)
        return ZYN_NXEXPR_FAILED;
    if (!mData.records)
        return ZYN_NXEXPR_UNCHANGED;
    bool changed = false;
    for (ZYNNXDesignTableData& dt : mData.RecordsForWrite().designTables)
    {
        if (ZYNNXPathTools::FileName(dt.reference) != oldFileName)
            continue;
        auto pos = dt.reference.find_last_of("/\\");
        // pos + 1 keeps the separator itself; a reference without one is replaced as a whole.
        dt.reference = (pos == std::string::npos ? "" : dt.reference.substr(0, pos + 1)) + newFileName;
        changed = true;
    }
    if (changed)
        mModified = true;
    return changed ? ZYN_NXEXPR_CHANGED : ZYN_NXEXPR_UNCHANGED;
}
