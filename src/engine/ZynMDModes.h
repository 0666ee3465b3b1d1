#pragma once

// The TSL mode and sub-mode of master-data synchronisation and the TSL folder read and write modes: the one
// store of them in a run. The run's pre-processing decides them here; the master-data manager reads and
// writes the same values, and the program hands them on to the subsystems below it at start-up.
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
    // Set by the TSL file reader while it reads.
    static void SetTslFolderReadMode(int mode);
    static int GetTslFolderReadMode();

    // Back to the modes at program start; used only by tests.
    static void ResetForTests();
};
