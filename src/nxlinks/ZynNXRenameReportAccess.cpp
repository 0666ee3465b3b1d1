/*
 * Keeps one plain pointer to the report object, replaced by the latest registration, and forwards
 * the rename map to it; the pointer is not owned, so the object must stay alive while registered.
 */
#include "ZynNXRenameReportAccess.h"
#include "ZynRoxLumen.h"

namespace
{
ZynNXRenameReportAccess* gAccess = nullptr;
}

void ZynNXRenameReportAccess::Register(ZynNXRenameReportAccess* access)
{
    gAccess = access;
}

void ZynNXRenameReportAccess::ReportRenamedFiles(const std::map<std::string, std::string>& files,
                                                 const std::string& root, const std::string& reportFile)
{
    if (gAccess)
    {
        gAccess->Report(files, root, reportFile);
        return;
    }
    static bool said = false;
    if (!said)
        gRoxLumen.DebugMessage("ZynNXRenameReportAccess",
                               "ReportRenamedFiles: none, not available in this build");
    said = true;
}
