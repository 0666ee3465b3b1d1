// The STEP importer: which files it takes, and a read into a structure that already holds nodes.
#include "AsmNode.h"
#include "AsmStruct.h"
#include "ModelTestSupport.h"
#include "SdaiC.h"
#include "ZynCDAModel.h"
#include "ZynImportFactory.h"
#include "ZynModel.h"
#include "ZynModelRegistry.h"
#include "ZynStepImport.h"

#include <gtest/gtest.h>

namespace
{
class StepImportTest : public ModelSessionTest
{
};
} // namespace

TEST_F(StepImportTest, AStepFileIsKnownByTheKeywordOnItsFirstLineOnly)
{
    struct Case
    {
        std::string name, text;
        bool step;
    };
    // The keyword with its semicolon has 13 characters. After 986 others it ends at character 999
    // and is found; after 998 it would end at 1011 and is not. Only a limited beginning of the
    // first line is searched.
    const std::string longLine(998, 'x');
    const std::vector<Case> cases = {
        {"plain.stp", "ISO-10303-21;\nHEADER;\n", true},
        {"blanks.txt", "  some text ISO-10303-21;\n", true},
        {"crlf.step", "ISO-10303-21;\r\nHEADER;\r\n", true},
        {"second.stp", "\nISO-10303-21;\n", false},
        {"lower.stp", "iso-10303-21;\n", false},
        {"empty.stp", "", false},
        {"long.stp", longLine + "ISO-10303-21;\n", false},
        {"cut.stp", longLine.substr(0, 986) + "ISO-10303-21;\n", true},
    };
    for (const Case& c : cases)
    {
        // The file name plays no part in the answer: blanks.txt is accepted, while several names
        // ending in .stp are not.
        const std::string path = temp.Write(c.name, c.text);
        EXPECT_EQ(ZynStepImport::IsStepFile(path), c.step) << c.name;
        // The import factory asks the same question first.
        EXPECT_EQ(ZynImportFactory::GetInstance().FindImportType(path) == 1, c.step) << c.name;
    }
    // A path that does not exist and a path that is a directory both answer false instead of
    // throwing.
    EXPECT_FALSE(ZynStepImport::IsStepFile(temp.File("missing.stp")));
    EXPECT_FALSE(ZynStepImport::IsStepFile(temp.Path()));
}

TEST_F(StepImportTest, AReadIntoAStructureThatHoldsNodesRegistersTheModelButBuildsNothing)
{
    // The main structure is shared by the whole program. It is cleared before the test, so that
    // the node count below is exact, and again at the end, so that no node reaches other tests.
    AsmStruct* main = AsmStruct::GetMainStruct();
    main->Clear();
    main->AddNode(new AsmNode("/data/kept.prt"));
    const std::string path =
        temp.Write("one.stp", "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
                              "FILE_NAME('one','2020-01-01T00:00:00',(''),(''),'pre ','sys','');\n"
                              "FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\nENDSEC;\nDATA;\n"
                              "#1 = PRODUCT('p','p','',());\nENDSEC;\nEND-ISO-10303-21;\n");
    ZynStepImport importer;
    // This is the number that FindImportType gives for a STEP file in the test above.
    EXPECT_EQ(importer.GetType(), 1);
    importer.ReadFile(path);
    // The one node is the kept one; the product in the file adds none.
    EXPECT_EQ(main->GetNumNodes(), 1);
    ASSERT_NE(gSdai.GetModel(), nullptr);
    // The model is still read: it becomes the current one, is marked for writing back and is
    // registered under its path as a default model.
    EXPECT_TRUE(gSdai.GetModel()->GetWriteBack());
    ASSERT_NE(ZynModelRegistry::GetInstance()->FindModel(path), nullptr);
    EXPECT_TRUE(ZynModelRegistry::GetInstance()->FindModel(path)->IsDefault());
    main->Clear();
}
