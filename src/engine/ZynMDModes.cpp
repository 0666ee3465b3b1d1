/*
 * Keeps four modes in file-local integers behind static accessors, so the whole process shares one
 * value of each. The setters overwrite freely, except that a TSL mode once set cannot be changed.
 */
#include "ZynMDModes.h"
#include "ZynRoxLumen.h"
#include <string>

namespace
{
int gTslMode = ZynMDModes::UNKNOWN;
int gTslSubMode = 0;
int gFolderWriteMode = 1;
int gFolderReadMode = 1;
} // namespace

void ZynMDModes::SetTslMode(int mode)
{
    // UNKNOWN means not set yet. With 2 stored, setting 2 again passes, while 3 aborts, and so
    // does going back to UNKNOWN.
    if (gTslMode != UNKNOWN && gTslMode != mode)
        gRoxLumen.Abort("Internal error in ZynMDManager::SetTslMode, mode gets overwritten");
    gTslMode = mode;
}

int ZynMDModes::GetTslMode()
{
    return gTslMode;
}

void ZynMDModes::SetTslSubMode(int mode)
{
    gTslSubMode = mode;
}

int ZynMDModes::GetTslSubMode()
{
    return gTslSubMode;
}

void ZynMDModes::SetTslFolderWriteMode(int mode)
{
    // Set for every file entity a read scans: the text is made only when the message is shown.
    gRoxLumen.LazyDebugMessage(
        "ZynMDManager::SetTslFolderWriteMode",
        [&] { return "old/new value = " + std::to_string(gFolderWriteMode) + "/" + std::to_string(mode); });
    gFolderWriteMode = mode;
}

int ZynMDModes::GetTslFolderWriteMode()
{
    return gFolderWriteMode;
}

void ZynMDModes::SetTslFolderReadMode(int mode)
{
    gFolderReadMode = mode;
}

int ZynMDModes::GetTslFolderReadMode()
{
    return gFolderReadMode;
}

void ZynMDModes::ResetForTests()
{
    // Writes the variables directly, because SetTslMode would abort on the way back to UNKNOWN.
    gFolderReadMode = 1;
    gTslMode = UNKNOWN;
    gTslSubMode = 0;
    gFolderWriteMode = 1;
}
