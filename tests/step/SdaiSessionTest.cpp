/*
 * Checks the session object around the STEP toolkit, from error texts, handler order and instance
 * identity, which need no started session, to starting, closing, creating models and selecting
 * input models. The later tests share the global gSdai, so their fixtures put it back after each
 * test. SdaiStartTest starts the session itself under different configurations, while
 * SdaiModelsTest builds on GeoStepTest and adds registered input models. Toolkit failures arrive
 * as ZynSdaiError and are compared by message through ErrorOf.
 */
#include "GeoStepFixture.h"
#include "LogCaptureTest.h"
#include "ScopedEnv.h"
#include "SdaiC.h"
#include "ZynCDAModel.h"
#include "ZynConfig.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynModel.h"
#include "ZynModelRegistry.h"
#include "ZynSdaiError.h"
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace
{
// Valid tags are 0 to 2. The array is static, so the same tag gives the same factory on each call
// and records can be compared by it.
ZynObjFactory Factory(int tag)
{
    // Distinct factories to tell the records apart; never called.
    static ZynObjFactory kFactories[] = {[](SdaiInstance) -> Obj* { return nullptr; },
                                         [](SdaiInstance) -> Obj* { return nullptr; },
                                         [](SdaiInstance) -> Obj* { return nullptr; }};
    return kFactories[tag];
}
} // namespace

// The static lookup and an error built from the bare code must give the same text. Codes have
// gaps: 210 is known, but 211 next to it gets the fallback text, as does -1.
TEST(SdaiErrorText, CodesOfTheStandardAndUnknownOnes)
{
    const struct
    {
        int code;
        const char* text;
    } cases[] = {{0, "No error"},
                 {30, "Session is not open"},
                 {185, "SDAI-model access read-write"},
                 {210, "Entity definition not defined"},
                 {460, "Attribute invalid"},
                 {1000, "Underlying system error"},
                 {-1, "unknown error code"},
                 {211, "unknown error code"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(SdaiC::GetErrorText(c.code), c.text) << c.code;
        EXPECT_EQ(ZynSdaiError(c.code).GetMessage(), c.text) << c.code;
    }
}

TEST(SdaiHandlers, OrderedByDescendingNumberNewestFirstAmongEquals)
{
    // A session of its own, so that the list holds just the five handlers registered here.
    SdaiC session;
    session.RegisterHandler(3, "placement", Factory(0));
    session.RegisterHandler(17, "group_assignment", Factory(1));
    session.RegisterHandler(17, "presentation_layer_assignment", Factory(2));
    session.RegisterHandler(1, "cartesian_point", Factory(0));
    session.RegisterHandler(20, "representation_context", Factory(0));
    std::vector<std::string> names;
    for (const auto& record : session.GetHandlers())
        names.push_back(record.entityName + ":" + std::to_string(record.order));
    // A higher number comes first, whatever the order of registration. The two handlers with 17
    // appear in reverse: presentation_layer_assignment was registered after group_assignment and
    // so stands before it.
    EXPECT_EQ(names,
              (std::vector<std::string>{"representation_context:20", "presentation_layer_assignment:17",
                                        "group_assignment:17", "placement:3", "cartesian_point:1"}));
    // The factory must move together with its record when the list is ordered.
    EXPECT_EQ(session.GetHandlers()[1].factory, Factory(2));
}

// An instance is a pair of model part and instance part, and one part other than zero is enough to
// make it valid. For identity the low bits of the model part do not count: (2 << 16) | 7 is 131079
// and equals 131072 when the second part is the same, while 3 << 16 is another model.
TEST(SdaiInstances, IdentityIgnoresTheLowBitsOfTheModelPart)
{
    EXPECT_FALSE(SdaiC::IsValidInstance(SdaiC::NullInstance()));
    EXPECT_TRUE(SdaiC::IsValidInstance(SdaiInstance{0, 1}));
    EXPECT_TRUE(SdaiC::IsValidInstance(SdaiInstance{1 << 16, 0}));
    EXPECT_TRUE(SdaiC::IsSameInstance(SdaiInstance{(2 << 16) | 7, 5}, SdaiInstance{2 << 16, 5}));
    EXPECT_FALSE(SdaiC::IsSameInstance(SdaiInstance{2 << 16, 5}, SdaiInstance{3 << 16, 5}));
    EXPECT_FALSE(SdaiC::IsSameInstance(SdaiInstance{2 << 16, 5}, SdaiInstance{2 << 16, 6}));
}

// --- The session over the toolkit

namespace
{
// Gives the message of a ZynSdaiError, or a text no test expects, so that a missing exception
// shows up in the comparison. Other exceptions pass through and fail the test.
std::string ErrorOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const ZynSdaiError& error)
    {
        return error.GetMessage();
    }
    return "<no error>";
}

// A complete STEP file with a single point, enough for the toolkit to read it as a model.
const char* kModelText = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
                         "FILE_NAME('m','2026-01-01T00:00:00',(''),(''),'','','');\n"
                         "FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\nENDSEC;\nDATA;\n"
                         "#1=CARTESIAN_POINT('o',(0.,0.,0.));\nENDSEC;\nEND-ISO-10303-21;\n";
} // namespace

class SdaiStartTest : public LogCaptureTest
{
protected:
    // The tests may leave the global session started. Without closing and resetting it, the next
    // test would not find the constructed state it expects.
    void TearDown() override
    {
        gSdai.Close(false);
        gSdai.ResetForTests();
        ZynConfig::ResetForTests();
        LogCaptureTest::TearDown();
    }
    // An empty path leaves the variable undefined under both its names.
    void UseConfig(const std::string& path)
    {
        // An assignment builds the new ScopedEnv before it destroys the old one, so an old guard
        // putting its value back would undo the new setting. Both are therefore released first.
        config.reset();
        oldName.reset();
        config = std::make_unique<ScopedEnv>("ZYN_TOOLKIT_CONFIG",
                                             path.empty() ? std::nullopt : std::optional<std::string>(path));
        oldName = std::make_unique<ScopedEnv>("KORVAL_TOOLKIT_CONFIG", std::nullopt);
        // Drops what the configuration holds, so that nothing from the former setting is used.
        ZynConfig::ResetForTests();
    }
    std::unique_ptr<ScopedEnv> config;
    std::unique_ptr<ScopedEnv> oldName;
};

TEST_F(SdaiStartTest, StartNeedsTheToolkitConfiguration)
{
    const struct
    {
        std::string config;
        const char* text;
    } cases[] = {{"", "KORVAL_TOOLKIT_CONFIG environment variable not defined."},
                 {"/no/such/toolkit.cfg", "GN_INI failed"}};
    // A failed Start leaves the session in its constructed state, which is why it can be tried
    // again and succeeds below with a usable configuration.
    for (const auto& c : cases)
    {
        UseConfig(c.config);
        EXPECT_EQ(ErrorOf([] { gSdai.Start(); }), c.text);
        EXPECT_EQ(gSdai.GetState(), SdaiC::STATE_CONSTRUCTED);
    }
    UseConfig(std::string(MORLEX_FIXTURES_DIR) + "/steptoolkit/toolkit.cfg");
    gSdai.Start();
    EXPECT_EQ(gSdai.GetState(), SdaiC::STATE_STARTED);
    gSdai.Close(false);
    // Closed, the toolkit answers no more; the state stays.
    EXPECT_EQ(gSdai.GetState(), SdaiC::STATE_STARTED);
    std::string repository;
    // The state alone does not tell whether the toolkit can be used: it still reads started after
    // Close, yet creating a model fails.
    EXPECT_EQ(ErrorOf([&] { gSdai.CreateCDAModel("x", repository, "AUTOMOTIVE_DESIGN"); }),
              "CD_011 error -1");
}

TEST_F(SdaiStartTest, CloseOfASessionNeverStartedOnlyRemovesTheCDAFolder)
{
    std::string tempFolder;
    std::string libraryFolder;
    ZynFolderTools::GetCDALibDir(tempFolder, libraryFolder);
    // The folder is made by hand because no session runs here. Close removes it only when called
    // with true, and the state does not change.
    ZynFolderTools::CreateCDALibDir();
    ASSERT_TRUE(ZynFileTools::Exists(libraryFolder));
    gSdai.Close(false);
    EXPECT_TRUE(ZynFileTools::Exists(libraryFolder));
    gSdai.Close(true);
    EXPECT_FALSE(ZynFileTools::Exists(libraryFolder));
    EXPECT_EQ(gSdai.GetState(), SdaiC::STATE_CONSTRUCTED);
}

class SdaiModelsTest : public GeoStepTest
{
protected:
    // The session lets go of its current wrapper before the registry goes, since the registry's
    // models were given those wrappers.
    void TearDown() override
    {
        gSdai.SetModel(nullptr, false);
        ZynModelRegistry::DeleteInstance();
        GeoStepTest::TearDown();
    }
    // A model read from the text, registered as the input of that file name.
    ZynCDAModel* RegisterInput(const std::string& fileName, int writeBack)
    {
        const std::string path = temp.Write(fileName, kModelText);
        std::string repository;
        const SdaiModel id = gSdai.CreateCDAModel(path.c_str(), repository, nullptr);
        ZynModel* model = ZynModelRegistry::GetInstance()->CreateModel(1, path);
        auto* wrapper = new ZynCDAModelStep(fileName, path, repository, id, "", 1);
        wrapper->SetWriteBack(writeBack);
        model->SetCDAModel(wrapper);
        gSdai.PrepareModel(wrapper);
        return wrapper;
    }
};

TEST_F(SdaiModelsTest, EveryHundredModelsGoToANewRepository)
{
    // The counters outlive a test, so without the reset the change of repository would not fall on
    // the 101st model.
    SdaiC::ResetCountersForTests();
    std::string repository;
    for (int i = 1; i <= 100; ++i)
        gSdai.CreateCDAModel(("m" + std::to_string(i)).c_str(), repository, "AUTOMOTIVE_DESIGN");
    EXPECT_EQ(repository, "repository000000");
    gSdai.CreateCDAModel("m101", repository, "AUTOMOTIVE_DESIGN");
    EXPECT_EQ(repository, "repository000001");
    // Reading a file counts like creating a model.
    const std::string path = temp.Write("read.stp", kModelText);
    // This is the 102nd model. It stays in the repository opened by m101, so a read does not open
    // one of its own.
    gSdai.CreateCDAModel(path.c_str(), repository, nullptr);
    EXPECT_EQ(repository, "repository000001");
}

TEST_F(SdaiModelsTest, OverlongModelNamesAreWarnedAboutAndCreatedAllTheSame)
{
    std::string repository;
    ClearLog();
    // 127 characters is the longest name without a warning; 128 gives one. The warning does not
    // stop the creation, and the returned id is valid.
    gSdai.CreateCDAModel(std::string(127, 'a').c_str(), repository, "AUTOMOTIVE_DESIGN");
    EXPECT_EQ(CountInFile("with name length > 127"), 0);
    const SdaiModel id = gSdai.CreateCDAModel(std::string(128, 'b').c_str(), repository, "AUTOMOTIVE_DESIGN");
    EXPECT_EQ(CountInFile("@@ WARNING : Creating an internal model with name length > 127,"), 1);
    EXPECT_EQ(CountInFile("@@           this may cause trouble due to STEP Toolkit limitations"), 1);
    EXPECT_TRUE(SdaiC::IsValidInstance(id));
}

TEST_F(SdaiModelsTest, ScannerFailuresNameTheFileAndTheCause)
{
    // Each path leads to another cause: the first file is never written, the second breaks off
    // inside an entity, and the third holds the control character 0x01. The message joins the full
    // path and the cause.
    const std::string missing = temp.Path() + "/missing.stp";
    const std::string broken = temp.Write("broken.stp", "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=(;\n");
    const std::string illegal = temp.Write("illegal.stp", std::string("ISO-10303-21;\n\x01\n"));
    const struct
    {
        std::string path;
        std::string cause;
    } cases[] = {
        {missing, "cannot open file"}, {broken, "syntax error"}, {illegal, "illegal character(s) in file"}};
    for (const auto& c : cases)
    {
        std::string repository;
        EXPECT_EQ(ErrorOf([&] { gSdai.CreateCDAModel(c.path.c_str(), repository, nullptr); }),
                  "sc_stp(" + c.path + ") - " + c.cause);
    }
}

TEST_F(SdaiModelsTest, InputModelsAreSelectedByFileNameOrAsTheWriteBackModel)
{
    ZynCDAModel* first = RegisterInput("first.stp", 0);
    ZynCDAModel* second = RegisterInput("second.stp", 1);
    // Registering may have made a model current, so the selection starts from none.
    gSdai.SetModel(nullptr, false);
    EXPECT_FALSE(gSdai.SelectInputModel("other.stp", true));
    EXPECT_EQ(gSdai.GetModel(), nullptr);
    EXPECT_TRUE(gSdai.SelectInputModel("first.stp", true));
    EXPECT_EQ(gSdai.GetModel(), first);
    // "/NULL" picks the model whose write-back flag is set, here the second one, and not a model
    // of that name.
    EXPECT_TRUE(gSdai.SelectInputModel("/NULL", true));
    EXPECT_EQ(gSdai.GetModel(), second);
    // Reopening the open current model (code 2103) is no failure.
    EXPECT_TRUE(gSdai.ActivateModel(second));
    // A null wrapper is refused and the current model stays as it was.
    EXPECT_FALSE(gSdai.ActivateModel(nullptr));
    EXPECT_EQ(gSdai.GetModel(), second);

    // With no write-back model left, "/NULL" finds nothing; a failed selection keeps the current
    // model.
    second->SetWriteBack(0);
    EXPECT_FALSE(gSdai.SelectInputModel("/NULL", true));
    EXPECT_EQ(gSdai.GetModel(), second);
    // HasCDAModel wants the full path, unlike SelectInputModel, which found the same model by its
    // bare file name.
    EXPECT_TRUE(gSdai.HasCDAModel(temp.Path() + "/first.stp"));
    EXPECT_FALSE(gSdai.HasCDAModel("first.stp"));
}

TEST_F(SdaiModelsTest, PreparedModelsGetEveryHandlerAsAFactoryRow)
{
    ZynCDAModel* model = RegisterInput("rows.stp", 0);
    // Asserted because the loop uses one index for both lists and would run past the end of a
    // shorter one. The rows must also keep the order of the handlers.
    ASSERT_EQ(model->GetEffectiveEntities().size(), gSdai.GetHandlers().size());
    for (size_t i = 0; i < gSdai.GetHandlers().size(); ++i)
        EXPECT_EQ(model->GetEffectiveEntities()[i].entityName, gSdai.GetHandlers()[i].entityName);
    EXPECT_EQ(model->GetLayerMode(), 0);
    EXPECT_EQ(model->GetInvisibility(), 0);
}
