#pragma once
#include <string>

// A scratch file in the run's working directory, named after the process and a counter; the file is
// removed with the object unless it is kept.
class ZynTmpFile
{
public:
    ZynTmpFile(const std::string& name, int keep);
    virtual ~ZynTmpFile();

    // 0 when the line was written, 1 otherwise.
    int AppendLine(const std::string& line);
    std::string GetPath() const { return mPath; }
    std::string GetName() const { return mName; }

private:
    ZynTmpFile(const ZynTmpFile&) = delete;
    ZynTmpFile& operator=(const ZynTmpFile&) = delete;

    std::string mName;
    std::string mPath;
    int mKeep = 0;

    static int smCounter;
};
