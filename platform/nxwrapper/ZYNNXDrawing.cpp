/*
 * Judges a drawing by the model files behind its views and passes dumping on to its part. Validity
 * is recomputed from the sheet records at each call.
 */
#include "ZYNNXDrawing.h"
#include "ZYNNXLibLog.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXPathTools.h"
#include <algorithm>

ZYNNXDrawing::ZYNNXDrawing(ZYNNXPart* part) : mPart(part) {}

int ZYNNXDrawing::GetValidity()
{
    if (!mPart || mPart->IsClosed())
        return ZYN_OBJECT_VALIDITY_INVALID;
    const std::string dir = ZYNNXPathTools::Directory(mPart->FullPath());
    int validity = ZYN_OBJECT_VALIDITY_VALID;
    for (const ZYNNXSheetData& sheet : mPart->Data().Records().sheets)
        for (const ZYNNXViewData& view : sheet.views)
        {
            // Only the file name of the view is used, joined to the drawing's own directory:
            // "sub/a.prt" in a drawing under /d is sought as /d/a.prt. A loaded part counts as
            // present even without a file on disk.
            std::string path =
                ZYNNXPathTools::Normalize(ZYNNXPathTools::Join(dir, ZYNNXPathTools::FileName(view.file)));
            if (!ZYNNXObjectManager::GetInstance().FindLoaded(path) && !ZYNNXPathTools::Exists(path))
                validity = std::max(validity, static_cast<int>(ZYN_OBJECT_VALIDITY_INVALID));
            else if (view.outOfDate)
                validity = std::max(validity, static_cast<int>(ZYN_OBJECT_VALIDITY_NOT_GUARANTEED));
        }
    return validity;
}

void ZYNNXDrawing::Dump(int indent)
{
    if (!mPart)
        return;
    mPart->DumpDrawingData(indent);
}
