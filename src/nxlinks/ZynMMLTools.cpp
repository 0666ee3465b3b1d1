#include "ZynMMLTools.h"

const std::string ZynMMLTools::UnknownLinkSource = "<unknown link source>";
const std::string ZynMMLTools::UnknownLinkTarget = "<unknown link target>";

void ZynMMLTools::AddAllMMLConnectors(AsmStruct*, int) {}
void ZynMMLTools::AddConnectorsOfType(AsmStruct*, AsmNode*, int, int, std::ostream*) {}
void ZynMMLTools::AddConnector(AsmStruct*, AsmNode*, AsmNode*, int, int) {}
std::string ZynMMLTools::GetLinkTypeText(int)
{
    return {};
}
std::string ZynMMLTools::GetSynchStatusText(int)
{
    return {};
}
bool ZynMMLTools::IsRefToRefLinkType(int)
{
    return false;
}
bool ZynMMLTools::IsInContextLinkType(int)
{
    return false;
}
int ZynMMLTools::CompareLinkContextuality(int, int)
{
    return -1;
}
std::string ZynMMLTools::GetMMLInfoLine(const std::string&, const std::string&, const std::string&, int, int,
                                        int, const std::string&)
{
    return {};
}
int ZynMMLTools::ParseMMLInfoLine(const std::string&, std::string&, std::string&, std::string&, int&, int&,
                                  int&, std::string&)
{
    return 1;
}
std::string ZynMMLTools::GetMirrorMMLInfoLine(const std::string&, const std::string&)
{
    return {};
}
int ZynMMLTools::ParseMirrorMMLInfoLine(const std::string&, std::string&, std::string&)
{
    return 1;
}
std::string ZynMMLTools::GetLinkVerification(const std::string&, const std::string&)
{
    return "LV_FALSE";
}
std::string ZynMMLTools::GetBaseDirPath(const std::string& path)
{
    return path;
}
void ZynMMLTools::GetMMLFromFile(AsmStruct*, int) {}
void ZynMMLTools::GetMirrorMMLFromFile(AsmStruct*, int) {}
void ZynMMLTools::GetUnverifiedMMLFromFile(const std::string&, std::vector<std::string>&,
                                           std::vector<std::string>&)
{
}
void ZynMMLTools::ProcessUnverifiedMMLs(const std::string&, const std::vector<std::string>&) {}
std::vector<ZynMMLTools::Batch> ZynMMLTools::FormVerificationBatches(const std::vector<std::string>&,
                                                                     uint64_t)
{
    return {};
}
