#pragma once

// The TSL mode and sub-mode of master-data synchronisation and the TSL folder write mode, as the run's
// pre-processing decides them. The master-data manager is not part of this build, so the engine keeps them
// for the subsystems that read them (the program hands them on at start-up).
class ZynMDModes
{
public:
    enum
    {
        UNKNOWN = 0,
        EXPORT_REPAIR = 1,
        IMPORT_CREATE = 2,
        IMPORT_PATCH = 3,
        IMPORT_REPAIR = 4,
        IMPORT_CREATE_PLMXML = 5
    };

    // Aborts when a different mode was set before: one run has one TSL mode.
    static void SetTslMode(int mode);
    static int GetTslMode();
    static void SetTslSubMode(int mode);
    static int GetTslSubMode();
    static void SetTslFolderWriteMode(int mode);
    static int GetTslFolderWriteMode();

    // Back to the modes at program start; used only by tests.
    static void ResetForTests();
};
