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
        LogCaptureTest::TearDown();
    }

    static void ResetOption(const std::string& name)
    {
        ZynOption* option = ZynOptionList::Find(name);
        ASSERT_NE(option, nullptr) << name;
        option->SwitchBack();
        option->SetValue(option->GetSavedValueString());
        option->ResetSpecified();
    }

    // The message texts of the file log that carry the marker, in order, with the line prefix cut off.
    std::vector<std::string> Lines(const std::string& marker) const
    {
        std::vector<std::string> lines;
        std::istringstream in(file.str());
        for (std::string line; std::getline(in, line);)
        {
            const size_t pos = line.find(marker);
            if (pos != std::string::npos)
                lines.push_back(line.substr(pos + marker.size()));
        }
        return lines;
    }

    // The text of the error an operation ended the run with; "" when it returned.
    template <class Operation> static std::string AbortText(Operation operation)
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

    static std::string Fixture(const std::string& name)
    {
        return std::string(MORLEX_FIXTURES_DIR) + "/tslexchange/" + name;
    }

    static constexpr const char* kTouchedOptions[] = {
        "RoxLumenMappingCfg", "RoxLumenTslValidatorOptions", "RoxLumenTslValidatorFullPath",
        "TslValidatorTimeoutInSeconds", "SubProcessTimeoutInSeconds"};

    TempFolder folder{"morlex_tslexchange_"};
};
