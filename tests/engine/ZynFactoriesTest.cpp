/*
 * Registers stub modules with the export and import factories and checks which module a format
 * name, a path or a type number leads to. The Factories fixture fills both registries before each
 * test and clears them afterwards, since they outlive a single test. Export lookups go by format
 * name and share one module per type; import lookups walk an ordered table that weighs file
 * content, name endings and a pluggable check. The input file tests follow a path through that
 * table into a stub's ReadFile, and the last tests cover name tables and base class defaults.
 */
#include "EngineTestSupport.h"
#include "StubExport.h"
#include "ZynError.h"
#include "ZynExportFactory.h"
#include "ZynImportFactory.h"
#include "ZynInputFile.h"
#include "ZynSpecExport.h"
#include "ZynSpecImport.h"

namespace
{
class StubImport : public ZynSpecImport
{
public:
    explicit StubImport(int type) : mType(type) {}
    int ReadFile(const std::string& fileName) override
    {
        readFiles.push_back(fileName);
        return 0;
    }
    int GetType() override { return mType; }
    void SwitchOptions() override { readFiles.push_back("switched"); }
    // Static because the factory creates the stub itself and a test gets no pointer to it. Entries
    // of all instances land here in call order, so SetUp must clear the list.
    static inline std::vector<std::string> readFiles;

private:
    int mType;
};

class Factories : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        for (int type : {26, 5, 14, 25})
            ZynExportFactory::RegisterCreator(type, [type] { return new StubExport(type); });
        for (int type : {1, 16, 17, 18, 19})
            ZynImportFactory::RegisterCreator(type, [type] { return new StubImport(type); });
        StubImport::readFiles.clear();
        ZynInputFile::ResetForTests();
        mCwd = std::filesystem::current_path();
    }
    // Runs before the temp folder member is destroyed, so the working directory is moved back out
    // of it in time. Registering null makes a type count as unregistered again.
    void TearDown() override
    {
        ZynExportFactory::DeleteInstance();
        for (int type : {26, 5, 14, 25})
            ZynExportFactory::RegisterCreator(type, nullptr);
        for (int type : {1, 16, 17, 18, 19})
            ZynImportFactory::RegisterCreator(type, nullptr);
        ZynImportFactory::RegisterPlmxmlCheck(nullptr);
        std::filesystem::current_path(mCwd);
        EngineTest::TearDown();
    }
    // Turns a null module into 0, so a table row can state "unsupported" as a number.
    static int ExportType(const std::string& format)
    {
        ZynSpecExport* module = ZynExportFactory::GetInstance().GetExport(format);
        return module ? module->GetType() : 0;
    }
    static int ImportType(const std::string& path)
    {
        return ZynImportFactory::GetInstance().FindImportType(path);
    }

    TempFolder dir{"morlex_factories_"};
    std::filesystem::path mCwd;
};
} // namespace

// Whether case matters depends on the format: nx gives 26 like NX, yet tsl and Tsl give 0 where
// TSL gives 25. A longer name with a known beginning is no match either, as NX2 gives 0.
TEST_F(Factories, ExportFormatNamesPickTheirModule)
{
    const struct
    {
        const char* format;
        int type;
    } cases[] = {{"NX", 26},     {"nx", 26}, {"N_", 26},        {"NX2", 0},        {"TSL", 25},
                 {"tsl", 0},     {"Tsl", 0}, {"STEP-AP214", 5}, {"step_ap203", 5}, {"PLMXML", 14},
                 {"plm xml", 0}, {"JT", 0},  {"CATIA", 0},      {"CREO", 0},       {"TXT", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ExportType(c.format), c.type) << c.format;
}

// GetExport hands out one shared module per type, so both STEP spellings, type 5, return the same
// pointer. CreateExport builds a separate module that the caller must delete.
TEST_F(Factories, OneModulePerTypeAndUnsupportedFormatRaises)
{
    ZynSpecExport* first = ZynExportFactory::GetInstance().GetExport("STEP-AP214");
    EXPECT_EQ(ZynExportFactory::GetInstance().GetExport("STEP_AP203"), first);
    ZynSpecExport* unregistered = ZynExportFactory::GetInstance().CreateExport("TSL", 0);
    EXPECT_NE(unregistered, ZynExportFactory::GetInstance().GetExport("TSL"));
    delete unregistered;

    const std::string text = AbortText([] { ZynSelectExport("JT"); });
    EXPECT_EQ(text, "@@ Output format not supported - execution stopped.\n"
                    "@@ Reason: This module does not support the chosen output format.\n@@ " +
                        std::string(62, '-'));
    EXPECT_EQ(ZynGetCurrentExport(), nullptr);
    ZynSelectExport("TSL");
    EXPECT_EQ(ZynGetCurrentExport()->GetType(), 25);
}

TEST_F(Factories, FormatWithoutRegisteredModuleIsUnsupported)
{
    ZynExportFactory::RegisterCreator(26, nullptr);
    EXPECT_NE(AbortText([] { ZynSelectExport("NX"); }), "");
}

// The first matching row wins. data.tsl starts with the ISO-10303-21 line, so its content gives 1
// before its name could give 17; the marker on line two or behind 1200 other characters does not
// count. Name endings are case-sensitive and need no dot: assytsl gives 17, assy.TSL gives 0.
// Reverse mode changes just the forward misses, from 0 to 19.
TEST_F(Factories, ImportTableRowsInOrder)
{
    const std::string part21 = dir.Write("data.tsl", "ISO-10303-21;\nHEADER;\n");
    const std::string notPart21 = dir.Write("data.stp", "HEADER;\nISO-10303-21;\n");
    const std::string longLine = dir.Write("long.stp", std::string(1200, 'x') + "ISO-10303-21;\n");
    const struct
    {
        std::string path;
        int forward;
        int reverse;
    } cases[] = {
        {part21, 1, 1},        {notPart21, 0, 19},        {longLine, 0, 19},  {"a/assy.tsl", 17, 17},
        {"a/assy.TSL", 0, 19}, {"assytsl", 17, 17},       {"x.xpdm", 18, 18}, {"model.prt", 19, 19},
        {"model.PRT", 0, 19},  {"missing.plmxml", 0, 19},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImportType(c.path), c.forward) << c.path;
    SetOption("RoxLumenReverse", "Yes");
    // Init comes after the option is set so that it picks up the reverse flag; the ASSERT stops
    // the test before the second pass if it did not.
    gRoxLumen.Init();
    ASSERT_TRUE(gRoxLumen.IsReverse());
    for (const auto& c : cases)
        EXPECT_EQ(ImportType(c.path), c.reverse) << c.path;
}

TEST_F(Factories, PlmxmlRowAsksTheRegisteredCheck)
{
    std::vector<std::string> asked;
    // The callback holds a reference to the local vector, so it must not be called after this
    // test; TearDown replaces it with null before another test can look up a path.
    ZynImportFactory::RegisterPlmxmlCheck(
        [&asked](const std::string& name)
        {
            asked.push_back(name);
            return name == "yes.xml";
        });
    EXPECT_EQ(ImportType("yes.xml"), 16);
    EXPECT_EQ(ImportType("no.xml"), 0);
    // Earlier rows win without asking.
    EXPECT_EQ(ImportType("x.tsl"), 17);
    EXPECT_EQ(asked, (std::vector<std::string>{"yes.xml", "no.xml"}));
}

TEST_F(Factories, ImportByTypeCreatesOnlyRegisteredRows)
{
    for (int type : {1, 16, 17, 18, 19})
    {
        std::unique_ptr<ZynSpecImport> module(ZynImportFactory::GetInstance().CreateImportByType(type));
        ASSERT_TRUE(module) << type;
        EXPECT_EQ(module->GetType(), type);
    }
    for (int type : {0, 2, 4, 20})
        EXPECT_EQ(ZynImportFactory::GetInstance().CreateImportByType(type), nullptr) << type;
}

TEST_F(Factories, InputFileReadsThroughTheModuleAndRecordsItsType)
{
    dir.Write("assy.tsl", "x");
    ZynInputFile input(dir.Path() + "/assy.tsl");
    input.Read();
    // SwitchOptions has to run before ReadFile, so its marker precedes the path.
    EXPECT_EQ(StubImport::readFiles, (std::vector<std::string>{"switched", dir.Path() + "/assy.tsl"}));
    EXPECT_EQ(input.GetImportType(), 17);
    EXPECT_EQ(GetLastImportType(), 17);
}

// The given folder does not exist, so the read goes on with the file name alone, which resolves
// because the working directory is now the temp folder.
TEST_F(Factories, InputFileFallsBackToTheBareNameInTheCurrentDirectory)
{
    dir.Write("assy.tsl", "x");
    std::filesystem::current_path(dir.Path());
    ZynInputFile input("/no/such/folder/assy.tsl");
    input.Read();
    ASSERT_EQ(StubImport::readFiles.size(), 2u);
    EXPECT_EQ(StubImport::readFiles[1], "assy.tsl");
}

TEST_F(Factories, InputWithoutModuleWarnsAndAborts)
{
    ZynInputFile input("drawing.CATDrawing");
    EXPECT_TRUE(Contains(AbortText([&input] { input.Read(); }),
                         "[RC = 204] : Cannot read or failed to process [drawing.CATDrawing]"));
    EXPECT_TRUE(Logged("Import factory failure"));
    EXPECT_EQ(input.GetImportType(), 0);
}

// Export and import number their modules separately: 17 is classmate on one side and TSL on the
// other. An unlisted number gives Unknown, not an error.
TEST_F(Factories, ModuleNameTables)
{
    const struct
    {
        int type;
        const char* exportName;
        const char* importName;
    } cases[] = {{1, "VDAFS", "STEP"},       {3, "CATIA V5", "VDAFS"},   {5, "STEP", "Unknown"},
                 {14, "PLMXML", "VRML"},     {16, "VRML", "PLMXML"},     {17, "classmate", "TSL"},
                 {18, "GeoList", "Unknown"}, {19, "Unknown", "Unknown"}, {25, "TSL", "Unknown"},
                 {26, "Unknown", "Unknown"}, {0, "Unknown", "Unknown"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(ZynSpecExport::GetName(c.type), c.exportName) << c.type;
        EXPECT_EQ(ZynSpecImport::GetName(c.type), c.importName) << c.type;
    }
}

TEST_F(Factories, BaseOperationsAnswerNothing)
{
    SetOption("AsmMap", "CC2");
    StubExport module(25);
    EXPECT_EQ(module.GetAsmMapMode(), 2);
    EXPECT_TRUE(module.GetWriteToDisk());
    module.OutComment("x");
    EXPECT_EQ(module.PerformDirectProcessing("x"), -9999);
    EXPECT_FALSE(module.SupportsFeature(ZynExportFeatures{}));
    EXPECT_EQ(module.GetWriteAsmFile(), 0);
    EXPECT_EQ(ZynSpecExport::GetNameFromTag(7), "#Unknown");
    EXPECT_FALSE(ZynSpecExport::HasStyling(7));
    module.EmitStyling(7);
    EXPECT_EQ(module.materials, 0);
    SetOption("AsmMap", "CC1");
    EXPECT_EQ(StubExport(5).GetAsmMapMode(), 1);
}
