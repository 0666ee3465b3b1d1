#include "TestStateReset.h"
#include "AsmNode.h"
#include "AsmNodePaths.h"
#include "AsmStructUtils.h"
#include "ZynOption.h"
#include "ZynOptionList.h"
#include "ZynOptionListItf.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenStats.h"
#include "ZynSystemTools.h"

TestStateReset::TestStateReset() : mDirectory(std::filesystem::current_path()), mList(ZynOptionList::Get())
{
    for (ZynOption* option = mList->GetFirstOption(); option; option = mList->GetNextOption())
        mOptions.push_back({option->GetName(), option->GetValueString(), option->GetSavedValueString(),
                            option->IsSpecified(), option->IsLocked()});
}

void TestStateReset::OnTestStart(const ::testing::TestInfo& /*test*/)
{
    std::filesystem::current_path(mDirectory);
    RestoreOptions();
    AsmNode::ResetSerialsForTests();
    AsmNodePaths::ForgetNodeTexts();
    AsmStructUtils::ClearSendtoMappings();
    AsmStructUtils::ForgetAllNodeSizesForTests();
    AsmStructUtils::ClearHasChildWithNameCaches();
    ZynRoxLumenStats::ResetForTests();
    gRoxLumen.ResetForTests();
}

void TestStateReset::RestoreOptions()
{
    ZynOptionList::Set(mList);
    for (const OptionState& state : mOptions)
    {
        ZynOption* option = mList->GetOption(state.name);
        option->Unlock();
        option->SwitchBack();
        if (option->GetValueString() != state.value || option->GetSavedValueString() != state.saved)
        {
            option->SetValueAndSaved(state.saved);
            option->SetValue(state.value);
        }
        if (!state.specified)
            option->ResetSpecified();
        if (state.locked)
            option->Lock();
    }
    ZynSystemTools::ResetTestSwitchCache();
    ZynRoxLumen::ResetOutputSettings();
}
