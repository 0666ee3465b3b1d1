#pragma once
#include "LogCaptureTest.h"
#include "ScopedEnv.h"
#include "StepToolkit.h"
#include "TempFolder.h"
#include <string>

class ZynCDAModelStep;

// A started STEP data session with the test option list, the logs captured and an empty model registry;
// the session is closed and the registry deleted afterwards.
class ModelSessionTest : public LogCaptureTest
{
protected:
    ModelSessionTest();
    void SetUp() override;
    void TearDown() override;

    // A new empty AP214 model of the session, wrapped for output, registered under the key and prepared.
    ZynCDAModelStep* NewOutputModel(const std::string& key);
    // A file read into a new model of the session, wrapped and registered as the STEP importer does.
    ZynCDAModelStep* ReadInputModel(const std::string& path);
    // A plain instance of the entity in the model.
    static SdaiInstance NewInstance(ZynCDAModelStep* model, const char* entityName);

    TempFolder temp{"morlex_stepmodel_"};

private:
    ScopedEnv mConfig;
};

// The text of a file; empty when it cannot be read.
std::string ModelFileText(const std::string& path);
