/*
 * Sets up and clears away a STEP data session around each test, and makes the models that tests
 * write to or read from. Both model functions follow one path: the session creates the model, a
 * wrapper takes its id and repository, the registry gets the wrapper, and the session prepares it
 * and makes it current.
 */
#include "ModelTestSupport.h"
#include "SdaiC.h"
#include "ZynCDAModel.h"
#include "ZynFileTools.h"
#include "ZynModel.h"
#include "ZynModelRegistry.h"
#include <fstream>
#include <sstream>

ModelSessionTest::ModelSessionTest()
    : mConfig("ZYN_TOOLKIT_CONFIG", std::string(MORLEX_FIXTURES_DIR) + "/steptoolkit/toolkit.cfg")
{
}

void ModelSessionTest::SetUp()
{
    LogCaptureTest::SetUp();
    SetOption("OutFile", temp.File("out.stp"));
    SetOption("OutFormat", "STEP-AP214");
    gSdai.Start();
}

void ModelSessionTest::TearDown()
{
    // The current model is dropped before the registry goes, and the registry before the session
    // closes, so that nothing still points at a deleted wrapper.
    gSdai.SetModel(nullptr, true);
    ZynModelRegistry::DeleteInstance();
    gSdai.Close(false);
    gSdai.ResetForTests();
    SdaiC::ResetCountersForTests();
    LogCaptureTest::TearDown();
}

ZynCDAModelStep* ModelSessionTest::NewOutputModel(const std::string& key)
{
    std::string repository;
    const SdaiModel id =
        gSdai.CreateCDAModel(key.c_str(), repository, "AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }");
    auto* model = new ZynCDAModelStep(key, key, repository, id, "", 0);
    ZynModelRegistry::GetInstance()->CreateModel(1, key)->SetCDAModel(model);
    gSdai.PrepareModel(model);
    gSdai.SetModel(model, true);
    return model;
}

ZynCDAModelStep* ModelSessionTest::ReadInputModel(const std::string& path)
{
    std::string repository;
    // No schema is named here, unlike for an output model.
    const SdaiModel id = gSdai.CreateCDAModel(path.c_str(), repository, nullptr);
    auto* model = new ZynCDAModelStep(ZynFileTools::GetPathTail(path), path, repository, id,
                                      gSdai.GetHeaderSender(id), 1);
    model->SetWriteBack(1);
    ZynModel* registered = ZynModelRegistry::GetInstance()->CreateModel(1, path);
    registered->SetCDAModel(model);
    registered->SetDefault(true);
    gSdai.PrepareModel(model);
    gSdai.SetModel(model, true);
    return model;
}

SdaiInstance ModelSessionTest::NewInstance(ZynCDAModelStep* model, const char* entityName)
{
    return sdaiCreateInstanceBN(model->GetModelId(), entityName);
}

std::string ModelFileText(const std::string& path)
{
    // Binary mode keeps the line ends exactly as written.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
