/*
 * Exercises part objects through their whole life: a test writes small part files into its folder,
 * opens them by path, changes and saves them, then checks return codes, markers, log text and the
 * files on disk. Loaded parts are held by the singleton object manager, so opening a path twice
 * gives the same object, and a test that wants to see what was really stored has to empty the
 * manager or read the file directly. Warnings, errors and markers are checked as outcomes of their
 * own beside the returned pointer or code, since a failure may be reported, tolerated or silent
 * depending on its kind.
 */
#include "ZYNNXPart.h"
#include "NXWrapperTestSupport.h"
#include "ZYNNXComponent.h"
#include "ZYNNXComponentAssembly.h"
#include "ZYNNXInvalidationData.h"
#include "ZYNNXPartFile.h"
#include "zyn_dt_info.h"
#include <set>

class ZYNNXPartTest : public NXWrapperTest
{
protected:
    // Opens with both create flags at 0, so a missing file gives null instead of a new part.
    static ZYNNXPart* Load(const std::string& path)
    {
        return ZYNNXPart::Open(path.c_str(), nullptr, 0, 0, 1, "", 0);
    }
    // Empties the manager so that the next Load has to read the file again. The tests keep plain
    // values such as tags and transforms across this call, but use no part pointer taken before
    // it.
    static void Restart() { ZYNNXObjectManager::GetInstance().Cleanup(); }
};

TEST_F(ZYNNXPartTest, CreatedProductIsWrittenAtSaveAndReadsBackTheSame)
{
    const std::string wheelPath = Path("wheel.prt");
    // The third argument allows creation. The last one picks the kind: 0 gives a part here, 2
    // gives a product for the assembly below.
    ZYNNXPart* wheel = ZYNNXPart::Open(wheelPath.c_str(), nullptr, 1, 0, 1, nullptr, 0);
    ASSERT_NE(wheel, nullptr);
    EXPECT_NE(wheel->IsPart(), 0);
    wheel->WriteAttributeC("PARTNUMBER", "W-1", "", 0, 2);
    // The wheel has to be on disk before Restart, because the reread assembly finds its
    // component's prototype through that file.
    ASSERT_EQ(wheel->Save(), 0);

    const std::string topPath = Path("ARR00000000.prt");
    ZYNNXPart* top = ZYNNXPart::Open(topPath.c_str(), nullptr, 1, 0, 1, nullptr, 2);
    ASSERT_NE(top, nullptr);
    EXPECT_FALSE(std::filesystem::exists(topPath)); // written at Save only
    EXPECT_NE(top->IsProduct(), 0);
    EXPECT_EQ(top->GetBestType(), 2);
    top->WriteAttributeC("NOMENCLATURE", "Top\nsecond line", "Title", 0, 2);
    ZYNNXTransform placement;
    // Two entries are set, a shift of 250 and a -1 on the diagonal, so that a placement lost or
    // replaced by a default on the way through the file fails the comparison after the reload.
    placement.Set(0, 3, 250.0);
    placement.Set(1, 1, -1.0);
    // Set before AddComponent, since the inserted component takes the name from the assembly; it
    // is found again below as the component's own refset.
    top->GetComponentAssembly()->SetInsertionRefsetName("FINAL_PART");
    ZYNNXComponent* c =
        top->GetComponentAssembly()->AddComponent(wheelPath.c_str(), placement, "W-1", "wheel left");
    ASSERT_NE(c, nullptr);
    // The path leads to the wheel already loaded, not to a second copy of it.
    EXPECT_EQ(c->GetPrototype(), wheel);
    ASSERT_EQ(top->Save(), 0);
    ASSERT_TRUE(std::filesystem::exists(topPath));
    EXPECT_NE(Read(topPath).find("<Arrangements/>"), std::string::npos);

    Restart();
    ZYNNXPart* again = Load(topPath);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->IsProduct(), 0);
    char value[131072] = "";
    EXPECT_EQ(again->ReadAttributeC("NOMENCLATURE", value, sizeof value - 1), 1);
    EXPECT_STREQ(value, "Top\nsecond line");
    ASSERT_EQ(again->GetChildCount(2), 1);
    auto* instance = static_cast<ZYNNXComponent*>(again->GetChild(2, 0));
    EXPECT_TRUE(instance->GetTransform().Equals(placement, 0.0));
    EXPECT_EQ(instance->Data().name, "wheel left");
    EXPECT_EQ(instance->Data().refset, "FINAL_PART");
    ASSERT_NE(instance->GetPrototype(), nullptr);
    // GetPartNumberC is given no size, so the caller has to bring a buffer that is large enough.
    char number[131072] = "";
    EXPECT_EQ(instance->GetPrototype()->GetPartNumberC(number), 1);
    EXPECT_STREQ(number, "W-1");
}

TEST_F(ZYNNXPartTest, MissingFileWithoutCreateFlagGivesNullAndNoMessage)
{
    // A missing file is an ordinary answer and stays silent, unlike a file that exists but can't
    // be read, which leaves a warning.
    EXPECT_EQ(Load(Path("nothing.prt")), nullptr);
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(ZYNNXSysUtils_WarningOccurred(), 0);
}

TEST_F(ZYNNXPartTest, EverySpellingOfALoadedPathGivesTheSameObject)
{
    Write("sub/p.prt", PartText("part"));
    ZYNNXPart* first = Load(Path("sub/p.prt"));
    ASSERT_NE(first, nullptr);
    const int tag = first->GetTag();
    for (const std::string& spelling :
         {Path("sub/./p.prt"), Path("sub/../sub//p.prt"), mDir.string() + "\\sub\\p.prt"})
    {
        EXPECT_EQ(Load(spelling), first) << spelling;
        // Whatever the create flags and types: the loaded part is the answer.
        EXPECT_EQ(ZYNNXPart::Open(spelling.c_str(), "[A]", 1, 1, 4, "template", 2), first);
    }
    EXPECT_EQ(first->GetTag(), tag);
    // The 2 is the class id that GetClassId gives for a part.
    EXPECT_EQ(ZYNNXObjectManager::GetInstance().GetC(Path("sub/p.prt").c_str(), 2), first);
    EXPECT_EQ(first->GetRefdFileName(), "p.prt");
}

TEST_F(ZYNNXPartTest, TagsAreUniqueAndNeverReused)
{
    CopyFixture("asm");
    std::set<int> tags;
    int highest = 0;
    // An ASSERT inside a lambda returns from the lambda only, so a null object is recorded as a
    // failure while the test itself goes on.
    auto collect = [&](ZYNNXObject* o)
    {
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(tags.insert(o->GetTag()).second) << o->GetTag();
        highest = std::max(highest, o->GetTag());
    };
    ZYNNXPart* car = Load(Path("asm/car.prt"));
    ASSERT_NE(car, nullptr);
    collect(car);
    collect(car->GetComponentAssembly());
    collect(car->GetRootComponent());
    // Kinds 2 and 3 give different objects at the same index, each with its own tag; one object
    // returned for both would fail the insert into the set.
    for (int i = 0; i < car->GetChildCount(2); ++i)
    {
        collect(car->GetChild(2, i));
        collect(car->GetChild(3, i));
    }
    collect(car->GetChild(1, 0));

    Restart();
    ZYNNXPart* again = Load(Path("asm/car.prt"));
    ASSERT_NE(again, nullptr);
    // Cleanup drops the objects but doesn't start the tag count again, so a tag kept from before
    // can't come to mean a new object.
    EXPECT_GT(again->GetTag(), highest);
    EXPECT_GT(again->GetChild(2, 0)->GetTag(), highest);
}

TEST_F(ZYNNXPartTest, BadPartFileGivesNullAndAWarningNamingFileAndLine)
{
    struct Case
    {
        const char* file;
        const char* line;
        const char* reason;
    };
    const Case cases[] = {{"truncated.prt", "line 6", "Corrupt part file"},
                          {"not_a_part.prt", "line 1", "Not a part file"},
                          {"bad_placement.prt", "line 4", "Corrupt part file"},
                          {"empty.prt", "line 1", "Not a part file"}};
    for (const Case& c : cases)
    {
        const std::string path = CopyFixture(c.file);
        mLog.str("");
        EXPECT_EQ(Load(path), nullptr) << c.file;
        EXPECT_EQ(Load(path), nullptr) << c.file; // asking again is just as safe
        EXPECT_NE(Log().find("ZYNNX WARNING: Cannot load part file >" + path + "<"), std::string::npos)
            << Log();
        EXPECT_NE(Log().find(c.line), std::string::npos) << Log();
        char reason[256] = "";
        // Asked by bare file name here, while the next test asks by full path; both have to find
        // the recorded reason.
        EXPECT_NE(ZYNNXObjectManager::GetInstance().IsUnloadablePartC(c.file, reason), 0);
        EXPECT_STREQ(reason, c.reason);
    }
    EXPECT_NE(ZYNNXSysUtils_WarningOccurred(), 0);
    EXPECT_EQ(ZYNNXSysUtils_ErrorOccurred(), 0);
}

TEST_F(ZYNNXPartTest, ForcedOpenFailureUsesTheDeclaredReason)
{
    // The Fixture element makes an otherwise readable file fail to open, and its text becomes the
    // reason that is reported.
    const std::string path =
        Write("locked.prt", PartText("part", "<Fixture openFailure=\"File is locked\"/>\n"));
    EXPECT_EQ(Load(path), nullptr);
    char reason[256] = "";
    EXPECT_NE(ZYNNXObjectManager::GetInstance().IsUnloadablePartC(path.c_str(), reason), 0);
    EXPECT_STREQ(reason, "File is locked");
    EXPECT_EQ(ZYNNXObjectManager::GetInstance().IsUnloadablePartC("other.prt", reason), 0);
}

TEST_F(ZYNNXPartTest, UnchangedPartIsNotRewrittenAndIsLeftOutOfTheTimeCheck)
{
    // Hand-written content with a comment: a rewrite would lose it.
    const std::string text =
        PartText("part", "  <!-- kept as it is -->\n  <Attribute name=\"A\">1</Attribute>\n");
    const std::string path = Write("p.prt", text);
    const auto before = std::filesystem::last_write_time(path);
    ZYNNXPart* part = Load(path);
    ASSERT_NE(part, nullptr);
    // Save decides by whether something changed, not by whether a setter was called, so writing
    // the value already there must not count as a change.
    part->WriteAttributeC("A", "1", nullptr, 0, 2); // same value: no change
    EXPECT_EQ(part->Save(), 0);
    EXPECT_EQ(Read(path), text);
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
    // Marker 14 is present after a Save that left the file alone, marker 18 once there is a
    // change. The steps below turn both round: "2" replaces "1", 18 appears, and the real write
    // leaves 14 unset.
    EXPECT_NE(part->HasMarker(14, 1), 0);
    EXPECT_EQ(part->HasMarker(18, 1), 0);

    part->WriteAttributeC("A", "2", nullptr, 0, 2);
    EXPECT_NE(part->HasMarker(18, 1), 0);
    EXPECT_EQ(part->Save(), 0);
    EXPECT_EQ(part->HasMarker(14, 1), 0);
    EXPECT_NE(Read(path), text);
    EXPECT_GT(std::filesystem::last_write_time(path), before);
    // Read straight from disk, as Load would return the object in memory and prove nothing about
    // the file.
    ZYNNXPartData data;
    ASSERT_EQ(ZYNNXPartFile::Read(path, data).status, ZYNNXPartFile::OK);
    EXPECT_EQ(data.attributes.Find("A")->value, "2");
    EXPECT_EQ(data.version, "NX 12.0.2.9");

    // Saved and unchanged since: nothing written, and no marker 14 for a part written in this session.
    const std::string written = Read(path);
    EXPECT_EQ(part->Save(), 0);
    EXPECT_EQ(Read(path), written);
    EXPECT_EQ(part->HasMarker(14, 1), 0);
}

TEST_F(ZYNNXPartTest, ForcedSaveFailureIsAnErrorUnlessTolerated)
{
    const std::string body = "<Fixture saveFailure=\"1\"/>\n";
    ZYNNXPart* part = Load(Write("a.prt", PartText("part", body)));
    ASSERT_NE(part, nullptr);
    // The change is needed to reach the forced failure: a part without changes isn't written at
    // all.
    part->SetAttributeC("X", "1");
    EXPECT_NE(part->Save(), 0);
    EXPECT_NE(ZYNNXSysUtils_ErrorOccurred(), 0);

    ZYNNXPart* tolerated = Load(Write("b.prt", PartText("part", body)));
    ASSERT_NE(tolerated, nullptr);
    // With toleration the same failure turns into a warning and a return of 0, and marker 14
    // records that the file wasn't written. The error state is still set from the first part, so
    // only the return code, the marker and the log are checked here.
    tolerated->SetSaveFailureToleration();
    tolerated->SetAttributeC("X", "1");
    mLog.str("");
    EXPECT_EQ(tolerated->Save(), 0);
    EXPECT_NE(tolerated->HasMarker(14, 1), 0);
    EXPECT_NE(Log().find("ZYNNX WARNING: Cannot save part file >" + Path("b.prt") + "<"), std::string::npos);
}

TEST_F(ZYNNXPartTest, SaveIntoAMissingFolderFails)
{
    // Creating succeeds although the folder doesn't exist, because nothing touches the disk before
    // Save. Save doesn't make the folder, so the failure shows only there.
    ZYNNXPart* part = ZYNNXPart::Open(Path("gone/new.prt").c_str(), nullptr, 1, 0, 1, nullptr, 2);
    ASSERT_NE(part, nullptr);
    EXPECT_NE(part->Save(), 0);
    EXPECT_NE(ZYNNXSysUtils_ErrorOccurred(), 0);
}

TEST_F(ZYNNXPartTest, TransientProductIsNeverWrittenAndIsFoundAgain)
{
    const std::string templ =
        Write("templates/asm_template.prt",
              PartText("product", "<Attribute name=\"FROM_TEMPLATE\">yes</Attribute>\n"));
    const std::string path = Path("CP_0001.prt");
    // The fourth argument creates the product as transient, and the template is given as a full
    // path. Save then reports success without writing a file.
    ZYNNXPart* cp = ZYNNXPart::Open(path.c_str(), "[A]", 0, 1, 4, templ.c_str(), 2);
    ASSERT_NE(cp, nullptr);
    EXPECT_NE(cp->HasMarker(20, 1), 0);
    EXPECT_NE(cp->HasAttribute("FROM_TEMPLATE"), 0);
    EXPECT_EQ(cp->Save(), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_NE(cp->HasMarker(14, 1), 0);
    // Inserting the transient child: its file does not exist, the loaded part is the answer.
    EXPECT_EQ(ZYNNXPart::Open(path.c_str(), "[A]", 0, 0, 4, "", 2), cp);

    ZYNNXPart* top = ZYNNXPart::Open(Path("top.prt").c_str(), nullptr, 1, 0, 1, nullptr, 2);
    ZYNNXComponent* c = top->GetComponentAssembly()->AddComponent(cp, ZYNNXTransform(), "CP", "");
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->HasAttribute("VEK_TRANSIENT"), 0);
    char owner[512] = "";
    EXPECT_EQ(c->GetTransience(owner), 0); // the owner is not transient
}

TEST_F(ZYNNXPartTest, ProductFromANamedTemplate)
{
    Write("templates/ASM-TEMPLATE.prt",
          PartText("product", "<ReferenceSet name=\"FINAL_PART\"/>\n"
                              "<Attribute name=\"ORIGIN\">template</Attribute>\n"));
    // Reload follows each change of the environment so that the controls take up the new values,
    // at the end of the test as well, where the variables are removed again.
    setenv("ZYNNX_STANDIN_TEMPLATE_DIR", Path("templates").c_str(), 1);
    ZYNNXControls::Reload();
    // Here the template is a bare name, found as ASM-TEMPLATE.prt in the folder set above. Its
    // attributes and reference sets are carried over into the new part.
    ZYNNXPart* made = ZYNNXPart::Open(Path("new.prt").c_str(), nullptr, 1, 0, 1, "ASM-TEMPLATE", 2);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->HasAttribute("ORIGIN"), 0);
    EXPECT_EQ(made->Data().referenceSets, std::vector<std::string>{"FINAL_PART"});
    char uid[131072] = "";
    EXPECT_EQ(made->GetUIDC(uid), 1);
    ASSERT_EQ(made->Save(), 0);
    EXPECT_TRUE(std::filesystem::exists(Path("new.prt")));

    // Unknown template: an empty part, or a failure in strict mode.
    ZYNNXPart* empty = ZYNNXPart::Open(Path("e.prt").c_str(), nullptr, 1, 0, 1, "NO-SUCH", 2);
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(empty->IsProduct(), 0);
    setenv("ZYNNX_STANDIN_STRICT_TEMPLATES", "1", 1);
    ZYNNXControls::Reload();
    EXPECT_EQ(ZYNNXPart::Open(Path("s.prt").c_str(), nullptr, 1, 0, 1, "NO-SUCH", 2), nullptr);
    EXPECT_NE(ZYNNXSysUtils_ErrorOccurred(), 0);
    unsetenv("ZYNNX_STANDIN_STRICT_TEMPLATES");
    unsetenv("ZYNNX_STANDIN_TEMPLATE_DIR");
    ZYNNXControls::Reload();
}

TEST_F(ZYNNXPartTest, KindsGiveTheirTypes)
{
    struct Case
    {
        const char* kind;
        int product, part, drawing, bestType;
        const char* typeText;
    };
    const Case cases[] = {{"product", 1, 0, 0, 2, "PRODUCT"},
                          {"part", 0, 1, 0, 1, "PART"},
                          {"drawing", 0, 0, 1, 4, "DRAWING"},
                          {"simulation", 0, 0, 0, 32, "SIMULATION"}};
    for (const Case& c : cases)
    {
        ZYNNXPart* part = Load(Write(std::string(c.kind) + ".prt", PartText(c.kind)));
        ASSERT_NE(part, nullptr) << c.kind;
        EXPECT_EQ(part->IsProduct() != 0, c.product != 0) << c.kind;
        EXPECT_EQ(part->IsPart() != 0, c.part != 0) << c.kind;
        EXPECT_EQ(part->IsDrawing() != 0, c.drawing != 0) << c.kind;
        EXPECT_EQ(part->GetBestType(), c.bestType) << c.kind;
        EXPECT_NE(part->IsTypeOf(c.bestType), 0);
        // 127 has all bits from 1 to 64 set, so it covers each best type in the table: 1, 2, 4 and
        // 32.
        EXPECT_NE(part->IsTypeOf(127), 0);
        char text[131072] = "";
        part->GetBestTypeAsStringC(text);
        EXPECT_STREQ(text, c.typeText);
        // A plain part has a component assembly but no root component; a simulation has neither.
        EXPECT_EQ(part->GetComponentAssembly() == nullptr, std::string(c.kind) == "simulation");
        EXPECT_EQ(part->GetRootComponent() != nullptr, c.product || c.drawing);
    }
    ZYNNXPart* fem = Load(Write("fem.prt", "<ZynNXPart format=\"1\" kind=\"part\" fem=\"1\"/>"));
    ASSERT_NE(fem, nullptr);
    EXPECT_NE(fem->HasMarker(30, 1), 0);
}

TEST_F(ZYNNXPartTest, NamesOfAPart)
{
    ZYNNXPart* part = Load(Write("dir/axle.prt", PartText("part")));
    ASSERT_NE(part, nullptr);
    char buf[512] = "";
    part->GetFullPathC(buf);
    EXPECT_EQ(std::string(buf), Path("dir/axle.prt"));
    part->GetFileNameC(buf);
    EXPECT_STREQ(buf, "axle.prt");
    part->GetSaveFileNameC(buf);
    EXPECT_EQ(std::string(buf), Path("dir/axle.prt"));
    part->GetShortObjectNameC(buf);
    EXPECT_STREQ(buf, "axle.prt");
    part->GetVeryShortObjectNameC(buf);
    EXPECT_STREQ(buf, "axle");
    part->GetClassIdAsStringC(buf);
    EXPECT_STREQ(buf, "PART");
    EXPECT_EQ(part->GetClassId(), 2);
    char version[256] = "";
    part->DumpVersionInfo(0, version);
    EXPECT_STREQ(version, "NX 12.0.2.9");
}

TEST_F(ZYNNXPartTest, ClassificationRecordsComeFromTheFileAndHealByCheckerType)
{
    Write("c.prt", PartText("part"));
    // The first record names no component and so belongs to the part itself. The second names
    // component id 5, which is the id in the file and not an index: it has to come back with the
    // tag of the child at index 0.
    const std::string body =
        "<Component id=\"5\" name=\"C\" file=\"c.prt\"/>\n"
        "<Invalidation cause=\"The part could not be classified automatically\"/>\n"
        "<Invalidation cause=\"Bad occurrence\" component=\"5\" classId=\"3\" flag=\"1\"/>\n";
    ZYNNXPart* part = Load(Write("p.prt", PartText("product", body)));
    ASSERT_NE(part, nullptr);
    part->ClassifyOrValidate(6, 1);
    ASSERT_EQ(part->GetClassifyAndValidateSize(), 2);
    // A record holds only a pointer to its cause text, so the caller provides the memory: one
    // block with 131072 characters for each of the two records.
    std::vector<char> causes(2 * 131072, '\0');
    ZYNNXInvalidationData records[2] = {};
    ZYNNXInvalidationData* pointers[2] = {&records[0], &records[1]};
    records[0].cause = causes.data();
    records[1].cause = causes.data() + 131072;
    EXPECT_EQ(part->GetClassifyAndValidateC(pointers), 0);
    EXPECT_STREQ(records[0].cause, "The part could not be classified automatically");
    EXPECT_EQ(records[0].tag, part->GetTag());
    EXPECT_EQ(records[1].tag, part->GetChild(3, 0)->GetTag());
    EXPECT_EQ(records[1].flag, 1);
    EXPECT_EQ(ZYNNXObjectManager::GetInstance().GetObjectByTag(records[1].tag, 1, 0), part->GetChild(3, 0));

    // Once a type is set, the count falls from 2 to 1. The classification has to run again before
    // the size is asked.
    part->SetVEKType(2);
    part->ClassifyOrValidate(6, 1);
    EXPECT_EQ(part->GetClassifyAndValidateSize(), 1);
}

TEST_F(ZYNNXPartTest, DesignTablesResolveInternalizeAndReroute)
{
    // The value ends in a slash and the reference adds another, so "$ZYNNX_TEST_DT_DIR/a.xls"
    // expands with "//" in it; the resolved path must still equal the one with a single slash.
    setenv("ZYNNX_TEST_DT_DIR", (mDir.string() + "/").c_str(), 1);
    const std::string body = "<DesignTable reference=\"$ZYNNX_TEST_DT_DIR/a.xls\" alias=\"A\"/>\n"
                             "<DesignTable reference=\"/abs/b.xls\" active=\"0\"/>\n";
    ZYNNXPart* part = Load(Write("p.prt", PartText("part", body)));
    ASSERT_NE(part, nullptr);
    std::vector<char> paths(2 * 512), aliases(2 * 2048);
    zyn_dt_info infos[2] = {{paths.data(), aliases.data(), 0},
                            {paths.data() + 512, aliases.data() + 2048, 0}};
    int count = 2;
    EXPECT_EQ(part->GetRefdExprDocInfoC("ZYNNX_TEST_DT_DIR", 1, infos, count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(std::string(infos[0].docPath), Path("a.xls"));
    EXPECT_STREQ(infos[0].alias, "A");
    EXPECT_EQ(infos[1].active, 0);

    EXPECT_EQ(part->CanInternalizeExpressions(), 1);
    // The result is -1 when a reference was changed and 0 when nothing was left to change, which
    // is why each call is made twice.
    EXPECT_EQ(part->InternalizeExpressions("ZYNNX_TEST_DT_DIR"), -1);
    EXPECT_EQ(part->InternalizeExpressions("ZYNNX_TEST_DT_DIR"), 0);
    EXPECT_EQ(part->RerouteExpressions("b.xls", "b_new.xls"), -1);
    EXPECT_EQ(part->RerouteExpressions("b.xls", "b_new.xls"), 0);
    // The two steps add up: "/abs/b.xls" has lost its absolute folder to the variable and its file
    // name to "b_new.xls".
    EXPECT_EQ(part->Data().Records().designTables[1].reference, "$ZYNNX_TEST_DT_DIR/b_new.xls");
    unsetenv("ZYNNX_TEST_DT_DIR");

    ZYNNXPart* fixed =
        Load(Write("f.prt", PartText("part", "<DesignTable reference=\"/x/c.xls\" adaptable=\"0\"/>\n")));
    EXPECT_EQ(fixed->CanInternalizeExpressions(), 0);
    // A table marked as not adaptable makes the call return 4711, distinct from both the -1 and
    // the 0 above.
    EXPECT_EQ(fixed->InternalizeExpressions("V"), 4711);
}
