/*
 * Sets or removes the master data of one NX part through the registered ZynNXMDMgrAccess.
 * SetOrUnsetMasterData passes a row of early exits, takes the direction from the option
 * RoxLumenTslExport, fetches the attributes by the part's full path, and then branches on piece
 * part or product. A product being set goes to SetProductTexts, which compares each
 * feature-extension text with the present one and writes only differences. A file-level counter
 * spans all instances and drives the progress line.
 */
#include "ZynNXMDMgr.h"

#include "ZYNNXObject.h"
#include "ZYNNXPart.h"
#include "ZynNXMDMgrAccess.h"
#include "ZynNXPDMTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

#include <optional>

namespace
{
// Parts of this wrapper type never carry master data.
constexpr int kSkippedPartType = 32;
const char* const kTraceSwitch = "SetOrUnsetMasterData";
const char* const kModule = "ZynNXMDMgr::SetOrUnsetMasterData";

// Shared by all instances and raised only when SetOrUnsetMasterData reaches its end, so parts left
// by an early return are not counted.
int gProcessed = 0;

// One feature-extension text of an NX product and how it is named in messages.
struct ProductText
{
    // The style is the key the text is read by; attribute and kind only go into messages, e.g.
    // "DSDZ attribute (VOZ_FeatureData)".
    const char* style;
    const char* attribute;
    const char* kind;
};

// Without the switch this does nothing; with it, each call also dumps the whole part, so expect
// long output.
void Trace(ZYNNXPart* part, const char* text)
{
    if (!ZynSystemTools::TestSwitchIsSetTo(kTraceSwitch))
        return;
    gRoxLumen.DebugMessage(kModule, text);
    part->Dump(0, 1);
}

// Writes the wanted text when it differs from the present one; status takes the writer's answer.
void WriteWhenChanged(ZynNXMDMgrAccess& md, ZYNNXPart* part, const ProductText& text, const std::string& file,
                      const std::optional<std::string>& wanted,
                      int (ZynNXMDMgrAccess::*set)(ZYNNXPart*, const std::string&), int& status)
{
    // An absent text and an empty one both read as an empty string here, hence the wording
    // "missing or empty" below.
    const std::string present = md.GetPRTProductFtrExtString(part, text.style);
    const std::string named = std::string(text.kind) + " attribute (" + text.attribute + ")";
    if (present.empty())
        gRoxLumen.DebugMessage("", ">" + file + "< has a missing or empty " + named);
    // No value and an empty value differ: without a value the part is left alone, while an empty
    // wanted text replaces a present "A" by "".
    if (!wanted)
    {
        // No node speaks for the part: what it carries stays.
        gRoxLumen.InfoMessage(">" + file + "< has no node in the assembly structure, its " + named +
                              " is kept");
        return;
    }
    // Two empty texts count as equal, so an empty wanted text is never written onto a part that
    // has none.
    if (present == *wanted)
    {
        gRoxLumen.InfoMessage(">" + file + "< has an up-to-date " + named + ", nothing to write");
        return;
    }
    if (!present.empty())
        gRoxLumen.Message(">" + file + "< has a non-empty " + named + ", this will be overwritten");
    // Reached only for a real difference. The returns above leave status as the caller passed it,
    // so the answer of an earlier write survives a later text that needs none.
    status = (md.*set)(part, *wanted);
}
} // namespace

ZynNXMDMgr::ZynNXMDMgr(ZYNNXPart* part) : mPart(part)
{
    // The null pointer is already stored at this point. Should the abort return, the object exists
    // with a null part, which is why SetOrUnsetMasterData tests it again.
    if (!part)
    {
        gRoxLumen.Abort("Internal error in ZynNXMDMgr::ZynNXMDMgr()");
        return;
    }
    if (ZYNNXObject::AttrLockingIsAllowed() == 0)
        gRoxLumen.Message("Attribute locking is disabled for this NX session, all new MD will be unlocked",
                          "");
}

void ZynNXMDMgr::ResetForTests()
{
    gProcessed = 0;
}

// Handles the DSDZ text, then the TBSV text, then the master data block. All three share one
// status, and a later write replaces an earlier one: DSDZ written with 1 and TBSV up to date gives
// 1, but a block written after that gives the block's answer.
int ZynNXMDMgr::SetProductTexts(const std::string& file, const std::string& path, bool haveMasterData,
                                const std::string& masterData)
{
    ZynNXMDMgrAccess* md = ZynNXMDMgrAccess::Get();
    if (!md)
        return 0;
    int result = 0;
    WriteWhenChanged(*md, mPart, {"NXFTREXT_STYLE_DSDZDATA", "VOZ_FeatureData", "DSDZ"}, file,
                     md->GetDSDZAttrFromAsm(path), &ZynNXMDMgrAccess::SetPRTProductDSDZString, result);
    WriteWhenChanged(*md, mPart, {"NXFTREXT_STYLE_TBSVDATA", "VOZ_TableData", "TBSV"}, file,
                     md->GetDrwAttrFromAsm(path), &ZynNXMDMgrAccess::SetPRTProductDrwString, result);
    // The two texts above do not depend on the attribute list, so they are brought up to date even
    // when the structure delivers no master data; the block then stays as it is.
    if (!haveMasterData)
        return result;
    // Attributes may exist and still assemble to nothing. An existing block is kept in that case
    // rather than overwritten with an empty one.
    if (masterData.empty())
    {
        gRoxLumen.Message("Assembled master data string is empty, do not write master data to >" + file +
                          "<");
        return result;
    }
    const std::string present = md->GetPRTProductFtrExtString(mPart, "NXFTREXT_STYLE_MASTERDATA");
    if (present.empty())
        gRoxLumen.InfoMessage(">" + file + "< has a missing or empty master data block");
    if (present == masterData)
    {
        gRoxLumen.InfoMessage(">" + file + "< has an up-to-date Master Data block, nothing to write");
        return result;
    }
    if (!present.empty())
        gRoxLumen.Message(">" + file + "< has a non-empty Master Data block, this will be overwritten");
    // From here on the block's own status is returned and the status of the two texts is dropped.
    return md->SetPRTProductMDString(mPart, masterData);
}

int ZynNXMDMgr::SetOrUnsetMasterData()
{
    if (!mPart)
    {
        gRoxLumen.Abort("Internal error in ZynNXMDMgr::SetOrUnsetMasterData");
        return 0;
    }
    // Comes before the filters, so a traced part that is filtered out shows an "Entering" without
    // an "Exiting".
    Trace(mPart, "Entering for :");
    if (mPart->IsTypeOf(kSkippedPartType))
        return 0;
    // One option decides the direction for the whole run: on writes, off removes. The mode word
    // derived from it also becomes part of the action name handed to MDProcessingIsOn, e.g. "unset
    // master data".
    const bool set = ZynOptionList::Bool("RoxLumenTslExport");
    const std::string mode = set ? "set" : "unset";
    const std::string file = ZynNXPDMTools::GetFileName(mPart);
    const std::string path = ZynNXPDMTools::GetFullPath(mPart);
    // The artificial top node is recognised by its file name alone, and is skipped for setting and
    // removing alike.
    if (file == std::string(ZynNXPDMTools::ARTIFICIAL_ROOT) + ".prt")
    {
        gRoxLumen.InfoMessage("Do not process master data for artificial top node " + file);
        return 0;
    }
    // Asked for only after the type and top-node filters, so a run with nothing but such parts
    // does not abort for want of a manager.
    ZynNXMDMgrAccess* md = ZynNXMDMgrAccess::Get();
    if (!md)
        return 0;
    if (md->MDProcessingIsOn(mPart, mode + " master data") == 0)
    {
        gRoxLumen.LazyDebugMessage("", [&] { return "No MDProcessing (per option) for " + file; });
        return 0;
    }
    gRoxLumen.InfoMessage("Start    to " + mode + " master data for : " + file);

    ZynNXMDMgrAccess::AttrMap attrs;
    if (set)
    {
        // Read only when setting; erasing works by part and style and needs no values. An empty
        // list is reported but does not end the call, because a product's DSDZ and TBSV texts
        // still have to be compared.
        attrs = md->GetMDAttrsFromAsm(path);
        if (attrs.empty())
            gRoxLumen.InfoMessage("List size of master data attributes to write to NX is zero for : " + file,
                                  "No master data attributes will be updated");
    }

    // Stays 0 for an object that is neither piece part nor product, yet such an object is still
    // reported as finished and counted.
    int result = 0;
    if (mPart->IsPart())
        result = set ? md->XetPRTPartMDAttrs(mPart, 1, attrs, 1) : md->ErasePRTPartMDAttrs(mPart);
    else if (mPart->IsProduct() && !set)
    {
        // Each pass overwrites the result, so the status returned is that of the last style, the
        // DSDZ data.
        for (const char* style :
             {"NXFTREXT_STYLE_MASTERDATA", "NXFTREXT_STYLE_TBSVDATA", "NXFTREXT_STYLE_DSDZDATA"})
            result = md->ErasePRTProductFtrExtData(mPart, style);
    }
    else if (mPart->IsProduct())
        result =
            SetProductTexts(file, path, !attrs.empty(), attrs.empty() ? "" : md->AssembleMDString(attrs));

    Trace(mPart, "Exiting for :");
    gRoxLumen.InfoMessage("Finished to " + mode + " master data for : " + file);
    // The increment comes first, so the line appears after file 25, 50, 75 and so on, and not
    // after the first.
    if (++gProcessed % 25 == 0)
        gRoxLumen.ForcedInfo("Finished processing the master data for the first " +
                             ZynStringTools::FillUp(std::to_string(gProcessed), 4, true) + " files");
    return result;
}
