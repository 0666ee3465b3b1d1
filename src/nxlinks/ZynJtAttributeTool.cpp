#include "ZynJtAttributeTool.h"

ZynJtAttributeTool::ZynJtAttributeTool() : mShortPath(1) {}
void ZynJtAttributeTool::Dump(int) const {}
void ZynJtAttributeTool::SetOptions(const std::string& options)
{
    mOptions = options;
}
void ZynJtAttributeTool::AddAttrDeletion(const std::string& name)
{
    mOptions += " -r " + name + " ";
}
void ZynJtAttributeTool::SetInFile(const std::string&) {}
void ZynJtAttributeTool::Process(const std::string&) {}
std::map<std::string, int> ZynJtAttributeTool::GetGeoAttrs()
{
    return {};
}
void ZynJtAttributeTool::EraseGeoAttrs(const std::string&) {}
