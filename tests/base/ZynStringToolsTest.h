#pragma once
#include "TestOptionList.h"
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <string>

// Runs a test with the log file captured at verbosity Trace, no test switches and the class's
// detailed-logging flag undecided.
class StringToolsLog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gConsoleLog.SetStream(nullptr);
        gFileLog.SetStream(&mFile);
        gCompressedLog.SetStream(nullptr);
        SetOption("RoxLumenVerbosity", "Trace");
        UseSwitches("");
        gRoxLumen.ResetForTests();
    }
    void TearDown() override
    {
        gConsoleLog.SetStream(&std::cout);
        gFileLog.SetStream(&std::cout);
        UseSwitches("");
    }
    static void SetOption(const std::string& name, const std::string& value)
    {
        ZynOptionList::Get()->GetOption(name)->SetValue(value);
        ZynRoxLumen::ResetOutputSettings();
    }
    // Test switches are given before the class decides its flag.
    static void UseSwitches(const std::string& text)
    {
        SetTestSwitches(text);
        ZynStringTools::ResetDebugFlagForTests();
    }
    std::string Log() const { return mFile.str(); }
    bool Logged(const std::string& text) const { return mFile.str().find(text) != std::string::npos; }
    int CountLogged(const std::string& text) const
    {
        int count = 0;
        const std::string log = mFile.str();
        for (size_t pos = log.find(text); pos != std::string::npos; pos = log.find(text, pos + 1))
            ++count;
        return count;
    }
    void ClearLog() { mFile.str(""); }

    std::ostringstream mFile;
};
