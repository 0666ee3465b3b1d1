#pragma once
#include "ZynTSLXml.h"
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

    // An element put together straight in the file's block: its pieces join the file at Finish, all at
    // once, and an element left unfinished leaves the file as it was. Nothing else may be written to the
    // file while an element is being put together.
    class Element
    {
    public:
        // expected: the size the element most likely has, so that its room is found once. Made for every
        // element: in place.
        Element(ZynTSLOutputFile& file, std::size_t expected) : mFile(file)
        {
            std::size_t available = 0;
            mBegin = mFile.mBuffer.Room(expected, 0, available);
            mEnd = mBegin;
            mLimit = mBegin + available;
        }
        Element(const Element&) = delete;
        Element& operator=(const Element&) = delete;

        // Called a dozen times for every element: always inline, so that a fixed piece's size is known.
        void Put(std::string_view piece)
        {
            Need(piece.size());
            ZynTSLXml::CopyPiece(mEnd, piece);
            mEnd += piece.size();
        }
        // The texts one after the other, with room found once for all of them: the fixed texts and ids that
        // are put together for every element.
        template <typename... Texts> void PutAll(const Texts&... texts)
        {
            Need((std::string_view(texts).size() + ...));
            char* at = mEnd;
            ((at = CopyTo(at, std::string_view(texts))), ...);
            mEnd = at;
        }
        void Put(char c)
        {
            Need(1);
            *mEnd++ = c;
        }
        // Room for size characters at the element's end; Advance then takes those that were put there.
        char* Room(std::size_t size)
        {
            Need(size);
            return mEnd;
        }
        void Advance(std::size_t size) { mEnd += size; }
        // The room found at the element's end: at least what Room asked for last.
        std::size_t Available() const { return static_cast<std::size_t>(mLimit - mEnd); }
        std::size_t Size() const { return static_cast<std::size_t>(mEnd - mBegin); }
        void Finish()
        {
            // A file whose stream failed takes nothing more, as its writes do not.
            if (mFile.mStream.good())
                mFile.mBuffer.Take(Size());
            if (mFile.mBuffer.Failed())
                mFile.mStream.setstate(std::ios::badbit);
            mEnd = mBegin;
        }

    private:
        static char* CopyTo(char* at, std::string_view text)
        {
            ZynTSLXml::CopyPiece(at, text);
            return at + text.size();
        }
        void Need(std::size_t size)
        {
            if (size > static_cast<std::size_t>(mLimit - mEnd))
                Grow(size);
        }
        void Grow(std::size_t size);

        ZynTSLOutputFile& mFile;
        char* mBegin = nullptr;
        char* mEnd = nullptr;
        char* mLimit = nullptr;
    };

    // Writes what is pending, closes and renames the file over the target; false (nothing replaced, the
    // temporary file removed) when any of it failed.
    bool Commit();
    // Why the last Commit failed.
    const std::string& GetError() const { return mError; }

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
        // Room for at least size characters after the pending text, keeping the first keep characters of
        // the room given before; gives its start, and its size in available. Most elements fit in the room
        // the block has left: found in place.
        char* Room(std::size_t size, std::size_t keep, std::size_t& available)
        {
            if (static_cast<std::size_t>(epptr() - pptr()) < size)
                MakeRoom(size, keep);
            available = static_cast<std::size_t>(epptr() - pptr());
            return pptr();
        }
        // Takes the first size characters of the room into the pending text.
        void Take(std::size_t size) { pbump(static_cast<int>(size)); }

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* text, std::streamsize count) override;
        int sync() override { return mFailed ? -1 : 0; }

    private:
        bool Drain();
        // Writes the pending text and moves the kept characters to the start of a block that holds size.
        void MakeRoom(std::size_t size, std::size_t keep);

        std::FILE* mFile = nullptr;
        // Filled before it is read: not set to zeros first.
        std::unique_ptr<char[]> mBlock;
        std::size_t mBlockSize = 0;
        bool mFailed = false;
    };

    void Discard();

    std::string mTarget;
    std::string mTemp;
    std::string mError;
    Buffer mBuffer;
    std::ostream mStream;
};
