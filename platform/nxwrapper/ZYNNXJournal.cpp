/*
 * Turns one call into one line of text and appends it to the journal file. The constructor decides
 * whether the call is recorded, Args and Result store formatted text in between, and the
 * destructor builds the line and hands it to Append. The nesting depth and the open file are
 * static, shared by all journal objects; Append opens the file when the configured path differs
 * from the one it holds.
 */
#include "ZYNNXJournal.h"
#include "ZYNNXControls.h"
#include "ZYNNXLibLog.h"
#include "ZYNNXObject.h"
#include "ZYNNXTextTools.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
int sDepth = 0;

struct JournalFile
{
    std::string path;
    int fd = -1;
    bool failed = false;

    void Close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        failed = false;
        path.clear();
    }
};

JournalFile& File()
{
    static JournalFile file;
    return file;
}
} // namespace

ZYNNXJournal::ZYNNXJournal(const char* call) : mCall(call)
{
    // The depth is counted even with journalling off, to match the destructor. An outer call finds
    // 0 and records; a call made inside it finds 1 and stays silent.
    mRecording = sDepth++ == 0 && !ZYNNXControls::Get().journalPath.empty();
}

ZYNNXJournal::~ZYNNXJournal()
{
    --sDepth;
    if (!mRecording)
        return;
    try
    {
        std::string line = std::string(mCall) + "(" + mArgs + ")";
        // A text result of zero length is stored as two quotes, so an empty mResult means that
        // Result was not called.
        if (!mResult.empty())
            line += " = " + mResult;
        Append(line + "\n");
    }
    catch (...)
    {
        // The journal never changes the outcome of a call, not even when a line cannot be made.
    }
}

void ZYNNXJournal::Append(const std::string& line)
{
    JournalFile& file = File();
    const std::string& path = ZYNNXControls::Get().journalPath;
    if (file.path != path)
    {
        file.Close();
        file.path = path;
        // Appending only: several runs (a run and its child runs) may share one journal.
        file.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (file.fd < 0)
        {
            // With the path kept and failed set, later lines for this path return early: one
            // warning, and no new attempt until Reset or another path.
            file.failed = true;
            ZYNNXLibLog::Warning("Cannot open the call journal >" + path + "<: " + std::strerror(errno));
        }
    }
    if (file.fd < 0 || file.failed)
        return;
    // One write per line keeps the lines of concurrent runs whole.
    size_t done = 0;
    while (done < line.size())
    {
        const ssize_t n = ::write(file.fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // Set before the warning, whose after-dump callback may call the library again and
            // come back here.
            file.failed = true;
            // A write of 0 bytes sets no errno, so it is reported as a full disk.
            ZYNNXLibLog::Warning("Cannot append to the call journal >" + path +
                                 "<: " + std::strerror(n < 0 ? errno : ENOSPC));
            return;
        }
        done += static_cast<size_t>(n);
    }
}

void ZYNNXJournal::Reset()
{
    File().Close();
}

std::string ZYNNXJournal::Format(double value)
{
    return ZYNNXTextTools::FormatDouble(value);
}

std::string ZYNNXJournal::Format(const char* text)
{
    return text ? Format(std::string(text)) : "null";
}

std::string ZYNNXJournal::Format(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text)
    {
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F)
            {
                static const char hex[] = "0123456789ABCDEF";
                out += "\\x";
                // Byte 0x1B gives 1 and 11, written as \x1B; bytes from 0x80 up pass unchanged, so
                // UTF-8 text stays readable.
                out += hex[c >> 4];
                out += hex[c & 15];
            }
            else
                out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string ZYNNXJournal::Format(const char** texts)
{
    if (!texts)
        return "null";
    std::string out = "[";
    for (int i = 0; texts[i]; ++i)
        out += (i ? ", " : "") + Format(texts[i]);
    return out + "]";
}

std::string ZYNNXJournal::Format(const ZYNNXObject* object)
{
    return object ? "#" + std::to_string(object->GetTag()) : "null";
}
