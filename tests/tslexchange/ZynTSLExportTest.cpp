#include "ZynTSLExportTestSupport.h"
#include "ZynTSLOutputFile.h"
#include <csignal>
#include <filesystem>
#include <random>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace
{
class TslExporterTest : public TslExportTest
{
protected:
    // Files of the folder other than the expected ones: a failed write must leave no temporary file.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            if (entry.path().filename() != "MorlexError.txt")
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(TslExporterTest, ModuleOfTypeTwentyFiveForTheExactFormatName)
{
    std::unique_ptr<ZynSpecExport> module(ZynTSLExport::Create());
    EXPECT_EQ(module->GetType(), 25);
    EXPECT_TRUE(ZynTSLExport::IsTslFormat("TSL"));
    EXPECT_FALSE(ZynTSLExport::IsTslFormat("tsl"));
    EXPECT_FALSE(ZynTSLExport::IsTslFormat("TSL "));
    EXPECT_EQ(module->MakeLegalName("abc"), "abc");
}

TEST_F(TslExporterTest, WriteModeFromTestSwitchesAndSetter)
{
    const std::pair<std::string, int> cases[] = {
        {"", 1},
        {"WriteOnlyAsmFile", 2},
        {"WriteOnlyClassicFile,WriteOnlyAsmFile", 2},
        {"WriteOnlyClassicFile,WriteOnlyAsmFile,WriteClassicAndAsmFile", 3},
    };
    for (const auto& [switches, mode] : cases)
    {
        SetTestSwitches(switches);
        ZynTSLExport exporter;
        EXPECT_EQ(exporter.GetWriteAsmFile(), mode) << switches;
    }
    SetTestSwitches("");
    ZynTSLExport exporter;
    exporter.SetWriteAsmFile(3);
    exporter.SetWriteAsmFile(7);
    EXPECT_EQ(exporter.GetWriteAsmFile(), 3);
    EXPECT_TRUE(Logged("Internal error in SetWriteAsmFile"));
}

TEST_F(TslExporterTest, OutputNamesOfTheClassicAndTheInternalFile)
{
    Product("ROOT");
    fs::create_directories(folder.File("rel2.1"));
    struct Case
    {
        std::string argument, writeTslFile, outFile, classic;
    };
    const std::string dir = folder.Path() + "/";
    const Case cases[] = {
        {"dummy", dir + "b.xml", dir + "ignored.tsl", dir + "b.tsl"},
        {"", "", dir + "c.prt", dir + "c.tsl"},
        // A directory name takes the first root's file name.
        {"dummy", "", dir, dir + "ROOT.tsl"},
        // A dot in a directory is no suffix.
        {dir + "rel2.1/assy", "", "", dir + "rel2.1/assy.tsl"},
        {dir + "d.TSL", "", "", dir + "d.tsl"},
    };
    for (const Case& c : cases)
    {
        SetOption("RoxLumenWriteTslFile", c.writeTslFile);
        SetOption("OutFile", c.outFile);
        ZynTSLExport exporter;
        exporter.SetWriteAsmFile(3);
        EXPECT_EQ(exporter.OutOpen(nullptr, c.argument), 1);
        EXPECT_EQ(exporter.GetClassicFileName(), c.classic) << c.argument;
        const fs::path classic(c.classic);
        EXPECT_EQ(
            exporter.GetAsmFileName(),
            (classic.parent_path() / ("roxlumen_internal_asm." + classic.filename().string())).string());
    }
}

TEST_F(TslExporterTest, BareNameIsWrittenInTheCurrentDirectory)
{
    Product("ROOT");
    const fs::path before = fs::current_path();
    fs::current_path(folder.Path());
    ZynTSLExport exporter;
    exporter.SetWriteAsmFile(3);
    exporter.OutOpen(nullptr, "assy.tsl");
    EXPECT_EQ(exporter.GetClassicFileName(), "assy.tsl");
    EXPECT_EQ(exporter.GetAsmFileName(), "roxlumen_internal_asm.assy.tsl");
    exporter.WriteAllFiles();
    fs::current_path(before);
    EXPECT_TRUE(fs::exists(folder.File("assy.tsl")));
    EXPECT_TRUE(fs::exists(folder.File("roxlumen_internal_asm.assy.tsl")));
    EXPECT_FALSE(fs::exists(folder.File("ROOT.tsl")));
}

TEST_F(TslExporterTest, ChildRunFilesAreShownByTheirNameAlone)
{
    AsmNode* root = Product("ROOT");
    fs::create_directories(folder.File("subassy_3"));
    ZynTSLExport exporter;
    exporter.OutOpen(nullptr, folder.File("subassy_3/p.tsl"));
    exporter.WriteRootFiles(root);
    EXPECT_TRUE(Logged("Opened output file <subdir>/p.tsl"));
    EXPECT_TRUE(Logged("Finished saving output file <subdir>/p.tsl"));
    EXPECT_TRUE(fs::exists(folder.File("subassy_3/p.tsl")));
}

TEST_F(TslExporterTest, OutputThatCannotBeOpenedOrWrittenEndsTheRunWithCode299)
{
    Product("ROOT");
    const std::string missing = folder.File("no/such/dir/a.tsl");
    ZynTSLExport exporter;
    EXPECT_EQ(AbortFact([&] { exporter.OutOpen(nullptr, missing); }),
              "Output file " + missing + " cannot be opened");
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 299);

    ZynTSLExport notOpened;
    EXPECT_EQ(AbortFact([&] { notOpened.WriteAllFiles(); }),
              "Internal error in ZynTSLExport, cannot save output file ");
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 299);
    EXPECT_EQ(AbortFact([&] { notOpened.WriteRootFiles(nullptr); }),
              "Internal error in ZynTSLExport, cannot save output file ");

    // The target is a folder: the file is written whole, but cannot take the target's place.
    fs::create_directories(folder.File("taken.tsl/inside"));
    ZynTSLExport blocked;
    blocked.OutOpen(nullptr, folder.File("taken.tsl"));
    EXPECT_EQ(AbortFact([&] { blocked.WriteAllFiles(); }),
              "Could not save output file " + folder.File("taken.tsl"));
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 299);
    EXPECT_EQ(Entries(), std::vector<std::string>{"taken.tsl"});
}

TEST_F(TslExporterTest, FailedWriteLeavesTheOldFileAsItWas)
{
    TslSynthetic::Build(Main(), 2000);
    const std::string target = folder.Write("out.tsl", "the old file\n");
    ZynTSLExport exporter;
    exporter.OutOpen(nullptr, target);
    // The file system refuses more than 64 KiB: the writes fail part way through.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    const std::string text = AbortFact([&] { exporter.WriteAllFiles(); });
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(text, "Could not save output file " + target);
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 299);
    EXPECT_EQ(ReadWholeFile(target), "the old file\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.tsl"});
}

TEST_F(TslExporterTest, WritingAgainReplacesTheFileWhole)
{
    Product("ROOT");
    const std::string path = folder.Write("out.tsl", std::string(100000, '\x01'));
    Write("out.tsl");
    const std::string text = ReadWholeFile(path);
    EXPECT_EQ(text.find('\x01'), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 16), "</iso_10303_28>\n");
}

} // namespace
