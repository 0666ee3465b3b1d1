/*
 * Collects text and hands it to the stream when a piece is full, on Flush and at destruction, so
 * the stream must outlive the writer.
 */
#include "ZynBufferedLineWriter.h"

ZynBufferedLineWriter::~ZynBufferedLineWriter()
{
    Flush();
}

void ZynBufferedLineWriter::Write(const std::string& text)
{
    // Flushes before appending, so a text is never split: with 4000 characters pending and 200 new
    // ones, the 4000 go out first.
    if (mPending.size() + text.size() > kPieceSize)
        Flush();
    mPending += text;
}

void ZynBufferedLineWriter::WriteLine(const std::string& text)
{
    Write(text + "\n");
}

void ZynBufferedLineWriter::Flush()
{
    if (mStream)
    {
        mStream->write(mPending.data(), static_cast<std::streamsize>(mPending.size()));
        mStream->flush();
    }
    mPending.clear();
}
