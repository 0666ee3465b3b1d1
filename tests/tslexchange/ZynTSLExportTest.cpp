/*
 * Drives the exporter from choosing its write mode and output names, through opening and writing,
 * to the failures that end a run, and then tests the output file class beneath it directly. An
 * exporter test puts nodes into the shared main structure, opens an exporter with OutOpen and lets
 * a write call bring the file to its target. The structure, options and test switches are shared
 * state, so cases set them before making an exporter, and the base fixture resets the structure
 * and options. The output file tests build the expected text alongside the writes and compare it
 * after Commit.
 */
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
        // Directory iteration has no specified order, so the names are sorted to make them
        // comparable with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(TslExporterTest, ModuleOfTypeTwentyFiveForTheExactFormatName)
{
    std::unique_ptr<ZynSpecExport> module(ZynTSLExport::Create());
    EXPECT_EQ(module->GetType(), 25);
    // The format name must match exactly: lower case and a trailing blank are both refused.
    EXPECT_TRUE(ZynTSLExport::IsTslFormat("TSL"));
    EXPECT_FALSE(ZynTSLExport::IsTslFormat("tsl"));
    EXPECT_FALSE(ZynTSLExport::IsTslFormat("TSL "));
    EXPECT_EQ(module->MakeLegalName("abc"), "abc");
}

TEST_F(TslExporterTest, WriteModeFromTestSwitchesAndSetter)
{
    // With several switches set the wider one wins: the pair of "only" switches gives 2, and
    // adding WriteClassicAndAsmFile gives 3. No switch at all gives 1.
    const std::pair<std::string, int> cases[] = {
        {"", 1},
        {"WriteOnlyAsmFile", 2},
        {"WriteOnlyClassicFile,WriteOnlyAsmFile", 2},
        {"WriteOnlyClassicFile,WriteOnlyAsmFile,WriteClassicAndAsmFile", 3},
    };
    for (const auto& [switches, mode] : cases)
    {
        SetTestSwitches(switches);
        // Made after the switches are set, because nothing but construction and the getter runs
        // before the mode is checked.
        ZynTSLExport exporter;
        EXPECT_EQ(exporter.GetWriteAsmFile(), mode) << switches;
    }
    SetTestSwitches("");
    ZynTSLExport exporter;
    exporter.SetWriteAsmFile(3);
    // 7 is no mode: the setter logs an internal error and the 3 set before stays.
    exporter.SetWriteAsmFile(7);
    EXPECT_EQ(exporter.GetWriteAsmFile(), 3);
    EXPECT_TRUE(Logged("Internal error in SetWriteAsmFile"));
}

TEST_F(TslExporterTest, OutputNamesOfTheClassicAndTheInternalFile)
{
    // The root is needed by the directory case below, which takes its file name from it.
    Product("ROOT");
    fs::create_directories(folder.File("rel2.1"));
    struct Case
    {
        std::string argument, writeTslFile, outFile, classic;
    };
    const std::string dir = folder.Path() + "/";
    // These rows fix which source names the file. "dummy" hands over to RoxLumenWriteTslFile, so
    // b.xml gives b.tsl although OutFile holds ignored.tsl. With the argument and that option both
    // empty, OutFile counts and c.prt becomes c.tsl. Any other argument is itself the name, and
    // its suffix ends up as a lower case .tsl.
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
        // Both options are set in every round, also to empty, so no row sees the values of the row
        // before.
        SetOption("RoxLumenWriteTslFile", c.writeTslFile);
        SetOption("OutFile", c.outFile);
        ZynTSLExport exporter;
        exporter.SetWriteAsmFile(3);
        EXPECT_EQ(exporter.OutOpen(nullptr, c.argument), 1);
        EXPECT_EQ(exporter.GetClassicFileName(), c.classic) << c.argument;
        const fs::path classic(c.classic);
        // The internal file stays in the classic file's folder and gets a prefix to its name:
        // b.tsl goes with roxlumen_internal_asm.b.tsl.
        EXPECT_EQ(
            exporter.GetAsmFileName(),
            (classic.parent_path() / ("roxlumen_internal_asm." + classic.filename().string())).string());
    }
}

TEST_F(TslExporterTest, BareNameIsWrittenInTheCurrentDirectory)
{
    Product("ROOT");
    // The current directory belongs to the whole process. It stays changed until WriteAllFiles is
    // done, as both names carry no folder, and is put back before the files are looked for.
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
    // A bare name must not be taken for a directory, which would have given the root's name.
    EXPECT_FALSE(fs::exists(folder.File("ROOT.tsl")));
}

TEST_F(TslExporterTest, ChildRunFilesAreShownByTheirNameAlone)
{
    AsmNode* root = Product("ROOT");
    fs::create_directories(folder.File("subassy_3"));
    ZynTSLExport exporter;
    // The log shows <subdir> in place of the folder, while the file itself still lands in
    // subassy_3.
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
    // A missing folder already ends the run in OutOpen, before anything is written.
    EXPECT_EQ(AbortFact([&] { exporter.OutOpen(nullptr, missing); }),
              "Output file " + missing + " cannot be opened");
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 299);

    // Without OutOpen there is no file name yet, so the message ends right after its last blank.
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
    // The folder alone is left, so the finished temporary file was removed when it could not take
    // its place.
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
    // Lowering just the soft limit lets the process raise it again later without privileges.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // By default SIGXFSZ kills the process. Ignored, it lets the write past the limit fail with an
    // error that the exporter can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    const std::string text = AbortFact([&] { exporter.WriteAllFiles(); });
    // The limit goes back first, while the signal is still ignored, and both before the checks,
    // whose own output would otherwise fall under them.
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
    // The byte 1 does not occur in XML text, so a single one found later would be a remnant of the
    // old content.
    const std::string path = folder.Write("out.tsl", std::string(100000, '\x01'));
    Write("out.tsl");
    const std::string text = ReadWholeFile(path);
    EXPECT_EQ(text.find('\x01'), std::string::npos);
    // The closing tag has 15 characters and the line feed makes 16, so nothing may follow the end
    // of the document.
    EXPECT_EQ(text.substr(text.size() - 16), "</iso_10303_28>\n");
}

TEST_F(TslExporterTest, ElementsPutInTheFileKeepTheirOrderAndAnUnfinishedOneLeavesNoTrace)
{
    const std::string target = folder.File("elements.tsl");
    std::string expected;
    {
        ZynTSLOutputFile file(target);
        ASSERT_TRUE(file.IsOpen());
        *file.Stream() << "head\n";
        expected += "head\n";
        {
            ZynTSLOutputFile::Element element(file, 16);
            element.Put("<a");
            element.Put('/');
            element.Put(">\n");
            element.Finish();
            expected += "<a/>\n";
        }
        {
            // Goes out of scope without Finish, so its text is not added to the expected text.
            ZynTSLOutputFile::Element dropped(file, 16);
            dropped.Put("<never/>\n");
        }
        file.Write("between\n", 8);
        expected += "between\n";
        // Elements larger than the block and elements that outgrow the room left in it, with the text
        // before them still pending.
        for (const std::size_t size : {std::size_t{3} << 20, std::size_t{700} << 10, std::size_t{700} << 10})
        {
            ZynTSLOutputFile::Element element(file, 64);
            // Counting numbers, cut to the exact size, make a block that is lost, doubled or moved
            // show up in the comparison.
            std::string piece;
            for (std::size_t i = 0; piece.size() < size; ++i)
                piece += std::to_string(i) + ' ';
            piece.resize(size);
            element.Put(piece.substr(0, size / 2));
            // The second half is copied straight into the element's room. Advance must follow with
            // the number of bytes filled, before Finish.
            char* room = element.Room(size - size / 2);
            std::copy(piece.begin() + static_cast<std::ptrdiff_t>(size / 2), piece.end(), room);
            element.Advance(piece.size() - size / 2);
            element.Finish();
            expected += piece;
            *file.Stream() << "tail\n";
            expected += "tail\n";
        }
        EXPECT_TRUE(file.Good());
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_EQ(ReadWholeFile(target), expected);
}

// Texts put all at once go into the file as they go one by one: random texts of every size the copy tells
// apart, given as strings, views, C texts and literals, in elements whose expected room is too small for
// them, so that the room is found again in the middle of an element, and some larger than the file's block.
TEST_F(TslExporterTest, TextsPutAllAtOnceGiveTheFileThatPutOneByOneGives)
{
    // A fixed seed gives the same texts in every run, so a failure can be repeated.
    std::mt19937 random(61);
    const std::size_t sizes[] = {0, 1, 2, 3, 4, 7, 8, 9, 15, 16, 17, 31, 32, 33, 64, 300};
    const auto randomText = [&]
    {
        std::size_t size = sizes[random() % std::size(sizes)];
        // About one text in sixty gets 300000 to 399999 characters instead of a size from the
        // table.
        if (random() % 60 == 0)
            size = 300000 + random() % 100000;
        std::string text(size, ' ');
        for (char& c : text)
            c = static_cast<char>('a' + random() % 26);
        return text;
    };
    // An element's expected room and its texts.
    struct Planned
    {
        std::size_t room;
        std::vector<std::string> texts;
    };
    std::vector<Planned> elements;
    for (int n = 0; n < 400; ++n)
    {
        // These counts must match the cases of putAll: its default branch reads ten texts, so a
        // new count needs a case of its own.
        const std::size_t counts[] = {1, 2, 3, 5, 10};
        Planned element{1 + random() % 64, {}};
        for (std::size_t i = counts[random() % std::size(counts)]; i > 0; --i)
            element.texts.push_back(randomText());
        elements.push_back(element);
    }
    // The literal a relation's line ends with stands last after three texts.
    const auto putAll = [](ZynTSLOutputFile::Element& element, const std::vector<std::string>& p)
    {
        switch (p.size())
        {
        case 1:
            element.PutAll(p[0]);
            break;
        case 2:
            element.PutAll(std::string_view(p[0]), p[1].c_str());
            break;
        case 3:
            element.PutAll(p[0], std::string_view(p[1]), p[2], "\"\n");
            break;
        case 5:
            element.PutAll(p[0], p[1], p[2].c_str(), p[3], std::string_view(p[4]));
            break;
        default:
            element.PutAll(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9]);
            break;
        }
    };
    std::string expected;
    for (const Planned& element : elements)
    {
        for (const std::string& text : element.texts)
            expected += text;
        // The literal that putAll adds after three texts is not among the planned texts, so it is
        // added here and in the one by one branch too.
        if (element.texts.size() == 3)
            expected += "\"\n";
    }
    for (const bool allAtOnce : {false, true})
    {
        SCOPED_TRACE(allAtOnce ? "all at once" : "one by one");
        const std::string target = folder.File(allAtOnce ? "all.tsl" : "each.tsl");
        {
            ZynTSLOutputFile file(target);
            ASSERT_TRUE(file.IsOpen());
            for (const Planned& element : elements)
            {
                ZynTSLOutputFile::Element put(file, element.room);
                if (allAtOnce)
                    putAll(put, element.texts);
                else
                {
                    for (const std::string& text : element.texts)
                        put.Put(text);
                    if (element.texts.size() == 3)
                        put.Put("\"\n");
                }
                put.Finish();
            }
            ASSERT_TRUE(file.Commit());
        }
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both long texts.
        EXPECT_TRUE(ReadWholeFile(target) == expected);
    }
}
} // namespace
