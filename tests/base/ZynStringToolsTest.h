#pragma once
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <string>

// Runs a test with the log file captured at verbosity Trace, the console off, no test switches and the
// class's detailed-logging flag undecided.
class StringToolsLog : public LogCaptureTest
{
protected:
    StringToolsLog() : LogCaptureTest("Trace", Console::Off) {}
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynStringTools::ResetDebugFlagForTests();
        ZynStringTools::ResetSelfTestNumbersForTests();
    }
    void TearDown() override
    {
        LogCaptureTest::TearDown();
        ZynStringTools::ResetDebugFlagForTests();
    }
    // Test switches are given before the class decides its flag.
    static void UseSwitches(const std::string& text)
    {
        SetTestSwitches(text);
        ZynStringTools::ResetDebugFlagForTests();
    }
};
