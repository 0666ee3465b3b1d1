/*
 * Gives each wrapper test a library in its starting state, a temporary folder and a buffer with
 * the library's log lines. SetUp() clears the objects and settings that earlier tests may have
 * left in the process, then directs the log to mLog; TearDown() clears objects and session state
 * again. Derived fixtures with their own SetUp() have to call this one first.
 */
#pragma once
#include "TempFolder.h"
#include "ZYNNXControls.h"
#include "ZYNNXLoadOptions.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXSetup.h"
#include "ZYNNXSysUtils.h"
#include "ZYNNXSysUtilsState.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

// A fresh simulated session, a temporary folder and the library's log lines, for every test.
class NXWrapperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZYNNXObjectManager::GetInstance().Cleanup();
        ZYNNXSysUtilsState::ResetForTests();
        ZYNNXLoadOptions::ResetForTests();
        ZYNNXSetup::ResetForTests();
        ZYNNXControls::Reload();
        // The library gets the address of mLog and writes straight into it. This follows the
        // resets, so that the stream and the level are set on the fresh state.
        ZYNNXSysUtils_SetLogStream(&mLog, "", "");
        ZYNNXSysUtils_SetLogLevel("Trace");
    }

    void TearDown() override
    {
        ZYNNXObjectManager::GetInstance().Cleanup();
        ZYNNXSysUtilsState::ResetForTests();
    }

    std::string Path(const std::string& name) const { return mFolder.File(name); }
    std::string Write(const std::string& name, const std::string& text) const
    {
        return mFolder.Write(name, text);
    }
    static std::string Read(const std::string& path) { return ReadWholeFile(path); }

    // Copies a fixture file (or folder) into the temporary folder.
    std::string CopyFixture(const std::string& name) const
    {
        // No overwrite option is given, so the copy throws if a file of that name is already in
        // the temporary folder.
        std::filesystem::copy(std::filesystem::path(MORLEX_FIXTURES_DIR) / "nxwrapper" / name, mDir / name,
                              std::filesystem::copy_options::recursive);
        return Path(name);
    }

    std::string Log() const { return mLog.str(); }

    std::ostringstream mLog;
    TempFolder mFolder{"nxwrapper_"};
    // Built from mFolder and therefore declared after it, as members are initialised in the order
    // of their declaration.
    const std::filesystem::path mDir{mFolder.Path()};
};

// A minimal part file text of the given kind.
inline std::string PartText(const std::string& kind, const std::string& body = "")
{
    // The body goes in as it is, without escaping, so callers pass complete elements, each with
    // its own line break.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"" + kind + "\">\n" +
           body + "</ZynNXPart>\n";
}
