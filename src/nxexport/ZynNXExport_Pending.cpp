#include "ZynNXExport.h"

// Stand-ins of the Teamcenter-based link replacement until their own units are merged.
void ZynNXExport::ReplaceTCBasedLinks(ZYNNXPart*, AsmNode*) {}
void ZynNXExport::ReplaceTCBasedLink(ZYNNXPart*, AsmLink*) {}
void ZynNXExport::ReplaceTCBasedOccs(ZYNNXPart*, const std::string&,
                                     const std::map<std::string, std::string>&, const std::string&)
{
}
