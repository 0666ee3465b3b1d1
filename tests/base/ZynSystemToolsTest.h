#pragma once
#include "TestOptionList.h"
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

// A fresh folder under the temp folder, removed with the object.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zynsystest_XXXXXX").string();
        if (mkdtemp(pattern.data()))
            mPath = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::permissions(mPath, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(mPath, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return mPath; }
    std::string File(const std::string& name) const { return mPath + "/" + name; }
    std::string Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(File(name)) << text;
        return File(name);
    }

private:
    std::string mPath;
};

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a test with console and log file captured at verbosity Trace and no test switches.
class SystemToolsLog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gConsoleLog.SetStream(&mConsole);
        gFileLog.SetStream(&mFile);
        gCompressedLog.SetStream(nullptr);
        SetOption("RoxLumenVerbosity", "Trace");
        SetTestSwitches("");
        gRoxLumen.ResetForTests();
    }
    void TearDown() override
    {
        gConsoleLog.SetStream(&std::cout);
        gFileLog.SetStream(&std::cout);
        SetTestSwitches("");
    }
    static void SetOption(const std::string& name, const std::string& value)
    {
        ZynOptionList::Get()->GetOption(name)->SetValue(value);
        ZynRoxLumen::ResetOutputSettings();
    }
    std::string Log() const { return mConsole.str() + mFile.str(); }
    bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }
    int CountInFile(const std::string& text) const
    {
        int count = 0;
        const std::string log = mFile.str();
        for (size_t pos = log.find(text); pos != std::string::npos; pos = log.find(text, pos + 1))
            ++count;
        return count;
    }
    void ClearLog()
    {
        mConsole.str("");
        mFile.str("");
    }

    std::ostringstream mConsole;
    std::ostringstream mFile;
};
