/*
 * Collects output in one memory block, writes it to a temporary file in large pieces and renames
 * that file over the target. Stream output and Write copy into the block's pending text, while an
 * element is built behind that text and joins it when finished. A failed write is remembered in
 * mFailed and keeps Commit from replacing the target. Destruction without a Commit removes the
 * temporary file.
 */
#include "ZynTSLOutputFile.h"
#include "ZynFileSystem.h"
#include <algorithm>
#include <cstring>

namespace
{
constexpr std::size_t kBlockSize = 1 << 18;
} // namespace

ZynTSLOutputFile::Buffer::Buffer(const std::string& path)
    : mFile(std::fopen(path.c_str(), "wb")), mBlock(new char[kBlockSize]), mBlockSize(kBlockSize)
{
    // The blocks are large already; a second buffer would only copy them again.
    if (mFile)
        std::setvbuf(mFile, nullptr, _IONBF, 0);
    setp(mBlock.get(), mBlock.get() + mBlockSize);
}

ZynTSLOutputFile::Buffer::~Buffer()
{
    if (mFile)
        std::fclose(mFile);
}

// Empties the block even on failure: the pending text is then dropped, and later writes are
// skipped because mFailed is never cleared.
bool ZynTSLOutputFile::Buffer::Drain()
{
    const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    if (pending && !mFailed && (!mFile || std::fwrite(pbase(), 1, pending, mFile) != pending))
        mFailed = true;
    setp(mBlock.get(), mBlock.get() + mBlockSize);
    return !mFailed;
}

void ZynTSLOutputFile::Buffer::MakeRoom(std::size_t size, std::size_t keep)
{
    // The kept start lies after the pending text, which goes first.
    const char* kept = pptr();
    const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    if (pending && !mFailed && (!mFile || std::fwrite(pbase(), 1, pending, mFile) != pending))
        mFailed = true;
    if (size > mBlockSize)
    {
        // A request for 300000 characters against the first block of 262144 gives max(300000,
        // 524288) = 524288.
        const std::size_t grown = std::max(size, 2 * mBlockSize);
        std::unique_ptr<char[]> block(new char[grown]);
        std::memcpy(block.get(), kept, keep);
        mBlock = std::move(block);
        mBlockSize = grown;
    }
    else
        std::memmove(mBlock.get(), kept, keep);
    setp(mBlock.get(), mBlock.get() + mBlockSize);
}

ZynTSLOutputFile::Buffer::int_type ZynTSLOutputFile::Buffer::overflow(int_type c)
{
    if (!mFile || !Drain())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof()))
    {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    // not_eof turns an eof argument into another value, so that xsputn, which passes eof just to
    // empty the block, can tell success from failure.
    return traits_type::not_eof(c);
}

std::streamsize ZynTSLOutputFile::Buffer::xsputn(const char* text, std::streamsize count)
{
    std::streamsize done = 0;
    while (done < count)
    {
        if (pptr() == epptr() && traits_type::eq_int_type(overflow(traits_type::eof()), traits_type::eof()))
            return done;
        // With room for 100 characters and 300 to write, 100 are copied, the block is emptied, and
        // 200 follow.
        const std::streamsize room = std::min<std::streamsize>(epptr() - pptr(), count - done);
        std::memcpy(pptr(), text + done, static_cast<std::size_t>(room));
        pbump(static_cast<int>(room));
        done += room;
    }
    return done;
}

bool ZynTSLOutputFile::Buffer::Close()
{
    if (!mFile)
        return false;
    const bool drained = Drain();
    const bool closed = std::fclose(mFile) == 0;
    // Keeps the destructor and a later Discard from closing the file twice.
    mFile = nullptr;
    return drained && closed;
}

ZynTSLOutputFile::ZynTSLOutputFile(const std::string& target)
    : mTarget(target), mTemp(ZynFileSystem::TempNameBeside(target)), mBuffer(mTemp), mStream(&mBuffer)
{
}

ZynTSLOutputFile::~ZynTSLOutputFile()
{
    Discard();
}

void ZynTSLOutputFile::Write(const char* text, std::size_t size)
{
    if (!mStream.good())
        return;
    const auto count = static_cast<std::streamsize>(size);
    // A text that fits in the block is accepted in full even after an earlier write failed, hence
    // the second test.
    if (mBuffer.sputn(text, count) != count)
        mStream.setstate(std::ios::badbit);
    else if (mBuffer.Failed())
        mStream.setstate(std::ios::badbit);
}

void ZynTSLOutputFile::Element::Grow(std::size_t size)
{
    const std::size_t used = Size();
    std::size_t available = 0;
    // The block may have been shifted or replaced, so pointers that Room gave earlier are no
    // longer valid.
    mBegin = mFile.mBuffer.Room(used + size, used, available);
    mEnd = mBegin + used;
    mLimit = mBegin + available;
}

bool ZynTSLOutputFile::Commit()
{
    if (!IsOpen())
        return false;
    // The rename waits for a successful Close, so the target never receives a file with text still
    // pending.
    const bool written = mStream.good() && mBuffer.Close();
    if (!written || std::rename(mTemp.c_str(), mTarget.c_str()) != 0)
    {
        std::remove(mTemp.c_str());
        return false;
    }
    return true;
}

void ZynTSLOutputFile::Discard()
{
    // After a successful Commit the file is closed, so the destructor's call ends here.
    if (!IsOpen())
        return;
    mBuffer.Close();
    std::remove(mTemp.c_str());
}
