#pragma once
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
class OptionListFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mPrevious = ZynOptionList::GetIfInstalled();
        ZynOptionList::Set(&list);
        list.GetOption("RoxLumenConsoleLogDelta")->SetValue("0");
        ZynSystemTools::ResetTestSwitchCache();
        gRoxLumen.ResetForTests();
        ZynRoxLumen::ResetOutputSettings();
        gConsoleLog.SetStream(&console);
        gFileLog.SetStream(&file);
        gCompressedLog.SetStream(nullptr);
    }
    void TearDown() override
    {
        gConsoleLog.SetStream(&std::cout);
        gFileLog.SetStream(&std::cout);
        gCompressedLog.SetStream(&std::cout);
        ZynOptionList::Set(mPrevious);
        ZynSystemTools::ResetTestSwitchCache();
        ZynRoxLumen::ResetOutputSettings();
        gRoxLumen.ResetForTests();
        if (!mTempDir.empty())
            std::filesystem::remove_all(mTempDir);
    }

    // Debug messages reach the file log.
    void TraceToFileLog()
    {
        list.GetOption("RoxLumenVerbosity")->SetValue("Trace");
        ZynRoxLumen::ResetOutputSettings();
    }

    std::string Value(const std::string& name) { return list.GetOption(name)->GetValueString(); }

    // A temporary folder of this test, removed afterwards.
    std::string TempDir()
    {
        if (mTempDir.empty())
        {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            mTempDir =
                (std::filesystem::temp_directory_path() / ("morlex_options_" + std::string(info->name()) +
                                                           "_" + std::to_string(ZynSystemTools::GetPID())))
                    .string();
            std::filesystem::remove_all(mTempDir);
            std::filesystem::create_directories(mTempDir);
        }
        return mTempDir;
    }

    std::string WriteFile(const std::string& name, const std::string& content)
    {
        const std::string path = TempDir() + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    static std::string ReadAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }

    ZynOptionListImpl list;
    std::ostringstream console;
    std::ostringstream file;

private:
    ZynOptionListItf* mPrevious = nullptr;
    std::string mTempDir;
};
