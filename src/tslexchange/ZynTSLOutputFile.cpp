#include "ZynTSLOutputFile.h"
#include "ZynFileSystem.h"
#include <cstdio>

namespace
{
// Large blocks keep the number of system writes small for big structures.
constexpr std::size_t kBufferSize = 1 << 20;
} // namespace

ZynTSLOutputFile::ZynTSLOutputFile(const std::string& target)
    : mTarget(target), mTemp(ZynFileSystem::TempNameBeside(target))
{
    mBuffer.resize(kBufferSize);
    mStream.rdbuf()->pubsetbuf(mBuffer.data(), static_cast<std::streamsize>(mBuffer.size()));
    mStream.open(mTemp, std::ios::out | std::ios::trunc | std::ios::binary);
    mOpen = mStream.is_open();
}

ZynTSLOutputFile::~ZynTSLOutputFile()
{
    Discard();
}

bool ZynTSLOutputFile::Commit()
{
    if (!mOpen)
        return false;
    mStream.flush();
    const bool written = mStream.good();
    mStream.close();
    mOpen = false;
    if (!written || mStream.fail() || std::rename(mTemp.c_str(), mTarget.c_str()) != 0)
    {
        std::remove(mTemp.c_str());
        return false;
    }
    return true;
}

void ZynTSLOutputFile::Discard()
{
    if (!mOpen)
        return;
    mStream.close();
    mOpen = false;
    std::remove(mTemp.c_str());
}
