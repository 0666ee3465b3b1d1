/*
 * Settles where the sub-process info log lies and opens it for writing. SetupSubProcInfoFile
 * chooses or checks the path, stores a default in the option and removes an old file;
 * OpenSubProcInfoFile later takes the path from that same option. Setup therefore has to run
 * before anything is logged, as it would discard earlier entries.
 */
#include "ZynFileTools.h"
#include "ZynOption.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSubAssManager.h"
#include "ZynSystemTools.h"
#include "ZynSystemTools_Support.h"
#include <fstream>

namespace
{
const char* const kInfoFileOption = "RoxLumenLogSubProcInfoFile";
constexpr int kAbortBadInput = 211;

// The file is emptied and deleted by the run: it must be one of the run's own files.
bool LiesInWorkingDir(const std::string& path, const std::string& folder)
{
    // The last test admits a file directly in the given folder, even one outside the working
    // directory. Both sides are made unique first, so that different spellings of one directory
    // compare equal.
    return gRoxLumen.IsInWorkingDirOrSubDir(path) || gRoxLumen.IsInWorkingBaseDir(path) ||
           (!folder.empty() && ZynSystemTools::GetUniquePath(ZynFileTools::GetDirectoryPath(path), 0) ==
                                   ZynSystemTools::GetUniquePath(folder, 0));
}
} // namespace

void ZynSubAssManager::SetupSubProcInfoFile(const std::string& folder)
{
    const char* const module = "ZynSubAssManager::SetupSubProcInfoFile";
    UpdateDebug();
    std::string path = ZynOptionList::Text(kInfoFileOption);
    if (!ZynOptionList::IsSpecified(kInfoFileOption))
    {
        path = folder.empty() ? gRoxLumen.InWorkingDir("RoxlSubProcInfo.log")
                              : ZynSystemToolsSupport::JoinPath(folder, "RoxlSubProcInfo.log");
        if (GetState().mDebug)
            gRoxLumen.DebugMessage(module, "Setting RoxLumenLogSubProcInfoFile to " + path);
        // Stored back so that OpenSubProcInfoFile finds the default path in the option.
        ZynOptionList::Get()->SwitchOption(kInfoFileOption, path);
    }
    if (ZynStringTools::EndsWith(path, "txt", true))
    {
        gRoxLumen.AbortWithCode(kAbortBadInput,
                                "RoxLumenLogSubProcInfoFile ends with 'design table extension' "
                                ".txt, this will mess up subproc result gathering");
        return;
    }
    // This check must stay ahead of RemoveFile: a path set in the option could otherwise name a
    // foreign file, which would be deleted.
    if (!LiesInWorkingDir(path, folder))
    {
        gRoxLumen.AbortWithCode(kAbortBadInput, "RoxLumenLogSubProcInfoFile >" + path +
                                                    "< does not lie in the working directory >" +
                                                    gRoxLumen.GetWorkingDir(0) + "<");
        return;
    }
    ZynFileTools::RemoveFile(path);
    // Only the run at level 0 registers the file for deletion, since deeper levels still write to
    // it.
    if (ZynOptionList::Int("RoxLumenSubProcLevel") == 0 &&
        !ZynSystemTools::TestSwitchIsSetTo("KeepSubProcInfoFile"))
        gRoxLumen.AddDeleteCandidate(path, "DELETE_EVENTUALLY");
}

std::unique_ptr<std::ostream> ZynSubAssManager::OpenSubProcInfoFile(const std::string& purpose,
                                                                    std::string& path)
{
    // Null means that nothing is to be logged, so callers must test the pointer. In this case path
    // is left untouched, whereas after a failed open it already holds the file name.
    if (!ZynOptionList::IsSpecified(kInfoFileOption) || ZynOptionList::Int("RoxLumenSubProcLevel") <= 0)
        return nullptr;
    path = ZynOptionList::Text(kInfoFileOption);
    gRoxLumen.DebugMessage("ZynSubAssManager::OpenSubProcInfoFile",
                           "(Append-)opening " + purpose + " output file " + path);
    std::unique_ptr<std::ostream> stream(ZynFileTools::OpenOutputStream(path));
    // Covers both a missing stream object and one that exists but is in a failed state.
    if (!stream || !*stream)
    {
        gRoxLumen.SevereWarning("Cannot open file for logging, " + purpose + " will be incomplete : ", path);
        return nullptr;
    }
    return stream;
}
