/*
 * Checks attributes, attribute locks, numbered markers and validity results on parts and
 * components, and the attribute table on its own. The part tests write a small part file, open it
 * and question the object they get back, so values pass through the file reader before a getter
 * returns them. Marker 18 tells whether a write took hold: it is expected missing after refused
 * writes and present after accepted ones. Results are plain numbers whose meaning differs by
 * method, so the tests pin down the exact codes callers branch on.
 */
#include "NXWrapperTestSupport.h"
#include "ZYNNXComponent.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include <cstdlib>
#include <vector>

class ZYNNXAttributeTest : public NXWrapperTest
{
protected:
    // Wraps the body in a product and writes it under the fixed name p.prt, so a second call in
    // one test would write to the same path. Tests that need several parts write files with names
    // of their own.
    ZYNNXPart* LoadPart(const std::string& body)
    {
        const std::string path = Write("p.prt", PartText("product", body));
        return ZYNNXPart::Open(path.c_str(), nullptr, 0, 0, 1, "", 0);
    }
};

TEST_F(ZYNNXAttributeTest, ReaderAsksForALargerBufferWithMinusThree)
{
    const std::string value(200, 'v');
    ZYNNXPart* part = LoadPart("<Attribute name=\"LONG\">" + value + "</Attribute>\n");
    ASSERT_NE(part, nullptr);
    std::vector<char> small(100, 'x');
    // The size argument counts the terminator too, so 200 characters need 201. Both 99 here and
    // 200 below are too small and give -3.
    EXPECT_EQ(part->ReadAttributeC("LONG", small.data(), 99), -3);
    // The buffer is emptied on -3: a caller that overlooks the code reads an empty text instead of
    // the old fill.
    EXPECT_EQ(small[0], '\0');
    // The needed length leaves out the terminator, so the retry has to allocate this number plus
    // one.
    EXPECT_EQ(part->GetAttributeNeededLength(), 200);

    std::vector<char> exact(200 + 1, 'x');
    EXPECT_EQ(part->ReadAttributeC("LONG", exact.data(), 200), -3); // no room for the terminator
    EXPECT_EQ(part->ReadAttributeC("LONG", exact.data(), 201), 1);
    EXPECT_EQ(std::string(exact.data()), value);

    char buf[16] = "x";
    EXPECT_EQ(part->ReadAttributeC("MISSING", buf, sizeof buf), -1);
    // A missing attribute sets the needed length back to 0; otherwise the 200 of the earlier read
    // could be taken for this one.
    EXPECT_EQ(part->GetAttributeNeededLength(), 0);
    EXPECT_LT(part->ReadAttributeC(nullptr, buf, sizeof buf), 0);
    // A null name is an error of its own, kept apart from -1 so that misuse is not mistaken for an
    // absent attribute.
    EXPECT_NE(part->ReadAttributeC(nullptr, buf, sizeof buf), -1);
}

TEST_F(ZYNNXAttributeTest, PlainGetterTruncatesAndAnswersZeroWhenAbsent)
{
    const std::string value(100, 'm');
    ZYNNXPart* part = LoadPart("<Attribute name=\"NX Mirror Source\">" + value + "</Attribute>\n");
    ASSERT_NE(part, nullptr);
    char buf[64] = "";
    EXPECT_EQ(part->GetAttributeC("NX Mirror Source", buf), 1);
    // This getter takes no size. It cuts the 100 characters to 63 plus the terminator, so the
    // caller's buffer must hold 64 bytes, and the cut text still counts as success with 1.
    EXPECT_EQ(std::string(buf), value.substr(0, 63));
    EXPECT_EQ(part->GetAttributeC("nx mirror source", buf), 0); // names are case-sensitive
}

TEST_F(ZYNNXAttributeTest, LockedAttributesRefuseWritesUntilUnlocked)
{
    ZYNNXPart* part = LoadPart("<Attribute name=\"PARTNUMBER\" locked=\"1\">A</Attribute>\n");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->IsAttributeLocked("PARTNUMBER"), 1);
    // Both refusals are reported as nonzero. The value must still be A afterwards and marker 18
    // must not appear, so a refused write leaves no trace.
    EXPECT_NE(part->WriteAttributeC("PARTNUMBER", "B", "", 0, 2), 0);
    EXPECT_NE(part->DeleteAttribute("PARTNUMBER"), 0);
    char buf[64] = "";
    part->GetAttributeC("PARTNUMBER", buf);
    EXPECT_STREQ(buf, "A");
    EXPECT_EQ(part->HasMarker(18, 1), 0);

    // Here 2 unlocks and 1 locks, while the question about the lock answers 0 or 1; the two sets
    // of numbers must not be mixed up.
    EXPECT_EQ(part->SetAttributeLock("PARTNUMBER", 2), 0);
    EXPECT_EQ(part->IsAttributeLocked("PARTNUMBER"), 0);
    EXPECT_EQ(part->WriteAttributeC("PARTNUMBER", "B", "", 0, 2), 0);
    EXPECT_EQ(part->SetAttributeLock("PARTNUMBER", 1), 0);
    EXPECT_EQ(part->SetAttributeC("PARTNUMBER", "C"), 0); // the plain setter ignores the lock
    part->GetAttributeC("PARTNUMBER", buf);
    EXPECT_STREQ(buf, "C");
    // A lock needs an existing attribute: asking for one on an unknown name fails.
    EXPECT_NE(part->SetAttributeLock("MISSING", 1), 0);
    EXPECT_NE(part->HasMarker(18, 1), 0);
}

TEST_F(ZYNNXAttributeTest, WithoutLockingLocksSucceedWithoutLocking)
{
    setenv("ZYNNX_STANDIN_NO_ATTR_LOCKING", "1", 1);
    // The controls are reloaded after each change of the environment variable, here and at the
    // end, so that the new setting is in force before the next question.
    ZYNNXControls::Reload();
    ZYNNXPart* part = LoadPart("<Attribute name=\"A\">1</Attribute>\n");
    EXPECT_EQ(ZYNNXObject::AttrLockingIsAllowed(), 0);
    // The call reports success although the attribute stays unlocked, so callers cannot conclude
    // from 0 that a lock exists.
    EXPECT_EQ(part->SetAttributeLock("A", 1), 0);
    EXPECT_EQ(part->IsAttributeLocked("A"), 0);
    // The environment belongs to the whole process. Left in place, the variable would switch
    // locking off for tests that run later and expect refusals.
    unsetenv("ZYNNX_STANDIN_NO_ATTR_LOCKING");
    ZYNNXControls::Reload();
    EXPECT_EQ(ZYNNXObject::AttrLockingIsAllowed(), 1);
}

TEST_F(ZYNNXAttributeTest, ListingGivesNamesValuesTypesAndCategories)
{
    ZYNNXPart* part =
        LoadPart("<Attribute name=\"PARTNUMBER\" category=\"ID\">4711</Attribute>\n"
                 "<Attribute name=\"MASS\" type=\"double\">12.5</Attribute>\n"
                 "<Attribute name=\"DESCRIPTION_LONG\" type=\"string\">a longer value</Attribute>\n");
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->GetAttributeCount(), 3);
    int maxName = 0, maxValue = 0;
    part->GetMaxAttributeLengths(maxName, maxValue);
    // Both maxima leave out the terminator. DESCRIPTION_LONG has 16 characters and its value 14,
    // against 10 for PARTNUMBER and 4 for the other values.
    EXPECT_EQ(maxName, 16);
    EXPECT_EQ(maxValue, 14);

    std::vector<std::vector<char>> storage;
    // Hands out raw pointers into storage, which owns the bytes and must outlive them. When
    // storage grows, its inner vectors are moved and keep their heap blocks, so pointers from
    // earlier calls stay valid.
    auto buffers = [&storage](int count, int size)
    {
        std::vector<char*> pointers;
        for (int i = 0; i < count; ++i)
        {
            storage.emplace_back(size, '\0');
            pointers.push_back(storage.back().data());
        }
        return pointers;
    };
    std::vector<char*> names = buffers(4, 512);
    EXPECT_EQ(part->ListAttributeNamesC(names.data()), 3);
    EXPECT_STREQ(names[1], "MASS");
    // The list is closed by a null pointer after the last name, so the array needs one slot more
    // than there are attributes: four for three.
    EXPECT_EQ(names[3], nullptr);

    // The lengths found above get one more byte for the terminator. The four arrays run in
    // parallel: index 2 is the same attribute in each of them.
    std::vector<char*> n = buffers(4, maxName + 1), v = buffers(4, maxValue + 1), t = buffers(4, 32),
                       c = buffers(4, 256);
    EXPECT_EQ(part->ListAttributesC(n.data(), v.data(), t.data(), c.data()), 3);
    EXPECT_STREQ(n[2], "DESCRIPTION_LONG");
    EXPECT_STREQ(v[2], "a longer value");
    EXPECT_STREQ(t[1], "double");
    // PARTNUMBER has no type in the file and is listed as string.
    EXPECT_STREQ(t[0], "string");
    EXPECT_STREQ(c[0], "ID");
}

TEST_F(ZYNNXAttributeTest, ComponentWritesMarkTheOwningPart)
{
    Write("child.prt", PartText("part"));
    ZYNNXPart* part = LoadPart("<Component id=\"1\" name=\"C\" file=\"child.prt\"/>\n");
    ASSERT_NE(part, nullptr);
    // Child kind 3 gives the occurrence; the instance behind it is fetched separately, to show
    // that a write through one is seen through the other.
    auto* occurrence = static_cast<ZYNNXComponent*>(part->GetChild(3, 0));
    auto* instance = occurrence->GetOccurrenceAsInstance();
    EXPECT_EQ(occurrence->WriteAttributeC("VEK_INSTANCENAME", "front", "VEK", 0, 2), 0);
    // The local occurrence and its instance share one table.
    char buf[131072] = "";
    EXPECT_EQ(instance->ReadAttributeC("VEK_INSTANCENAME", buf, sizeof buf - 1), 1);
    EXPECT_STREQ(buf, "front");
    EXPECT_NE(part->HasMarker(18, 1), 0);
    // The write belongs to the assembly that holds the component, so the child part it refers to
    // must not be marked as changed.
    EXPECT_EQ(occurrence->GetPrototype()->HasMarker(18, 1), 0);
    EXPECT_TRUE(part->IsModified());
    EXPECT_EQ(occurrence->GetInstanceNameC(buf), 1);
    EXPECT_STREQ(buf, "front");
    EXPECT_EQ(occurrence->DeleteAttribute("VEK_INSTANCENAME"), 0);
    EXPECT_EQ(occurrence->GetInstanceNameC(buf), 0);
    // Without the attribute the buffer is filled with a substitute text, not left empty. Callers
    // must test the result 0 and not the text.
    EXPECT_NE(std::string(buf).find("UNSET_ATTRIBUTE"), std::string::npos);
}

TEST_F(ZYNNXAttributeTest, MetaDataAttributeNames)
{
    for (const char* name : {"PARTNUMBER", "VEK_INSTANCENAME", "VEK_Catalog_ObjHandle"})
        EXPECT_NE(ZYNNXPart::IsMetaDataAttribute(name), 0) << name;
    EXPECT_EQ(ZYNNXPart::IsMetaDataAttribute("VOZ_MasterData"), 0);
    EXPECT_EQ(ZYNNXPart::IsMetaDataAttribute(nullptr), 0);
}

TEST_F(ZYNNXAttributeTest, ValidityIsComparedWithTheLastCheckOfTheSameLabel)
{
    ZYNNXPart* part = LoadPart("");
    ASSERT_NE(part, nullptr);
    // Lower numbers are better. The answer is 0 for an improvement, 1 for a regression and 2 for
    // no change, which includes the first check of a label. For the first label the values 1, 0,
    // 0, 2 therefore give 2, 0, 2, 1; the 3 under the other label plays no part.
    EXPECT_EQ(part->TrackValidity("After initial file/open", 1), 2);
    EXPECT_EQ(part->TrackValidity("After post-processing", 3), 2);
    EXPECT_EQ(part->TrackValidity("After initial file/open", 0), 0);
    EXPECT_EQ(part->TrackValidity("After initial file/open", 0), 2);
    EXPECT_EQ(part->TrackValidity("After initial file/open", 2), 1);
    // Of 1 and 3 the worse result wins the merge.
    EXPECT_EQ(ZYNNXObject::MergeValidities(1, 3), 3);
    EXPECT_EQ(ZYNNXObject::GetValidityAsString(0), "VALID");
    EXPECT_EQ(ZYNNXObject::GetValidityAsString(1), "NOT GUARANTEED TO BE VALID");
    EXPECT_EQ(ZYNNXObject::GetValidityAsString(2), "INVALID");
}

// A report speaks of the check made last, also when it went back to a label an earlier check made.
TEST_F(ZYNNXAttributeTest, AValidityReportNamesTheLastCheckAndItsResult)
{
    ZYNNXPart* part = LoadPart("");
    ASSERT_NE(part, nullptr);
    part->TrackValidity("After initial file/open", 2);
    part->TrackValidity("After post-processing", 2);
    // Going back to the first label makes the last check differ from the label added last, so a
    // report that took the newest label would name the wrong one.
    part->TrackValidity("After initial file/open", 0);
    part->ReportValidityChange(2);
    part->TrackValidity("After post-processing", 3);
    part->ReportValidityChange(2);
    const std::string name = part->FullPath();
    const std::string log = Log();
    // Everything from the first info line to the end of the log is compared, so one extra or
    // missing line fails. Without such a line, find gives npos and substr throws.
    EXPECT_EQ(log.substr(log.find("ZYNNX INFO")),
              "ZYNNX INFO: Validity of >" + name + "< improved at >After initial file/open<: VALID\n" +
                  "ZYNNX INFO: Validity of >" + name +
                  "< regressed at >After post-processing<: " + ZYNNXObject::GetValidityAsString(3) + "\n");
}

// Tables share the texts of names, types and categories: a change of one table's category or a removal
// leaves the same name in another table as it was, and equal attributes of two tables compare equal.
TEST(ZYNNXAttributeTableTest, TablesSharingNamesStayIndependent)
{
    ZYNNXAttributeTable first;
    ZYNNXAttributeTable second;
    // Joined from two pieces so that the lookup cannot depend on the address of one literal; the
    // same 36 characters appear as a single literal further down.
    const std::string name = std::string("SHARED_") + "NAME_LONGER_THAN_A_SHORT_TEXT";
    EXPECT_TRUE(first.Set(name, "1", "CAT_A"));
    EXPECT_TRUE(second.Set(name, "1", "CAT_A"));
    EXPECT_TRUE(first == second);

    // Set answers whether anything changed: a new category counts even with the same value, and
    // the identical call after it gives false.
    EXPECT_TRUE(first.Set(name, "1", "CAT_B"));
    EXPECT_FALSE(first.Set(name, "1", "CAT_B"));
    EXPECT_FALSE(first == second);
    EXPECT_EQ(second.Find(name)->category, "CAT_A");
    EXPECT_EQ(first.Find(name)->category, "CAT_B");
    EXPECT_EQ(first.Find(name)->type, "string");

    ZYNNXAttribute read{"SHARED_NAME_LONGER_THAN_A_SHORT_TEXT", "int", "", true, "7"};
    // Adding a name that is already present replaces the whole entry: the size stays 1, the type
    // becomes int and CAT_A gives way to the empty category.
    second.Add(read);
    EXPECT_EQ(second.Size(), 1u);
    EXPECT_EQ(second.Find(name)->type, "int");
    EXPECT_TRUE(second.Find(name)->category.empty());
    EXPECT_TRUE(first.Remove(name));
    EXPECT_EQ(first.Find(name), nullptr);
    EXPECT_EQ(second.Find(name)->value, "7");
    // A mere beginning of a stored name must not be found.
    EXPECT_EQ(second.Find("SHARED_NAME"), nullptr);
}

// Markers are a set of numbers whatever their size or sign: the small ones the library knows and any other
// the program picks, each set, asked, filtered and removed on its own.
TEST_F(ZYNNXAttributeTest, MarkersOfAnyNumberAreKeptApart)
{
    ZYNNXPart* part = LoadPart("");
    ASSERT_NE(part, nullptr);
    // 63 and 64 lie on either side of the edge of a 64-bit word; -3 and 1000 fall outside such a
    // word altogether.
    const std::vector<int> set = {1, 18, 63, 64, -3, 1000};
    for (int marker : set)
        part->SetMarker(marker);
    part->SetMarker(64);
    part->SetMarker(0);
    for (int marker : set)
    {
        EXPECT_EQ(part->HasMarker(marker, ZYN_NXOBJECT_MARKER_FILTERING_WITH), 1) << marker;
        EXPECT_EQ(part->HasMarker(marker, ZYN_NXOBJECT_MARKER_FILTERING_WITHOUT), 0) << marker;
    }
    // 65 and 1064 equal the set markers 1 and 1000 modulo 64, so folding numbers into a word would
    // show here.
    for (int marker : {2, 62, 65, -1, 999, 1064})
        EXPECT_EQ(part->HasMarker(marker, ZYN_NXOBJECT_MARKER_FILTERING_WITH), 0) << marker;
    EXPECT_EQ(ZYNNXObjectManager::GetInstance().GetNumberOfObjects(ZYN_NXOBJECT_CLASSID_PART, 1000,
                                                                   ZYN_NXOBJECT_MARKER_FILTERING_WITH),
              1);

    part->RemoveMarker(63);
    part->RemoveMarker(1000);
    // 5 was never set; removing it must do nothing to the others.
    part->RemoveMarker(5);
    for (int marker : {1, 18, 64, -3})
        EXPECT_EQ(part->HasMarker(marker, ZYN_NXOBJECT_MARKER_FILTERING_WITH), 1) << marker;
    for (int marker : {63, 1000})
        EXPECT_EQ(part->HasMarker(marker, ZYN_NXOBJECT_MARKER_FILTERING_WITH), 0) << marker;
    part->SetMarker(63);
    EXPECT_EQ(part->HasMarker(63, ZYN_NXOBJECT_MARKER_FILTERING_WITH), 1);
}

// Each of several labels keeps its own last result, whichever order the checks come in.
TEST_F(ZYNNXAttributeTest, EveryLabelKeepsItsOwnLastValidity)
{
    ZYNNXPart* part = LoadPart("");
    ASSERT_NE(part, nullptr);
    const std::vector<std::string> labels = {"first check", "second check", "third check", "fourth check"};
    for (size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(part->TrackValidity(labels[i].c_str(), static_cast<int>(i)), 2) << labels[i];
    // The condition tests before it decrements, so the unsigned index runs 3, 2, 1, 0 and stops.
    // Against the first results 0 to 3, the value 1 improves the last two labels (0), repeats the
    // second (2) and worsens the first (1).
    for (size_t i = labels.size(); i-- > 0;)
        EXPECT_EQ(part->TrackValidity(labels[i].c_str(), 1), i < 1 ? 1 : i == 1 ? 2 : 0) << labels[i];
    EXPECT_EQ(part->TrackValidity("third check", 1), 2);
    EXPECT_EQ(part->TrackValidity("fourth check", 3), 1);
    part->ReportValidityChange(2);
    EXPECT_NE(Log().find("regressed at >fourth check<: " + ZYNNXObject::GetValidityAsString(3)),
              std::string::npos)
        << Log();
}

// Markers outside the bits and the validity history share one record: whichever comes first, the other
// finds none of its own yet, and removing the markers keeps the history.
TEST_F(ZYNNXAttributeTest, OddMarkersAndValidityHistoryLiveSideBySide)
{
    for (const bool markerFirst : {true, false})
    {
        SCOPED_TRACE(markerFirst ? "marker first" : "validity first");
        // Each pass uses its own file, so the path in the log tells the two parts apart.
        const std::string path = Write(markerFirst ? "m.prt" : "v.prt", PartText("part", ""));
        ZYNNXPart* part = ZYNNXPart::Open(path.c_str(), nullptr, 0, 0, 1, "", 0);
        ASSERT_NE(part, nullptr);
        const std::string reported = "Validity of >" + part->FullPath() + "<";
        if (markerFirst)
        {
            part->SetMarker(1000);
            part->ReportValidityChange(2);
            EXPECT_EQ(Log().find(reported), std::string::npos) << "no check made yet";
        }
        EXPECT_EQ(part->TrackValidity("After initial file/open", 2), 2);
        if (!markerFirst)
        {
            EXPECT_EQ(part->HasMarker(1000, ZYN_NXOBJECT_MARKER_FILTERING_WITH), 0);
            part->SetMarker(1000);
        }
        part->SetMarker(-7);
        EXPECT_EQ(part->HasMarker(1000, ZYN_NXOBJECT_MARKER_FILTERING_WITH), 1);
        part->RemoveMarker(1000);
        part->RemoveMarker(-7);
        EXPECT_EQ(part->HasMarker(1000, ZYN_NXOBJECT_MARKER_FILTERING_WITH), 0);
        EXPECT_EQ(part->HasMarker(-7, ZYN_NXOBJECT_MARKER_FILTERING_WITH), 0);
        // 0 is an improvement on the remembered 2. Had the history gone with the markers, this
        // would count as a first check and answer 2.
        EXPECT_EQ(part->TrackValidity("After initial file/open", 0), 0);
        part->ReportValidityChange(2);
        EXPECT_NE(Log().find(reported + " improved at >After initial file/open<: VALID"), std::string::npos)
            << Log();
    }
}

// Further labels and odd markers are kept aside for each object: every object finds only its own, and
// objects made after the first ones are released (perhaps at their addresses) start without any.
TEST_F(ZYNNXAttributeTest, LabelsAndMarkersKeptAsideBelongToTheirObjectAlone)
{
    const int count = 8;
    const auto open = [&](int i)
    {
        const std::string path = Write("o" + std::to_string(i) + ".prt", PartText("part", ""));
        return ZYNNXPart::Open(path.c_str(), nullptr, 0, 0, 1, "", 0);
    };
    std::vector<ZYNNXPart*> parts;
    for (int i = 0; i < count; ++i)
    {
        parts.push_back(open(i));
        ASSERT_NE(parts.back(), nullptr);
        parts.back()->SetMarker(1000 + i);
        for (const char* label : {"first check", "second check", "third check"})
            EXPECT_EQ(parts.back()->TrackValidity(label, i), 2);
    }
    for (int i = 0; i < count; ++i)
    {
        EXPECT_EQ(parts[i]->HasMarker(1000 + i, ZYN_NXOBJECT_MARKER_FILTERING_WITH), 1) << i;
        // Asks for the neighbour's marker, wrapping from the last part to the first: part 7 is
        // asked for 1000.
        EXPECT_EQ(parts[i]->HasMarker(1000 + (i + 1) % count, ZYN_NXOBJECT_MARKER_FILTERING_WITH), 0) << i;
        EXPECT_EQ(parts[i]->TrackValidity("third check", i), 2) << i;
        EXPECT_EQ(parts[i]->TrackValidity("third check", i + 1), 1) << i;
    }
    // From here on the pointers in parts must not be used; the loop below opens every file again.
    ZYNNXObjectManager::GetInstance().Cleanup();
    for (int i = 0; i < count; ++i)
    {
        ZYNNXPart* part = open(i);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->HasMarker(1000 + i, ZYN_NXOBJECT_MARKER_FILTERING_WITH), 0) << i;
        // A leftover result that differs from 5 would turn the answer into 0 or 1. For part 0 an
        // old 0 would make 5 a regression.
        for (const char* label : {"first check", "second check", "third check"})
            EXPECT_EQ(part->TrackValidity(label, 5), 2) << i << " " << label;
        EXPECT_EQ(part->TrackValidity("third check", 0), 0) << i;
    }
}
