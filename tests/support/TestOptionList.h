#pragma once
#include <string>

// Installs the process-wide option list that the tests run with.
void InstallTestOptionList();

// Sets the text of option RoxLumenGenericTestSwitch and makes the next test-switch test read it.
void SetTestSwitches(const std::string& text);
