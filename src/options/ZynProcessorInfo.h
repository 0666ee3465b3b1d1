#pragma once
#include <string>

// What the program calls itself: name, version, PDM release, build date and time, elapsed run time.
class ZynProcessorInfo
{
public:
    static ZynProcessorInfo& GetInstance();
    virtual ~ZynProcessorInfo();

    // "Morlex" in customer mode 1, otherwise "KOR/TivenNX"; decided on every call.
    std::string GetProgramName() const;
    static std::string GetProgramNameOf(int custMode);
    std::string GetVersion() const;
    std::string GetTslRelease() const;
    std::string GetVersionDate() const;
    std::string GetYear() const;
    std::string GetTargetSystemName() const;
    std::string GetBuildTime() const;
    std::string GetBuildDate() const;
    void SetElapsedTime(const std::string& elapsed) { mElapsedTime = elapsed; }
    std::string GetElapsedTime() const { return mElapsedTime; }

private:
    ZynProcessorInfo();
    ZynProcessorInfo(const ZynProcessorInfo&) = delete;
    ZynProcessorInfo& operator=(const ZynProcessorInfo&) = delete;

    std::string mElapsedTime = "00:00";
};
