#include "ZynNXKinTools.h"
#include "ZynNXKinematics.h"

bool ZynNXKinOrder::operator()(const ZynNXKinematics* left, const ZynNXKinematics* right) const
{
    return left->GetSerial() < right->GetSerial();
}

ZynNXKinMap ZynNXKinTools::FindAllKinematics(const std::string&, int, int)
{
    return {};
}
ZynNXKinMap ZynNXKinTools::FindAllKinematicsSub(const std::string&, int, int)
{
    return {};
}
ZynNXKinMap ZynNXKinTools::FilterDups(const ZynNXKinMap& kinematics)
{
    return kinematics;
}
void ZynNXKinTools::DumpAllKinematics(const std::string&, int, int) {}
int ZynNXKinTools::GetKinScanMode(const std::string&)
{
    return 2;
}
std::string ZynNXKinTools::GetKinTypeText(int)
{
    return "";
}
std::string ZynNXKinTools::GetValidityText(int code)
{
    return ZynNXKinematics::GetValidityText(code);
}
AsmNode* ZynNXKinTools::AddKinAsmNode(AsmStruct&, AsmNode*, int, ZynNXKinematics*)
{
    return nullptr;
}
AsmNode* ZynNXKinTools::GetKinAsmRootNode(ZynNXKinematics*, AsmStruct&)
{
    return nullptr;
}
void ZynNXKinTools::GetKinRootNames(ZynNXKinematics*, AsmStruct&, std::string&, std::string&) {}
std::string ZynNXKinTools::GetKinSubDir(const std::string& rootPartPath)
{
    return ZynNXKinematics::GetKinSubDirPath(rootPartPath);
}
void ZynNXKinTools::DeactivateContainedFiles(AsmNode*) {}
void ZynNXKinTools::ResetForTests() {}
