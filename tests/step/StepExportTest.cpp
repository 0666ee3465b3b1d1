/*
 * Checks the STEP exporter without an assembly structure: the choice of format, legal names, and
 * what OutOpen and WriteAllFiles do to the models, the registry and the files. Each OutOpen adds
 * an output model and makes it the current one in the exporter, the model registry and the SDAI
 * session; WriteAllFiles then writes the models to their target paths. Most tests pass a null root
 * node, so the header is all that the file contains.
 */
#include "ModelTestSupport.h"
#include "SdaiC.h"
#include "ZynCDAModel.h"
#include "ZynCaxFile.h"
#include "ZynModel.h"
#include "ZynModelRegistry.h"
#include "ZynStepExport.h"
#include <gtest/gtest.h>

namespace
{
// The exporter with its output-file list in view.
class ExposedStepExport : public ZynStepExport
{
public:
    // Returns the exporter's own list, not a copy, so the reference is valid only as long as the
    // exporter and shows later changes.
    const std::vector<ZynCaxFile*>& OutputFiles() const { return mOutputFiles; }
};

using StepExport = ModelSessionTest;
} // namespace

TEST(StepExportFormats, AP214AndAP203AsKeywordsSelectTheExporter)
{
    // Case does not matter, and the separator may be a hyphen, a blank or an underscore. The
    // number has to match as a whole: AP2144 is not taken for AP214.
    const struct
    {
        const char* name;
        bool selects;
    } cases[] = {
        {"STEP-AP214", true}, {"STEP-AP203", true}, {"step-ap214", true},  {"STEP AP203", true},
        {"STEP_AP214", true}, {"STEP", false},      {"STEP-AP242", false}, {"STEP-AP2144", false},
        {"", false},          {"NX", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZynStepExport::IsStepFormat(c.name), c.selects) << c.name;
}

TEST(StepExportNames, OnlyAsciiLettersDigitsAndUnderscoresStay)
{
    // Characters that are not allowed are dropped, not replaced, so different names can end up the
    // same. The rule works on bytes: the u umlaut is two bytes in UTF-8 and one in Latin-1, and
    // both spellings give Mller.
    const struct
    {
        std::string name;
        std::string legal;
    } cases[] = {
        {"Part-1 (a).stp", "Part1astp"}, {"M\xC3\xBCller_\xC3\xA4t", "Mller_t"},
        {"M\xFCller", "Mller"},          {"", ""},
        {"__ok_09", "__ok_09"},
    };
    ZynStepExport exporter;
    for (const auto& c : cases)
        EXPECT_EQ(exporter.MakeLegalName(c.name), c.legal) << c.name;
    EXPECT_EQ(exporter.GetType(), 5);
}

TEST_F(StepExport, OpenMakesTheCurrentOutputModelWithItsHeaderAndWritesIt)
{
    // The input path set here has to turn up in the FILE_DESCRIPTION of the written header.
    SetOption("InFile", "/in/root.prt");
    ZynStepExport exporter;
    const std::string path = temp.File("out.stp");
    ASSERT_EQ(exporter.OutOpen(nullptr, path), 1);
    ZynModelRegistry* registry = ZynModelRegistry::GetInstance();
    ASSERT_EQ(registry->GetModelCount(), 1);
    ZynModel* model = registry->GetCurrentModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetKey(), path);
    EXPECT_EQ(model->GetCDAModel(), exporter.GetOutputModel());
    // The registry and the SDAI session each keep a current model, and both must point to the new
    // output model.
    EXPECT_EQ(gSdai.GetModel(), exporter.GetOutputModel());
    EXPECT_EQ(exporter.GetOutputModel()->IsInput(), 0);
    EXPECT_EQ(exporter.GetOutputModel()->GetTargetName(), path);

    exporter.WriteAllFiles();
    EXPECT_TRUE(Logged("Closed output file " + path));
    const std::string text = ModelFileText(path);
    EXPECT_NE(text.find("FILE_DESCRIPTION(('/in/root.prt'),'2.1');"), std::string::npos);
    EXPECT_NE(text.find("FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));"), std::string::npos);
    // DATA directly followed by ENDSEC shows that the section is empty.
    EXPECT_NE(text.find("DATA;\nENDSEC;"), std::string::npos) << "no instance of the exporter's own:\n"
                                                              << text;
}

TEST_F(StepExport, ASecondOpenMakesASecondModelAndKeepsOneFile)
{
    ExposedStepExport exporter;
    ASSERT_EQ(exporter.OutOpen(nullptr, temp.File("first.stp")), 1);
    // The pointer is taken now because GetOutputModel answers the newer model after the next
    // OutOpen.
    ZynCDAModelStep* first = exporter.GetOutputModel();
    ASSERT_EQ(exporter.OutOpen(nullptr, temp.File("second.stp")), 1);
    ASSERT_EQ(exporter.OutputFiles().size(), 1u);
    // The second call reuses the file object of the first, which keeps its first name. The path of
    // each output is therefore to be taken from its model, not from this list.
    EXPECT_EQ(exporter.OutputFiles()[0]->GetOutFileName(), temp.File("first.stp"));
    // Opening the export does not open this file object.
    EXPECT_EQ(exporter.OutputFiles()[0]->IsOpen(), 0);
    ASSERT_EQ(exporter.GetOutputModels().size(), 2u);
    EXPECT_EQ(exporter.GetOutputModels()[0], first);
    EXPECT_EQ(ZynModelRegistry::GetInstance()->GetModelCount(), 2);
    EXPECT_EQ(gSdai.GetModel(), exporter.GetOutputModels()[1]);
}

TEST_F(StepExport, OpenWithoutSessionReportsTheErrorAndAnswersZero)
{
    // With the session closed no SDAI model can be created, which is the failure wanted here.
    gSdai.Close(false);
    ExposedStepExport exporter;
    EXPECT_EQ(exporter.OutOpen(nullptr, temp.File("never.stp")), 0);
    EXPECT_TRUE(Logged("VDAFS error CD_011 error")) << Log();
    EXPECT_EQ(exporter.GetOutputModel(), nullptr);
    EXPECT_EQ(exporter.OutputFiles().size(), 1u) << "the file object stays";
    EXPECT_EQ(ZynModelRegistry::GetInstance()->GetModelCount(), 1) << "the registered model stays";
    // The failure comes after the registration, so the registry's current model exists without an
    // SDAI model behind it. Code that uses the current model has to expect this null.
    EXPECT_EQ(ZynModelRegistry::GetInstance()->GetCurrentModel()->GetCDAModel(), nullptr);
}

TEST_F(StepExport, AnAP203OutputIsWrittenAsAP214WithAWarning)
{
    const struct
    {
        const char* format;
        bool warned;
    } cases[] = {{"STEP-AP203", true}, {"STEP-AP214", false}};
    for (const auto& c : cases)
    {
        // Without clearing, the warning of the AP203 case would still be in the log and the AP214
        // case would fail.
        ClearLog();
        SetOption("OutFormat", c.format);
        ZynStepExport exporter;
        exporter.Prepare();
        EXPECT_EQ(Logged("is written as STEP AP214, schema >AUTOMOTIVE_DESIGN<"), c.warned) << c.format;
    }
}

TEST_F(StepExport, EveryHundredModelsGoToTheNextRepository)
{
    // The repository counters outlive a single exporter, so they are set back to make the names
    // below start at 000000.
    SdaiC::ResetCountersForTests();
    ZynStepExport exporter;
    // The first 100 models fill one repository, at the indexes 0 to 99; the 101st, at index 100,
    // is the first in the next one.
    for (int index = 1; index <= 101; ++index)
        ASSERT_EQ(exporter.OutOpen(nullptr, temp.File("m" + std::to_string(index) + ".stp")), 1) << index;
    const std::vector<ZynCDAModelStep*>& models = exporter.GetOutputModels();
    EXPECT_EQ(models[0]->GetRepositoryName(), "repository000000");
    EXPECT_EQ(models[99]->GetRepositoryName(), "repository000000");
    EXPECT_EQ(models[100]->GetRepositoryName(), "repository000001");
    exporter.WriteAllFiles();
    // The last model lies outside the first repository, so its file shows that writing is not
    // limited to that one.
    EXPECT_FALSE(ModelFileText(models[100]->GetTargetName()).empty()) << "written from its own repository";
}
