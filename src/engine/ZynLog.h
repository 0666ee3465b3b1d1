#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// A log stream: writes a value only when the level of the value is within the stream's threshold.
class ZynLog
{
public:
    ZynLog();
    ~ZynLog();

    void SetStream(std::ostream* stream) { mStream = stream; }
    std::ostream* GetStream() const { return mStream; }

    void SetLevel(const std::string& levelName);
    int GetLevel() const { return mThreshold; }
    void SetCurrentLevel(int level) { mCurrentLevel = level; }
    int GetCurrentLevel() const { return mCurrentLevel; }
    bool IsActive() const;
    void WriteLinePrefix();

    char SetFill(char fill);
    int SetWidth(int width);

    ZynLog& operator<<(const char* value);
    ZynLog& operator<<(const std::string& value);
    ZynLog& operator<<(char value);
    ZynLog& operator<<(unsigned char value);
    ZynLog& operator<<(int value);
    ZynLog& operator<<(unsigned int value);
    ZynLog& operator<<(long value);
    ZynLog& operator<<(unsigned long value);
    ZynLog& operator<<(long long value);
    ZynLog& operator<<(unsigned long long value);
    ZynLog& operator<<(float value);
    ZynLog& operator<<(double value);
    ZynLog& operator<<(const void* value);
    ZynLog& operator<<(std::ostream& (*manipulator)(std::ostream&));
    ZynLog& operator<<(ZynLog& (*manipulator)(ZynLog&));

    // A log manipulator with an argument, applied only while the log is active.
    struct ArgManip
    {
        ZynLog& (*function)(ZynLog&, int);
        int argument;
    };
    ZynLog& operator<<(const ArgManip& manipulator);

    static ZynLog& Always(ZynLog& log);
    static ZynLog& Error(ZynLog& log);
    static ZynLog& Warning(ZynLog& log);
    static ZynLog& Info(ZynLog& log);
    static ZynLog& Trace(ZynLog& log);
    static ArgManip Precision(int precision);
    static ArgManip Width(int width);

private:
    template <typename T> ZynLog& Write(const T& value);

    int mThreshold = 1;
    int mCurrentLevel = 1;
    std::string mIndent;
    std::vector<int> mIndentStack;
    bool mLineStart = false;
    std::ostream* mStream;
};

// The run's three log streams: console, log file and condensed log file.
extern ZynLog gConsoleLog;
extern ZynLog gFileLog;
extern ZynLog gCompressedLog;
