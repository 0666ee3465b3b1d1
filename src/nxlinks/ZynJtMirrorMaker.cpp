#include "ZynJtMirrorMaker.h"
#include "ZYNNXTransform.h"

ZynJtMirrorMaker::ZynJtMirrorMaker() : mShortPath(1) {}
void ZynJtMirrorMaker::Dump(int) const {}
void ZynJtMirrorMaker::SetOptions(const std::string& options)
{
    mOptions = options;
}
void ZynJtMirrorMaker::SetExecutable(const std::string&) {}
void ZynJtMirrorMaker::SetInFile(const std::string&) {}
void ZynJtMirrorMaker::SetOutFile(const std::string&) {}
void ZynJtMirrorMaker::SetMirrorXY() {}
void ZynJtMirrorMaker::SetMirrorYZ() {}
void ZynJtMirrorMaker::SetMirrorZX() {}
void ZynJtMirrorMaker::SetDefaultMirror() {}
int ZynJtMirrorMaker::Setup()
{
    return 0;
}
int ZynJtMirrorMaker::Run()
{
    return 0;
}
int ZynJtMirrorMaker::Finalize()
{
    return 0;
}
std::string ZynJtMirrorMaker::Process(const std::string&)
{
    return "";
}
std::string ZynJtMirrorMaker::GetDefaultMirrorName(const std::string&)
{
    return "";
}
ZYNNXTransform ZynJtMirrorMaker::GetDefaultMirrorMatrix()
{
    return ZYNNXTransform();
}
std::string ZynJtMirrorMaker::GetDefaultMirrorMatrixAsStr()
{
    return "";
}
std::map<std::string, int> ZynJtMirrorMaker::GetGeoAttrs()
{
    return {};
}
void ZynJtMirrorMaker::EraseGeoAttrs(ZYNNXPart*, const std::map<std::string, int>&) {}
