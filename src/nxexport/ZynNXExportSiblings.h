#pragma once
#include <string>

class ZYNNXPart;

// The exporter's calls into the constraint and classification tools of this subsystem,
// gathered in one place while those tools are merged in.
namespace ZynNXExportSiblings
{
// Number of constraints of all father parts that reference the component.
int CountFatherConstraints(ZYNNXPart* father, int componentTag);
int SuppressAllFatherConstraints(ZYNNXPart* father, int componentTag);
void DumpConstraints(ZYNNXPart* part, int level);
void ClassifyOrValidate(ZYNNXPart* part, int mode, int messageType);
} // namespace ZynNXExportSiblings
