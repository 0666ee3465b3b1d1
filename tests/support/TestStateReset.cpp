/*
 * Takes a snapshot of the options, current directory and elapsed time once, at construction, and
 * writes it back at the start of each test. State without a snapshot is cleared or set to a fixed
 * value instead. GoogleTest reports a test's start before it builds the fixture, so what a fixture
 * constructor or SetUp sets survives the reset.
 */
#include "TestStateReset.h"
#include "AsmNode.h"
#include "AsmNodePaths.h"
#include "AsmStructUtils.h"
#include "ZYNNXControls.h"
#include "ZynNXRenameTools.h"
#include "ZynOption.h"
#include "ZynOptionList.h"
#include "ZynOptionListItf.h"
#include "ZynProcessorInfo.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenStats.h"
#include "ZynStringTools.h"
#include "ZynSubAssManager.h"
#include "ZynSubordinateExport.h"
#include "ZynSystemTools.h"
#include "ZynZipFileMgr.h"

TestStateReset::TestStateReset()
    : mDirectory(std::filesystem::current_path()), mList(ZynOptionList::Get()),
      mElapsedTime(ZynProcessorInfo::GetInstance().GetElapsedTime())
{
    // Current and saved values are noted separately because the two can differ.
    for (ZynOption* option = mList->GetFirstOption(); option; option = mList->GetNextOption())
        mOptions.push_back({option->GetName(), option->GetValueString(), option->GetSavedValueString(),
                            option->IsSpecified(), option->IsLocked()});
}

void TestStateReset::OnTestStart(const ::testing::TestInfo& /*test*/)
{
    std::filesystem::current_path(mDirectory);
    RestoreOptions();
    AsmNode::ResetSerialsForTests();
    AsmStructUtils::ClearSendtoMappings();
    AsmStructUtils::ForgetAllNodeSizesForTests();
    AsmStructUtils::ClearHasChildWithNameCaches();
    ZynRoxLumenStats::ResetForTests();
    gRoxLumen.ResetForTests();
    ZynZipFileMgr::GetInstance().ForgetAllForTests();
    ZynNXRenameTools::mCloneSrcNames.clear();
    ZynNXRenameTools::mCloneTgtNames.clear();
    ZynForgetSubordinateExportForTests();
    ZynSubAssManager::GetState() = ZynSubAssState{};
    ZynProcessorInfo::GetInstance().SetElapsedTime(mElapsedTime);
    ZYNNXControls::Reload();
    // Reading an internal structure file leaves the conversion off; a new process converts.
    ZynStringTools::SetUTF8Conversion(1);
}

void TestStateReset::RestoreOptions()
{
    // Comes first because a test may have installed another list; the lookups below use the noted
    // one.
    ZynOptionList::Set(mList);
    for (const OptionState& state : mOptions)
    {
        ZynOption* option = mList->GetOption(state.name);
        option->Unlock();
        option->SwitchBack();
        if (option->GetValueString() != state.value || option->GetSavedValueString() != state.saved)
        {
            // The order matters: the first call sets both values, the second then changes the
            // current one alone. With saved "1" and value "0", the reverse order would end with
            // "1" in both.
            option->SetValueAndSaved(state.saved);
            option->SetValue(state.value);
        }
        if (!state.specified)
            option->ResetSpecified();
        // Locking waits until the values are back.
        if (state.locked)
            option->Lock();
    }
    // Switches cached from the previous test's option text would otherwise outlive the restored
    // options.
    ZynSystemTools::ResetTestSwitchCache();
    ZynRoxLumen::ResetOutputSettings();
}
