/*
 * Writes, reads and erases master data on NX parts and products. A product text is stored whole
 * under one property name, while part attributes are handled singly or as a map. Writes end in
 * SetMDProperty, whose result steers its callers: above 0 is a failure, 0 means nothing was
 * changed, below 0 means the property was changed. Part attributes go through XetPRTPartMDAttr,
 * which checks the kind of file and the permission before it reads or writes.
 */
#include "ZynMDManager.h"

#include "ZYNNXPart.h"
#include "ZynEngineServices.h"
#include "ZynMDUtils.h"
#include "ZynNXObjectUtils.h"
#include "ZynNXPDMTools.h"
#include "ZynNXPropertyOptions.h"
#include "ZynRoxLumen.h"
#include "ZynSTLTools.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

namespace
{
const char* const kTimeStampName = "EDCode";
const char* const kPieceCategory = "VLM_MasterData";

// Statistics values of a changed attribute, by feature-extension name.
int StatsValue(const std::string& name)
{
    if (name == "VOZ_FeatureData")
        return 17;
    if (name == "VOZ_TableData")
        return 13;
    // Names other than these two, such as VOZ_MasterData, count as 12.
    return 12;
}

void Debug(const std::string& operation, const std::string& text)
{
    if (ZynMDManager::DetailedLog())
        gRoxLumen.DebugMessage("ZynMDManager::" + operation, text);
}

std::string ModeWord(int mode)
{
    if (mode == 0)
        return "reading";
    return mode == 1 ? "writing" : "overwriting";
}

// The text writers of NX products differ only in these.
struct ProductText
{
    const char* operation;
    const char* testSwitch;
    const char* action;
    const char* fullDumpSwitch;
    const char* kind;
    const char* ftrExtName;
};

const ProductText kDrawingText{"SetPRTProductDrwString",
                               "SetPRTProductDrwString",
                               "handle ASM prt TBSV data",
                               "DumpFullTBSVStrings",
                               "TBSV",
                               "VOZ_TableData"};
const ProductText kDsdzText{"SetPRTProductDSDZString",
                            "SetPRTProductdsdzString",
                            "handle ASM prt DSDZ data",
                            "DumpFullDSDZStrings",
                            "DSDZ",
                            "VOZ_FeatureData"};

void FinishProductWrite(ZYNNXPart* part, const char* operation, const char* testSwitch,
                        const std::string& file)
{
    // The switch does two things: it brings out the finishing message even without detailed
    // logging, and it dumps the part.
    const bool dump = ZynSystemTools::TestSwitchIsSetTo(testSwitch) != 0;
    if (ZynMDManager::DetailedLog() || dump)
        gRoxLumen.DebugMessage(std::string("ZynMDManager::") + operation, "finished for " + file);
    if (dump)
        part->Dump(0, 1);
}

int SetProductText(ZYNNXPart* part, const std::string& text, const ProductText& kind)
{
    const std::string path = ZynNXPDMTools::GetFullPath(part);
    const std::string file = ZynNXPDMTools::GetFileName(part);
    if (!part || !part->IsProduct())
    {
        gRoxLumen.SevereWarning(std::string("Called ZynMDManager::") + kind.operation +
                                " for a non-ASM prt : " + path);
        return 1;
    }
    // A refusal returns 0, the same as an unchanged property, so a caller cannot tell the two
    // apart by the result.
    if (ZynMDManager::IsMDProcessingAllowed(part, kind.action) == 0)
        return 0;
    // Only the log gets the shortened text; SetMDProperty below receives the full one.
    const std::string shown = ZynSystemTools::TestSwitchIsSetTo(kind.fullDumpSwitch)
                                  ? text
                                  : ZynStringTools::ShortenInMiddle(text, 300, 140);
    gRoxLumen.InfoMessage(std::string("Start    writing following ") + kind.kind + " data string to >" +
                          file + "< (it may be shortened in this dump): \n>" + shown + "<");
    const int result = ZynMDManager::SetMDProperty(part, kind.ftrExtName, text);
    FinishProductWrite(part, kind.operation, kind.testSwitch, file);
    // Passed on as it is, so a changed text gives -1 here, whereas SetPRTProductMDString turns
    // that into 0.
    return result;
}
} // namespace

int ZynMDManager::SetMDProperty(ZYNNXPart* part, const std::string& name, const std::string& value)
{
    const std::string shown = ZynStringTools::FillUp(">" + name + "<", 20);
    // A meta data name is declined before the part is touched and reported as 0, so a caller
    // working through a map carries on without counting a failure.
    if (ZYNNXPart::IsMetaDataAttribute(name.c_str()))
    {
        gRoxLumen.DebugMessage("ZynMDManager::SetMDProperty",
                               "Master data attribute " + shown +
                                   " is a meta data attribute, do not set as master data");
        return 0;
    }
    const std::string path = ZynNXPDMTools::GetFullPath(part);
    const std::string file = ZynNXPDMTools::GetFileName(part);
    ZynNXPropertyOptions options;
    ZynNXPDMTools::GetPropertyOptions(options, name);
    // Set after GetPropertyOptions so that this choice stands: a part gets the master data
    // category, anything else an empty one.
    options.category = part && part->IsPart() ? kPieceCategory : "";

    switch (ZynNXObjectUtils::SetProperty(part, name, value, options))
    {
    case ZynNXObjectUtils::FAILED:
        gRoxLumen.Message("Something went wrong writing the master data attribute " + shown + " for >" +
                          file + "<");
        return 1;
    case ZynNXObjectUtils::NOTHING_DONE:
        gRoxLumen.DebugMessage("ZynMDManager::SetMDProperty",
                               "Master data attribute " + shown + " is up-to-date (" + value + ")");
        return 0;
    case ZynNXObjectUtils::CHANGED:
    {
        const std::string lead = "Successfully   wrote master data attribute " + shown + " = >";
        if (value.find('\n') != std::string::npos)
            gRoxLumen.DebugMessage("ZynMDManager::SetMDProperty", lead, value + "\n<");
        else
            gRoxLumen.DebugMessage("ZynMDManager::SetMDProperty", lead + value + "<");
        // Statistics are added only for a real change; writing a value that is already up-to-date
        // adds nothing.
        ZynEngineServices::AddStats(path, StatsValue(name));
        return -1;
    }
    default:
        return 0;
    }
}

int ZynMDManager::SetPRTProductMDString(ZYNNXPart* part, const std::string& text)
{
    const std::string path = ZynNXPDMTools::GetFullPath(part);
    const std::string file = ZynNXPDMTools::GetFileName(part);
    if (!part || !part->IsProduct())
    {
        gRoxLumen.SevereWarning("Called SetPRTProductMDString for a non-ASM prt : " + path);
        return 1;
    }
    if (IsMDProcessingAllowed(part, "handle ASM prt master data") == 0)
        return 0;
    gRoxLumen.DebugMessage("ZynMDManager::SetPRTProductMDString",
                           "Start    writing following master data string to >" + file + "< : \n" + text);
    const int result = SetMDProperty(part, "VOZ_MasterData", text);
    FinishProductWrite(part, "SetPRTProductMDString", "SetPRTProductMDString", file);
    return result > 0 ? 1 : 0;
}

int ZynMDManager::SetPRTProductDrwString(ZYNNXPart* part, const std::string& text)
{
    return SetProductText(part, text, kDrawingText);
}

int ZynMDManager::SetPRTProductDSDZString(ZYNNXPart* part, const std::string& text)
{
    return SetProductText(part, text, kDsdzText);
}

int ZynMDManager::ErasePRTProductFtrExtData(ZYNNXPart* part, const std::string& style)
{
    const std::string name = GetFtrExtName(style);
    if (IsMDProcessingAllowed(part, "handle ASM prt " + GetFtrExtKindName(style) + " data") == 0)
        return 0;
    // Statistics again count only a real change. The return value is 0 whether or not there was
    // anything to erase.
    if (ZynNXObjectUtils::CleanupProperty(part, name) == ZynNXObjectUtils::CHANGED)
        ZynEngineServices::AddStats(ZynNXObjectUtils::GetShortObjectName(part), StatsValue(name));
    return 0;
}

// With setFlag 0 the attribute is read into value, with 1 value is written, and with 2 it is
// written only if the part already has the attribute. Another flag does nothing and returns 0. A
// write can return -1, so callers must test for above 0 to find a failure.
int ZynMDManager::XetPRTPartMDAttr(ZYNNXPart* part, int setFlag, const std::string& name, std::string& value)
{
    const std::string path = ZynNXPDMTools::GetFullPath(part);
    const std::string file = ZynNXPDMTools::GetFileName(part);
    if (!part || !part->IsPart())
    {
        gRoxLumen.SevereWarning("Called ZynMDManager::XetPRTPartMDAttr for a non-part prt: " + path);
        return 1;
    }
    if (IsMDProcessingAllowed(part, "handle PART prt master data") == 0)
        return 0;
    Debug("XetPRTPartMDAttr", "starting for " + file);
    Debug("XetPRTPartMDAttr", "setFlag    = >" + std::to_string(setFlag) + "<");
    Debug("XetPRTPartMDAttr", "mdAttrName = >" + name + "<");
    Debug("XetPRTPartMDAttr", "mdAttrVal  = >" + value + "<");
    int result = 0;
    if (setFlag == 0)
    {
        std::string text;
        result = GetMDProperty(part, name, text);
        // The caller's value is replaced only after a read that returned 0; otherwise it keeps
        // what was passed in.
        if (result == 0)
            value = text;
    }
    else if (setFlag == 1 || (setFlag == 2 && part->HasAttribute(name.c_str())))
        result = SetMDProperty(part, name, value);
    Debug("XetPRTPartMDAttr", "finished for " + file);
    return result;
}

int ZynMDManager::ErasePRTPartMDAttr(ZYNNXPart* part, const std::string& name)
{
    std::string empty;
    // Flag 2 keeps an attribute that the part does not have from being created by the erase. A
    // result of -1 means that the attribute was changed.
    return XetPRTPartMDAttr(part, 2, name, empty);
}

// Goes through the map once and, when writing, holds the time stamp back until the end. A failing
// attribute does not stop the others; it only turns the final result into 1. A result of 0 does
// not say whether anything was written.
int ZynMDManager::XetPRTPartMDAttrs(ZYNNXPart* part, int mode, AttrMap& attrs, int mapping)
{
    Debug("XetPRTPartMDAttrs", "starting");
    if (DetailedLog())
        ZynSTLTools::DumpMap(attrs, "[Input map for ZynMDManager::XetPRTPartMDAttrs]", 1, "");
    const AttrMap names = GetPartNameMap();
    bool failed = false;
    bool written = false;
    bool haveTimeStamp = false;
    std::string timeStamp;
    for (auto& [tslName, value] : attrs)
    {
        const auto mapped = names.find(tslName);
        // With mapping 1 the keys must be known in the part name map; otherwise they serve as
        // attribute names as they stand. The map is only the check here, since the name handled
        // comes from RevertAttrName.
        if (mapping == 1 && mapped == names.end())
        {
            gRoxLumen.Message("XetPRTPartMDAttrs - tsl attribute >" + tslName +
                              "< cannot be mapped to a ftrext attribute name");
            failed = true;
            continue;
        }
        const std::string nxName = mapping == 1 ? ZynMDUtils::RevertAttrName(tslName) : tslName;
        // The stamp is recognised by its mapped name, whatever the mapping flag says. Only mode 1
        // defers it; in modes 0 and 2 it is treated like the other attributes.
        if (mapped != names.end() && mapped->second == kTimeStampName && mode == 1)
        {
            timeStamp = value;
            haveTimeStamp = true;
            continue;
        }
        gRoxLumen.InfoMessage("Start    " + ModeWord(mode) + " MD attr " +
                              ZynStringTools::FillUp(">" + nxName + "<", 25) +
                              (mode == 1 ? " := >" + value + "<" : ""));
        // Works on a copy, so the caller's map is altered only by a read that returned 0.
        std::string handled = value;
        const int r = XetPRTPartMDAttr(part, mode, nxName, handled);
        if (r > 0)
            failed = true;
        else if (r == 0 && mode == 0)
            value = handled;
        else if (r < 0 && (mode == 1 || mode == 2))
            written = true;
    }
    // The stamp moves only with a real change. Take a map with the stamp and two attributes: if
    // both return 0, written stays false and the part's stamp is left alone; if one returns -1,
    // the new stamp is written last. A failure of the other attribute does not prevent this.
    if (haveTimeStamp && written)
    {
        gRoxLumen.InfoMessage(std::string("Start    writing the time-stamp master data attribute >") +
                              kTimeStampName + "< := >" + timeStamp + "<");
        if (XetPRTPartMDAttr(part, 1, kTimeStampName, timeStamp) > 0)
            failed = true;
    }
    Debug("XetPRTPartMDAttrs", "finished");
    return failed ? 1 : 0;
}

int ZynMDManager::XetPRTPartMDAttrs(const std::string& path, int mode, AttrMap& attrs, int mapping)
{
    ZYNNXPart* part = ZYNNXPart::Open(path.c_str(), nullptr, 0, 0, 1, nullptr, 0);
    if (!part)
    {
        gRoxLumen.Message("ZynMDManager::XetPRTPartMDAttrs: file cannot be opened : " + path);
        return 1;
    }
    return XetPRTPartMDAttrs(part, mode, attrs, mapping);
}

// Walks the synch code map rather than the part's own attributes, so only attributes listed there
// are touched. A problem with one entry marks the run as failed and the loop goes on with the
// next.
int ZynMDManager::ErasePRTPartMDAttrs(ZYNNXPart* part)
{
    Debug("ErasePRTPartMDAttrs", "starting");
    const AttrMap names = GetPartNameMap();
    bool failed = false;
    for (const auto& [tslName, code] : GetPartSynchCodeMap())
    {
        if (code != "9")
        {
            gRoxLumen.Message("ErasePRTPartMDAttrs - Internal error for attribute " + tslName,
                              "Code = >" + code + "< != >9<");
            failed = true;
            continue;
        }
        const auto mapped = names.find(tslName);
        if (mapped == names.end())
        {
            gRoxLumen.Message("ErasePRTPartMDAttrs - tsl attribute >" + tslName +
                              "< cannot be mapped to a ftrext attribute name");
            failed = true;
            continue;
        }
        const std::string& toolName = mapped->second;
        std::string special;
        std::string outName;
        int r = 0;
        // A nonzero return means that a special value is written in place of erasing. It goes out
        // with flag 1 under the name from the map, while erasing goes through flag 2.
        if (ZynMDUtils::GetSpecialValue(tslName, GetTslMode(), nullptr, 1, special, outName) != 0)
        {
            gRoxLumen.DebugMessage("", "If present, now writing special value for master data attribute " +
                                           tslName + "/" + toolName + " := >" + special + "<");
            r = XetPRTPartMDAttr(part, 1, toolName, special);
        }
        else
        {
            // The time stamp is written under its own name, so it is erased there too.
            const std::string nxName = toolName == kTimeStampName ? std::string(kTimeStampName)
                                                                  : ZynMDUtils::RevertAttrName(tslName);
            gRoxLumen.DebugMessage("", "If present, erase the master data attribute " + nxName);
            r = ErasePRTPartMDAttr(part, nxName);
        }
        // A changed attribute returns -1, which is a success, so only a result above 0 counts as a
        // failure.
        if (r > 0)
            failed = true;
    }
    Debug("ErasePRTPartMDAttrs", "finished");
    return failed ? 1 : 0;
}
