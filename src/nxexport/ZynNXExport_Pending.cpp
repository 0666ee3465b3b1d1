#include "ZynNXExport.h"
#include "ZynNXExportSiblings.h"

// Stand-ins of the clean-up, replacement and transience operations until their own units are merged.
void ZynNXExport::ReplaceTCBasedLinks(ZYNNXPart*, AsmNode*) {}
void ZynNXExport::ReplaceTCBasedLink(ZYNNXPart*, AsmLink*) {}
void ZynNXExport::ReplaceTCBasedOccs(ZYNNXPart*, const std::string&,
                                     const std::map<std::string, std::string>&, const std::string&)
{
}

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
