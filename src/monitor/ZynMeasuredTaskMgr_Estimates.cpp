/*
 * Builds the time estimates of the measured tasks by attaching influencing parameters to them,
 * each with a category, a set of files or structure nodes and a factor. SetupMainTask creates and
 * starts the main task from the input file, SetupEstimatesFromWorkingDir adds tasks from the files
 * on disk, and SetupEstimatesFromMasterStructure adds tasks from the loaded assembly structure.
 * The helpers they use all end in AddParameter. Depending on the mode, the setup steps also move
 * mEstimateStage on, by which WriteTachometerFile later chooses the estimate it measures progress
 * against.
 */
#include "AsmStruct.h"
#include "ZynInfluencingParameter.h"
#include "ZynMDModes.h"
#include "ZynMeasuredTask.h"
#include "ZynMeasuredTaskMgr.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

namespace
{
using P = ZynInfluencingParameter;
using Types = std::vector<asmnode_type>;

// Used for both the start and the finish message, so the two lines in the log match.
const std::string kWorkingDirTitle =
    "setting up the time estimates for tasks depending on the files present in the working directory";
const std::string kStructureTitle =
    "setting up the time estimates for tasks depending on the master assembly structure";

const std::set<std::string> kPrt = {"prt"};
const std::set<std::string> kJt = {"jt"};
const std::set<std::string> kPrtJt = {"prt", "jt"};
// The type lists are passed on by address. At namespace scope they outlive the calls that use
// them.
const Types kNXParts = {ASMNODE_TYPE_NX_PRT};
const Types kNXJt = {ASMNODE_TYPE_NX_JT};
const Types kNXKins = {ASMNODE_TYPE_NX_KIN_ARCHIVE};
const Types kNXPartsJt = {ASMNODE_TYPE_NX_PRT, ASMNODE_TYPE_NX_JT};
} // namespace

// Common end of the Add helpers. A null task is skipped, so callers can pass on the result of a
// GetTask helper untested. The fill callback names the items to look at and runs before the
// parameter is attached, so the task is estimated with a complete parameter.
void ZynMeasuredTaskMgr::AddParameter(ZynMeasuredTask* task, int category, int checkExists, double factor,
                                      const std::function<void(ZynInfluencingParameter&)>& fill)
{
    if (!mDoMeasureTasks || !task)
        return;
    // mParameters owns the parameter, while the task gets only its address. Holding it by
    // unique_ptr keeps that address fixed when the vector grows.
    mParameters.push_back(
        std::make_unique<P>(task->GetName(), P::GetCategoryName(category), category, checkExists));
    ZynInfluencingParameter& parameter = *mParameters.back();
    fill(parameter);
    parameter.SetFactor(factor);
    task->AddInfluencingParameter(&parameter);
    // Runs after each added parameter, so a task with a size and a count parameter is estimated
    // twice, the second time with both attached.
    task->Reestimate();
}

// Adds the parameter only if this call created the task. Asking again under the same name returns
// the existing task and does not count the file a second time.
ZynMeasuredTask* ZynMeasuredTaskMgr::GetTaskWithFileParameter(const std::string& path,
                                                              const std::string& name, int start,
                                                              double factor)
{
    int created = 0;
    ZynMeasuredTask* task = GetTask(name, start, created);
    if (task && created)
        AddFileParameter(task, path, factor);
    return task;
}

// As with the file variant, path, suffixes, factor and category matter only on the call that
// creates the task. To give an existing task a further parameter, call AddDirParameter directly.
ZynMeasuredTask* ZynMeasuredTaskMgr::GetTaskWithDirParameter(const std::string& path,
                                                             const std::set<std::string>& suffixes,
                                                             const std::string& name, int start,
                                                             double factor, int category)
{
    int created = 0;
    ZynMeasuredTask* task = GetTask(name, start, created);
    if (task && created)
        AddDirParameter(task, path, suffixes, factor, category);
    return task;
}

// Here too an existing task keeps its parameters and the new types and factor are ignored, which
// is why a task that must change its basis has to be removed first.
ZynMeasuredTask* ZynMeasuredTaskMgr::GetTaskWithNodesParameter(const std::vector<asmnode_type>* types,
                                                               const std::string& name, int start,
                                                               double factor, int category, int checkExists)
{
    int created = 0;
    ZynMeasuredTask* task = GetTask(name, start, created);
    if (task && created)
        AddNodesParameter(task, types, factor, category, checkExists);
    return task;
}

void ZynMeasuredTaskMgr::AddFileParameter(ZynMeasuredTask* task, const std::string& path, double factor)
{
    // Capturing path by reference is enough, because AddParameter calls the lambda before it
    // returns and does not store it.
    AddParameter(task, P::FILESIZE, 1, factor, [&](P& parameter) { parameter.AddInfluencingItem(path); });
}

void ZynMeasuredTaskMgr::AddDirParameter(ZynMeasuredTask* task, const std::string& path,
                                         const std::set<std::string>& suffixes, double factor, int category)
{
    AddParameter(task, category, 1, factor,
                 [&](P& parameter) { parameter.AddInfluencingDirItems(path, &suffixes); });
}

void ZynMeasuredTaskMgr::AddNodesParameter(ZynMeasuredTask* task, const std::vector<asmnode_type>* types,
                                           double factor, int category, int checkExists)
{
    AddParameter(task, category, checkExists, factor,
                 [&](P& parameter) { parameter.AddInfluencingNodeItems(types); });
}

void ZynMeasuredTaskMgr::AddNodeUsesParameter(ZynMeasuredTask* task, const std::vector<asmnode_type>* types,
                                              double factor, int category, int checkExists)
{
    AddParameter(task, category, checkExists, factor,
                 [&](P& parameter) { parameter.AddInfluencingNodeUseItems(types); });
}

void ZynMeasuredTaskMgr::SetupMainTask()
{
    if (!mDoMeasureTasks)
        return;
    const std::string inFile = ZynOptionList::Text("InFile");
    if (!gRoxLumen.IsReverse())
    {
        // The main task gets two parameters over the same input, one by file size and one by file
        // count. The reverse direction below looks at prt files only and uses other factors.
        mMainTask = GetTaskWithDirParameter(inFile, kPrtJt, "ZynMain", 0, 201, P::FILESIZE);
        AddDirParameter(mMainTask, inFile, kPrtJt, 201, P::FILECOUNT);
        // A tsl input file adds a third parameter for the file itself, with a far larger factor
        // than the two above.
        if (ZynStringTools::EndsWith(inFile, "tsl", true))
            AddFileParameter(mMainTask, inFile, 30000);
    }
    else
    {
        mMainTask = GetTaskWithDirParameter(inFile, kPrt, "ZynMain", 0, 50, P::FILESIZE);
        AddDirParameter(mMainTask, inFile, kPrt, 75, P::FILECOUNT);
    }
    if (mMainTask)
    {
        // The accumulated time is set to zero before the start, so the main task measures from
        // this point on.
        mMainTask->SetAccumulated(0);
        mMainTask->Start();
    }
    // Stage 2 means that only the main task has been estimated. Progress is measured against the
    // main estimate as long as the stage is below 4.
    mEstimateStage = 2;
    Dump(0);
}

void ZynMeasuredTaskMgr::SetupEstimatesFromWorkingDir()
{
    if (!mDoMeasureTasks)
        return;
    gRoxLumen.ForcedInfo("Start    " + kWorkingDirTitle);
    const std::string dir = gRoxLumen.GetWorkingDir(0);
    const int mode = ZynMDModes::GetTslMode();
    // Fixes the directory and a start value of 0, so the calls below name only the task, category,
    // suffixes and factor.
    auto task =
        [&](const std::string& name, int category, const std::set<std::string>& suffixes, double factor)
    { return GetTaskWithDirParameter(dir, suffixes, name, 0, factor, category); };
    if (mode == ZynMDModes::EXPORT_REPAIR || mode == ZynMDModes::IMPORT_REPAIR)
    {
        // Both repair modes use the same tasks with different weights. For PreProcessClosed,
        // export repair takes 100 for size and 10 for count, while import repair takes 1 for both.
        const bool repairExport = mode == ZynMDModes::EXPORT_REPAIR;
        ZynMeasuredTask* closed =
            task("ZynNXExport::PreProcessClosed", P::FILESIZE, kJt, repairExport ? 100 : 1);
        AddDirParameter(closed, dir, kJt, repairExport ? 10 : 1, P::FILECOUNT);
        // The size parameter covers prt and jt files, but the count parameter added next covers jt
        // files only.
        ZynMeasuredTask* open = task("ZynNXExport::OutOpen", P::FILESIZE, kPrtJt, 50);
        AddDirParameter(open, dir, kJt, repairExport ? 50 : 1, P::FILECOUNT);
        task("ZynNXExport::RemoveInstanceLinks", P::FILECOUNT, kPrt, 2);
        ZynMeasuredTask* write = task("ZynNXExport::WriteAllFiles", P::FILESIZE, kPrt, 200);
        AddDirParameter(write, dir, kPrt, 20, P::FILECOUNT);
        mEstimateStage = 3;
    }
    else if (mode == ZynMDModes::IMPORT_CREATE)
    {
        ZynMeasuredTask* roots = task("ZynNXScannerPDM::GetRootDocuments", P::FILESIZE, kPrt, 20);
        AddDirParameter(roots, dir, kPrt, 50, P::FILECOUNT);
        roots->SetAbsInc(2);
        ZynMeasuredTask* create = task("ZynNXScannerPDM::CreateAsmStruct", P::FILESIZE, kPrt, 5);
        AddDirParameter(create, dir, kPrt, 50, P::FILECOUNT);
        create->SetAbsInc(2);
        task("ZynTSLExport::WriteAllFiles", P::FILECOUNT, kPrtJt, 10)->SetAbsInc(2);
        mEstimateStage = 4;
    }
    // Modes handled by neither branch add no tasks and leave the stage as it was; the message and
    // the table still appear.
    gRoxLumen.ForcedInfo("Finished " + kWorkingDirTitle);
    Dump(0);
}

void ZynMeasuredTaskMgr::SetupEstimatesFromMasterStructure()
{
    if (!mDoMeasureTasks)
        return;
    gRoxLumen.ForcedInfo("Start    " + kStructureTitle);
    const int mode = ZynMDModes::GetTslMode();
    // Unless a call says otherwise, a task is estimated by node count and without the existence
    // check.
    auto task = [&](const std::string& name, const Types* types, double factor, int category = P::FILECOUNT,
                    int checkExists = 0)
    { return GetTaskWithNodesParameter(types, name, 0, factor, category, checkExists); };
    // The main structure has to exist before this method is called, since the pointer is
    // dereferenced at once.
    AsmStruct& main = *AsmStruct::GetMainStruct();
    if (mode == ZynMDModes::EXPORT_REPAIR || mode == ZynMDModes::IMPORT_REPAIR)
    {
        ZynMeasuredTask* open = task("ZynNXExport::PreProcessOpen", &kNXParts, 5);
        if (mode == ZynMDModes::EXPORT_REPAIR)
            AddNodesParameter(open, &kNXJt, 1000, P::FILECOUNT, 1);
        task("ZynNXExport::OutAddRefBegin", nullptr, 2);
        task("ZynNXExport::AddMetaDatas", &kNXParts, 5);
        task("ZynNXExport::AddMDs", &kNXParts, 5);
        task("ZynRoxLumen::ProcessWriteTSLFile", nullptr, 15);
        task("ZynNXPDMTools::CheckDependentPrts", &kNXParts, 2);
        task("ZynNXPDMTools::LogInstancesRH", nullptr, 1);
        task("ZynSubAssManager::InitClassifiedRootNodes", nullptr, 2);
        // CloseAll is estimated only if the structure holds JT nodes or the test switch enforces
        // it. It gets a size parameter with the existence check and a count parameter without it.
        if (AsmStructUtils::HasNodesOfType(main, ASMNODE_TYPE_NX_JT) > 0 ||
            ZynSystemTools::TestSwitchIsSetTo("EnforceCloseAll"))
            AddNodesParameter(task("ZYNNXSession::CloseAll", &kNXParts, 20, P::FILESIZE, 1), &kNXParts, 2,
                              P::FILECOUNT, 0);
    }
    if (mode == ZynMDModes::IMPORT_REPAIR)
    {
        task("ZynNXExport::ProcessDTs", &kNXParts, 4);
        // Rename tasks are estimated only if the name mapping has entries. The kinematics clone
        // needs just that, while GlobalClone also needs a non-empty result from the second,
        // differently parameterised mapping.
        const bool renames = !AsmStructUtils::GetNameMapping(&main, 1, 0, ASMNODE_TYPE_ANY).empty();
        if (renames)
        {
            task("ZynNXRenameTools::GlobalKinClone", &kNXKins, 200, P::FILECOUNT, 1);
            if (!AsmStructUtils::GetNameMapping(&main, 1, 1, ASMNODE_TYPE_ANY).empty())
                AddNodesParameter(task("ZynNXRenameTools::GlobalClone", &kNXPartsJt, 75, P::FILECOUNT, 1),
                                  &kNXPartsJt, 50, P::FILESIZE, 1);
            // The transient-node test is made only when there is something to rename.
            if (AsmStructUtils::NeedsTransientifications() > 0 &&
                ZynOptionList::Int("RoxLumenSubProcLevel") == 0)
                AddNodesParameter(task("ZynSubproc_Trsfcn", &kNXPartsJt, 75, P::FILECOUNT, 1), &kNXPartsJt,
                                  75, P::FILESIZE, 1);
        }
    }
    if (mode == ZynMDModes::IMPORT_PATCH || mode == ZynMDModes::IMPORT_CREATE)
    {
        // In create mode the working directory step has already made this task from file counts.
        // Left in place, it would be found by name and the node parameter would not be added, so
        // it goes first and is then built anew from the structure.
        RemoveTask("ZynTSLExport::WriteAllFiles");
        task("ZynTSLExport::WriteAllFiles", &kNXPartsJt, 10)->SetAbsInc(2);
        // From stage 4 on, WriteTachometerFile uses the estimate over the tasks instead of the
        // main task's estimate.
        mEstimateStage = 4;
    }
    gRoxLumen.ForcedInfo("Finished " + kStructureTitle);
    Dump(0);
}
