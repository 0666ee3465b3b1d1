#pragma once
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "ZynNXKinTools.h"
#include "ZynRoxLumen.h"
#include "ZynZipTools.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Each case works in its own folder, which is the run's working directory, with fresh scan memories.
class KinFolderTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        gRoxLumen.SetWorkingDir(dir.Path());
        ZynNXKinTools::ResetForTests();
    }

    // A root part and its subdirectory with the given files.
    std::string MakeSet(const std::string& base, const std::vector<std::string>& files, bool root = true)
    {
        if (root)
            dir.Write(base + ".prt", "root");
        std::filesystem::create_directories(dir.File(base));
        for (const auto& file : files)
            dir.Write(base + "/" + file, "data of " + file);
        return dir.File(base + ".prt");
    }

    // Packs folder entries into an archive with the zip program, as a PDM would deliver it.
    void Pack(const std::string& zipName, const std::string& entries)
    {
        const std::string command = "cd '" + dir.Path() + "' && zip -q -r " + zipName + " " + entries;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // The entry names of an archive, sorted.
    std::vector<std::string> Entries(const std::string& zipPath)
    {
        std::vector<std::string> names;
        std::vector<bool> links;
        EXPECT_TRUE(ZynZipTools::ListEntryNames(zipPath, names, links));
        std::sort(names.begin(), names.end());
        return names;
    }

    int Count(const std::string& text) const
    {
        const std::string log = file.str();
        int n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    }

    TempFolder dir{"kin_"};
};
