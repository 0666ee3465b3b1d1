#include "ZynNXExport.h"

ZynNXExport::ZynNXExport() = default;

ZynNXExport::~ZynNXExport() = default;

ZynSpecExport* ZynNXExport::Create()
{
    return new ZynNXExport();
}
#include "ZYNNXTransform.h"
bool ZynNXExport::AcceptsFormat(const std::string&) { return false; }
void ZynNXExport::WriteAllFiles() {}
int ZynNXExport::OutOpen(AsmNode*, const std::string&) { return 0; }
void ZynNXExport::OutAddRefBegin(AsmLink*) {}
void ZynNXExport::PostProcessOpen() {}
void ZynNXExport::PostProcessClosed() {}
void ZynNXExport::SetInitialChildMarkers(ZYNNXPart*) {}
void ZynNXExport::PreProcessOpen(ZYNNXPart*, AsmNode*) {}
void ZynNXExport::ProcessDTs() {}
void ZynNXExport::AddVEKTypes() {}
void ZynNXExport::ClassifyAndValidateAll() {}
void ZynNXExport::PreProcessClosed(AsmNode*) {}
ZYNNXComponent* ZynNXExport::GetBestMatch(ZYNNXComponentAssembly*, const std::string&, const std::string&, const std::string&, int, const ZYNNXTransform&, int&) { return nullptr; }
ZYNNXComponent* ZynNXExport::GetBestReplaceMatch(ZYNNXPart*, AsmNode*) { return nullptr; }
int ZynNXExport::TransformComponent(ZYNNXPart*, ZYNNXComponent*, const ZYNNXTransform&, const std::string&, int) { return 0; }
void ZynNXExport::SaveAllParts(int, int, int) {}
void ZynNXExport::AddMetaDatas() {}
void ZynNXExport::AddMDs() {}
void ZynNXExport::DumpDrawingViews() {}
bool ZynNXExport::FullDebug() { return false; }
bool ZynNXExport::DetailedLogIsOn(const std::string&) { return false; }
void ZynNXExport::DetailedLogEntry(const std::string&) {}
void ZynNXExport::DetailedLogExit(const std::string&) {}
