#pragma once
#include <string>

// The program's one exception type: a message text, plus severity, return-code key and format, which
// only the message catalogue's entries fill.
class ZynError
{
public:
    explicit ZynError(const char* message);
    explicit ZynError(const std::string& message);
    ZynError(int severity, const std::string& text, const std::string& format, int returnCodeKey);

    std::string GetMessage() const { return mMessage; }
    int GetSeverity() const { return mSeverity; }
    int GetReturnCodeKey() const { return mReturnCodeKey; }
    std::string GetFormat() const { return mFormat; }

private:
    int mSeverity = 0;
    std::string mMessage;
    int mReturnCodeKey = 0;
    std::string mFormat;
};
