/*
 * Points the program's logs at string streams of the test before it runs and back at the standard
 * output afterwards, so that a test can search what was written. Setting an option also drops the
 * cached switches and output settings, which lets the new value count at once.
 */
#include "LogCaptureTest.h"
#include "TestOptionList.h"
#include "ZynError.h"
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include <iostream>
#include <sstream>
#include <utility>

LogCaptureTest::LogCaptureTest(std::string verbosity, Console consoleUse)
    : mVerbosity(std::move(verbosity)), mConsoleUse(consoleUse)
{
}

void LogCaptureTest::SetUp()
{
    gConsoleLog.SetStream(mConsoleUse == Console::Captured ? &console : nullptr);
    gFileLog.SetStream(&file);
    gCompressedLog.SetStream(nullptr);
    if (!mVerbosity.empty())
    {
        SetOption("RoxLumenVerbosity", mVerbosity);
        SetTestSwitches("");
    }
    gRoxLumen.ResetForTests();
}

void LogCaptureTest::TearDown()
{
    gConsoleLog.SetStream(&std::cout);
    gFileLog.SetStream(&std::cout);
    gCompressedLog.SetStream(&std::cout);
    if (!mVerbosity.empty())
        SetTestSwitches("");
}

void LogCaptureTest::SetOption(const std::string& name, const std::string& value)
{
    ZynOption* option = ZynOptionList::Get()->GetOption(name);
    // An unknown name fails the test but leaves just this function; the calling test goes on.
    ASSERT_NE(option, nullptr) << name;
    option->SetValue(value);
    ZynSystemTools::ResetTestSwitchCache();
    ZynRoxLumen::ResetOutputSettings();
}

std::string LogCaptureTest::Log() const
{
    return console.str() + file.str();
}

bool LogCaptureTest::Logged(const std::string& text) const
{
    return Log().find(text) != std::string::npos;
}

int LogCaptureTest::CountInFile(const std::string& text) const
{
    int count = 0;
    const std::string log = file.str();
    // Moving on by one character counts overlapping hits too: aa is found twice in aaa.
    for (size_t pos = log.find(text); pos != std::string::npos; pos = log.find(text, pos + 1))
        ++count;
    return count;
}

std::vector<std::string> LogCaptureTest::LogLines(const std::string& marker) const
{
    std::vector<std::string> lines;
    // Reads the file text alone, so a message that also went to the console is not returned twice.
    std::istringstream in(file.str());
    for (std::string line; std::getline(in, line);)
    {
        const size_t pos = line.find(marker);
        if (pos != std::string::npos)
            lines.push_back(line.substr(pos + marker.size()));
    }
    return lines;
}

std::string LogCaptureTest::AbortText(const std::function<void()>& operation)
{
    try
    {
        operation();
    }
    catch (const ZynError& error)
    {
        return error.GetMessage();
    }
    return "";
}

std::string LogCaptureTest::AbortTextWithoutTime(const std::function<void()>& operation)
{
    const std::string text = AbortText(operation);
    // Cuts after the first bracket, semicolon and blank, three characters in all; a text without
    // them comes back whole.
    const std::size_t afterTime = text.find("]; ");
    return afterTime == std::string::npos ? text : text.substr(afterTime + 3);
}

void LogCaptureTest::ClearLog()
{
    // Empties the texts but keeps the stream objects, to which the logs still point.
    console.str("");
    file.str("");
}
