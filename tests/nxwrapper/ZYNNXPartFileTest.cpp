/*
 * Checks how ZYNNXPartData is turned into part file text, read back and stored on disk. The text
 * tests run in memory: Format writes the data, Parse reads it, and the result is compared by field
 * and by text, with FullData supplying the values that are hard to carry. The disk tests work in
 * the folder of their fixture and look at what a save does to the file it replaces, to its
 * neighbours and to its mode, owner and time. The refusal tests expect a status and a line or
 * message. The last tests cover the key list of a component and the empty product template.
 */
#include "ZYNNXPartFile.h"
#include "NXWrapperTestSupport.h"
#include "ZYNNXPart.h"
#include <cmath>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Fills the data with values that differ from the defaults, so that a field lost on the way shows
// up in the comparison. Several tests build on these exact values, such as the file names
// other.prt and wheel.prt and the one log line, so a change here must be followed there. A field
// added to the data should be set here and compared in the round trip test.
ZYNNXPartData FullData()
{
    ZYNNXPartData d;
    d.kind = ZYNNX_KIND_PRODUCT;
    d.fem = true;
    d.uid = "UID-42";
    d.vekType = 2;
    d.version = "NX 12.0.2.9";
    d.attributes.Add({"PARTNUMBER", "string", "", true, "4711"});
    // XML readers turn a carriage return with line feed, or a lone carriage return, into one line
    // feed. This value comes back whole only if the writer encodes the carriage return, and also
    // the quotes, the ampersand and the angle brackets.
    d.attributes.Add(
        {"VOZ_MasterData", "string", "MD", false, "line one\nline two\r\nthree|%|four \"q\" <a&b>"});
    // The literal is split because d and e are hex digits and would be taken into the escape
    // before them. The word Arrangements at the end is deliberate: the test on that word needs it
    // inside a value, where the writer must not let it appear as it stands.
    d.attributes.Add({"NOMENCLATURE_EN", "string", "", false,
                      "R\xC3\xA4"
                      "der \xE2\x82\xAC Arrangements"});
    // The control characters 07 and 1F are not allowed in XML 1.0, not even as character
    // references, so they need an encoding of their own. The literal %41 must come back as these
    // three characters and not as the letter A.
    d.attributes.Add({"Controls", "string", "", false, std::string("bell\x07tab\tnul-free\x1F end %41")});
    // The bytes F6 and DF are Latin-1 and do not form valid UTF-8 here, so an XML reader would
    // refuse them if they were written raw.
    d.attributes.Add({"Latin1", "string", "", false,
                      "Gr\xF6\xDF"
                      "e"});
    d.attributes.Add({"MASS", "double", "", false, "12.5"});
    d.referenceSets = {"FINAL_PART", "MODEL"};

    ZYNNXComponentData c;
    c.id = 3;
    c.name = "WHEEL \"FL\"";
    c.file = "wheel.prt";
    c.savedDir = "/data/asm";
    c.refset = "FINAL_PART";
    // These numbers test the printing of doubles: 1.0 / 3.0 and 123456789.123456789 need up to 17
    // significant digits to read back as the same double, and 1e-17 disappears in any output with
    // a fixed, small number of decimals. The matrix is no real rotation; only its nine values
    // matter.
    const double rotation[3][3] = {{0.1, 0.2, 0.3}, {0.4, 0.5, 0.6}, {0.7, 0.8, 1.0 / 3.0}};
    const double translation[3] = {1e-17, -2.5, 123456789.123456789};
    ZYNNXTransform placement;
    placement.SetRotation(rotation);
    placement.SetTransform(translation);
    placement.SetScale(0.1);
    c.placement = placement;
    c.suppressed = c.vekSuppressed = c.hidden = c.drafting = c.protectedFlag = true;
    c.tcUid = "TC-UID";
    c.tcKeys = {{"item_id", "000123"}, {"revision", "A"}};
    c.stableId = "wheel FL [7]";
    c.attributes.Add({"VEK_INSTANCENAME", "string", "VEK", true, "wheel\nFL"});
    c.loadFailureCause = 4;
    d.components.push_back(c);
    // The second component sets just id, name and file, so the round trip also covers values left
    // at their defaults. The ids 3 and 9 leave a gap, which shows that ids are kept and not
    // counted anew.
    ZYNNXComponentData plain;
    plain.id = 9;
    plain.name = "AXLE";
    plain.file = "axle.prt";
    d.components.push_back(plain);

    d.constraints.push_back({"TOUCH(3)", {"3", "9/2"}, true, 1, true});
    // Records and faults are reached for writing through the ForWrite calls, which make them when
    // there are none; Records and Fixture only read.
    d.RecordsForWrite().sheets.push_back(
        {"SHT1", {{"TOP", "wheel.prt", true}, {"FRONT", "axle.prt", false}}});
    d.RecordsForWrite().designTables.push_back(
        {"$VLM_DESIGNTABLE_DIR/table.xls", "alias text", false, false});
    d.RecordsForWrite().waveLinks.push_back(
        {"MIRROR_BODY(3)", "mirror", "axle.prt", true, true, "source not found"});
    d.RecordsForWrite().references.push_back({32, "other.prt"});
    d.RecordsForWrite().invalidations.push_back({"The part could not be classified automatically", 0, 2, 0});
    d.FixtureForWrite().openFailure = true;
    d.FixtureForWrite().openFailureReason = "";
    d.FixtureForWrite().saveFailure = true;
    d.FixtureForWrite().updateFailure = true;
    d.FixtureForWrite().abortCode = 299;
    d.FixtureForWrite().abortReason = "licence";
    d.FixtureForWrite().sysLogLines = {"*** EXCEPTION: Error code 123"};
    return d;
}

// Compares field by field so that a failure names the field. A new member of the component needs a
// line here: if Format forgot it, the texts before and after would still agree.
void ExpectSameComponent(const ZYNNXComponentData& a, const ZYNNXComponentData& b)
{
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.file, b.file);
    EXPECT_EQ(a.savedDir, b.savedDir);
    EXPECT_EQ(a.refset, b.refset);
    // The tolerance of 0.0 asks for the same numbers, not for close ones, so a single digit too
    // few in the file fails here.
    EXPECT_TRUE(a.placement.Get().Equals(b.placement.Get(), 0.0));
    EXPECT_EQ(a.suppressed, b.suppressed);
    EXPECT_EQ(a.vekSuppressed, b.vekSuppressed);
    EXPECT_EQ(a.hidden, b.hidden);
    EXPECT_EQ(a.drafting, b.drafting);
    EXPECT_EQ(a.protectedFlag, b.protectedFlag);
    EXPECT_EQ(a.tcUid, b.tcUid);
    EXPECT_EQ(a.tcKeys, b.tcKeys);
    EXPECT_EQ(a.stableId, b.stableId);
    EXPECT_EQ(a.attributes, b.attributes);
    EXPECT_EQ(a.loadFailureCause, b.loadFailureCause);
}
} // namespace

// The field checks and the text comparison at the end complete each other. A field that Format
// leaves out is missing from both texts and is noticed only by its own check, while a field
// without a check is noticed only if its text changes.
TEST(ZYNNXPartFileTest, EveryFieldSurvivesWriteAndRead)
{
    const ZYNNXPartData d = FullData();
    const std::string text = ZYNNXPartFile::Format(d);
    ZYNNXPartData back;
    ZYNNXPartFile::Result r = ZYNNXPartFile::Parse(text, back);
    ASSERT_EQ(r.status, ZYNNXPartFile::OK) << r.message << " at line " << r.line << "\n" << text;

    EXPECT_EQ(back.kind, d.kind);
    EXPECT_EQ(back.fem, d.fem);
    EXPECT_EQ(back.uid, d.uid);
    EXPECT_EQ(back.vekType, d.vekType);
    EXPECT_EQ(back.version, d.version);
    EXPECT_EQ(back.attributes, d.attributes);
    EXPECT_EQ(back.referenceSets, d.referenceSets);
    // The sizes are asserted, not just expected, before an element is used: with a component
    // missing, the test must stop instead of reading past the end.
    ASSERT_EQ(back.components.size(), 2u);
    ExpectSameComponent(back.components[0], d.components[0]);
    ExpectSameComponent(back.components[1], d.components[1]);
    ASSERT_EQ(back.constraints.size(), 1u);
    EXPECT_EQ(back.constraints[0].name, "TOUCH(3)");
    EXPECT_EQ(back.constraints[0].paths, (std::vector<std::string>{"3", "9/2"}));
    EXPECT_TRUE(back.constraints[0].suppressed);
    EXPECT_EQ(back.constraints[0].validity, 1);
    EXPECT_TRUE(back.constraints[0].nonBlocking);
    ASSERT_EQ(back.Records().sheets.size(), 1u);
    ASSERT_EQ(back.Records().sheets[0].views.size(), 2u);
    EXPECT_EQ(back.Records().sheets[0].views[0].file, "wheel.prt");
    EXPECT_TRUE(back.Records().sheets[0].views[0].outOfDate);
    ASSERT_EQ(back.Records().designTables.size(), 1u);
    EXPECT_EQ(back.Records().designTables[0].reference, "$VLM_DESIGNTABLE_DIR/table.xls");
    EXPECT_FALSE(back.Records().designTables[0].active);
    EXPECT_FALSE(back.Records().designTables[0].adaptable);
    ASSERT_EQ(back.Records().waveLinks.size(), 1u);
    EXPECT_EQ(back.Records().waveLinks[0].statusReason, "source not found");
    EXPECT_TRUE(back.Records().waveLinks[0].broken);
    ASSERT_EQ(back.Records().references.size(), 1u);
    EXPECT_EQ(back.Records().references[0].type, 32);
    ASSERT_EQ(back.Records().invalidations.size(), 1u);
    EXPECT_EQ(back.Records().invalidations[0].cause, d.Records().invalidations[0].cause);
    EXPECT_TRUE(back.Fixture().openFailure);
    EXPECT_TRUE(back.Fixture().saveFailure);
    EXPECT_TRUE(back.Fixture().updateFailure);
    EXPECT_EQ(back.Fixture().abortCode, 299);
    EXPECT_EQ(back.Fixture().sysLogLines, d.Fixture().sysLogLines);

    // Written again, the text is the same: nothing drifts from save to save.
    EXPECT_EQ(ZYNNXPartFile::Format(back), text);
}

// A copy of a part's data (the assembly clone rewrites one) has records and faults of its own: a change to
// the copy's leaves the original's as they were. Data without any answers with none, and a walk over its
// referenced names makes none.
TEST(ZYNNXPartFileTest, CopiedRecordsAndFaultsChangeApart)
{
    const ZYNNXPartData original = FullData();
    ZYNNXPartData copy = original;
    copy.FixtureForWrite().saveFailure = false;
    copy.FixtureForWrite().sysLogLines.clear();
    // The visitor hands out each name by reference, so the assignment in the lambda rewrites the
    // copy in place. It runs after the data was copied, so records shared between the two would
    // show renamed.prt in the original as well.
    ZYNNXVisitReferencedNames(copy, [](std::string& name) { name = "renamed.prt"; });
    copy.RecordsForWrite().invalidations.clear();
    EXPECT_TRUE(original.Fixture().saveFailure);
    EXPECT_EQ(original.Fixture().sysLogLines.size(), 1u);
    EXPECT_FALSE(copy.Fixture().saveFailure);
    // Only saveFailure and the log lines were changed, so the copy must still hold the other
    // faults it took over.
    EXPECT_TRUE(copy.Fixture().openFailure);
    EXPECT_EQ(original.Records().references[0].file, "other.prt");
    EXPECT_EQ(original.Records().sheets[0].views[0].file, "wheel.prt");
    EXPECT_EQ(original.Records().invalidations.size(), 1u);
    EXPECT_EQ(copy.Records().references[0].file, "renamed.prt");
    EXPECT_EQ(copy.Records().sheets[0].views[0].file, "renamed.prt");
    EXPECT_TRUE(copy.Records().invalidations.empty());

    ZYNNXPartData none;
    ZYNNXVisitReferencedNames(none, [](std::string& name) { name = "renamed.prt"; });
    // Reading or walking must not create records. The pointer stays null, and Records and Fixture
    // answer with empty values instead of following it.
    EXPECT_EQ(none.records, nullptr);
    EXPECT_TRUE(none.Records().references.empty());
    EXPECT_FALSE(none.Fixture().openFailure);
    EXPECT_EQ(none.Fixture().abortCode, 0);
    const std::string text = ZYNNXPartFile::Format(none);
    EXPECT_EQ(text.find("Fixture"), std::string::npos);
    ZYNNXPartData back;
    // Absence survives the file too: with no fault written, reading the text back leaves both
    // pointers null.
    ASSERT_EQ(ZYNNXPartFile::Parse(text, back).status, ZYNNXPartFile::OK);
    EXPECT_EQ(back.records, nullptr);
    EXPECT_EQ(back.fixture, nullptr);
}

// The identity placement is kept without room of its own: a placement that differs from it only by the
// sign of a zero is no identity and is written back as it came.
TEST(ZYNNXPartFileTest, PlacementsAtTheOriginAndNegativeZerosSurvive)
{
    // Minus zero equals zero in an ordinary comparison, so an identity test made with == would
    // take the second placement for the identity and drop its sign.
    const std::string text =
        PartText("product", "<Component id=\"1\" file=\"a.prt\">\n"
                            "  <Placement rotation=\"1 0 0 0 1 0 0 0 1\" translation=\"0 0 0\"/>\n"
                            "</Component>\n"
                            "<Component id=\"2\" file=\"b.prt\">\n"
                            "  <Placement rotation=\"1 0 0 0 1 0 0 0 1\" translation=\"-0 0 0\"/>\n"
                            "</Component>\n");
    ZYNNXPartData data;
    ASSERT_EQ(ZYNNXPartFile::Parse(text, data).status, ZYNNXPartFile::OK);
    ASSERT_EQ(data.components.size(), 2u);
    EXPECT_EQ(data.components[0].placement.Get().IsIdentity(), 1);
    double translation[3] = {};
    data.components[1].placement.Get().GetTransform(translation);
    // signbit is needed because translation[0] == 0 holds for both zeros and would prove nothing.
    EXPECT_TRUE(std::signbit(translation[0]));
    ZYNNXComponentData copy = data.components[1];
    copy.placement.Get().GetTransform(translation);
    EXPECT_TRUE(std::signbit(translation[0]));
    const std::string written = ZYNNXPartFile::Format(data);
    // The two searches cannot match the same text, since the opening quote stands directly before
    // -0 in one and before 0 in the other. Both placements must therefore be in the output, the
    // identity included.
    EXPECT_NE(written.find("translation=\"-0 0 0\""), std::string::npos) << written;
    EXPECT_NE(written.find("translation=\"0 0 0\""), std::string::npos) << written;
}

TEST(ZYNNXPartFileTest, OnlyProductFilesHoldTheWordArrangements)
{
    ZYNNXPartData d = FullData();
    EXPECT_NE(ZYNNXPartFile::Format(d).find("<Arrangements/>"), std::string::npos);
    for (const char* kind :
         {ZYNNX_KIND_PART, ZYNNX_KIND_DRAWING, ZYNNX_KIND_SIMULATION, ZYNNX_KIND_JT_WRAPPER})
    {
        // Only the kind changes; the attribute value that ends in Arrangements stays in the data.
        // The word must be absent from the whole text, so dropping the element is not enough and
        // the value has to be written in an encoded form.
        d.kind = kind;
        EXPECT_EQ(ZYNNXPartFile::Format(d).find("Arrangements"), std::string::npos) << kind;
    }
}

TEST(ZYNNXPartFileTest, BadFilesAreRefusedWithTheLine)
{
    struct Case
    {
        const char* file;
        ZYNNXPartFile::Status status;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"truncated.prt", ZYNNXPartFile::CORRUPT, 6, ""},
        {"not_a_part.prt", ZYNNXPartFile::NOT_A_PART_FILE, 1, ""},
        {"empty.prt", ZYNNXPartFile::NOT_A_PART_FILE, 1, ""},
        {"other_root.prt", ZYNNXPartFile::NOT_A_PART_FILE, 2, "root element is html"},
        {"bad_placement.prt", ZYNNXPartFile::CORRUPT, 4, "rotation"},
        {"unknown_element.prt", ZYNNXPartFile::CORRUPT, 5, "unexpected element Geometry"},
        {"future_format.prt", ZYNNXPartFile::CORRUPT, 2, "unsupported part file format >7<"},
        {"entity_expansion.prt", ZYNNXPartFile::NOT_A_PART_FILE, 2, "document type declarations"},
        {"no_such_file.prt", ZYNNXPartFile::MISSING, 0, ""},
    };
    for (const Case& c : cases)
    {
        ZYNNXPartData data;
        std::string path = std::string(MORLEX_FIXTURES_DIR) + "/nxwrapper/" + c.file;
        ZYNNXPartFile::Result r = ZYNNXPartFile::Read(path, data);
        EXPECT_EQ(r.status, c.status) << c.file << ": " << r.message;
        EXPECT_EQ(r.line, c.line) << c.file << ": " << r.message;
        EXPECT_NE(r.message.find(c.message), std::string::npos) << c.file << ": " << r.message;
    }
}

TEST(ZYNNXPartFileTest, DuplicateOrMissingComponentIdsAreRefused)
{
    ZYNNXPartData data;
    auto r = ZYNNXPartFile::Parse(PartText("product", "<Component id=\"1\" file=\"a.prt\"/>\n"
                                                      "<Component id=\"1\" file=\"b.prt\"/>\n"),
                                  data);
    EXPECT_EQ(r.status, ZYNNXPartFile::CORRUPT);
    // The line counts from the start of the whole text, including what PartText puts before the
    // two components, so a change to that opening moves this number.
    EXPECT_EQ(r.line, 4);
    r = ZYNNXPartFile::Parse(PartText("product", "<Component file=\"a.prt\"/>\n"), data);
    EXPECT_EQ(r.status, ZYNNXPartFile::CORRUPT);
    EXPECT_NE(r.message.find("Component without id"), std::string::npos);
}

// Every name of a file that a part refers to is a plain file name: a folder in it would reach outside the
// folders the session searches.
TEST(ZYNNXPartFileTest, ReferencedNamesWithFoldersAreRefused)
{
    const char* const entries[] = {
        "<Component id=\"1\" file=\"%\"/>\n",
        "<Reference type=\"8\" file=\"%\"/>\n",
        "<WaveLink name=\"W\" source=\"%\"/>\n",
        "<Sheet name=\"S\"><View name=\"V\" file=\"%\"/></Sheet>\n",
    };
    // Four kinds of entry times four names give sixteen texts. The names cover a relative and an
    // absolute path, a backslash, which counts as a folder separator here too, and the bare parent
    // folder, which holds no separator at all.
    for (const char* entry : entries)
        for (const char* name : {"../evil.prt", "/etc/hostname", "sub\\a.prt", ".."})
        {
            // The percent sign marks the place of the name: with ../evil.prt the first entry
            // becomes a Component whose file is ../evil.prt.
            std::string body = entry;
            body.replace(body.find('%'), 1, name);
            ZYNNXPartData data;
            const auto r = ZYNNXPartFile::Parse(PartText("product", body), data);
            EXPECT_EQ(r.status, ZYNNXPartFile::CORRUPT) << body;
            EXPECT_NE(r.message.find(std::string("not a plain file name: >") + name + "<"), std::string::npos)
                << r.message;
        }
    // The counterpart: a space in a name is allowed, so the check must not refuse more than
    // folders.
    ZYNNXPartData data;
    EXPECT_EQ(
        ZYNNXPartFile::Parse(PartText("product", "<Component id=\"1\" file=\"a b.prt\"/>\n"), data).status,
        ZYNNXPartFile::OK);
}

// For the tests that need real files. The bare Write, Read and Path are helpers of the fixture;
// the save under test is always called as ZYNNXPartFile::Write.
class ZYNNXPartFileWriteTest : public NXWrapperTest
{
};

// A file without write permission is not replaced, also for root, who may write anything: the mode bits
// decide.
TEST_F(ZYNNXPartFileWriteTest, ReadOnlyFileIsNotReplaced)
{
    const std::string path = Write("p.prt", "old content");
    std::filesystem::permissions(path,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    // The word struct is required, because stat is also the name of a function.
    struct stat before
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    std::string error;
    EXPECT_FALSE(ZYNNXPartFile::Write(path, "new content", error));
    EXPECT_EQ(error, "File \"" + path + "\" is read-only");
    EXPECT_EQ(Read(path), "old content");
    struct stat after
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // The same inode proves that no new file was moved into place; equal content alone would not
    // show that. The single folder entry then shows that no temporary file was left.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mDir), std::filesystem::directory_iterator()),
              1);
}

// The replacement keeps the owner and group of the file it replaces.
TEST_F(ZYNNXPartFileWriteTest, ReplacementKeepsOwnerAndGroup)
{
    const std::string path = Write("p.prt", "old content");
    struct stat before
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    // Another group where the process may give one (as root), else the file's own.
    const gid_t group = ::geteuid() == 0 ? before.st_gid + 1 : before.st_gid;
    // As root, a file of group 0 is given group 1 and must still have it after the save. A newly
    // created file would not normally get that group, so the writer has to carry it over.
    ASSERT_EQ(::chown(path.c_str(), before.st_uid, group), 0);
    std::string error;
    ASSERT_TRUE(ZYNNXPartFile::Write(path, "new content", error)) << error;
    struct stat after
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, group);
    EXPECT_EQ(Read(path), "new content");
}

TEST_F(ZYNNXPartFileWriteTest, WriteReplacesTheFileAndLeavesNoTemporaryFile)
{
    const std::string path = Write("p.prt", "old content");
    // The mode is set explicitly so that the check at the end does not depend on the umask, which
    // decides the bits of a new file.
    std::filesystem::permissions(path,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Taken before the save, as the new time is measured against it: a file from second 5.2 must
    // afterwards carry second 6 or later, even if the save itself ran at 5.3.
    const auto before = std::filesystem::last_write_time(path);
    std::string error;
    ASSERT_TRUE(ZYNNXPartFile::Write(path, "new content", error)) << error;
    EXPECT_EQ(Read(path), "new content");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mDir), std::filesystem::directory_iterator()),
              1);
    // Later to the second, even when written within the same second.
    EXPECT_GE(std::chrono::floor<std::chrono::seconds>(std::filesystem::last_write_time(path)),
              std::chrono::floor<std::chrono::seconds>(before) + std::chrono::seconds(1));
    EXPECT_EQ(std::filesystem::status(path).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// The process id of a child that has ended: no process of that id runs.
static pid_t GonePid()
{
    const pid_t child = ::fork();
    // The child leaves through _exit so that it neither runs the exit handlers of the test program
    // nor flushes output buffers copied from the parent.
    if (child == 0)
        ::_exit(0);
    // Waiting is what frees the id: an ended child that nobody has waited for still occupies its
    // entry in the process table.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// A save that was killed leaves its temporary file beside the part; the next open or save in the folder
// removes those of processes that are gone, and nothing else.
TEST_F(ZYNNXPartFileWriteTest, OpenAndSaveRemoveTheTemporaryFilesOfKilledSaves)
{
    const std::string gone = std::to_string(GonePid());
    const std::string own = std::to_string(::getpid());
    struct Case
    {
        std::string name;
        bool removed;
    };
    // A name is removed only if all its parts fit: a leading dot, a part file ending in either
    // case, .tmp and then nothing but the id of a process that is gone. Each row kept breaks one
    // of these. Process 1 runs for as long as the system does, though an ordinary user may not
    // signal it.
    const std::vector<Case> cases = {
        {".a.prt.tmp" + gone, true},
        {".b.sim.tmp" + gone, true},
        {".c.jt.tmp" + gone, true},
        {".A.PRT.tmp" + gone, true},
        {".a.prt.tmp" + own, false},      // a save of this process
        {".a.prt.tmp1", false},           // a running process
        {".notes.txt.tmp" + gone, false}, // no part file
        {"a.prt.tmp" + gone, false},      // not hidden
        {".a.prt.tmp" + gone + "x", false},
        {".a.prt.tmp", false},
    };
    // Each way gets a folder of its own, so that the cleaning done by the save cannot hide a
    // missing one in the open.
    for (const char* how : {"save", "open"})
    {
        SCOPED_TRACE(how);
        const std::string folder = std::string(how) + "/";
        std::filesystem::create_directories(mDir / how);
        for (const Case& c : cases)
            Write(folder + c.name, "half a save");
        // The name fits the pattern completely, but it belongs to a folder, which must stay.
        std::filesystem::create_directories(mDir / how / (".d.prt.tmp" + gone));
        const std::string part = Write(folder + "p.prt", PartText("part"));
        // The text is wrapped in a string because == on two char pointers would compare addresses.
        if (std::string(how) == "save")
        {
            std::string error;
            ASSERT_TRUE(ZYNNXPartFile::Write(part, PartText("product"), error)) << error;
        }
        else
            ASSERT_NE(ZYNNXPart::Open(part.c_str(), nullptr, 0, 0, 1, nullptr, 0), nullptr);
        for (const Case& c : cases)
            EXPECT_EQ(std::filesystem::exists(Path(folder + c.name)), !c.removed) << c.name;
        EXPECT_TRUE(std::filesystem::is_directory(mDir / how / (".d.prt.tmp" + gone)));
    }
}

TEST_F(ZYNNXPartFileWriteTest, WriteIntoAMissingFolderFailsAndKeepsNothing)
{
    std::string error;
    // The writer does not create the folder; it fails and names the path in its error.
    EXPECT_FALSE(ZYNNXPartFile::Write(Path("missing/p.prt"), "text", error));
    EXPECT_NE(error.find("missing"), std::string::npos);
}

// The reader keeps its parser and buffer from file to file: a refused file leaves nothing behind for the
// next one, a file larger than one read comes whole, and a folder is no part file.
TEST_F(ZYNNXPartFileWriteTest, ReadsInTurnDoNotLeakIntoEachOther)
{
    ZYNNXPartData big;
    big.kind = ZYNNX_KIND_PART;
    for (int a = 0; a < 400; ++a)
        big.attributes.Add({"ATTRIBUTE_" + std::to_string(a), "string", "", false, std::string(100, 'x')});
    const std::string bigText = ZYNNXPartFile::Format(big);
    // 400 values of 100 characters make 40000 characters before any markup. The check keeps the
    // file large if the format becomes shorter.
    ASSERT_GT(bigText.size(), 40000u);
    const std::string bigPath = Write("big.prt", bigText);
    const std::string truncatedPath = Write("cut.prt", bigText.substr(0, bigText.size() / 2));
    const std::string smallPath = Write("small.prt", PartText("product"));
    std::filesystem::create_directory(mDir / "folder.prt");
    struct Case
    {
        std::string path;
        ZYNNXPartFile::Status status;
        const char* kind;
        size_t attributes;
    };
    // The order is the test: the small file follows the truncated one, the large one follows the
    // folder, and a small one follows a large one, so remains in the parser or buffer would change
    // the next result.
    const Case cases[] = {
        {bigPath, ZYNNXPartFile::OK, ZYNNX_KIND_PART, 400},
        {truncatedPath, ZYNNXPartFile::CORRUPT, "", 0},
        {smallPath, ZYNNXPartFile::OK, ZYNNX_KIND_PRODUCT, 0},
        {(mDir / "folder.prt").string(), ZYNNXPartFile::NOT_A_PART_FILE, "", 0},
        {bigPath, ZYNNXPartFile::OK, ZYNNX_KIND_PART, 400},
        {smallPath, ZYNNXPartFile::OK, ZYNNX_KIND_PRODUCT, 0},
    };
    for (const Case& c : cases)
    {
        ZYNNXPartData data;
        const ZYNNXPartFile::Result r = ZYNNXPartFile::Read(c.path, data);
        EXPECT_EQ(r.status, c.status) << c.path << ": " << r.message;
        if (c.status != ZYNNXPartFile::OK)
            continue;
        EXPECT_EQ(data.kind, c.kind) << c.path;
        EXPECT_EQ(data.attributes.Size(), c.attributes) << c.path;
        if (c.path == bigPath)
        {
            // Equal text shows that the pieces of a large file were joined without loss or
            // repetition, which the count of 400 would not reveal.
            EXPECT_EQ(ZYNNXPartFile::Format(data), bigText);
        }
    }
}

// Component keys are held behind one pointer: copies, moves and comparisons go by the keys in order, and an
// empty set equals one that never had a key.
TEST(ZYNNXTeamcenterKeysTest, CopiesMovesAndComparesByTheKeysInOrder)
{
    ZYNNXTeamcenterKeys none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.begin(), none.end());
    EXPECT_EQ(none, ZYNNXTeamcenterKeys({}));
    ZYNNXTeamcenterKeys keys;
    keys.emplace_back("item_id", "000123");
    keys.emplace_back("revision", "A");
    EXPECT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys, ZYNNXTeamcenterKeys({{"item_id", "000123"}, {"revision", "A"}}));
    EXPECT_FALSE(keys == ZYNNXTeamcenterKeys({{"revision", "A"}, {"item_id", "000123"}}));
    EXPECT_FALSE(keys == none);
    ZYNNXTeamcenterKeys copy = keys;
    copy.emplace_back("sequence", "1");
    EXPECT_EQ(keys.size(), 2u) << "a copy has keys of its own";
    // The size of 3 includes the key added to the copy. The source of the move is not looked at
    // afterwards.
    ZYNNXTeamcenterKeys moved = std::move(copy);
    EXPECT_EQ(moved.size(), 3u);
    // Assignment is tried in both directions: an empty set must drop the three keys held before,
    // and a filled one must then replace the empty one.
    moved = none;
    EXPECT_TRUE(moved.empty());
    moved = keys;
    EXPECT_EQ(moved, keys);
}

// The product template the program ships in its settings folder reads as a product part with nothing else in
// it, so that every product made from it starts empty.
TEST(ZYNNXPartFileTest, TheShippedProductTemplateIsAnEmptyProduct)
{
    ZYNNXPartData data;
    const ZYNNXPartFile::Result r = ZYNNXPartFile::Read(MORLEX_SETTINGS_DIR "/empty.prt", data);
    ASSERT_EQ(r.status, ZYNNXPartFile::OK) << r.message << " at line " << r.line;
    ZYNNXPartData empty;
    empty.kind = ZYNNX_KIND_PRODUCT;
    // Comparing the formatted texts covers whatever Format writes, so a template saved with a uid,
    // a version or an attribute fails without a check for each.
    EXPECT_EQ(ZYNNXPartFile::Format(data), ZYNNXPartFile::Format(empty));
}
