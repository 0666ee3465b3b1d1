#pragma once
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "ZynLog.h"
#include "ZynOption.h"
#include "ZynOptionList.h"
#include "ZynProgramReturnCode.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

inline bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// How often a text stands in a larger one.
inline size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Every option back to its table value, not given, not locked.
inline void ResetAllOptions()
{
    ZynOptionListItf* list = ZynOptionList::Get();
    for (ZynOption* option = list->GetFirstOption(); option; option = list->GetNextOption())
    {
        option->Unlock();
        option->SwitchBack();
        option->SetValue(option->GetSavedValueString());
        option->ResetSpecified();
    }
    list->GetOption("RoxLumenConsoleLogDelta")->SetValue("0");
    list->GetOption("RoxLumenConsoleLogDelta")->ResetSpecified();
    ZynSystemTools::ResetTestSwitchCache();
}

// Runs each test on a fresh engine with default options, the console and file log captured.
class EngineTest : public LogCaptureTest
{
protected:
    EngineTest() : LogCaptureTest("") {}
    void SetUp() override
    {
        ResetAllOptions();
        LogCaptureTest::SetUp();
        ZynProgramReturnCode::GetInstance().ResetForTests();
    }
    void TearDown() override
    {
        LogCaptureTest::TearDown();
        ResetAllOptions();
        gRoxLumen.ResetForTests();
    }
};
