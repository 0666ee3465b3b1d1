#pragma once
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <vector>

class ZynOptionListItf;

// Puts the run-wide state back to what a fresh test process starts with before every test, so that a test
// program passes whole and in any order as it does one test per process: the option values, the current
// directory, the node serial numbers, the send-to names, the node sizes, the run statistics, the engine's
// run flags, the archive objects, the clone names, the subordinate export, the sub-assembly manager's record,
// the elapsed time shown, the NX stand-in's controls and the UTF-8
// conversion.
class TestStateReset : public ::testing::EmptyTestEventListener
{
public:
    // Notes the state to go back to; call after the option list is installed and the directory set.
    TestStateReset();

    void OnTestStart(const ::testing::TestInfo& test) override;

private:
    struct OptionState
    {
        std::string name;
        std::string value;
        std::string saved;
        bool specified;
        bool locked;
    };

    void RestoreOptions();

    std::filesystem::path mDirectory;
    ZynOptionListItf* mList;
    std::vector<OptionState> mOptions;
    std::string mElapsedTime;
};
