#pragma once
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

// Runs a test with the console and the log file written into texts of the test, the compressed log off and
// a fresh run engine; the logs go back to the standard output afterwards.
class LogCaptureTest : public ::testing::Test
{
protected:
    enum class Console
    {
        Captured,
        Off, // console lines go nowhere
    };

    // verbosity: the level the test starts at, with no test switches; "" leaves the options to the fixture.
    explicit LogCaptureTest(std::string verbosity = "Trace", Console consoleUse = Console::Captured);

    void SetUp() override;
    void TearDown() override;

    // Sets an option of the installed list; the engine and the test switches read it anew.
    static void SetOption(const std::string& name, const std::string& value);

    // The console text, then the log file text.
    std::string Log() const;
    bool Logged(const std::string& text) const;
    int CountInFile(const std::string& text) const;
    // The message texts of the file log that carry the marker, in order, with the line prefix cut off.
    std::vector<std::string> LogLines(const std::string& marker) const;
    void ClearLog();

    // The text of the error an operation ended the run with; "" when it returned.
    static std::string AbortText(const std::function<void()>& operation);
    // That text without the time of day it starts with: two runs a second apart give the same text.
    static std::string AbortTextWithoutTime(const std::function<void()>& operation);

    std::ostringstream console;
    std::ostringstream file;

private:
    std::string mVerbosity;
    Console mConsoleUse;
};
