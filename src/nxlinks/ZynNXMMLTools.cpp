#include "ZynNXMMLTools.h"
#include "ZynXMLReaderGeneric.h"

std::string ZynNXMMLTools::smWaveQueryXml = "<undef>";
std::unique_ptr<ZynXMLReaderGeneric> ZynNXMMLTools::smpWaveQueryReader;
ZynNXMMLTools::EntityMap ZynNXMMLTools::smGeoLinksByPart;
ZynNXMMLTools::EntityMap ZynNXMMLTools::smBrokenLinksByPart;
ZynNXMMLTools::EntityMap ZynNXMMLTools::smRelationsById;

int ZynNXMMLTools::GetLinkedDocuments(const std::string&, int, std::vector<std::string>&,
                                      std::vector<std::string>&, std::vector<int>&)
{
    return 0;
}
int ZynNXMMLTools::GetLinkedDocuments(ZYNNXPart*, int, std::vector<std::string>&, std::vector<std::string>&,
                                      std::vector<int>&)
{
    return -1;
}
int ZynNXMMLTools::GetWaveLinkStatus(ZYNNXPart*, const std::string&)
{
    return 0;
}
void ZynNXMMLTools::ResetWaveLinkStatus() {}
std::string ZynNXMMLTools::GetWaveLinkStatusAsString(int)
{
    return "<unknown>";
}
void ZynNXMMLTools::CheckWaveLinkStatus(ZYNNXPart*, const std::string&) {}
void ZynNXMMLTools::AddMirrorLinkInfos(std::ostream*) {}
void ZynNXMMLTools::RegisterMirrorAccess() {}
void ZynNXMMLTools::BuildWaveMaps() {}
