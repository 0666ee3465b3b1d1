#include "ZynNXMetaDataMgr.h"

void ZynNXMetaDataMgr::AddMirrorAttributes(ZYNNXPart*) {}
void ZynNXMetaDataMgr::SynchTslMirrorAttribute(ZYNNXPart*, std::ostream*) {}
void ZynNXMetaDataMgr::SetOrUnsetTslMirrorAttribute(AsmNode*, int, const std::string&) {}
int ZynNXMetaDataMgr::CheckMirrorSourceAttr(ZynTSLEntity*, const std::string&)
{
    return 0;
}
