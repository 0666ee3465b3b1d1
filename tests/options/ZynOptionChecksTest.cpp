/*
 * Checks what PerformChecks and SetLogStream make of the options once they are given: which
 * combinations stop the run, and how the output name, the log name and the format masks are
 * derived. Options are filled through Give or directly on a fresh list, then the checks run and
 * the tests read back the error text, the adjusted options and the files on disk. Real folders are
 * created wherever the checks have to open a file.
 */
#include "OptionListFixture.h"
#include "ZynOptError.h"
#include "ZynOptionS.h"
#include <filesystem>

namespace
{
namespace fs = std::filesystem;

class OptionChecks : public OptionListFixture
{
protected:
    // Fills both the current and the saved value, as an accepted command line word does.
    void Give(const std::string& name, const std::string& value)
    {
        list.GetOption(name)->SetValueAndSaved(value);
    }

    std::string MakeDir(const std::string& relative)
    {
        const std::string path = TempDir() + "/" + relative;
        fs::create_directories(path);
        return path;
    }

    // The text of the ZynOptError that PerformChecks raises, or "" when it raises none.
    std::string CheckError(int mode = 0)
    {
        // Only ZynOptError is turned into text; an exception of another type leaves this method
        // and fails the test. Mode 0 is the full check, mode 1 the re-check after a format switch.
        try
        {
            list.PerformChecks(mode);
        }
        catch (const ZynOptError& error)
        {
            return error.GetMessage();
        }
        return "";
    }
};
} // namespace

TEST_F(OptionChecks, DeveloperModesBypassEveryCheck)
{
    // The progress viewer only shows a progress file.
    Give("RoxLumenTrackTachometerFile", TempDir() + "/progress.txt");
    EXPECT_EQ(CheckError(), "");
    // The first switch is cleared so that the second check passes because of OpenLastFileOf alone.
    // Neither an input file nor an output format is given here, which would otherwise stop the
    // run.
    Give("RoxLumenTrackTachometerFile", "");
    Give("OpenLastFileOf", "/some/dir");
    EXPECT_EQ(CheckError(), "");
    EXPECT_EQ(Value("OutFile"), "test.stp");
    EXPECT_EQ(list.GetOutputFormats(), 0x0000ffffu);
}

TEST_F(OptionChecks, InputAndFormatMustBeGiven)
{
    // The input is checked before the format, so the second message shows only once InFile is
    // filled. With scanning set to Only, no format is needed and the mask has all bits set.
    EXPECT_EQ(CheckError(), "Input file not specified, execution stopped !");
    Give("InFile", TempDir() + "/car.tsl");
    EXPECT_EQ(CheckError(), "output format not specified, execution stopped !");
    Give("RoxLumenScanDisallowed", "Only");
    EXPECT_EQ(CheckError(), "");
    EXPECT_EQ(list.GetOutputFormats(), 0xffffffffu);
}

TEST_F(OptionChecks, RequiredOptionOfTheOutputFormat)
{
    // The mask 0xffff8000 includes 0x8000, the bit of the NX output format. The empty option is
    // therefore missing for NX, while JT passes without it.
    list.InsertOption("TestRequiredForNX", new ZynOptionS("TestRequiredForNX", "trnx", "Required for NX",
                                                          false, false, 0xffff8000u, "", 9, 1));
    Give("InFile", TempDir() + "/car.tsl");
    Give("OutFormat", "JT");
    EXPECT_EQ(CheckError(), "");
    Give("OutFormat", "NX");
    EXPECT_EQ(CheckError(), "Required option >>TestRequiredForNX<< is missing");
}

TEST_F(OptionChecks, OutputNameFromTheInput)
{
    const std::string t = TempDir();
    MakeDir("data.old");
    MakeDir("data");
    // The extension of the input is replaced by that of the format, and CATIA gets none. The dot
    // in data.old belongs to the folder and must not be cut at. An input that is a folder yields
    // the name artificial inside it, and the unknown format TXT leaves a bare dot and a mask with
    // all bits set.
    const struct
    {
        std::string in;
        const char* format;
        std::string out;
        uint32_t mask;
    } cases[] = {
        {t + "/data/car.tsl", "NX", t + "/data/car.prt", 0x8000},
        {t + "/data/car.tsl", "CATIA", t + "/data/car", 0x2},
        {t + "/data.old/car", "NX", t + "/data.old/car.prt", 0x8000},
        {t + "/data", "STEP-AP214", t + "/data/artificial.stp", 0x8},
        {t + "/data/car.tsl", "PLMXML", t + "/data/car.plmxml", 0x200},
        {t + "/data/car.tsl", "TXT", t + "/data/car.", 0xffffffff},
    };
    for (const auto& c : cases)
    {
        // Each case needs its own list, because PerformChecks writes the derived OutFile back and
        // marks it as specified; the next case would then take it for a given name.
        ZynOptionListImpl fresh;
        ZynOptionList::Set(&fresh);
        fresh.GetOption("InFile")->SetValueAndSaved(c.in);
        fresh.GetOption("OutFormat")->SetValueAndSaved(c.format);
        fresh.PerformChecks(0);
        EXPECT_EQ(fresh.GetOption("OutFile")->GetValueString(), c.out) << c.in << " " << c.format;
        EXPECT_TRUE(fresh.GetOption("OutFile")->IsSpecified());
        EXPECT_EQ(fresh.GetOutputFormats(), c.mask) << c.format;
        // The checks create the output file for a moment to see whether that is possible, and have
        // to remove it again.
        EXPECT_FALSE(fs::exists(c.out) && fs::is_regular_file(c.out)) << "probe file left behind: " << c.out;
        // The installed list is a pointer to the local one, so the fixture's list must be put back
        // before fresh goes out of scope.
        ZynOptionList::Set(&list);
    }
}

TEST_F(OptionChecks, GivenOutputNameIsAdjusted)
{
    const std::string t = TempDir();
    const std::string out = MakeDir("out");
    MakeDir("x");
    // A folder, with or without a trailing slash, is completed with the base name of the input and
    // the extension of the format. A name without extension stays as given, while a differing
    // extension is replaced, as in result.step to result.stp. For CATIA the extension is dropped
    // and a remaining dot becomes an underscore: a.b.CATProduct gives a_b.
    const struct
    {
        std::string given;
        const char* format;
        std::string out;
    } cases[] = {
        {out + "/", "JT", out + "/car.jt"},
        {out, "JT", out + "/car.jt"},
        {out + "/car", "NX", out + "/car"},
        {out + "/car.prt", "NX", out + "/car.prt"},
        {out + "/result.step", "STEP-AP214", out + "/result.stp"},
        {t + "/x/a.b.CATProduct", "CATIA", t + "/x/a_b"},
        {out + "/car.jt", "PLMXML", out + "/car.plmxml"},
    };
    for (const auto& c : cases)
    {
        ZynOptionListImpl fresh;
        ZynOptionList::Set(&fresh);
        // Neither this input nor its folder exists; the checks only use its name here.
        fresh.GetOption("InFile")->SetValueAndSaved(t + "/data/car.tsl");
        fresh.GetOption("OutFormat")->SetValueAndSaved(c.format);
        fresh.GetOption("OutFile")->SetValueAndSaved(c.given);
        fresh.PerformChecks(0);
        EXPECT_EQ(fresh.GetOption("OutFile")->GetValueString(), c.out) << c.given << " " << c.format;
        ZynOptionList::Set(&list);
    }
}

TEST_F(OptionChecks, OutputMustNotOverwriteTheInput)
{
    MakeDir("data");
    const std::string in = WriteFile("data/car.tsl", "input");
    Give("InFile", in);
    Give("OutFormat", "TSL");
    // The second spelling leads to the same file by a detour, so comparing the two texts would not
    // find the clash. The message repeats the path as it was given.
    for (const std::string& spelling : {in, TempDir() + "/data/../data/./car.tsl"})
    {
        Give("OutFile", spelling);
        EXPECT_EQ(CheckError(),
                  "OutFile " + spelling +
                      " would overwrite the input file, execution stopped ! Please specify -OutFile "
                      "to solve this issue.");
    }
    Give("OutFile", in);
    // Patching is meant to write to the input file, so the same name is now accepted, and the
    // check must leave the content alone.
    Give("RoxLumenPatchTslFile", "Yes");
    EXPECT_EQ(CheckError(), "");
    EXPECT_EQ(ReadWholeFile(in), "input");
}

TEST_F(OptionChecks, ProbeNeverTruncatesAnExistingFile)
{
    MakeDir("out");
    const std::string existing = WriteFile("out/car.jt", "keep me");
    Give("InFile", TempDir() + "/car.tsl");
    Give("OutFormat", "JT");
    Give("OutFile", existing);
    EXPECT_EQ(CheckError(), "");
    EXPECT_EQ(ReadWholeFile(existing), "keep me");
}

TEST_F(OptionChecks, OutputThatCannotBeCreated)
{
    // The checks do not create missing folders for the output.
    const std::string out = TempDir() + "/no/such/dir/car.jt";
    Give("InFile", TempDir() + "/car.tsl");
    Give("OutFormat", "JT");
    Give("OutFile", out);
    EXPECT_EQ(CheckError(), "OutFile cannot be created: " + out + ", execution stopped!");
    // The re-check after a format switch writes no probe when the subordinate format is "None".
    Give("SubordinateOutFormat", "None");
    EXPECT_EQ(CheckError(1), "");
}

TEST_F(OptionChecks, LogFileName)
{
    const std::string t = TempDir();
    MakeDir("data");
    const std::string logs = MakeDir("logs");
    // Without a given name, the log goes beside the input as car.tsl.result.log, or into an input
    // folder as result.log. A log folder gets the base name of the input plus .log, and a full
    // file name keeps even a different extension.
    const struct
    {
        std::string in;
        std::string logGiven;
        std::string log;
    } cases[] = {
        {t + "/data/car.tsl", "", t + "/data/car.tsl.result.log"},
        {t + "/data", "", t + "/data/result.log"},
        {t + "/data/car.tsl", logs + "/", logs + "/car.log"},
        {t + "/data/car.tsl", logs + "/run.txt", logs + "/run.txt"},
    };
    for (const auto& c : cases)
    {
        ZynOptionListImpl fresh;
        ZynOptionList::Set(&fresh);
        fresh.GetOption("InFile")->SetValueAndSaved(c.in);
        fresh.GetOption("OutFormat")->SetValueAndSaved("JT");
        if (!c.logGiven.empty())
            fresh.GetOption("LogFile")->SetValueAndSaved(c.logGiven);
        fresh.PerformChecks(0);
        EXPECT_EQ(fresh.GetOption("LogFile")->GetValueString(), c.log) << c.in;
        EXPECT_TRUE(fs::is_regular_file(c.log)) << c.log;
        ZynOptionList::Set(&list);
    }
}

TEST_F(OptionChecks, LogStreamWithoutChecks)
{
    const std::string t = TempDir();
    MakeDir("data.old");
    const struct
    {
        std::string in;
        std::string log;
    } cases[] = {{t + "/car.tsl", t + "/car.log"}, {t + "/data.old/car", t + "/data.old/car.log"}};
    for (const auto& c : cases)
    {
        ZynOptionListImpl fresh;
        ZynOptionList::Set(&fresh);
        fresh.GetOption("InFile")->SetValueAndSaved(c.in);
        // The console stream needs no file, so LogFile stays empty until the file stream is
        // chosen. The name then differs from the one PerformChecks derives: car.tsl gives car.log.
        fresh.SetLogStream(ZynOptionList::CONSOLE);
        EXPECT_EQ(fresh.GetOption("LogFile")->GetValueString(), "");
        fresh.SetLogStream(ZynOptionList::LOGFILE);
        EXPECT_EQ(fresh.GetOption("LogFile")->GetValueString(), c.log);
        // std::endl flushes the stream, so the text can be read back while the log is still open.
        gFileLog << ZynLog::Always << "written" << std::endl;
        EXPECT_EQ(ReadWholeFile(c.log), "written\n");
        ZynOptionList::Set(&list);
    }
    EXPECT_EQ(console.str(), "");
}

TEST_F(OptionChecks, CompressedLogForRepairRuns)
{
    // The folder name contains v5repair, and the second log is written one level above the job
    // folder, here in runs.
    const std::string job = MakeDir("runs/v5repair_job");
    Give("InFile", job + "/car.tsl");
    Give("LogFile", job + "/car.log");
    list.SetLogStream(ZynOptionList::LOGFILE);
    const std::string compressed = ZynSystemTools::GetUniquePath(job + "/../compressed_car.log");
    EXPECT_EQ(console.str(),
              "@@ INFO    : Compressed logfile will be written to: \n@@           " + compressed + "\n");
    EXPECT_TRUE(fs::is_regular_file(compressed));
    console.str("");
    Give("LogFileCompressed", "None");
    list.SetLogStream(ZynOptionList::LOGFILE);
    EXPECT_EQ(console.str(), "");
}

TEST_F(OptionChecks, InputFormatFromTheImporter)
{
    // The order of the last two cases matters: type 18 is expected to show the mask that 17 has
    // just set, while the fresh list below gives 0xffff0000 for the same type.
    const std::pair<int, uint32_t> cases[] = {{1, 0x80000},    {3, 0x100000},  {4, 0x20000},  {7, 0x400000},
                                              {8, 0x800000},   {9, 0x2000000}, {13, 0x40000}, {14, 0x1000000},
                                              {17, 0x4000000}, {18, 0x4000000}};
    for (const auto& [type, mask] : cases)
    {
        list.SetInputFormatByImport(type);
        EXPECT_EQ(list.GetInputFormats(), mask) << type;
    }
    ZynOptionListImpl fresh;
    fresh.SetInputFormatByImport(18);
    EXPECT_EQ(fresh.GetInputFormats(), 0xffff0000u);
}
