#pragma once
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

// What ZYNNXSysUtils_* keep for the process: settings, flags and the program's callbacks.
struct ZYNNXSysUtilsState
{
    std::ostream* logStream = nullptr; // null: standard output
    std::unique_ptr<std::ofstream> ownLogFile;
    std::string logPrefix;
    int logLevel = 3;
    bool timeStamps = false;
    std::string testSwitch;
    std::string workingBaseDir;
    std::string handBackFrom; // normalised work folder whose files are handed back, empty when none
    std::string handBackTo;
    int imAtHome = 0;
    int consoleCount = 0;
    int warningOccurred = 0;
    int errorOccurred = 0;

    int (*fileExists)(const char*) = nullptr;
    int (*fileIsDirectory)(const char*) = nullptr;
    unsigned long (*fileSize)(const char*) = nullptr;
    void (*deltaWriteTachometerFile)() = nullptr;
    void (*afterDump)(int) = nullptr;
    void (*stats)(const char*, int) = nullptr;
    void (*abort)(const char*, int) = nullptr;
    void (*errorMsg)(const char*, const char*) = nullptr;
    void (*monitorEnter)(const char*, int, const char*) = nullptr;
    void (*monitorExit)(const char*, int, const char*) = nullptr;

    // The saved folder a component records for a part found in dir: the folder the part is handed back to,
    // or dir itself.
    std::string SavedDirFor(const std::string& dir) const;

    static ZYNNXSysUtilsState& Get();
    // Back to the state at process start; used only by tests.
    static void ResetForTests();
};
