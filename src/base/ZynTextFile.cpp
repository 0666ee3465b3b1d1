/*
 * Collects lines in memory and writes them to a file in batches. WriteLn fills the queue, every
 * tenth line triggers Flush, and Close flushes the rest before it closes the stream. Open, write
 * and close failures share one flag, so an object gives a single warning.
 */
#include "ZynTextFile.h"
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"

ZynTextFile::ZynTextFile(const std::string& fileName, int mode)
    : mDetail(ZynSystemTools::TestSwitchIsSetTo("ZynTextFile")), mFileName(fileName)
{
    Open(mode);
}

ZynTextFile::~ZynTextFile()
{
    Close();
}

void ZynTextFile::Debug(const std::string& text) const
{
    if (mDetail)
        gRoxLumen.DebugMessage("ZynTextFile", text, "");
}

// A file that cannot be written is reported once; its lines are lost.
void ZynTextFile::ReportFailure(const std::string& what)
{
    if (mFailureReported)
        return;
    mFailureReported = 1;
    gRoxLumen.SevereWarning("Cannot " + what + " >" + mFileName + "<", "");
}

void ZynTextFile::Open(int mode)
{
    if (mode == 1 && ZynFileTools::Exists(mFileName))
    {
        Debug("Removing " + mFileName);
        ZynFileTools::RemoveFile(mFileName);
    }
    if (mOpen)
        return;
    Debug("Opening  " + mFileName);
    mStream.open(mFileName, std::ios::out | std::ios::trunc);
    // Set even if opening failed, so that later flushes do not try to open the file again.
    mOpen = 1;
    if (!mStream.is_open())
        ReportFailure("open");
}

void ZynTextFile::WriteLn(const std::string& line)
{
    Debug("WriteLn    >" + line + "<");
    mQueue.push_back(line);
    if (mQueue.size() % 10 == 0)
        Flush();
}

void ZynTextFile::Flush()
{
    Debug("Flushing " + mFileName);
    Open(0);
    for (const std::string& line : mQueue)
        WriteLnInt(line);
    mQueue.clear();
}

void ZynTextFile::WriteLnInt(const std::string& line)
{
    Debug("WriteLnInt >" + line + "<");
    mStream << line << '\n';
    // Flushing after each line brings a write error to light at that line rather than at closing.
    mStream.flush();
    if (!mStream)
        ReportFailure("write to");
}

void ZynTextFile::Close()
{
    if (!mOpen)
        return;
    Flush();
    Debug("Closing  " + mFileName);
    // Must be read before close. Closing a stream that never opened sets its fail state too, which
    // is not a new error.
    const bool wasOpen = mStream.is_open();
    mStream.close();
    if (wasOpen && mStream.fail())
        ReportFailure("close");
    mOpen = 0;
}
