/*
 * Answers what the program is called and which version and build it is, from constants, compiler
 * macros and the customer mode of gRoxLumen.
 */
#include "ZynProcessorInfo.h"
#include "ZynRoxLumen.h"

namespace
{
const std::string kVersion = "391.5";
const std::string kYear = "2023";
const std::string kTslRelease = "18.1";
} // namespace

ZynProcessorInfo::ZynProcessorInfo() = default;

ZynProcessorInfo::~ZynProcessorInfo() = default;

ZynProcessorInfo& ZynProcessorInfo::GetInstance()
{
    // Never deleted, so it can still be used while the process shuts down.
    static ZynProcessorInfo* instance = new ZynProcessorInfo;
    return *instance;
}

std::string ZynProcessorInfo::GetProgramName() const
{
    return GetProgramNameOf(gRoxLumen.GetCustMode());
}

std::string ZynProcessorInfo::GetProgramNameOf(int custMode)
{
    // Every mode other than 1 gets the second name.
    return custMode == 1 ? "Morlex" : "KOR/TivenNX";
}

std::string ZynProcessorInfo::GetVersion() const
{
    return kVersion;
}

std::string ZynProcessorInfo::GetTslRelease() const
{
    return kTslRelease;
}

std::string ZynProcessorInfo::GetVersionDate() const
{
    // The day this source was compiled; it stays as it is when only other sources are rebuilt.
    return __DATE__;
}

std::string ZynProcessorInfo::GetYear() const
{
    return kYear;
}

std::string ZynProcessorInfo::GetTargetSystemName() const
{
    return "NX";
}

std::string ZynProcessorInfo::GetBuildTime() const
{
    return __TIME__;
}

std::string ZynProcessorInfo::GetBuildDate() const
{
    return __DATE__;
}
