#pragma once
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynOptionListImpl.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// A fresh option list installed as the process-wide list for one test, with the console log and the
// file log captured.
class OptionListFixture : public LogCaptureTest
{
protected:
    OptionListFixture() : LogCaptureTest("") {}
    void SetUp() override
    {
        mPrevious = ZynOptionList::GetIfInstalled();
        ZynOptionList::Set(&list);
        list.GetOption("RoxLumenConsoleLogDelta")->SetValue("0");
        ZynSystemTools::ResetTestSwitchCache();
        LogCaptureTest::SetUp();
    }
    void TearDown() override
    {
        LogCaptureTest::TearDown();
        ZynOptionList::Set(mPrevious);
        ZynSystemTools::ResetTestSwitchCache();
        ZynRoxLumen::ResetOutputSettings();
        gRoxLumen.ResetForTests();
    }

    // Debug messages reach the file log.
    static void TraceToFileLog() { SetOption("RoxLumenVerbosity", "Trace"); }

    std::string Value(const std::string& name) { return list.GetOption(name)->GetValueString(); }

    // The temporary folder of this test, removed afterwards.
    std::string TempDir() const { return mFolder.Path(); }

    std::string WriteFile(const std::string& name, const std::string& content) const
    {
        return mFolder.Write(name, content);
    }

    ZynOptionListImpl list;

private:
    ZynOptionListItf* mPrevious = nullptr;
    TempFolder mFolder{"morlex_options_"};
};
