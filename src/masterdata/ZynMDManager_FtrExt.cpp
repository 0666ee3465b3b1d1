/*
 * Reads the master data, TBSV and DSDZ texts that an NX part holds as named string properties, and
 * turns the master data text into an attribute map. A style string picks the property name,
 * GetMDProperty reads it, GetPRTProductFtrExtString reduces the outcome to a plain string, and
 * GetPRTMDData parses and adjusts that string. No result is kept here, so looking up a single
 * attribute reads and parses the whole text again.
 */
#include "ZynMDManager.h"

#include "ZYNNXPart.h"
#include "ZynMDUtils.h"
#include "ZynNXObjectUtils.h"
#include "ZynNXPDMTools.h"
#include "ZynNXPropertyOptions.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"

namespace
{
const char* const kTbsvStyle = "NXFTREXT_STYLE_TBSVDATA";
const char* const kDsdzStyle = "NXFTREXT_STYLE_DSDZDATA";

std::string KindText(const std::string& name)
{
    if (name == "VOZ_TableData")
        return "TBSV attribute ";
    if (name == "VOZ_FeatureData")
        return "DSDZ attribute ";
    return "master data attribute ";
}
} // namespace

std::string ZynMDManager::GetFtrExtName(const std::string& style)
{
    // An unknown style falls back to the master data property instead of failing.
    // NXFTREXT_STYLE_MASTERDATA takes this path too: it equals neither constant, so the result is
    // VOZ_MasterData.
    if (style == kTbsvStyle)
        return "VOZ_TableData";
    if (style == kDsdzStyle)
        return "VOZ_FeatureData";
    return "VOZ_MasterData";
}

std::string ZynMDManager::GetFtrExtKindName(const std::string& style)
{
    if (style == kTbsvStyle)
        return "TBSV";
    if (style == kDsdzStyle)
        return "DSDZ";
    return "master";
}

// Only the code -4711 counts as a failure and returns 1. A property that is not present (-1) and
// codes not listed here return 0 with value left empty, so the return code alone does not say
// whether anything was read.
int ZynMDManager::GetMDProperty(ZYNNXPart* part, const std::string& name, std::string& value)
{
    value.clear();
    const std::string kind = KindText(name);
    const std::string shown = ZynStringTools::FillUp(">" + name + "<", 20);
    const std::string file = ZynNXPDMTools::GetFileName(part);
    std::string text;
    switch (ZynNXObjectUtils::GetProperty(part, name, text, 0, ZynNXPropertyOptions()))
    {
    case -4711:
        gRoxLumen.Message("Something went wrong reading the " + kind + shown + " for >" + file + "<");
        return 1;
    case -1:
        gRoxLumen.DebugMessage("ZynMDManager::GetMDProperty",
                               kind + shown + " is not present for >" + file + "<");
        return 0;
    case 1:
        gRoxLumen.DebugMessage("ZynMDManager::GetMDProperty",
                               "Successfully   read " + kind + shown + " for : " + file);
        value = text;
        return 0;
    default:
        return 0;
    }
}

std::string ZynMDManager::GetPRTProductFtrExtString(ZYNNXPart* part, const std::string& style)
{
    const std::string file = ZynNXPDMTools::GetFileName(part);
    gRoxLumen.InfoMessage("Start    reading " + ZynStringTools::FillUp(GetFtrExtKindName(style), 6) +
                          " data from >" + file + "<");
    std::string text;
    // A failed read and an absent property both end as an empty string; callers cannot tell them
    // apart.
    if (GetMDProperty(part, GetFtrExtName(style), text) != 0)
        text.clear();
    if (DetailedLog())
        gRoxLumen.DebugMessage("ZynMDManager::GetPRTProductFtrExtString", "ret (final) : " + text);
    return text;
}

ZynMDManager::AttrMap ZynMDManager::GetPRTMDData(ZYNNXPart* part, int isProduct)
{
    if (!isProduct)
    {
        gRoxLumen.Abort(ZynRoxLumen::InternalErrorText("ZynMDManager::GetPRTMDData", __LINE__, __FILE__,
                                                       "Should not be here"));
        return {};
    }
    AttrMap map = ZynMDUtils::DeAssembleMDString(GetPRTProductFtrExtString(part, "NXFTREXT_STYLE_MASTERDATA"));
    AdjustProductMDData(map);
    return map;
}

// Returns 1 when found and -1 when not, unlike GetMDProperty, where 0 is the good result. Names
// are compared in upper case, so "partnumber" finds "PartNumber"; if two keys differ only in case,
// the first in map order wins.
int ZynMDManager::GetPRTMDDataAttr(ZYNNXPart* part, int isProduct, const std::string& name,
                                   std::string& value)
{
    value.clear();
    const std::string wanted = ZynStringTools::ToUpper(name);
    for (const auto& [key, val] : GetPRTMDData(part, isProduct))
        if (ZynStringTools::ToUpper(key) == wanted)
        {
            value = val;
            gRoxLumen.DebugMessage("ZynMDManager::GetPRTMDDataAttr",
                                   "Found MD attribute " + name + " = >" + value + "<");
            return 1;
        }
    return -1;
}
