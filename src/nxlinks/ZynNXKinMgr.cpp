#include "ZynNXKinMgr.h"

ZynNXKinMgr* ZynNXKinMgr::mpInstance = nullptr;

ZynNXKinMgr& ZynNXKinMgr::GetInstance()
{
    if (!mpInstance)
        mpInstance = new ZynNXKinMgr();
    return *mpInstance;
}

ZynNXKinMgr::~ZynNXKinMgr()
{
    Cleanup();
}

void ZynNXKinMgr::ProcessScan(const std::string& directory, AsmStruct& structure)
{
    Init(directory);
    FindAllKinematics();
    AttachToAsm(structure, 0);
}

void ZynNXKinMgr::PreProcess(AsmStruct&) {}
void ZynNXKinMgr::LoadKins(AsmStruct&) {}
void ZynNXKinMgr::Cleanup()
{
    mKinematics.clear();
}
void ZynNXKinMgr::Dump(int) {}
void ZynNXKinMgr::RegisterServices() {}
void ZynNXKinMgr::Init(const std::string& directory)
{
    mDirectory = directory;
}
void ZynNXKinMgr::FindAllKinematics() {}
void ZynNXKinMgr::AttachToAsm(AsmStruct&, int) {}
