#include "ZynNXExport.h"
#include "ZynNXExportSiblings.h"

// Until the constraint and classification tools are merged in: nothing found, nothing done.
namespace ZynNXExportSiblings
{
int CountFatherConstraints(ZYNNXPart*, int)
{
    return 0;
}
int SuppressAllFatherConstraints(ZYNNXPart*, int)
{
    return 0;
}
void DumpConstraints(ZYNNXPart*, int) {}
void ClassifyOrValidate(ZYNNXPart*, int, int) {}
} // namespace ZynNXExportSiblings
