#pragma once
#include "LogCaptureTest.h"
#include "ZynMDManager.h"
#include "ZynMDUtils.h"
#include "ZynTSLTypeUtils.h"

// Master-data tests start from the manager's process-start state with every TSL type registered.
class MDTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynMDManager::ResetForTests();
        ZynMDUtils::ResetForTests();
        ZynTSLTypeUtils::RegisterAllTypes();
    }
    void TearDown() override
    {
        ZynMDManager::ResetForTests();
        ZynMDUtils::ResetForTests();
        LogCaptureTest::TearDown();
    }
    static void InitMode(int mode)
    {
        ZynMDManager::SetTslMode(mode);
        ZynMDManager::Initialize();
    }
};
