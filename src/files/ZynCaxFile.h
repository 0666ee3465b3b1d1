#pragma once
#include <string>

// Base of the file kinds that are opened, written or read as a whole, and closed again.
class ZynCaxFile
{
public:
    ZynCaxFile() = default;
    explicit ZynCaxFile(const std::string& outFileName) : mOutFileName(outFileName) {}
    virtual ~ZynCaxFile() = default;

    virtual void Close(bool flag) = 0;
    virtual int IsOpen() = 0;
    virtual std::string GetOutFileName() const { return mOutFileName; }
    virtual std::string GetInFileName() const { return mInFileName; }

private:
    std::string mOutFileName;
    std::string mInFileName;
};
