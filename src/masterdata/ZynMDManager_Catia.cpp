/*
 * Runs the bookkeeping of CATIA master data around single-document operations that answer with
 * fixed neutral values here. The bulk erase and the bulk transfer map each TSL name to its
 * document name, pass the attribute to XetCATPartMDAttr, fold the answers into a result and a
 * change flag, and finish with UpdateCATPartMDAttrs. Reading product data takes another path: the
 * extension string is split into a map, which AdjustProductMDData then reshapes according to the
 * TSL mode.
 */
#include "ZynMDManager.h"

#include "ZynMDUtils.h"
#include "ZynRoxLumen.h"
#include "ZynSTLTools.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLExportUtils.h"

#include <string>

namespace
{
constexpr const char* kTimeStamp = "EDCode";

void Debug(const std::string& op, const std::string& text)
{
    if (ZynMDManager::DetailedLog())
        gRoxLumen.DebugMessage("ZynMDManager::" + op, text);
}

void DumpMap(const ZynMDManager::AttrMap& map, const std::string& heading, int values)
{
    if (ZynMDManager::DetailedLog())
        ZynSTLTools::DumpMap(map, heading, values, "");
}

// Refused attributes make the result 1; a negative answer of the single operation means a change.
void Account(int answer, int& result, int& changed)
{
    if (answer > 0)
        result = 1;
    else if (answer < 0)
        changed = 1;
}
} // namespace

void ZynMDManager::AdjustProductMDData(AttrMap& map)
{
    Debug("AdjustProductMDData", "Attribute map before adjustments");
    DumpMap(map, "", 1);
    const int tslMode = GetTslMode();
    // In the other modes the map leaves as it came; only the traces run.
    if (tslMode == IMPORT_CREATE || tslMode == IMPORT_PATCH)
    {
        // A Revision or a Sequence already in the map blocks the split, so explicit values are not
        // overwritten or mixed with derived ones.
        if (map.count("J0revseq") && !map.count("Revision") && !map.count("Sequence"))
        {
            const std::string value = map["J0revseq"];
            const std::string revision = ZynTSLExportUtils::GetZGSMainPart(value);
            const std::string sequence = ZynTSLExportUtils::GetZGSSubPart(value);
            gRoxLumen.DebugMessage("ZynMDManager::AdjustProductMDData", "J0revseq = >" + value +
                                                                            "<, rev = >" + revision +
                                                                            "<, seq = >" + sequence + "<");
            // Both parts must be there: a half split would leave a Revision without its Sequence,
            // so the map then stays as it is, J0revseq included.
            if (!revision.empty() && !sequence.empty())
            {
                map["Revision"] = revision;
                map["Sequence"] = sequence;
                // Erased only after both replacements are stored, and only on request by the
                // switch; otherwise the combined value stays beside them.
                if (ZynSystemTools::TestSwitchIsSetTo("Erasej0RevSeq"))
                    map.erase("J0revseq");
            }
        }
        // Looked up with find, since indexing would add an empty Partnumber to a map that has
        // none. A value of "A 12  34" becomes "A1234".
        if (auto it = map.find("Partnumber"); it != map.end())
        {
            gRoxLumen.DebugMessage("ZynMDManager::AdjustProductMDData", "Partnumber = >" + it->second + "<");
            // Every blank goes, also runs of them (the replacement resumes behind each hit and would keep
            // one).
            std::erase(it->second, ' ');
            gRoxLumen.DebugMessage("ZynMDManager::AdjustProductMDData", "Partnumber = >" + it->second + "<");
        }
    }
    Debug("AdjustProductMDData", "Attribute map after adjustments");
    DumpMap(map, "", 1);
}

// CATIA documents are out of reach of this program: what would touch one does nothing.
ZynMDManager::AttrMap ZynMDManager::GetCATMDData(ZynCATDocument* document)
{
    AttrMap map = ZynMDUtils::DeAssembleMDString(GetCATProductFtrExtString(document));
    AdjustProductMDData(map);
    return map;
}

std::string ZynMDManager::GetCATProductFtrExtString(ZynCATDocument*)
{
    return "";
}

int ZynMDManager::SetCATProductFtrExtString(ZynCATDocument*, const std::string&, int)
{
    return 0;
}

int ZynMDManager::SetCATProductDrwString(ZynCATDocument*, const std::string&)
{
    return 0;
}

int ZynMDManager::SetCATProductDSDZString(ZynCATDocument*, const std::string&)
{
    return 0;
}

int ZynMDManager::UpdateCATPartMDAttrs(ZynCATDocument*, int)
{
    return 0;
}

// The callers here pass operation 1 to write and 2 to read. They take an answer above 0 as
// refused, below 0 as a change made, and 0 as done without a change.
int ZynMDManager::XetCATPartMDAttr(ZynCATDocument*, int, const std::string&, std::string&)
{
    return 0;
}

int ZynMDManager::EraseCATPartMDAttr(ZynCATDocument* document, const std::string& name)
{
    std::string empty;
    // Erasing is writing an empty text, so the answer follows the same convention as any other
    // write.
    return XetCATPartMDAttr(document, 1, name, empty);
}

int ZynMDManager::EraseCATPartMDAttrs(ZynCATDocument* document)
{
    Debug("EraseCATPartMDAttrs", "starting");
    int result = 0;
    int changed = 0;
    const AttrMap names = GetPartNameMap();
    for (const auto& [name, code] : GetPartSynchCodeMap())
    {
        // Only attributes with synch code "9" are expected among the part codes. Another code
        // marks the result as failed and skips that attribute, while the loop goes on with the
        // rest.
        if (code != "9")
        {
            gRoxLumen.Message("EraseCATPartMDAttrs - Internal error for attribute " + name,
                              "Code = >" + code + "< != >9<");
            result = 1;
            continue;
        }
        const auto mapped = names.find(name);
        if (mapped == names.end())
        {
            gRoxLumen.Message("EraseCATPartMDAttrs - tsl attribute >" + name +
                              "< cannot be mapped to a ftrext attribute name");
            result = 1;
            continue;
        }
        std::string special;
        std::string specialName;
        int answer = 0;
        // Some attributes get a special value for the current TSL mode instead of being erased;
        // the call fills that value in and its non-zero answer selects the write.
        if (ZynMDUtils::GetSpecialValue(name, GetTslMode(), nullptr, 1, special, specialName))
        {
            gRoxLumen.DebugMessage("", "If present, now writing special value for master data attribute " +
                                           name + "/" + mapped->second + " := >" + special + "<");
            answer = XetCATPartMDAttr(document, 1, mapped->second, special);
        }
        else
        {
            gRoxLumen.DebugMessage("", "If present, erase the master data attribute " + name + "/" +
                                           mapped->second);
            answer = EraseCATPartMDAttr(document, mapped->second);
        }
        Account(answer, result, changed);
    }
    // Called even when nothing changed, with the flag passed on; a non-zero answer fails the whole
    // erase.
    if (UpdateCATPartMDAttrs(document, changed) != 0)
        result = 1;
    Debug("EraseCATPartMDAttrs", "finished");
    return result;
}

int ZynMDManager::XetCATPartMDAttrs(ZynCATDocument* document, int direction, AttrMap& map, int mapNames)
{
    Debug("XetCATPartMDAttrs", "starting");
    DumpMap(map, "[Input map for ZynMDManager::XetCATPartMDAttrs]", 0);
    int result = 0;
    int changed = 0;
    bool stampPending = false;
    std::string stamp;
    const AttrMap names = GetPartNameMap();
    for (auto& [name, value] : map)
    {
        const auto mapped = names.find(name);
        // With mapNames set, an unmapped name fails the result and is skipped. Without it the
        // lookup result is not used, so the end iterator is never dereferenced below.
        if (mapNames && mapped == names.end())
        {
            gRoxLumen.Message("XetCATPartMDAttrs - tsl attribute >" + name +
                              "< cannot be mapped to a ftrext attribute name");
            result = 1;
            continue;
        }
        const std::string documentName = mapNames ? mapped->second : name;
        // Compared after mapping, so a TSL name that maps to the time stamp is caught too. It is
        // held back until the loop has shown whether anything else changed; on reading it is
        // treated like any other attribute.
        if (direction == 1 && documentName == kTimeStamp)
        {
            stamp = value;
            stampPending = true;
            continue;
        }
        gRoxLumen.Message("Start    " + std::string(direction == 1 ? "writing" : "reading") + " MD attr " +
                              ZynStringTools::FillUp(">" + documentName + "</(" + name + ")", 25) +
                              (direction == 1 ? " := >" + value + "<" : ""),
                          "", ZynRoxLumen::MSG_INFO);
        // The continue keeps an invalid direction from being carried out as a read, should Abort
        // return.
        if (direction != 0 && direction != 1)
        {
            gRoxLumen.Abort("Internal error in ZynMDManager::XetCATPartMDAttrs", 1);
            continue;
        }
        // The operation works on a copy, so a write or a failed read leaves the caller's map as it
        // was. Direction 0 becomes operation 2, and its value is copied back only when the answer
        // is 0.
        std::string exchanged = value;
        const int answer = XetCATPartMDAttr(document, direction == 1 ? 1 : 2, documentName, exchanged);
        if (answer == 0 && direction == 0)
            value = exchanged;
        if (answer > 0)
            result = 1;
        else if (answer < 0 && direction == 1)
            changed = 1;
    }
    // The stamp is written only if another attribute changed. If one write answers -1, changed is
    // 1 and the stamp follows; if all answer 0 or more, the old stamp stays in the document.
    if (stampPending && changed)
    {
        gRoxLumen.Message("Start    writing the time-stamp master data attribute >" +
                              std::string(kTimeStamp) + "< := >" + stamp + "<",
                          "", ZynRoxLumen::MSG_INFO);
        Account(XetCATPartMDAttr(document, 1, kTimeStamp, stamp), result, changed);
    }
    // Reading skips the update; writing calls it even with changed at 0, after the stamp so that
    // its change is included.
    if (direction == 1 && UpdateCATPartMDAttrs(document, changed) != 0)
        result = 1;
    Debug("XetCATPartMDAttrs", "finished");
    return result;
}

// Transfer by file name goes straight to Abort and leaves the map untouched; the overload taking a
// document handle does the attribute work.
int ZynMDManager::XetCATPartMDAttrs(const std::string&, int, AttrMap&, int)
{
    gRoxLumen.Abort("Hoops!", 1);
    return 0;
}
