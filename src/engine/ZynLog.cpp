/*
 * Filters output by comparing two numbers: a level manipulator such as Info sets the level of what
 * follows, and a value is written only when that level does not exceed the threshold from
 * SetLevel. The value operators pass through Write, which checks this before it touches the
 * stream. A level stays in force until another is set, so a statement that names none inherits the
 * one before.
 */
#include "ZynLog.h"
#include "ZynGlobalFunctions.h"
#include <iostream>

ZynLog gConsoleLog;
ZynLog gFileLog;
ZynLog gCompressedLog;

ZynLog::ZynLog() : mStream(&std::cout) {}

ZynLog::~ZynLog() = default;

// Names map to 1 to 4 in table order: Warning gives 2 and lets Error and Warning through. An
// unknown name leaves the 1 set first.
void ZynLog::SetLevel(const std::string& levelName)
{
    static const char* const names[] = {"Error", "Warning", "Info", "Trace"};
    mThreshold = 1;
    for (int i = 0; i < 4; ++i)
        if (KeywordEquals(levelName, names[i]))
            mThreshold = i + 1;
}

bool ZynLog::IsActive() const
{
    return mStream != nullptr && mCurrentLevel <= mThreshold;
}

void ZynLog::WriteLinePrefix()
{
    if (mLineStart && mStream)
        *mStream << mIndent;
    mLineStart = false;
}

char ZynLog::SetFill(char fill)
{
    return mStream ? mStream->fill(fill) : ' ';
}

int ZynLog::SetWidth(int width)
{
    return mStream ? static_cast<int>(mStream->width(width)) : 0;
}

template <typename T> ZynLog& ZynLog::Write(const T& value)
{
    if (IsActive())
    {
        WriteLinePrefix();
        *mStream << value;
    }
    return *this;
}

ZynLog& ZynLog::operator<<(const char* value)
{
    // Streaming a null char pointer is undefined for std::ostream, hence the substitute text.
    return Write(value ? value : "(null)");
}
ZynLog& ZynLog::operator<<(const std::string& value)
{
    return Write(value);
}
ZynLog& ZynLog::operator<<(char value)
{
    return Write(value);
}
ZynLog& ZynLog::operator<<(unsigned char value)
{
    return Write(value);
}
ZynLog& ZynLog::operator<<(int value)
{
    return Write(value);
}
ZynLog& ZynLog::operator<<(unsigned int value)
{
    return Write(value);
}
ZynLog& ZynLog::operator<<(long value)
{
    return Write(value);
}
ZynLog& ZynLog::operator<<(unsigned long value)
{
    return Write(value);
}
ZynLog& ZynLog::operator<<(long long value)
{
    return Write(value);
}
ZynLog& ZynLog::operator<<(unsigned long long value)
{
    return Write(value);
}
ZynLog& ZynLog::operator<<(float value)
{
    return Write(value);
}
ZynLog& ZynLog::operator<<(double value)
{
    return Write(value);
}
ZynLog& ZynLog::operator<<(const void* value)
{
    return Write(value);
}

ZynLog& ZynLog::operator<<(std::ostream& (*manipulator)(std::ostream&))
{
    if (IsActive())
        manipulator(*mStream);
    // Set even when the line was filtered out, so the next value written gets the prefix.
    mLineStart = true;
    return *this;
}

// Runs even while the log is inactive; otherwise a level manipulator could not lead out of a
// filtered level.
ZynLog& ZynLog::operator<<(ZynLog& (*manipulator)(ZynLog&))
{
    return manipulator(*this);
}

ZynLog& ZynLog::operator<<(const ArgManip& manipulator)
{
    if (IsActive())
        manipulator.function(*this, manipulator.argument);
    return *this;
}

// Level 0 lies below each threshold SetLevel can give, so only a null stream holds such output
// back.
ZynLog& ZynLog::Always(ZynLog& log)
{
    log.mCurrentLevel = 0;
    return log;
}
ZynLog& ZynLog::Error(ZynLog& log)
{
    log.mCurrentLevel = 1;
    return log;
}
ZynLog& ZynLog::Warning(ZynLog& log)
{
    log.mCurrentLevel = 2;
    return log;
}
ZynLog& ZynLog::Info(ZynLog& log)
{
    log.mCurrentLevel = 3;
    return log;
}
ZynLog& ZynLog::Trace(ZynLog& log)
{
    log.mCurrentLevel = 4;
    return log;
}

ZynLog::ArgManip ZynLog::Precision(int precision)
{
    // The lambda uses mStream unchecked because the ArgManip operator calls it only after IsActive
    // has found a stream.
    return {[](ZynLog& log, int p) -> ZynLog&
            {
                log.mStream->precision(p);
                return log;
            },
            precision};
}

ZynLog::ArgManip ZynLog::Width(int width)
{
    return {[](ZynLog& log, int w) -> ZynLog&
            {
                log.mStream->width(w);
                return log;
            },
            width};
}
