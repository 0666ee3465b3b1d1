#pragma once
#include "TestOptionList.h"
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

// A real temporary folder per test, the run's working directory set to it, and the log captured.
class FilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gConsoleLog.SetStream(&console);
        gFileLog.SetStream(&log);
        gCompressedLog.SetStream(nullptr);
        SetOption("RoxLumenVerbosity", "Trace");
        SetTestSwitches("");
        gRoxLumen.ResetForTests();
        std::string pattern = (fs::temp_directory_path() / "morlex_files_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        gRoxLumen.SetWorkingDir(dir);
    }
    void TearDown() override
    {
        std::error_code error;
        // Read-only entries must not keep the folder from going.
        for (auto it = fs::recursive_directory_iterator(dir, error); !error && it != fs::end(it);
             it.increment(error))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(dir, error);
        gConsoleLog.SetStream(&std::cout);
        gFileLog.SetStream(&std::cout);
    }

    static void SetOption(const std::string& name, const std::string& value)
    {
        ZynOption* option = ZynOptionList::Get()->GetOption(name);
        ASSERT_NE(option, nullptr) << name;
        option->SetValue(value);
        ZynRoxLumen::ResetOutputSettings();
    }

    std::string Path(const std::string& name) const { return dir + "/" + name; }

    void Write(const std::string& name, const std::string& content) const
    {
        fs::create_directories(fs::path(Path(name)).parent_path());
        std::ofstream(Path(name), std::ios::binary) << content;
    }

    std::string Read(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool Has(const std::string& name) const { return fs::exists(Path(name)); }

    void MakeReadOnly(const std::string& name) const
    {
        fs::permissions(Path(name), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }

    std::string Log() const { return log.str() + console.str(); }
    bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }

    std::string dir;
    std::ostringstream console;
    std::ostringstream log;
};
