#pragma once
#include <string>

// Static system operations: test switches, number and time texts, paths, environment, child processes.
class ZynSystemTools
{
public:
    // 1 when name occurs in the text of option RoxLumenGenericTestSwitch.
    static int TestSwitchIsSetTo(const std::string& name);
    // The next test reads the switch option again.
    static void ResetTestSwitchCache();

private:
    static int smTestSwitchState;
    static std::string smTestSwitchText;
};
