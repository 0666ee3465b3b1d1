/*
 * Runs the built program end to end on small TSL and part files and checks its exit code, its
 * console text and the files it leaves behind. The tests put their inputs into one folder, start
 * the program in another, and often compare a snapshot of the input folder from before the run
 * with one from after it. Tests of the internal structure file need two runs in order: the first
 * writes that file, the second reads it, as written or after an edit. Outputs of different runs
 * are compared only after the entity numbers and the header lines that change from run to run are
 * taken out.
 */
#include "RunProgram.h"
#include "TempFolder.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <map>
#include <regex>
#include <string>
#include <vector>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
// Gives the fixture's text, not its path: the tests write it into their own folder, so the program
// works on a copy and leaves its logs there.
std::string FixtureText(const std::string& name)
{
    return ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/tslexchange/import/" + name);
}

// A TSL file of one NX assembly with its master, version, item revision and file; extra lines stand before
// the end of the data.
std::string OnePartTsl(const std::string& versionAttributes = "Nomenclature=\"Top\" Revision=\"A\"",
                       const std::string& extraLines = "")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<iso_10303_28 representation_category=\"OSEB\" version=\"TS-1\">\n"
           "<iso_10303_28_header>\n  <document_name>top.tsl</document_name>\n</iso_10303_28_header>\n"
           "<express_data id=\"DS1\">\n"
           "<osb:uos xmlns=\"urn:iso10303-28:oseb/Tessal_pdm_schema\" xmlns:osb=\"urn:iso10303-28:oseb\" "
           "schema_name=\"Tessal_pdm_schema\" schema_identifier=\"tessal_pdm_schema\" c=\"\">\n"
           "<J0prtmst x-id=\"ID1\" Class=\"j0PrtMst\" Partnumber=\"TOP\"/>\n"
           "<J0prtver x-id=\"ID2\" Class=\"j0PrtVer\" Partnumber=\"TOP\" " +
           versionAttributes +
           "/>\n"
           "<Itemrev x-id=\"ID3\" Class=\"ItemRev\" Left-r=\"ID1\" Right-r=\"ID2\" Class1=\"j0PrtMst\" "
           "Class2=\"j0PrtVer\"/>\n"
           "<J0cdiass x-id=\"ID4\" Class=\"j0CdiAss\" J0masterfileclass=\"j0NXAsm\" "
           "J0originalfilename=\"top.prt\" Dataitemdesc=\"Assembly\"/>\n"
           "<J2pbidti x-id=\"ID5\" Class=\"j2PbiDti\" Left-r=\"ID2\" Right-r=\"ID4\" Class1=\"j0PrtVer\" "
           "Class2=\"j0CdiAss\"/>\n" +
           extraLines + "</osb:uos>\n</express_data>\n</iso_10303_28>\n";
}

// A written TSL file without what differs from write to write: the numbers of the entities made on the way
// and the header lines that name the file and its moment.
std::string WithoutRunStamps(const std::string& text)
{
    // All ids become the same mark, so x-id="ID12" and Left-r="ID7" both end in ID#. A comparison
    // therefore covers the elements, their order and their attributes, but not which element a
    // reference names.
    std::string result = std::regex_replace(text, std::regex("ID[0-9]+"), "ID#");
    // The quotes in the pattern limit this to attribute values that are nothing but a # and
    // digits; a # inside a longer text stays.
    result = std::regex_replace(result, std::regex("\"#[0-9]+\""), "\"#n\"");
    // The \1 asks for the closing tag of the same name, and the indentation and newline belong to
    // the match, so the whole line goes and leaves no blank one.
    return std::regex_replace(result, std::regex("  <(document_name|time_stamp)>[^<]*</\\1>\n"), "");
}

// A file in ISO-8859: a product whose part number and nomenclature hold letters beyond ASCII, and no file
// entity, so that the run makes the product's file entity from its texts.
std::string Iso8859Tsl()
{
    // The space after \xC4 ends the escape. A hex escape takes in every hex digit that follows it,
    // so with the digits 0002 directly behind it this would be another, oversized character.
    const std::string latin1PartNumber = "AS-\xC4 0002";
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
           "<iso_10303_28 representation_category=\"OSEB\" version=\"TS-1\">\n"
           "<iso_10303_28_header>\n  <document_name>iso.tsl</document_name>\n</iso_10303_28_header>\n"
           "<express_data id=\"DS1\">\n"
           "<osb:uos xmlns=\"urn:iso10303-28:oseb/Tessal_pdm_schema\" xmlns:osb=\"urn:iso10303-28:oseb\" "
           "schema_name=\"Tessal_pdm_schema\" schema_identifier=\"tessal_pdm_schema\" c=\"\">\n"
           "<J0prtmst x-id=\"ID1\" Class=\"j0PrtMst\" Partnumber=\"ROOT\"/>\n"
           "<J0prtver x-id=\"ID2\" Class=\"j0PrtVer\" Partnumber=\"ROOT\" Nomenclature=\"Root\" "
           "Revision=\"A\" "
           "Sequence=\"1\"/>\n"
           "<Itemrev x-id=\"ID3\" Class=\"ItemRev\" Left-r=\"ID1\" Right-r=\"ID2\" Class1=\"j0PrtMst\" "
           "Class2=\"j0PrtVer\"/>\n"
           "<J0prtmst x-id=\"ID4\" Class=\"j0PrtMst\" Partnumber=\"" +
           latin1PartNumber +
           "\"/>\n"
           "<J0prtver x-id=\"ID5\" Class=\"j0PrtVer\" Partnumber=\"" +
           latin1PartNumber +
           "\" Nomenclature=\"Geh\xE4use\" Revision=\"B\" Sequence=\"2\"/>\n"
           "<Itemrev x-id=\"ID6\" Class=\"ItemRev\" Left-r=\"ID4\" Right-r=\"ID5\" Class1=\"j0PrtMst\" "
           "Class2=\"j0PrtVer\"/>\n"
           "<J2pprdst x-id=\"ID7\" Class=\"j2pPrdSt\" Left-r=\"ID2\" Right-r=\"ID4\" Class1=\"j0PrtVer\" "
           "Class2=\"j0PrtMst\" Tmatrix11=\"1\" Tmatrix12=\"0\" Tmatrix13=\"0\" Tmatrix21=\"0\" "
           "Tmatrix22=\"1\" "
           "Tmatrix23=\"0\" Tmatrix31=\"0\" Tmatrix32=\"0\" Tmatrix33=\"1\" Tmatrix41=\"0\" Tmatrix42=\"0\" "
           "Tmatrix43=\"0\" Tmatrix44=\"1\" J0relcount=\"1\" Findnumber=\"10\"/>\n"
           "</osb:uos>\n</express_data>\n</iso_10303_28>\n";
}

// The input files stand in "in", the program runs in "work", as a user starts it from a folder of his own.
class TslDataRoad : public ::testing::Test
{
protected:
    // The program is started with this folder as its current folder, so it has to exist before the
    // first run. Paths such as ../in/top.tsl are resolved from here.
    void SetUp() override { std::filesystem::create_directories(folder.File("work")); }

    std::string Input(const std::string& name, const std::string& content)
    {
        return folder.Write("in/" + name, content);
    }
    // Maps each file's name within "in" to its content. Comparing two such maps shows new, missing
    // and changed files at once, which is why many tests send the output to "in" as well.
    std::map<std::string, std::string> InputFiles() const { return ReadFolderFiles(folder.File("in")); }

    RunResult Run(std::vector<std::string> arguments)
    {
        // In a build with AddressSanitizer this turns off the leak report at exit, which would
        // otherwise change the exit code the tests check. Other builds ignore the variable.
        return RunProgram(MORLEX_EXE, arguments, folder.File("work"), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }
    // The program under a shell whose file size limit fails every write past the first few kilobytes.
    RunResult RunWithSmallFileLimit(std::vector<std::string> arguments)
    {
        // After -c and its script, the shell takes the next argument as $0 and the rest as $@, so
        // exec starts the program with the caller's arguments and its exit code comes back
        // unchanged. The limit of 8 blocks is 4 KiB in POSIX units of 512 bytes. An ignored signal
        // stays ignored across exec: without the trap, XFSZ would kill the program at the limit
        // instead of letting the write return an error.
        arguments.insert(arguments.begin(),
                         {"-c", "ulimit -f 8; trap '' XFSZ; exec \"$0\" \"$@\"", MORLEX_EXE});
        return RunProgram("/bin/sh", arguments, folder.File("work"), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }

    // GoogleTest builds a new fixture object for each test, so tests do not share files. The cases
    // of a loop inside one test do share this folder, and files left by one case are still there
    // in the next.
    TempFolder folder{"tsldata_"};
};

TEST_F(TslDataRoad, PatchWhoseWriteFailsEndsWithTheFailedWriteCodeAndKeepsTheInput)
{
    // Comment lines are kept by the patch: they make the file larger than the writes may grow.
    std::string padding;
    // Each comment line has 88 bytes, so 400 of them give 35200 bytes, far beyond the limit of a
    // few kilobytes.
    for (int n = 0; n < 400; ++n)
        padding +=
            "<!-- a line of the PDM's own remarks that makes the file larger than the shell lets -->\n";
    Input("top.tsl", OnePartTsl("Nomenclature=\"Top\" Revision=\"A\"", padding));
    // The part says revision B where the TSL file says A, so the patch has a change to save and
    // does reach the write that fails.
    Input("top.prt", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"product\">\n"
                     "<Attribute name=\"VOZ_MasterData\">Revision:B\nj0CPRevText:new text</Attribute>\n"
                     "</ZynNXPart>\n");
    const auto before = InputFiles();

    // No -OutFile is given: the patch saves to the input file itself, which is why the message
    // below names the input as the output that could not be saved.
    const RunResult run = RunWithSmallFileLimit({"-InFile=../in/top.tsl", "-RoxLumenPatchTslFile=Yes",
                                                 "-OutFormat=TSL", "-RoxLumenMDProcessing=All"});

    // The exit code is 255 both here with RC 299 and in the self-link test with RC 300. Only the
    // printed RC tells the kinds of failure apart.
    EXPECT_EQ(run.exitCode, 255) << run.output;
    // A relative input is named from the current folder once the run starts.
    const std::string input = folder.File("in/top.tsl");
    EXPECT_THAT(run.output, HasSubstr("leave the original file untouched : " + input)) << run.output;
    EXPECT_THAT(run.output, HasSubstr("[RC = 299] : \n@@           Could not save output file " + input));
    auto after = InputFiles();
    // The erase returns how many entries it removed, so this line both demands that the file was
    // made and takes it out. What is left must equal the snapshot, content included, which proves
    // that top.tsl was not cut short.
    EXPECT_TRUE(after.erase("top.tsl.result.log"));
    EXPECT_TRUE(after.erase("MorlexError.txt"));
    EXPECT_EQ(after, before);
}

TEST_F(TslDataRoad, MalformedFileEndsWithAnInputErrorNamingItsFileAndLine)
{
    const struct
    {
        std::string name;
        std::string text;
        std::string fault;
    } cases[] = {
        {"quote.tsl", OnePartTsl("Nomenclature=\"Top Revision=\"A\""),
         "line 9: the entity element that begins here cannot be read"},
        {"unclosed.tsl", OnePartTsl("Nomenclature=\"Top\"", "<J0prtmst x-id=\"ID9\"\n  Partnumber=\"X\"\n"),
         "line 13: the file ends inside the element that begins here"},
    };
    for (const auto& c : cases)
    {
        Input(c.name, c.text);
        const auto before = InputFiles();
        // The output would land in "in", so the snapshot taken after the run shows whether a
        // refused input still produced one.
        const RunResult run = Run({"-InFile=../in/" + c.name, "-RoxLumenScanDisallowed=Only",
                                   "-OutFormat=TSL", "-OutFile=../in/out_" + c.name});
        EXPECT_EQ(run.exitCode, 255) << c.name << run.output;
        EXPECT_THAT(run.output, HasSubstr("[RC = 299] : \n@@           Input tsl file " +
                                          folder.File("in/" + c.name) + ", " + c.fault))
            << c.name << run.output;
        EXPECT_THAT(run.output, Not(HasSubstr("Internal error"))) << c.name;
        auto after = InputFiles();
        EXPECT_TRUE(after.erase(c.name + ".result.log")) << c.name;
        EXPECT_EQ(after.count("out_" + c.name), 0u) << c.name;
        // The first case leaves a MorlexError.txt that is already in the second case's snapshot
        // and may change in its run. It is dropped from both sides, so its content does not count.
        auto expected = before;
        for (auto* files : {&after, &expected})
            files->erase("MorlexError.txt");
        EXPECT_EQ(after, expected) << c.name;
    }
}

// The part has 2^32 + 100 = 4294967396 bytes. A size held in 32 bits anywhere on the way would
// wrap to 100, so the test looks at the console sums and at the written attribute.
TEST_F(TslDataRoad, PartPastFourGiBCountsItsWholeSize)
{
    Input("assembly.tsl", FixtureText("assembly.tsl"));
    // Sparse: the file takes no room on the disk.
    constexpr std::uintmax_t kSize = (std::uintmax_t{1} << 32) + 100;
    std::filesystem::create_directories(folder.File("in/geo"));
    // The file has to exist before resize_file can extend it, so it is first written empty.
    Input("geo/part.prt", "");
    std::filesystem::resize_file(folder.File("in/geo/part.prt"), kSize);

    const RunResult run = Run({"-InFile=../in/assembly.tsl", "-RoxLumenScanDisallowed=Only", "-OutFormat=TSL",
                               "-OutFile=../in/out.tsl"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // No other part file is written by this test, so the sum is exactly this one size. The console
    // groups the digits with dots, while the TSL attribute below has them plain.
    EXPECT_THAT(run.output, HasSubstr("To-be-processed      assembly has  a critical overall size of "
                                      ">4.294.967.396< Bytes"));
    EXPECT_THAT(run.output, HasSubstr("NX geom parts of the assembly have a critical overall size of "
                                      ">4.294.967.396< Bytes"));
    EXPECT_THAT(ReadWholeFile(folder.File("in/out.tsl")), HasSubstr("J0filesize=\"4294967396\""));
    EXPECT_EQ(std::filesystem::file_size(folder.File("in/geo/part.prt")), kSize);
}

// The file entity made for the product takes its texts from the node, which holds them in UTF-8: they are
// written once in UTF-8, as the read entities are, and the file read again gives the same structure.
TEST_F(TslDataRoad, Iso8859PartNumberIsWrittenOnceInUtf8AndReadsBackTheSame)
{
    Input("iso.tsl", Iso8859Tsl());
    const auto before = InputFiles();
    const RunResult first = Run({"-InFile=../in/iso.tsl", "-RoxLumenScanDisallowed=Only", "-OutFormat=TSL",
                                 "-OutFile=../in/out.tsl"});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string written = ReadWholeFile(folder.File("in/out.tsl"));
    // The letter is the single byte C4 in ISO-8859-1 and the pair C3 84 in UTF-8. Encoding that
    // pair once more would give C3 83 C2 84, so the bytes C3 83 betray a second conversion.
    const std::string utf8PartNumber = "AS-\xC3\x84 0002";
    // The made file entity repeats the part number in several attributes, as it is in the
    // description and with .prt added in the file names. Each of them is checked, as one could be
    // converted and another not.
    for (const std::string attribute : {"Partnumber", "Dataitemdesc"})
        EXPECT_THAT(written, HasSubstr(attribute + "=\"" + utf8PartNumber + "\"")) << attribute;
    for (const std::string attribute : {"Relativepath", "Workingrelativepath", "J0originalfilename"})
        EXPECT_THAT(written, HasSubstr(attribute + "=\"" + utf8PartNumber + ".prt\"")) << attribute;
    EXPECT_THAT(written, HasSubstr("Nomenclature=\"Geh\xC3\xA4use\""));
    // No letter is encoded twice.
    EXPECT_THAT(written, Not(HasSubstr("\xC3\x83")));

    // The second run reads a file that declares UTF-8 where the first read ISO-8859-1. Equal
    // results show that the structure does not depend on the encoding it came in.
    const RunResult second = Run({"-InFile=../in/out.tsl", "-RoxLumenScanDisallowed=Only", "-OutFormat=TSL",
                                  "-OutFile=../in/again.tsl"});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_THAT(second.output, Not(HasSubstr("identical part number")));
    EXPECT_EQ(WithoutRunStamps(ReadWholeFile(folder.File("in/again.tsl"))), WithoutRunStamps(written));
    EXPECT_EQ(ReadWholeFile(folder.File("in/iso.tsl")), before.at("iso.tsl"));
}

// The scan of NX parts holds their texts in UTF-8 and writes them so.
TEST_F(TslDataRoad, ReverseRoadWritesNonAsciiNomenclaturesOnce)
{
    // Input returns the path of the file it wrote, and that path goes to -InFile below. The
    // component names p.prt without a folder, so that file is written next to this one.
    const std::string assembly = Input(
        "A.prt",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ZynNXPart format=\"1\" kind=\"product\" uid=\"UID-A\" version=\"NX 11.0.1.2\">\n"
        "  <Attribute name=\"PARTNUMBER\" type=\"string\">A-0815</Attribute>\n"
        "  <Attribute name=\"NOMENCLATURE\" type=\"string\" category=\"Title\">Geh\xC3\xA4use</Attribute>\n"
        "  <Component id=\"1\" name=\"P\" file=\"p.prt\">\n"
        "    <Placement rotation=\"1 0 0 0 1 0 0 0 1\" translation=\"0 0 0\" scale=\"1\"/>\n"
        "  </Component>\n</ZynNXPart>\n");
    Input("p.prt", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<ZynNXPart format=\"1\" kind=\"part\" uid=\"UID-P\" version=\"NX 11.0.1.2\">\n"
                   "  <Attribute name=\"NOMENCLATURE\" type=\"string\" category=\"Title\">Deckel f\xC3\xBCr "
                   "Geh\xC3\xA4use</Attribute>\n</ZynNXPart>\n");
    const RunResult run = Run({"-RoxLumenReverse=Yes", "-InFile=" + assembly, "-OutFormat=TSL",
                               "-OutFile=" + folder.File("in/out.tsl")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string written = ReadWholeFile(folder.File("in/out.tsl"));
    // The product's nomenclature comes out as Nomenclature, the part's as Dataitemdesc. Both ways
    // are checked because each could convert the text on its own.
    EXPECT_THAT(written, HasSubstr("Nomenclature=\"Geh\xC3\xA4use\""));
    EXPECT_THAT(written, HasSubstr("Dataitemdesc=\"Deckel f\xC3\xBCr Geh\xC3\xA4use\""));
    EXPECT_THAT(written, Not(HasSubstr("\xC3\x83")));
}

// An orphan part found in the scanned folder is filled from its part file, as every scanned part is: its
// collector is named after the part number the file holds, not after the file's name.
TEST_F(TslDataRoad, OrphanPartTakesItsProductDataFromItsFile)
{
    // A template for the head of a part file: the % in the uid is replaced for each file, so that
    // no two parts share a uid.
    const std::string part = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<ZynNXPart format=\"1\" kind=\"part\" uid=\"UID-%\" version=\"NX 11.0.1.2\">\n";
    Input("A.prt", std::regex_replace(part, std::regex("%"), "A") +
                       "  <Attribute name=\"PARTNUMBER\" type=\"string\">A-0815</Attribute>\n"
                       "</ZynNXPart>\n");
    // No component refers to G.prt, which makes it the orphan, while A.prt is used by TOP.prt. Its
    // file name and its part number differ on purpose, so the output shows which of the two was
    // taken.
    Input(
        "G.prt",
        std::regex_replace(part, std::regex("%"), "G") +
            "  <Attribute name=\"PARTNUMBER\" type=\"string\">P-4711</Attribute>\n"
            "  <Attribute name=\"NOMENCLATURE\" type=\"string\" category=\"Title\">Lost bracket</Attribute>\n"
            "  <Attribute name=\"REVISION\" type=\"string\">C</Attribute>\n"
            "</ZynNXPart>\n");
    const std::string product = std::regex_replace(part, std::regex("kind=\"part\""), "kind=\"product\"");
    Input("TOP.prt", std::regex_replace(product, std::regex("%"), "TOP") +
                         "  <Attribute name=\"PARTNUMBER\" type=\"string\">TOP-1</Attribute>\n"
                         "  <Component id=\"1\" name=\"A\" file=\"A.prt\">\n"
                         "    <Placement rotation=\"1 0 0 0 1 0 0 0 1\" translation=\"0 0 0\" scale=\"1\"/>\n"
                         "  </Component>\n</ZynNXPart>\n");
    // The input is the folder itself, not a file, and the output goes outside it, so the scanned
    // folder holds nothing but the three parts.
    const RunResult run = Run({"-RoxLumenReverse=Yes", "-InFile=" + folder.File("in"), "-OutFormat=TSL",
                               "-OutFile=" + folder.File("out.tsl"), "-RoxLumenScanOrphans=Geo"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string written = ReadWholeFile(folder.File("out.tsl"));
    EXPECT_THAT(written, HasSubstr("Partnumber=\"NON-ASSIGNABLE FILE(s) FOR [P-4711]\""));
    EXPECT_THAT(written, Not(HasSubstr("FOR [G]")));
    EXPECT_THAT(written, HasSubstr("Dataitemdesc=\"Lost bracket\""));
}

// An internal structure file, as the program writes it, whose link from the root to its sub-assembly is
// turned into a link of the root to itself: the read refuses it instead of dropping the products below.
TEST_F(TslDataRoad, SelfLinkInAnInternalFileIsRefused)
{
    Input("assembly.tsl", FixtureText("assembly.tsl"));
    // With this switch the run writes the internal structure file, named roxlumen_internal_asm.
    // followed by the name of the output file, here b.tsl.
    const RunResult write =
        Run({"-InFile=../in/assembly.tsl", "-RoxLumenScanDisallowed=Only", "-OutFormat=TSL",
             "-OutFile=../in/b.tsl", "-RoxLumenGenericTestSwitch=WriteOnlyAsmFile"});
    ASSERT_EQ(write.exitCode, 0) << write.output;
    std::string internal = ReadWholeFile(folder.File("in/roxlumen_internal_asm.b.tsl"));
    // The link from root to sub-assembly is stored twice, by ids (ID2 to ID5) and by keys (1 to
    // 2). Both are edited below, so that the two agree on a link from the root to itself.
    const std::string rootLink = "Asm-link-father-id=\"ID2\"\n  Asm-link-child-id=\"ID5\"";
    const std::string rootKeys = "Asm-link-father-key=\"1\"\n  Asm-link-child-key=\"2\"";
    // If the written format changes, the test stops here with the file's text. Without the check,
    // replace would get npos as its position and throw.
    ASSERT_NE(internal.find(rootLink), std::string::npos) << internal;
    ASSERT_NE(internal.find(rootKeys), std::string::npos) << internal;
    internal.replace(internal.find(rootLink), rootLink.size(),
                     "Asm-link-father-id=\"ID2\"\n  Asm-link-child-id=\"ID2\"");
    internal.replace(internal.find(rootKeys), rootKeys.size(),
                     "Asm-link-father-key=\"1\"\n  Asm-link-child-key=\"1\"");
    Input("roxlumen_internal_asm.self.tsl", internal);
    const auto before = InputFiles();

    const RunResult read = Run({"-InFile=../in/roxlumen_internal_asm.self.tsl",
                                "-RoxLumenScanDisallowed=Only", "-OutFormat=TSL", "-OutFile=../in/back.tsl"});
    // A broken link ends with RC 300, not with the 299 that the other refused inputs in these
    // tests give.
    EXPECT_EQ(read.exitCode, 255) << read.output;
    EXPECT_THAT(read.output,
                HasSubstr("[RC = 300] : \n@@           Link of the internal structure file joins the "
                          "node with ID ID2 to itself"));
    auto after = InputFiles();
    EXPECT_EQ(after.count("back.tsl"), 0u);
    EXPECT_TRUE(after.erase("roxlumen_internal_asm.self.tsl.result.log"));
    // Unlike the log above, this file is removed without a check, and from both snapshots, so the
    // test does not depend on its presence or its content.
    after.erase("MorlexError.txt");
    auto expected = before;
    expected.erase("MorlexError.txt");
    EXPECT_EQ(after, expected);
}

// The internal structure file the program writes for a 12.1-style and a folder-style input is read back by
// the program, and written back as TSL holds what the classic file of the input holds.
TEST_F(TslDataRoad, InternalFilesOfBothStylesReadBack)
{
    // The first case adds a Relativepath to the file entity of the small assembly; the second
    // takes the fixture as it is.
    const struct
    {
        std::string name;
        std::string text;
    } cases[] = {
        {"style121.tsl", std::regex_replace(OnePartTsl(), std::regex("J0originalfilename"),
                                            "Relativepath=\"top.prt\" J0originalfilename")},
        {"folder.tsl", FixtureText("assembly.tsl")},
    };
    const auto comparable = [](const std::string& text) { return WithoutRunStamps(text); };
    for (const auto& c : cases)
    {
        Input(c.name, c.text);
        // Part files of their own sizes, which the TSL file gives.
        Input("top.prt", "top part");
        Input("geo/part.prt", "geometry part");
        // Cuts off the four characters of ".tsl": style121.tsl gives style121, and its internal
        // file is then roxlumen_internal_asm.style121_b.tsl.
        const std::string stem = c.name.substr(0, c.name.size() - 4);
        const RunResult write =
            Run({"-InFile=../in/" + c.name, "-RoxLumenScanDisallowed=Only", "-OutFormat=TSL",
                 "-OutFile=../in/" + stem + "_b.tsl", "-RoxLumenGenericTestSwitch=WriteOnlyAsmFile"});
        ASSERT_EQ(write.exitCode, 0) << c.name << write.output;
        const std::string internal = "../in/roxlumen_internal_asm." + stem + "_b.tsl";
        const RunResult read = Run({"-InFile=" + internal, "-RoxLumenScanDisallowed=Only", "-OutFormat=TSL",
                                    "-OutFile=../in/" + stem + "_back.tsl"});
        ASSERT_EQ(read.exitCode, 0) << c.name << read.output;
        // This message would mean that the second run no longer finds the part files through the
        // names in the internal file.
        EXPECT_THAT(read.output, Not(HasSubstr("is NOT present"))) << c.name;
        // The reference for the comparison: the same input written as TSL in a single run, without
        // the detour through the internal file.
        const RunResult classic = Run({"-InFile=../in/" + c.name, "-RoxLumenScanDisallowed=Only",
                                       "-OutFormat=TSL", "-OutFile=../in/" + stem + "_classic.tsl"});
        ASSERT_EQ(classic.exitCode, 0) << c.name << classic.output;
        EXPECT_EQ(comparable(ReadWholeFile(folder.File("in/" + stem + "_back.tsl"))),
                  comparable(ReadWholeFile(folder.File("in/" + stem + "_classic.tsl"))))
            << c.name;
    }
}
} // namespace

namespace
{
// An ISO 8859-1 file whose product has a Latin-1 letter in its nomenclature and a control character in a
// text.
TEST_F(TslDataRoad, InternalFileCarriesLatin1LettersAndControlCharactersToTheReadingRun)
{
    // The literal is split after \x01 because b is a hex digit: written in one piece, \x01b would
    // be read as one character, and neither the control character nor the letter would be in the
    // text.
    std::string text =
        std::regex_replace(OnePartTsl("Nomenclature=\"Geh\xE4use\" Revision=\"A\" J0desc=\"a\x01"
                                      "b\""),
                           std::regex("J0originalfilename"), "Relativepath=\"top.prt\" J0originalfilename");
    // The first "utf-8" in the text is the one in the XML declaration, and 5 is its length. The
    // declaration has to match the byte E4, which does not stand for a letter on its own in UTF-8.
    text.replace(text.find("utf-8"), 5, "ISO-8859-1");
    Input("geh.tsl", text);
    const RunResult write = Run({"-InFile=../in/geh.tsl", "-RoxLumenScanDisallowed=Only", "-OutFormat=TSL",
                                 "-OutFile=../in/geh_b.tsl", "-RoxLumenGenericTestSwitch=WriteOnlyAsmFile"});
    ASSERT_EQ(write.exitCode, 0) << write.output;
    const std::string internal = ReadWholeFile(folder.File("in/roxlumen_internal_asm.geh_b.tsl"));
    EXPECT_NE(internal.find("Nomenclature=\"Geh\xC3\xA4use\""), std::string::npos) << internal;
    EXPECT_NE(internal.find("J0desc=\"a&#x1;b\""), std::string::npos) << internal;
    // The letter is C3 A4 in UTF-8, so a byte E4 could only be the input's letter copied without
    // conversion. In the same way a raw 01 would mean that the control character was not written
    // as a reference.
    EXPECT_EQ(internal.find('\xE4'), std::string::npos);
    EXPECT_EQ(internal.find('\x01'), std::string::npos);
    // Taken after the first run, so the internal file is part of the snapshot and the comparison
    // at the end also covers that file.
    const auto before = InputFiles();

    // Read back as a child run reads the file its parent wrote.
    const RunResult read =
        Run({"-InFile=../in/roxlumen_internal_asm.geh_b.tsl", "-RoxLumenScanDisallowed=Only",
             "-OutFormat=TSL", "-OutFile=../in/geh_back.tsl"});
    ASSERT_EQ(read.exitCode, 0) << read.output;
    EXPECT_THAT(read.output, Not(HasSubstr("is NOT present")));
    const RunResult classic = Run({"-InFile=../in/geh.tsl", "-RoxLumenScanDisallowed=Only", "-OutFormat=TSL",
                                   "-OutFile=../in/geh_classic.tsl"});
    ASSERT_EQ(classic.exitCode, 0) << classic.output;
    const std::string back = ReadWholeFile(folder.File("in/geh_back.tsl"));
    EXPECT_NE(back.find("Nomenclature=\"Geh\xC3\xA4use\""), std::string::npos) << back;
    EXPECT_NE(back.find("J0desc=\"a&#x1;b\""), std::string::npos) << back;
    EXPECT_EQ(WithoutRunStamps(back), WithoutRunStamps(ReadWholeFile(folder.File("in/geh_classic.tsl"))));
    // The read leaves the files it was given as they were.
    auto after = InputFiles();
    for (const char* made : {"geh_back.tsl", "geh_classic.tsl", "roxlumen_internal_asm.geh_b.tsl.result.log"})
        after.erase(made);
    auto expected = before;
    // The log of geh.tsl was made by the first run and is written again by the classic run, so it
    // is in both snapshots with content that may differ.
    expected.erase("geh.tsl.result.log");
    after.erase("geh.tsl.result.log");
    EXPECT_EQ(after, expected);
}
} // namespace

namespace
{
// An internal structure file a user hands over is read as an outside input: a document type declaration, a
// part path outside the job's folder and a product without its master end the run with an input error naming
// the file, before any file is made.
TEST_F(TslDataRoad, UnsoundInternalFileIsRefusedNamingItsFault)
{
    Input("assembly.tsl", FixtureText("assembly.tsl"));
    const RunResult write =
        Run({"-InFile=../in/assembly.tsl", "-RoxLumenScanDisallowed=Only", "-OutFormat=TSL",
             "-OutFile=../in/b.tsl", "-RoxLumenGenericTestSwitch=WriteOnlyAsmFile"});
    ASSERT_EQ(write.exitCode, 0) << write.output;
    const std::string written = ReadWholeFile(folder.File("in/roxlumen_internal_asm.b.tsl"));
    const std::string inFolder = folder.File("in") + "/";
    // Two of the cases below edit this absolute path. If it were missing, their replacements would
    // change nothing and the cases would test a sound file.
    ASSERT_NE(written.find("Filename=\"" + inFolder + "ROOT.prt\""), std::string::npos) << written;
    // Each case starts again from the text as written, so it carries one fault only. The first
    // argument is a regular expression, and every match in the text is replaced.
    const auto edited = [&](const std::string& from, const std::string& to)
    { return std::regex_replace(written, std::regex(from), to); };
    const std::string internal = "Internal structure file " + inFolder + "roxlumen_internal_asm.";
    // The space in the doctype pattern keeps it from matching the header element, whose name
    // starts the same way. The climbing path begins with the job's folder but ends one level above
    // it: geo/.. leads back to "in" and the next .. leaves it, so comparing the start of the path
    // is not enough to refuse it. The last case removes the attribute that names the master, while
    // the version entity stays.
    const struct
    {
        std::string name;
        std::string text;
        std::string message;
    } cases[] = {
        {"doctype", edited("<iso_10303_28 ", "<!DOCTYPE t [<!ENTITY a \"aaaaaaaa\">]>\n<iso_10303_28 "),
         "Input tsl file " + inFolder +
             "roxlumen_internal_asm.doctype.tsl, line 4: a document type declaration is not allowed"},
        {"absolute", edited(inFolder + "ROOT.prt", "/d/top.prt"),
         internal + "absolute.tsl: node >ID2< names the file >/d/top.prt< outside the folder of the job"},
        {"climbing", edited(inFolder + "ROOT.prt", inFolder + "geo/../../top.prt"),
         internal + "climbing.tsl: node >ID2< names the file >" + inFolder +
             "geo/../../top.prt< outside the folder of the job"},
        {"nomaster", edited(" ASM_SER_ENTITY_TYPE_TSL_MASTER_ENTITY=\"ID1\"", ""),
         internal + "nomaster.tsl: node >ID2< has a version entity >ID2< but no master entity"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Stops the case if its edit matched nothing.
        ASSERT_NE(c.text, written);
        const std::string name = "roxlumen_internal_asm." + c.name + ".tsl";
        Input(name, c.text);
        // The snapshot covers the whole temporary folder, not just "in": the climbing path points
        // to top.prt directly below it, and a file made there must be noticed.
        auto before = ReadFolderFiles(folder.Path());
        const RunResult read = Run({"-InFile=../in/" + name, "-RoxLumenScanDisallowed=Only", "-OutFormat=TSL",
                                    "-OutFile=../in/back.tsl"});
        EXPECT_EQ(read.exitCode, 255) << read.output;
        EXPECT_THAT(read.output, HasSubstr("[RC = 299] : \n@@           "));
        EXPECT_THAT(read.output, HasSubstr(c.message));
        EXPECT_THAT(read.output, Not(HasSubstr("Internal error")));
        // Only the run's log and error file are new, beside the input.
        auto after = ReadFolderFiles(folder.Path());
        EXPECT_TRUE(after.erase("in/" + name + ".result.log"));
        after.erase("in/MorlexError.txt");
        // Earlier cases leave this file behind, so from the second case on it can be in the first
        // snapshot too.
        before.erase("in/MorlexError.txt");
        EXPECT_EQ(after, before);
        // The absolute path lies outside the temporary folder, where the snapshots do not reach,
        // so it is checked on its own.
        EXPECT_FALSE(std::filesystem::exists("/d/top.prt"));
    }
}
} // namespace
