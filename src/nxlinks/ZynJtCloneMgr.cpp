#include "ZynJtCloneMgr.h"

ZynJtCloneMgr* ZynJtCloneMgr::m_pInstance = nullptr;

ZynJtCloneMgr& ZynJtCloneMgr::GetInstance()
{
    if (!m_pInstance)
        m_pInstance = new ZynJtCloneMgr();
    return *m_pInstance;
}

void ZynJtCloneMgr::ResetForTests()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

ZynJtCloneMgr::ZynJtCloneMgr() {}

void ZynJtCloneMgr::SetWorkaroundMethod(ZYN_JT_CLONE_WORKAROUND_METHOD method)
{
    mWorkaroundMethod = method;
}

int ZynJtCloneMgr::TrsfcnSubprocIsNeeded() const
{
    return mTrsfcnSubprocIsNeeded;
}

void ZynJtCloneMgr::SetTrsfcnSubprocIsNeeded(int needed)
{
    mTrsfcnSubprocIsNeeded = needed;
}

void ZynJtCloneMgr::StartupJTRenames(int) {}
void ZynJtCloneMgr::SwitchBackToSimpleRename() {}
void ZynJtCloneMgr::PostProcessJTRenames() {}
std::string ZynJtCloneMgr::RevertTslChanges(AsmNode*, ZynTSLEntity*)
{
    return "";
}
void ZynJtCloneMgr::ModifyAsmForMissingCdiass() {}
