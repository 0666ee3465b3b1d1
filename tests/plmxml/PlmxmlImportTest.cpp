// The PLMXML import module: recognition, the option it switches, the locale around the parse, and its failure.
#include "AsmStruct.h"
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "ZynError.h"
#include "ZynImportFactory.h"
#include "ZynOption.h"
#include "ZynOptionList.h"
#include "ZynOptionListItf.h"
#include "ZynPLMXMLImport.h"

#include <gmock/gmock.h>
#include <clocale>
#include <filesystem>

using ::testing::HasSubstr;

namespace
{
const std::string kFixtures = std::string(MORLEX_FIXTURES_DIR) + "/plmxml/import/";

// The import reads into the main structure, which starts empty.
class PlmxmlImport : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first. The main structure is reached through a static call and
        // outlives a test, so nodes left by an earlier one would be counted in GetNumNodes().
        LogCaptureTest::SetUp();
        AsmStruct::GetMainStruct()->Clear();
    }

    // A copy of a fixture in the test's folder, named as the run's input.
    std::string Input(const std::string& name)
    {
        const std::string path = folder.File(name);
        // copy_file() throws when the target exists, so a test can take a fixture name once; a
        // second read of the same input reuses the returned path.
        std::filesystem::copy_file(kFixtures + name, path);
        SetOption("InFile", path);
        SetOption("OutFile", folder.File("out.prt"));
        return path;
    }
    // Reads the file; the text of the error it raised, or "" when it read it.
    std::string Read(const std::string& path)
    {
        try
        {
            // Errors of another type are not caught here and fail the test through the framework.
            ZynPLMXMLImport().ReadFile(path);
        }
        catch (const ZynError& error)
        {
            return error.GetMessage();
        }
        return "";
    }
    static std::string AssembleInstanceName()
    {
        return ZynOptionList::Text("RoxLumenAssembleInstanceName");
    }

    TempFolder folder{"plmxml_import_"};
};
} // namespace

TEST_F(PlmxmlImport, TheFactoryTakesAPlmxmlDocumentOnlyWhenNoEarlierRowClaimsIt)
{
    // Check and creator are registered before the factory is asked, so the result does not depend
    // on what other tests registered.
    ZynImportFactory::RegisterPlmxmlCheck(&ZynPLMXMLImport::IsPLMXMLFile);
    ZynImportFactory::RegisterCreator(ZynPLMXMLImport::TYPE, &ZynPLMXMLImport::Create);
    const std::string plmxml = folder.Write("a.xml", "<?xml version=\"1.0\"?>\n<PLMXML/>\n");
    const std::string xpdm = folder.Write("b.xpdm", "<?xml version=\"1.0\"?>\n<PLMXML/>\n");
    const std::string other = folder.Write("c.xml", "<?xml version=\"1.0\"?>\n<XPDMXML/>\n");
    ZynImportFactory& factory = ZynImportFactory::GetInstance();
    // The first two documents have the same content, so the .xpdm name alone turns 16 into 18. The
    // third has the .xml name but another root element and is not recognised.
    EXPECT_EQ(factory.FindImportType(plmxml), 16);
    EXPECT_EQ(factory.FindImportType(xpdm), 18);
    EXPECT_EQ(factory.FindImportType(other), 0);
    std::unique_ptr<ZynSpecImport> module(factory.CreateImportForFile(plmxml));
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->GetType(), 16);
}

TEST_F(PlmxmlImport, InstanceNamesAreAssembledThePlmxmlWayUnlessTheRunChoseAWay)
{
    const std::string input = Input("own_bracket.plmxml");
    EXPECT_EQ(Read(input), "");
    EXPECT_EQ(AssembleInstanceName(), "PLMXML");
    EXPECT_GT(AsmStruct::GetMainStruct()->GetNumNodes(), 0);
    EXPECT_TRUE(Logged("Asm after PLMXML scan:"));
    EXPECT_TRUE(Logged("Asm after PLMXML read and PostProcess():"));

    AsmStruct::GetMainStruct()->Clear();
    SetOption("RoxLumenAssembleInstanceName", "Catia");
    ZynOption* option = ZynOptionList::Get()->GetOption("RoxLumenAssembleInstanceName");
    // Guards the second half: the read may leave "Catia" alone because the option counts as
    // specified, not because of its value.
    ASSERT_TRUE(option->IsSpecified());
    EXPECT_EQ(Read(input), "");
    EXPECT_EQ(AssembleInstanceName(), "Catia");
}

TEST_F(PlmxmlImport, TheLocaleOfTheRunComesBackAfterTheParseWhateverItsEnd)
{
    // A locale other than "C" is needed, or a parse that left "C" behind would go unnoticed.
    // setlocale() returns null where the system lacks it.
    ASSERT_NE(std::setlocale(LC_ALL, "C.utf8"), nullptr);
    for (const char* name : {"own_bracket.plmxml", "malformed.plmxml", "no_root.plmxml"})
    {
        SCOPED_TRACE(name);
        AsmStruct::GetMainStruct()->Clear();
        // The message is ignored: one file reads and two fail, and the locale has to be back in
        // both situations.
        Read(Input(name));
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C.utf8");
        EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C.utf8");
    }
    // The locale belongs to the process, so later tests get "C" again.
    std::setlocale(LC_ALL, "C");
}

TEST_F(PlmxmlImport, AFailedParseOrAMissingRootFailsTheImportBeforeAnyPass)
{
    const struct
    {
        std::string file;
        std::string cause;
    } cases[] = {{"malformed.plmxml", "PLMXML error: Failed to process XML document."},
                 {"no_root.plmxml", "No root instance found in document!"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        // Without this, a cause logged by the previous case could satisfy the check.
        ClearLog();
        AsmStruct::GetMainStruct()->Clear();
        // The error carries the same general text in each case; the cause is found in the log.
        EXPECT_EQ(Read(Input(c.file)), "PLMXML import failed!");
        EXPECT_THAT(Log(), HasSubstr(c.cause));
        EXPECT_FALSE(Logged("Asm after PLMXML scan:"));
    }
    ClearLog();
    // The path goes straight to Read(), because Input() would already throw on a fixture that does
    // not exist.
    EXPECT_EQ(Read(folder.File("absent.plmxml")), "PLMXML import failed!");
    EXPECT_THAT(Log(), HasSubstr("Failed to open XML document " + folder.File("absent.plmxml")));
}
