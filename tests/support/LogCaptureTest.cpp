#include "LogCaptureTest.h"
#include "TestOptionList.h"
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include <iostream>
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
    for (size_t pos = log.find(text); pos != std::string::npos; pos = log.find(text, pos + 1))
        ++count;
    return count;
}

void LogCaptureTest::ClearLog()
{
    console.str("");
    file.str("");
}
