#pragma once
#include <ostream>
#include <string>

// A text buffer in front of an output stream: the stream gets the text in pieces of about 4096
// characters instead of one write a line.
class ZynBufferedLineWriter
{
public:
    ZynBufferedLineWriter() = default;
    explicit ZynBufferedLineWriter(std::ostream* stream) : mStream(stream) {}
    ~ZynBufferedLineWriter();
    ZynBufferedLineWriter(const ZynBufferedLineWriter&) = delete;
    ZynBufferedLineWriter& operator=(const ZynBufferedLineWriter&) = delete;

    void Write(const std::string& text);
    void WriteLine(const std::string& text);
    // Writes the pending text to the stream, if any; the pending text is emptied in every case.
    void Flush();
    void Clear() { mPending.clear(); }

private:
    static constexpr std::size_t kPieceSize = 4096;
    std::string mPending;
    std::ostream* mStream = nullptr;
};
