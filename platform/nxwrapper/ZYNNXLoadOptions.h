#pragma once
#include <string>
#include <vector>

// Session-wide load options. After Deactivate every later option call is ignored.
class ZYNNXLoadOptions
{
public:
    static void Deactivate();
    static void SetPartNameStyle(int style);
    static void SetUpdateLock(bool on);
    static void SetLoadPMIOnJT(int on);
    static void SetJtExtract(int type);
    static void SetComponentLoad(int type);
    static void SetLoadFrom(int type);
    static void SetLoadFromDirs(const char** dirs);
    static void SetUpdateFailOptionAcceptAll();
    static void ResetUpdateFailOption();

    // Library side.
    static bool IsDeactivated();
    static int GetLoadFrom();
    static const std::vector<std::string>& GetLoadFromDirs();
    static bool LoadsComponents();
    static bool AcceptsAllUpdateFailures();
    // Back to the state at process start; used only by tests.
    static void ResetForTests();
};
