/*
 * Runs the CST, wave and DRW link checks over NX parts, and logs why NX does not load a file.
 * CheckAllLinkStatus resets the wave link state once and then hands each listed part to
 * CheckLinkStatus, which can also be called for a single part. Two test switches steer both
 * methods, and enforcing wins over omitting. ReportUnloadableFile stands apart and uses neither
 * switch.
 */
#include "ZYNNXObjectList.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZynFileTools.h"
#include "ZynNXCSTTools.h"
#include "ZynNXDRWTools.h"
#include "ZynNXMMLTools.h"
#include "ZynNXPDMTools.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenUtils.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <memory>
#include <vector>

namespace
{
constexpr int kPartClassId = 2;
constexpr int kReasonSize = 256;
constexpr unsigned long long kContentsLimit = 5000;

bool Enforced()
{
    return ZynSystemTools::TestSwitchIsSetTo("EnforceCheckForLinkStatus") != 0;
}

bool Omitted()
{
    return ZynSystemTools::TestSwitchIsSetTo("OmitCheckForLinkStatus") && !Enforced();
}
} // namespace

void ZynRoxLumenUtils::CheckAllLinkStatus(const std::string& label)
{
    if (Omitted())
        return;
    ZynNXMMLTools::ResetWaveLinkStatus();
    const std::string step = "checking link status '" + label + "'";
    gRoxLumen.ForcedInfo("Start    " + step);
    std::unique_ptr<ZYNNXObjectList> parts(ZYNNXObjectManager::GetInstance().Get(kPartClassId, 0, 1));
    const int count = parts ? parts->Size() : 0;
    for (int i = 0; i < count; ++i)
    {
        ZYNNXPart* part = dynamic_cast<ZYNNXPart*>(parts->Get(i));
        // Logs progress at every tenth part: with 25 parts, at 10 and at 20.
        if ((i + 1) % 10 == 0)
            gRoxLumen.ForcedInfo(ZynStringTools::CounterTag(i + 1, count) + " Checking link status for >" +
                                 ZynNXPDMTools::GetFileName(part) + "<");
        CheckLinkStatus(part, label);
    }
    gRoxLumen.ForcedInfo("Finished " + step);
}

void ZynRoxLumenUtils::CheckLinkStatus(ZYNNXPart* part, const std::string& label)
{
    if (!part || Omitted())
        return;
    // If GetCustMode is not 1, the checks run just when enforced, so CheckAllLinkStatus can walk
    // the whole list and log its steps without testing a link.
    if (gRoxLumen.GetCustMode() != 1 && !Enforced())
        return;
    ZynNXCSTTools::CheckCSTLinkStatus(part, label);
    ZynNXMMLTools::CheckWaveLinkStatus(part, label);
    ZynNXDRWTools::CheckDrwLinkStatus(part, label);
}

void ZynRoxLumenUtils::ReportUnloadableFile(const std::string& path)
{
    const std::string name = ZynFileTools::GetFileName(path);
    std::vector<char> buffer(kReasonSize, '\0');
    if (ZYNNXObjectManager::GetInstance().IsUnloadablePartC(name.c_str(), buffer.data()) == 0)
        return;
    // Ends the text within the 256 bytes even if the call filled them all, so the reason holds at
    // most 255 characters.
    buffer.back() = '\0';
    const std::string reason = buffer.data();
    gRoxLumen.SevereWarning(name + " cannot be loaded, NX tells us: " +
                            (reason.empty() ? "<unfortunately NOTHING...>" : "\"" + reason + "\""));
    // The reason is compared as a whole text, and the size limit is exclusive: 4999 bytes are
    // logged, 5000 are not.
    if (reason != "Not a part file" || ZynFileTools::GetFileSize(path) >= kContentsLimit)
        return;
    gRoxLumen.ForcedInfo("This is the contents of the file: ");
    gRoxLumen.ForcedInfoSeparator();
    ZynFileTools::AppendFileToLog(path, "[CONTENTS OF UNLOADABLE FILE]");
    gRoxLumen.ForcedInfoSeparator();
}
