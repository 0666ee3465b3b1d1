#include "ZynJtBrepStripper.h"

ZynJtBrepStripper::ZynJtBrepStripper() : mShortPath(1) {}
void ZynJtBrepStripper::Dump(int) const {}
void ZynJtBrepStripper::SetOptions(const std::string& options)
{
    mOptions = options;
}
void ZynJtBrepStripper::SetExecutable(const std::string&) {}
void ZynJtBrepStripper::SetJtkCfgFile(const std::string&) {}
void ZynJtBrepStripper::SetInFile(const std::string&) {}
void ZynJtBrepStripper::SetOutFile(const std::string&) {}
int ZynJtBrepStripper::Setup()
{
    return 0;
}
int ZynJtBrepStripper::Run()
{
    return 0;
}
int ZynJtBrepStripper::Finalize()
{
    return 0;
}
void ZynJtBrepStripper::Process(const std::string&) {}
