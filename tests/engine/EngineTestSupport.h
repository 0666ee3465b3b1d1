#pragma once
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

// A fresh directory below the temporary folder, removed with everything in it at the end.
class TempDir
{
public:
    TempDir()
    {
        static int counter = 0;
        mPath = std::filesystem::temp_directory_path() /
                ("morlex_engine_" + std::to_string(getpid()) + "_" + std::to_string(++counter));
        std::filesystem::remove_all(mPath);
        std::filesystem::create_directories(mPath);
    }
    ~TempDir() { std::filesystem::remove_all(mPath); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string Path() const { return mPath.string(); }
    std::string File(const std::string& name) const { return (mPath / name).string(); }
    std::string Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(File(name)) << text;
        return File(name);
    }

private:
    std::filesystem::path mPath;
};

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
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

inline void SetOption(const std::string& name, const std::string& value)
{
    ZynOptionList::Get()->GetOption(name)->SetValue(value);
    ZynSystemTools::ResetTestSwitchCache();
    ZynRoxLumen::ResetOutputSettings();
}

// Runs each test on a fresh engine with default options, the console and file log captured.
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAllOptions();
        gRoxLumen.ResetForTests();
        ZynProgramReturnCode::GetInstance().ResetForTests();
        gConsoleLog.SetStream(&console);
        gFileLog.SetStream(&file);
        gCompressedLog.SetStream(nullptr);
    }
    void TearDown() override
    {
        gConsoleLog.SetStream(&std::cout);
        gFileLog.SetStream(&std::cout);
        gCompressedLog.SetStream(&std::cout);
        ResetAllOptions();
        gRoxLumen.ResetForTests();
    }
    std::ostringstream console;
    std::ostringstream file;
};
