/*
 * Common ground for tests that work on real files: short helpers take a name relative to the
 * test's own folder and turn it into a full path, so that tests need not build paths themselves.
 */
#pragma once
#include "LogCaptureTest.h"
#include "TempFolder.h"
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

// A real temporary folder per test, the run's working directory set to it, and the log captured at
// verbosity Trace.
class FilesTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        gRoxLumen.SetWorkingDir(dir);
    }

    std::string Path(const std::string& name) const { return folder.File(name); }
    void Write(const std::string& name, const std::string& content) const { folder.Write(name, content); }
    std::string Read(const std::string& name) const { return ReadWholeFile(Path(name)); }
    bool Has(const std::string& name) const { return fs::exists(Path(name)); }

    void MakeReadOnly(const std::string& name) const
    {
        // Only the write bits are taken away; the read and execute bits stay as they were.
        fs::permissions(Path(name), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }

    TempFolder folder{"morlex_files_"};
    // Members are initialised in the order of their declaration, so this one has to stay below
    // folder, from which it is filled.
    const std::string dir = folder.Path();
};
