#pragma once
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

// An exchange file being written: the text goes to a temporary file beside the target, which takes the
// target's place only when every write and the close succeeded. A file that is dropped before that leaves
// the target as it was. The text is passed on in large blocks; a flush of the stream only marks a point, so
// writers that flush after every element do not cost a system call each.
class ZynTSLOutputFile
{
public:
    explicit ZynTSLOutputFile(const std::string& target);
    ~ZynTSLOutputFile();
    ZynTSLOutputFile(const ZynTSLOutputFile&) = delete;
    ZynTSLOutputFile& operator=(const ZynTSLOutputFile&) = delete;

    // False when the temporary file could not be created.
    bool IsOpen() const { return mBuffer.IsOpen(); }
    std::ostream* Stream() { return IsOpen() ? &mStream : nullptr; }
    // False once a write failed.
    bool Good() const { return IsOpen() && !mBuffer.Failed() && mStream.good(); }
    const std::string& GetTarget() const { return mTarget; }

    // Writes the text as the stream's write and flush would, without the stream's checks around each.
    void Write(const char* text, std::size_t size);

    // Writes what is pending, closes and renames the file over the target; false (nothing replaced, the
    // temporary file removed) when any of it failed.
    bool Commit();

private:
    class Buffer : public std::streambuf
    {
    public:
        explicit Buffer(const std::string& path);
        ~Buffer() override;
        bool IsOpen() const { return mFile != nullptr; }
        bool Failed() const { return mFailed; }
        // Writes the pending text and closes the file; false when anything failed on the way.
        bool Close();

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* text, std::streamsize count) override;
        int sync() override { return mFailed ? -1 : 0; }

    private:
        bool Drain();

        std::FILE* mFile = nullptr;
        // Filled before it is read: not set to zeros first.
        std::unique_ptr<char[]> mBlock;
        std::size_t mBlockSize = 0;
        bool mFailed = false;
    };

    void Discard();

    std::string mTarget;
    std::string mTemp;
    Buffer mBuffer;
    std::ostream mStream;
};
