/*
 * Sets up and ends a data session around each test and supplies its models. A model comes either
 * from a file, for which data lines are first wrapped in a header and trailer, or from an empty
 * start with a schema name. Both ways store the wrapper in the fixture, prepare it and then make
 * it current, and the handlers must be registered before that. The lookup helpers work on the
 * model made last.
 */
#include "GeoStepFixture.h"
#include "P42Rprcnt.h"
#include "P46Styitm.h"
#include "SdaiC.h"
#include "StepEntityHandlers.h"
#include "ZynCDAModel.h"

namespace
{
const char* kHeader = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
                      "FILE_NAME('geo','2026-01-01T00:00:00',(''),(''),'','','');\n"
                      "FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));\nENDSEC;\nDATA;\n";
const char* kTrailer = "ENDSEC;\nEND-ISO-10303-21;\n";
} // namespace

GeoStepTest::GeoStepTest() : LogCaptureTest("Info") {}

GeoStepTest::~GeoStepTest() = default;

void GeoStepTest::SetUp()
{
    LogCaptureTest::SetUp();
    config = std::make_unique<ScopedEnv>("ZYN_TOOLKIT_CONFIG",
                                         std::string(MORLEX_FIXTURES_DIR) + "/steptoolkit/toolkit.cfg");
    gSdai.Start();
    RegisterStepEntityHandlers();
}

void GeoStepTest::TearDown()
{
    // The session must let go of the current model before the wrappers are destroyed, or it would
    // keep a dangling pointer. The environment setting is dropped only after the session is
    // closed.
    gSdai.SetModel(nullptr, true);
    models.clear();
    gSdai.Close(false);
    gSdai.ResetForTests();
    SdaiC::ResetCountersForTests();
    P42Rprcnt::ResetStackForTests();
    config.reset();
    LogCaptureTest::TearDown();
}

void GeoStepTest::ReadModel(const std::string& dataLines)
{
    // The number of models so far goes into the file name, so several reads in one test write
    // separate files.
    ReadFile(temp.Write("model" + std::to_string(models.size()) + ".stp",
                        std::string(kHeader) + dataLines + kTrailer));
}

void GeoStepTest::ReadFile(const std::string& path)
{
    std::string repository;
    current = gSdai.CreateCDAModel(path.c_str(), repository, nullptr);
    // The fixture owns the wrapper and the session gets a raw pointer. Earlier models stay alive
    // until TearDown.
    models.push_back(std::make_unique<ZynCDAModelStep>(path, path, repository, current, "", 1));
    gSdai.PrepareModel(models.back().get());
    gSdai.SetModel(models.back().get(), true);
}

void GeoStepTest::NewModel()
{
    const std::string name = "new" + std::to_string(models.size());
    std::string repository;
    current = gSdai.CreateCDAModel(name.c_str(), repository, "AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }");
    models.push_back(std::make_unique<ZynCDAModelStep>(name, name, repository, current, "", 0));
    gSdai.PrepareModel(models.back().get());
    gSdai.SetModel(models.back().get(), true);
}

SdaiInstance GeoStepTest::Inst(int number) const
{
    // Instance keys follow the model order; the head holds the file's number.
    CD_Key modelKey = 0, unused = 0;
    CD_SplitId(current, &modelKey, &unused);
    const std::string wanted = "#" + std::to_string(number);
    // Keys are tried from 1 until the toolkit reports that there is no such instance, so the
    // search ends for an unknown number too.
    for (CD_Key key = 1;; ++key)
    {
        char head[CD_TEXT_SIZE], entity[CD_TEXT_SIZE], text[CD_TEXT_SIZE];
        if (CD_071(&modelKey, &key, head, entity, text) != 0)
            break;
        if (wanted == head)
            return CD_JoinId(modelKey, key);
    }
    // ADD_FAILURE marks the test as failed but does not stop it, so the caller goes on with a null
    // instance.
    ADD_FAILURE() << "no instance " << wanted;
    return SdaiC::NullInstance();
}

int GeoStepTest::Count(const char* entityName) const
{
    return static_cast<int>(gSdai.GetExtent(entityName).size());
}

std::vector<double> GeoStepTest::Reals(SdaiInstance instance, const char* attribute) const
{
    return gSdai.GetRealAggrAttr(instance, attribute);
}
