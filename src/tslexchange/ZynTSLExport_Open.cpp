/*
 * Picks the names of a classic and an asm output file, opens them, fills them and commits them.
 * OutOpen comes first: it stores the two names and leaves the open files in mClassicFile and
 * mAsmFile. WriteAllFiles or WriteRootFiles then runs the writers under Guarded and moves each
 * file into its finish method, which commits it and reports the result. That move empties the
 * member, so a further write needs another OutOpen.
 */
#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZynFileTools.h"
#include "ZynMDAccess.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynTSLExport.h"
#include "ZynTSLExportServices.h"
#include "ZynTSLOutputFile.h"
#include "ZynTSLValidator.h"

namespace
{
const int kSaveFailed = 299;

// Directory (with its separator) and file name; both '/' and '\' separate.
std::pair<std::string, std::string> SplitPath(const std::string& path)
{
    const size_t last = path.find_last_of("/\\");
    if (last == std::string::npos)
        return {"", path};
    // The separator stays with the directory, so the two parts joined give the path again:
    // "a/b\c.tsl" becomes "a/b\" and "c.tsl", and "out/" becomes "out/" and an empty file name.
    return {path.substr(0, last + 1), path.substr(last + 1)};
}

std::string OutputNameFromOptions()
{
    // RoxLumenWriteTslFile wins over OutFile; when both are empty the result is empty, which
    // OutOpen treats as a failed open for the classic file.
    const std::string written = ZynOptionList::Text("RoxLumenWriteTslFile");
    return written.empty() ? ZynOptionList::Text("OutFile") : written;
}

// Runs the writer; a run that ends inside it leaves no temporary file behind.
template <typename Writer> void Guarded(std::unique_ptr<ZynTSLOutputFile>& file, Writer writer)
{
    try
    {
        writer();
    }
    catch (...)
    {
        // The parameter refers to the member itself, so after an exception the member is null and
        // a half-written file can't be committed later. The exception still reaches the caller.
        file.reset();
        throw;
    }
}
} // namespace

// The result is 1 on failure too; a failed open shows in the abort message and in the file member,
// which is null again.
int ZynTSLExport::OutOpen(AsmNode*, const std::string& fileName)
{
    std::string name = fileName.empty() || fileName == "dummy" ? OutputNameFromOptions() : fileName;
    auto [directory, file] = SplitPath(name);
    // Only a directory name takes the first root's file name; a bare name is a file in the current directory.
    if (!name.empty() && file.empty())
    {
        // With "out/" and a first root named "parts/a.x", the name becomes "out/a.x" before the
        // suffix is replaced. Without a root the name stays the bare directory.
        const AsmNode* root = AsmStruct::GetMainStruct()->GetFirstRootNode();
        if (root)
            name = directory + SplitPath(root->GetFilename()).second;
    }
    mClassicFileName = ZynFileTools::ReplaceSuffix(name, "tsl");
    // Split again because the name may have changed above; the prefix must go before the file
    // name, not before the directory.
    std::tie(directory, file) = SplitPath(mClassicFileName);
    mAsmFileName = directory + ASM_FILE_PREFIX + file;

    // Both files of an earlier call are dropped before either is opened, so an early return below
    // can't leave an old one to be written under the new names.
    mClassicFile.reset();
    mAsmFile.reset();
    if (mWriteClassic)
    {
        mClassicFile = std::make_unique<ZynTSLOutputFile>(mClassicFileName);
        // The name is tested as it was before the suffix was replaced, so an empty one fails
        // whatever ReplaceSuffix made of it.
        if (name.empty() || !mClassicFile->IsOpen())
        {
            mClassicFile.reset();
            gRoxLumen.AbortWithCode(kSaveFailed, "Output file " + mClassicFileName + " cannot be opened");
            return 1;
        }
        gRoxLumen.LazyDebugMessage("ZynTSLExport::OutOpen",
                                   [this] { return "Opened output file " + DisplayName(); });
    }
    if (mWriteAsm)
    {
        mAsmFile = std::make_unique<ZynTSLOutputFile>(mAsmFileName);
        if (!mAsmFile->IsOpen())
        {
            mAsmFile.reset();
            gRoxLumen.Abort("Asm output file " + mAsmFileName + " cannot be opened");
            return 1;
        }
        gRoxLumen.LazyDebugMessage("ZynTSLExport::OutOpen",
                                   [this] { return "Opened asm output file " + mAsmFileName; });
    }
    return 1;
}

std::string ZynTSLExport::DisplayName() const
{
    // Only the directory is searched: "work/tmp_12/a.tsl" is shown as "<subdir>/a.tsl", while
    // "out/tmp_a.tsl" is shown in full.
    const std::string directory = SplitPath(mClassicFileName).first;
    if (directory.find("subassy_") != std::string::npos || directory.find("tmp_") != std::string::npos)
        return "<subdir>/" + SplitPath(mClassicFileName).second;
    return mClassicFileName;
}

// Owns the file from here on, so it is released on return whether or not the commit worked. A code
// of 0 selects the abort without a code.
void ZynTSLExport::FinishClassicFile(std::unique_ptr<ZynTSLOutputFile> file, int code)
{
    // A commit that succeeded renamed the file into place: the target is there.
    if (!file->Commit())
    {
        gRoxLumen.Message(file->GetError());
        const std::string message = "Could not save output file " + mClassicFileName;
        if (code)
            gRoxLumen.AbortWithCode(code, message);
        else
            gRoxLumen.Abort(message);
        return;
    }
    gRoxLumen.InfoMessage("Finished saving output file " + DisplayName());
    if (ZynSystemTools::TestSwitchIsSetTo("AppendOutFileToLog"))
        ZynFileTools::AppendFileToLog(mClassicFileName, "[TSL OUTPUT FILE]");
}

void ZynTSLExport::FinishAsmFile(std::unique_ptr<ZynTSLOutputFile> file)
{
    if (!file->Commit())
    {
        gRoxLumen.Message(file->GetError());
        gRoxLumen.Abort("Could not save asm output file " + mAsmFileName);
        return;
    }
    gRoxLumen.InfoMessage("Finished saving asm output file " + mAsmFileName);
}

void ZynTSLExport::WriteAllFiles()
{
    const int task =
        gRoxLumen.IsReverse() ? ZynTSLExportServices::Get().StartTask("ZynTSLExport::WriteAllFiles") : 0;
    AsmStruct* structure = AsmStruct::GetMainStruct();
    if (mWriteClassic)
    {
        if (!mClassicFile)
        {
            gRoxLumen.AbortWithCode(kSaveFailed, "Internal error in ZynTSLExport, cannot save output file " +
                                                     mClassicFileName);
            return;
        }
        // The writer must have ended before the finish step, since the commit gives the file its
        // final name.
        Guarded(mClassicFile, [&] { OutAsmStruct(structure); });
        FinishClassicFile(std::move(mClassicFile), kSaveFailed);
        // The validator gets only a file name, so it has to come after the commit that puts the
        // file there.
        const std::string validation = ZynOptionList::Text("RoxLumenTslValidation");
        if (validation == "All" || validation == "XfileOut")
            ZynTSLValidator::Process(mClassicFileName);
    }
    if (mWriteAsm)
    {
        if (!mAsmFile)
        {
            gRoxLumen.Abort("Internal error in ZynTSLExport, cannot save asm output file " + mAsmFileName);
            return;
        }
        Guarded(mAsmFile, [&] { OutAsmStructAsAsm(structure); });
        FinishAsmFile(std::move(mAsmFile));
    }
    if (ZynMDAccess::Get().GetTslMode() == 2)
        gRoxLumen.PostProcessReverse();
    // 0 stands for no task started, as when the run is not in reverse.
    if (task)
        ZynTSLExportServices::Get().FinishTask(task);
}

// Writes the part of the structure given by one root instead of the main structure. Unlike
// WriteAllFiles it starts no task, runs no validation and aborts without a code.
void ZynTSLExport::WriteRootFiles(AsmNode* root)
{
    ResetNodeCount();
    if (mWriteClassic)
    {
        if (!mClassicFile || !root)
        {
            // With a null root the file may well be open; it is dropped here without a commit.
            mClassicFile.reset();
            gRoxLumen.Abort("Internal error in ZynTSLExport, cannot save output file " + mClassicFileName);
            return;
        }
        Guarded(mClassicFile, [&] { OutAsmStruct(root); });
        FinishClassicFile(std::move(mClassicFile), 0);
    }
    if (mWriteAsm)
    {
        if (!mAsmFile || !root)
        {
            mAsmFile.reset();
            gRoxLumen.Abort("Internal error in ZynTSLExport, cannot save asm output file " + mAsmFileName);
            return;
        }
        Guarded(mAsmFile, [&] { OutAsmStructAsAsm(root); });
        FinishAsmFile(std::move(mAsmFile));
    }
}
