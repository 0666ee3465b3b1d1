/*
 * Provides the base fixture for tests that work on process-wide options, mapping state and
 * gRoxLumen. SetUp and TearDown run the same resets, so a test neither inherits such state nor
 * leaves it behind. A derived fixture that overrides either must call this one's version as well.
 */
#pragma once
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "ZynError.h"
#include "ZynOption.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynTSLMappingUtils.h"
#include "ZynTSLMappingUtilsSpec.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

// The log captured at verbosity Trace, the mapping configuration empty, the options the tests touch back at
// their table values.
class TslExchangeTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        for (const char* name : kTouchedOptions)
            ResetOption(name);
        ZynTSLMappingUtils::ResetForTests();
        ZynTSLMappingUtilsSpec::ResetForTests();
        gRoxLumen.SetWorkingDir(folder.Path());
    }
    void TearDown() override
    {
        for (const char* name : kTouchedOptions)
            ResetOption(name);
        ZynTSLMappingUtils::ResetForTests();
        ZynTSLMappingUtilsSpec::ResetForTests();
        // Comes last, as its counterpart in SetUp comes first, so the resets run while the log is
        // captured.
        LogCaptureTest::TearDown();
    }

    static void ResetOption(const std::string& name)
    {
        ZynOption* option = ZynOptionList::Find(name);
        // ASSERT_NE leaves only this function, so after an unknown name the caller's loop goes on
        // with the next option.
        ASSERT_NE(option, nullptr) << name;
        option->SwitchBack();
        option->SetValue(option->GetSavedValueString());
        option->ResetSpecified();
    }

    static std::string Fixture(const std::string& name)
    {
        return std::string(MORLEX_FIXTURES_DIR) + "/tslexchange/" + name;
    }

    static constexpr const char* kTouchedOptions[] = {
        "RoxLumenMappingCfg", "RoxLumenTslValidatorOptions", "RoxLumenTslValidatorFullPath",
        "TslValidatorTimeoutInSeconds", "SubProcessTimeoutInSeconds"};

    TempFolder folder{"morlex_tslexchange_"};
};
