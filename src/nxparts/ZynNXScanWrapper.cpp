#include "ZynNXScanWrapper.h"
#include "ZYNNXComponent.h"
#include "ZYNNXPart.h"
#include "ZynEngineOptions.h"
#include "ZynMDAccess.h"
#include "ZynOptionList.h"
#include "ZynTSLSubModeAccess.h"
#include <vector>

namespace
{
template <typename Read> std::string ReadText(Read read)
{
    std::vector<char> buffer(ZYN_NXBUF_VALUE, '\0');
    read(buffer.data());
    return buffer.data();
}
} // namespace

void ZynNXComponentListRelease::operator()(ZYNNXComponentList* list) const
{
    ZYNNXComponent::TidyChildrenList(list);
}

int ZynNXScanWrapper::ClassificationMode()
{
    const std::string value = ZynOptionList::Text("RoxLumenClassifyAndValidatePrts", "Smart");
    if (value == "Never")
        return ZYN_CLASSIFY_VALIDATE_MODE_NEVER;
    if (value != "Smart")
        return 4;
    if (ZynEngineOptions::SubProcMode() == 6)
        return 1;
    switch (GetTslMode())
    {
    case 1:
    case 4:
        return 2;
    case 2:
    case 3:
    case 5:
        return 6;
    default:
        return 4;
    }
}

ZYNNXPart* ZynNXScanWrapper::OpenPart(const std::string& path, int classificationMode)
{
    return ZYNNXPart::Open(path.c_str(), nullptr, 0, 0, classificationMode, nullptr, 0);
}

std::string ZynNXScanWrapper::FullPath(ZYNNXPart* part)
{
    return part ? ReadText([part](char* buffer) { part->GetFullPathC(buffer); }) : "";
}

std::string ZynNXScanWrapper::BrokenLinkFileName(ZYNNXComponent* component)
{
    return ReadText([component](char* buffer) { component->GetBrokenLinkFileNameC(buffer); });
}

std::string ZynNXScanWrapper::DisplayName(ZYNNXComponent* component)
{
    return ReadText([component](char* buffer) { component->DisplayNameC(buffer); });
}

std::string ZynNXScanWrapper::InstanceName(ZYNNXComponent* occurrence)
{
    ZYNNXComponent* instance =
        occurrence && occurrence->IsOccurrence() ? occurrence->GetOccurrenceAsInstance() : occurrence;
    if (!instance)
        return "<INSTANCENAME : NOT_RETRIEVABLE>";
    return ReadText([instance](char* buffer) { instance->GetInstanceNameC(buffer); });
}

int ZynNXScanWrapper::GetTslMode()
{
    return ZynMDAccess::Get().GetTslMode();
}

int ZynNXScanWrapper::GetTslSubMode()
{
    return ZynTSLSubModeAccess::SubMode();
}
