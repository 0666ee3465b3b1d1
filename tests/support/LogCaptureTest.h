#pragma once
#include <gtest/gtest.h>
#include <sstream>
#include <string>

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
    void ClearLog();

    std::ostringstream console;
    std::ostringstream file;

private:
    std::string mVerbosity;
    Console mConsoleUse;
};
