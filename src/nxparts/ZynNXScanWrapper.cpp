/*
 * Thin forwarding calls that fix the arguments and sources the scanner uses, so that it need not
 * deal with the NX wrapper's signatures itself.
 */
#include "ZynNXScanWrapper.h"
#include "ZYNNXComponent.h"
#include "ZYNNXPart.h"
#include "ZynMDAccess.h"
#include "ZynNXSingleton.h"
#include "ZynTSLSubModeAccess.h"

// Called by the unique_ptr when it gives up a list; for a null pointer it is not called.
void ZynNXComponentListRelease::operator()(ZYNNXComponentList* list) const
{
    ZYNNXComponent::TidyChildrenList(list);
}

int ZynNXScanWrapper::ClassificationMode()
{
    return ZynNXSingleton::GetInstance().GetClassificationAndValidation();
}

ZYNNXPart* ZynNXScanWrapper::OpenPart(const std::string& path, int classificationMode)
{
    return ZYNNXPart::Open(path.c_str(), nullptr, 0, 0, classificationMode, nullptr, 0);
}

int ZynNXScanWrapper::GetTslMode()
{
    return ZynMDAccess::Get().GetTslMode();
}

int ZynNXScanWrapper::GetTslSubMode()
{
    return ZynTSLSubModeAccess::SubMode();
}
