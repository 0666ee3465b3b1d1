/*
 * Collects the settings for a job that would delete attributes from a JT file. EraseGeoAttrs ties
 * the pieces together: it builds a runner, adds one deletion per geometric attribute and calls
 * Process, which returns at once while mActive has its initial 0.
 */
#include "ZynJtAttributeTool.h"
#include "ZynFileTools.h"
#include "ZynJtToolRunner.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

namespace
{
constexpr const char* kSkip = "<skip>";
} // namespace

ZynJtAttributeTool::ZynJtAttributeTool()
    : mShortPath(ZynSystemTools::TestSwitchIsSetTo("OmitTildificationForJtAttributeTool") ? 0 : 1)
{
}

void ZynJtAttributeTool::Dump(int) const {}

void ZynJtAttributeTool::SetOptions(const std::string& options)
{
    mOptions = options;
    if (options == kSkip)
        mActive = 0;
}

void ZynJtAttributeTool::AddAttrDeletion(const std::string& name)
{
    // The blanks keep the words apart: the names a and b give " -r a  -r b ". A later SetOptions
    // discards what was added here.
    mOptions += " -r " + name + " ";
}

void ZynJtAttributeTool::SetInFile(const std::string& path)
{
    if (!mActive)
        return;
    mInFile = ZynJtToolRunner::CheckedPath("ZynJtAttributeTool::SetInFile", path, mShortPath, 0);
    mBackupFile = mInFile + ".bck";
}

// The tool is never started: no operation of the program activates this runner.
void ZynJtAttributeTool::Process(const std::string& jtFile)
{
    if (!mActive)
        return;
    SetInFile(jtFile);
}

std::map<std::string, int> ZynJtAttributeTool::GetGeoAttrs()
{
    std::map<std::string, int> attrs;
    for (const char* name : {"j0CentreOfGravity_x", "j0CentreOfGravity_y", "j0CentreOfGravity_z", "j0Ixx",
                             "j0Ixy", "j0Ixz", "j0Iyy", "j0Iyz", "j0Izz"})
        attrs[name] = FULL_MATCH;
    return attrs;
}

void ZynJtAttributeTool::EraseGeoAttrs(const std::string& jtFile)
{
    // A missing file is passed over without a message.
    if (!ZynFileTools::Exists(jtFile))
        return;
    const std::string what = "to erase potentially wrong geometric meta datas from mirror JT >" +
                             ZynFileTools::GetFileName(jtFile) + "<";
    gRoxLumen.InfoMessage("Start    " + what);
    ZynJtAttributeTool runner;
    runner.SetInFile(jtFile);
    // The map serves as a sorted list of names here; its match types are not used.
    for (const auto& [name, type] : GetGeoAttrs())
        runner.AddAttrDeletion(name);
    runner.Process(jtFile);
    gRoxLumen.InfoMessage("Finished " + what);
}
