/*
 * Mirrors a JT file by running an external tool with a 4x4 matrix, and keeps in a status whether a
 * mirrored file came out. Process shows the full sequence: options first, since they can switch
 * the runner off, then the paths, the matrix, Run and Finalize. Run records its result in mStatus;
 * Finalize reads it to clean up or to log the sizes, and Process reads it to decide whether there
 * is an output to name. On an inactive runner the path setters, Run and Finalize do nothing.
 */
#include "ZynJtMirrorMaker.h"
#include "ZYNNXTransform.h"
#include "ZynFileTools.h"
#include "ZynJtToolRunner.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <vector>

namespace
{
constexpr const char* kClass = "ZynJtMirrorMaker";
constexpr const char* kSkip = "<skip>";
// EraseGeoAttrs recognises mirrored parts by this same text in their name, written there as a
// literal of its own, so both places have to change together.
constexpr const char* kMirrorSuffix = "_VEK_MIRRORED";

std::string Op(const char* method)
{
    return std::string(kClass) + "::" + method;
}

// ">name<" filled up to 32 characters, as the size lines show it.
std::string Framed(const std::string& path)
{
    return ZynStringTools::FillUp(">" + ZynFileTools::GetFileName(path) + "<", 32);
}
} // namespace

ZynJtMirrorMaker::ZynJtMirrorMaker()
    : mShortPath(ZynSystemTools::TestSwitchIsSetTo("OmitTildificationForJtMirrorMaker") ? 0 : 1)
{
}

void ZynJtMirrorMaker::Dump(int) const {}

void ZynJtMirrorMaker::SetOptions(const std::string& options)
{
    mOptions = options;
    // Nothing in this class sets mActive back to 1, so a skipped runner stays off for its
    // lifetime.
    if (options == kSkip)
        mActive = 0;
}

void ZynJtMirrorMaker::SetExecutable(const std::string& path)
{
    if (mActive)
        mExecutable = ZynJtToolRunner::CheckedPath(Op("SetExecutable"), path, mShortPath, 211);
}

void ZynJtMirrorMaker::SetInFile(const std::string& path)
{
    if (mActive)
        mInFile = ZynJtToolRunner::CheckedPath(Op("SetInFile"), path, mShortPath, 0);
}

void ZynJtMirrorMaker::SetOutFile(const std::string& path)
{
    // OutputPath removes a file that already has this name. Run depends on that: an output found
    // after the call was written by the tool and is not left over from an earlier run.
    if (mActive)
        mOutFile = ZynJtToolRunner::OutputPath(Op("SetOutFile"), path, mShortPath);
}

void ZynJtMirrorMaker::SetMirrorXY()
{
    // Sixteen numbers, row by row, with -1 on the axis at right angles to the mirror plane. For
    // the XY plane that is z, so the point (1, 2, 3) goes to (1, 2, -3); the YZ variant negates x
    // and the ZX variant y.
    mMatrix = " 1.0 0.0 0.0 0.0  0.0  1.0 0.0 0.0  0.0 0.0 -1.0 0.0  0.0 0.0 0.0 1.0";
}

void ZynJtMirrorMaker::SetMirrorYZ()
{
    mMatrix = "-1.0 0.0 0.0 0.0  0.0  1.0 0.0 0.0  0.0 0.0  1.0 0.0  0.0 0.0 0.0 1.0";
}

void ZynJtMirrorMaker::SetMirrorZX()
{
    mMatrix = " 1.0 0.0 0.0 0.0  0.0 -1.0 0.0 0.0  0.0 0.0  1.0 0.0  0.0 0.0 0.0 1.0";
}

void ZynJtMirrorMaker::SetDefaultMirror()
{
    mMatrix = GetDefaultMirrorMatrixAsStr();
}

int ZynJtMirrorMaker::Setup()
{
    return 0;
}

int ZynJtMirrorMaker::Run()
{
    if (!mActive)
        return 0;
    if (mMatrix.empty())
    {
        gRoxLumen.Abort(ZynRoxLumen::InternalErrorText(Op("Run"), __LINE__, __FILE__, "empty matrix"));
        return 1;
    }
    std::vector<std::string> arguments{mExecutable};
    for (const std::string& word : ZynJtToolRunner::OptionWords(mOptions))
        arguments.push_back(word);
    // The matrix goes in as one argument although it contains blanks; option words are split, the
    // matrix must not be.
    arguments.insert(arguments.end(), {mMatrix, mInFile, mOutFile});
    // This text is for the log only. The tool is started from the argument list, so the quotes
    // here just show that the matrix is a single argument.
    const std::string command =
        mExecutable + " " + mOptions + " \"" + mMatrix + "\" " + mInFile + " " + mOutFile;
    gRoxLumen.InfoMessage("Now starting >" + command + "<");

    const int code = ZynJtToolRunner::RunTimed(arguments, "JtMirrorMakerTimeoutInSeconds");
    if (code != 0)
    {
        gRoxLumen.SevereWarning("System call fails with return code >" + std::to_string(code) + "<",
                                "[OMIT-IN-DIFF] >" + command + "<");
        mStatus = ZYN_JTMM_STATUS_FAILED;
        return 1;
    }
    gRoxLumen.InfoMessage("Successfully finished the subprocess");
    mStatus = ZYN_JTMM_STATUS_OK;
    // Exit code 0 is not enough for success: without an output file the status goes back to
    // failed.
    if (ZynFileTools::Exists(mOutFile))
        return 0;
    gRoxLumen.SevereWarning(Op("Run") + " - >" + mOutFile + "< does not exist");
    mStatus = ZYN_JTMM_STATUS_FAILED;
    return 1;
}

int ZynJtMirrorMaker::Finalize()
{
    if (!mActive)
        return 0;
    if (mStatus == ZYN_JTMM_STATUS_FAILED)
    {
        gRoxLumen.SevereWarning("Failed to mirror >" + ZynFileTools::GetFileName(mInFile) + "<");
        // What a failed tool left behind is no mirrored file.
        if (!mOutFile.empty() && ZynFileTools::Exists(mOutFile))
            ZynFileTools::RemoveFile(mOutFile);
    }
    else
        gRoxLumen.InfoMessage("File size of original " + Framed(mInFile) + " changed from " +
                                  ZynFileTools::GetFileSizeString(mInFile),
                              "to   size of mirrored " + Framed(mOutFile) + " of           " +
                                  ZynFileTools::GetFileSizeString(mOutFile) + " (Bytes)");
    // Checked after success and failure alike, because the tool must leave its input file in
    // place.
    if (!ZynFileTools::Exists(mInFile))
        gRoxLumen.Abort("Severe error in ZynJtMirrorMaker::Finalize, >" + mInFile +
                        "< has gone with the wind");
    return 0;
}

std::string ZynJtMirrorMaker::Process(const std::string& jtFile)
{
    ZynJtMirrorMaker runner;
    runner.SetOptions(ZynOptionList::Text("RoxLumenJtMirrorMakerOptions"));
    // Leaving here avoids looking up the tool, so a skipped runner does not need it to be
    // installed.
    if (!runner.IsActive())
        return "";
    const std::string what = "mirror the JT file >" + ZynFileTools::GetFileName(jtFile) + "<";
    gRoxLumen.InfoMessage("Start    to " + what);
    runner.SetExecutable(ZynJtToolRunner::ToolPath("RoxLumenJtMirrorMakerRelPath"));
    runner.SetInFile(jtFile);
    // The output lands beside the input: for a JT file with base name door it is
    // door_VEK_MIRRORED.jt in the same directory.
    runner.SetOutFile(
        ZynSystemTools::GetUniquePath(ZynSystemTools::TrimPathDelim(ZynFileTools::GetPath(jtFile)) +
                                      ZynSystemTools::PathDelimStr() + GetDefaultMirrorName(jtFile)));
    runner.Setup();
    runner.SetDefaultMirror();
    // The return value can be ignored because mStatus carries the result, and Finalize has to
    // follow a failed run too, to remove a partial output.
    runner.Run();
    runner.Finalize();
    gRoxLumen.InfoMessage("Finished to " + what);
    // A failed mirror has no output to name.
    return runner.GetStatus() == ZYN_JTMM_STATUS_OK ? runner.GetOutFile() : "";
}

std::string ZynJtMirrorMaker::GetDefaultMirrorName(const std::string& name)
{
    return ZynFileTools::GetBaseName(name) + kMirrorSuffix + ".jt";
}

ZYNNXTransform ZynJtMirrorMaker::GetDefaultMirrorMatrix()
{
    ZYNNXTransform transform;
    transform.Set(2, 2, -1.0);
    return transform;
}

std::string ZynJtMirrorMaker::GetDefaultMirrorMatrixAsStr()
{
    char buffer[512] = "";
    GetDefaultMirrorMatrix().GetAsStringC(buffer);
    return buffer;
}
