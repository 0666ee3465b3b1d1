/*
 * Takes a listing of a directory's files on construction and a second one on destruction, then
 * deletes those found only in the second. The work is skipped if the path was unusable or a switch
 * turns it off.
 */
#include "ZynVacuumCleaner.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynRoxLumen.h"
#include "ZynSTLTools.h"
#include "ZynSystemTools.h"
#include <map>

ZynVacuumCleaner::ZynVacuumCleaner(const std::string& directory)
{
    if (!ZynFileTools::Exists(directory))
        gRoxLumen.SevereWarning("Cannot clean to non-existing >" + directory + "<", "");
    else if (ZynFolderTools::IsDirectory(directory))
    {
        // Set only for an existing directory; otherwise the destructor returns before it lists or
        // deletes anything.
        mActive = 1;
        mDirectory = directory;
        mFilesAtStart = ListFiles();
    }
    else
        gRoxLumen.SevereWarning("Cannot clean non-directory path >" + directory + "<", "");
}

std::list<std::string> ZynVacuumCleaner::ListFiles() const
{
    return ZynFolderTools::ScanDir(mDirectory, "*", ZynFolderTools::SCAN_FILES, 0);
}

ZynVacuumCleaner::~ZynVacuumCleaner()
{
    if (!mActive || ZynSystemTools::TestSwitchIsSetTo("OmitVacuumCleaning"))
        return;
    // 1: there at the start only, 2: new since.
    const std::map<std::string, int> difference = ZynSTLTools::Diff(mFilesAtStart, ListFiles());
    for (const auto& [path, where] : difference)
    {
        // A file that vanished in the meantime is merely reported, as there is nothing left to
        // remove.
        if (where == 1)
            gRoxLumen.Message("Suspicious flow in ZynVacuumCleaner, itor = >" + path + "<", "",
                              ZynRoxLumen::MSG_WARNING);
        else if (where == 2)
        {
            gRoxLumen.DebugMessage("ZynVacuumCleaner [OMIT-IN-DIFF]", "Deleting >" + path + "<", "");
            ZynFileTools::RemoveFile(path);
        }
    }
}
