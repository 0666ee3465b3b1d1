#pragma once
#include "ZynNXSubProcInfoAccess.h"
#include <fstream>
#include <memory>
#include <string>

// The sub-process info file of a child run: an append stream on a file the test names.
class InfoFileAccess final : public ZynNXSubProcInfoAccess
{
public:
    explicit InfoFileAccess(std::string path) : mPath(std::move(path)) {}
    std::unique_ptr<std::ostream> OpenSubProcInfoFile(const std::string&, std::string& path) override
    {
        path = mPath;
        return std::make_unique<std::ofstream>(mPath, std::ios::app);
    }
    bool MatchStats(const std::string&, int) override { return false; }

private:
    std::string mPath;
};
