/*
 * Checks how ZynNXObjectUtils reads, writes, deletes, lists, dumps and tracks the attributes of NX
 * objects. The tests that need a real part open one with OpenNew, its attributes given as text,
 * and set options or switches before the call that depends on them. The outcome is then judged by
 * the return code, by the state of the part and by the log. Return codes carry much of the
 * meaning: 1 for work done, -2 for nothing done, -1 for an absent attribute when reading, and
 * -4711 for a null object or a failed write.
 */
#include "ZynNXObjectUtils.h"
#include "NXPartsTestSupport.h"
#include "ScopedEnv.h"
#include "ZYNNXSession.h"
#include "ZynEngineServices.h"
#include "ZynNXPartsServices.h"
#include "ZynXMLNXObjectAccess.h"

namespace
{
// Marker number passed to HasMarker. The tests expect this marker exactly when SetProperty
// returned 1, and expect it to be missing after -2 or -4711.
constexpr int kAttributeWritten = 4;
} // namespace

class ZynNXObjectUtilsTest : public NXPartsTest
{
};

TEST_F(ZynNXObjectUtilsTest, NullObjectsGiveThePlaceholders)
{
    EXPECT_EQ(ZynNXObjectUtils::GetObjectName(nullptr), "<unknown object name>");
    EXPECT_EQ(ZynNXObjectUtils::GetShortObjectName(nullptr), "<unknown short object name>");
    EXPECT_EQ(ZynNXObjectUtils::GetClassId(nullptr), "<unknown clid>");
    std::string value;
    // A null object gives -4711 and a placeholder that names the property, while a missing
    // attribute on a real part gives -1 and an empty text. Callers can therefore tell the two
    // situations apart.
    EXPECT_EQ(ZynNXObjectUtils::GetProperty(nullptr, "TORQUE", value), -4711);
    EXPECT_EQ(value, "<PROPERTY [TORQUE] : NOT_RETRIEVABLE>");
    EXPECT_EQ(ZynNXObjectUtils::SetProperty(nullptr, "TORQUE", "5", ZynNXPropertyOptions()), -4711);
    // Deleting has no code of its own for a null object: -2 is also the answer for an absent or an
    // omitted attribute.
    EXPECT_EQ(ZynNXObjectUtils::CleanupProperty(nullptr, "TORQUE"), -2);
    // Null objects are answered silently, so none of the calls above may leave a line in the log.
    EXPECT_EQ(Log(), "");
}

TEST_F(ZynNXObjectUtilsTest, ReadsLongValuesCompletelyAndOtherNameFormsButNotAbsentOnes)
{
    // Long enough that a reader working with a fixed buffer would cut it; comparing the whole text
    // below would show the loss.
    const std::string longValue(200000, 'x');
    ZYNNXPart* part =
        OpenNew("p.prt", "part", Attribute("LONGTEXT", longValue) + Attribute("Material", "steel"));
    ASSERT_NE(part, nullptr);
    std::string value;
    EXPECT_EQ(ZynNXObjectUtils::GetProperty(part, "LONGTEXT", value), 1);
    EXPECT_EQ(value, longValue);
    // Present only in its TSL form.
    EXPECT_EQ(ZynNXObjectUtils::GetProperty(part, "MATERIAL", value), 1);
    EXPECT_EQ(value, "steel");
    // Absent under every form: the empty text, not the placeholder, and the reader's code.
    EXPECT_EQ(ZynNXObjectUtils::GetProperty(part, "TORQUE", value), -1);
    EXPECT_EQ(value, "");
}

// Writing one attribute: the result, the marker and the lock state afterwards.
TEST_F(ZynNXObjectUtilsTest, WriteResultsFollowValueAndLockChanges)
{
    // The body holds the attributes before the write, lock is what the caller asks for, and
    // lockedAfter is the state NX must report once the call is over.
    struct Case
    {
        const char* what;
        std::string body;
        const char* value;
        int lock;
        const char* switches;
        int expected;
        int lockedAfter;
    };
    // A result of -2 needs an equal value, an equal lock state and no copy of the name in other
    // letter case. For example, a locked 5 written again as 5 without a lock gives 1, because the
    // lock goes from 1 to 0. With OmitAttributeLocking the requested lock counts as 0, so the same
    // kind of change happens although lock is 1.
    const Case cases[] = {
        {"same value, unlocked, no lock", Attribute("TORQUE", "5"), "5", 0, "", -2, 0},
        {"new value", Attribute("TORQUE", "5"), "6", 0, "", 1, 0},
        {"absent attribute", "", "6", 0, "", 1, 0},
        {"same value, lock asked", Attribute("TORQUE", "5"), "5", 1, "", 1, 1},
        {"locked, same value, lock asked", Attribute("TORQUE", "5", true), "5", 1, "", -2, 1},
        {"locked, same value, no lock", Attribute("TORQUE", "5", true), "5", 0, "", 1, 0},
        {"locked, lock omitted by switch", Attribute("TORQUE", "5", true), "5", 1, "OmitAttributeLocking", 1,
         0},
        {"other-case copy deleted", Attribute("TORQUE", "5") + Attribute("torque", "5"), "5", 0, "", 1, 0},
    };
    // Gives each case a part file of its own, p0.prt to p7.prt, as all of them are opened within
    // one test.
    int index = 0;
    for (const Case& c : cases)
    {
        // Set in every round, also with the empty text, so that the switch of the seventh case
        // does not reach the eighth.
        SetTestSwitches(c.switches);
        ZYNNXPart* part = OpenNew("p" + std::to_string(index++) + ".prt", "part", c.body);
        ASSERT_NE(part, nullptr) << c.what;
        ZynNXPropertyOptions options;
        options.lock = c.lock;
        options.category = "MD";
        EXPECT_EQ(ZynNXObjectUtils::SetProperty(part, "TORQUE", c.value, options), c.expected) << c.what;
        // The marker must follow the return code in both directions: present after a write,
        // missing when the call found nothing to do.
        EXPECT_EQ(part->HasMarker(kAttributeWritten, 1) != 0, c.expected == 1) << c.what;
        EXPECT_EQ(part->IsAttributeLocked("TORQUE"), c.lockedAfter) << c.what;
        EXPECT_EQ(ZynNXObjectUtils::GetProperty(part, "TORQUE"), c.value) << c.what;
        EXPECT_EQ(part->HasAttribute("torque"), 0) << c.what;
        std::map<std::string, std::string> types;
        std::map<std::string, std::string> categories;
        ZynNXObjectUtils::GetProperties(part, types, categories);
        // The category is expected in every case, also where SetProperty reported -2.
        EXPECT_EQ(categories["TORQUE"], "MD") << c.what;
    }
}

TEST_F(ZynNXObjectUtilsTest, AFailedWriteReportsAndGivesTheFailureCode)
{
    ZYNNXPart* part = OpenNew("p.prt", "part", Attribute("TORQUE", "5"));
    ASSERT_NE(part, nullptr);
    // Closing everything makes the next write fail. The pointer is still used afterwards, to ask
    // for the marker.
    ZYNNXSession::CloseAll();
    EXPECT_EQ(ZynNXObjectUtils::SetProperty(part, "TORQUE", "6", ZynNXPropertyOptions()), -4711);
    EXPECT_TRUE(Logged("Failed to set attribute TORQUE = >6< on >"));
    EXPECT_EQ(part->HasMarker(kAttributeWritten, 1), 0);
}

TEST_F(ZynNXObjectUtilsTest, OmittedNamesAreNeverDeletedAndTheListSplitsAtSemicolonBlankOnly)
{
    // The separator is a semicolon followed by a blank, so this text yields the two names KEEP_ME
    // and A;B. Neither A nor B is omitted on its own, which is why deleting A succeeds below.
    SetOption("RoxLumenOmitAttrSynch", "KEEP_ME; A;B; ");
    ZYNNXPart* part =
        OpenNew("p.prt", "part", Attribute("KEEP_ME", "1") + Attribute("A", "1") + Attribute("DROP", "1"));
    ASSERT_NE(part, nullptr);
    // An omitted name gives -2, just as an absent one does; only the log line tells which of the
    // two it was.
    EXPECT_EQ(ZynNXObjectUtils::CleanupProperty(part, "KEEP_ME"), -2);
    EXPECT_TRUE(Logged("Omit to delete the attribute >KEEP_ME< (as per option OmitAttrSynch)"));
    EXPECT_EQ(ZynNXObjectUtils::CleanupProperty(part, "A"), 1);
    EXPECT_EQ(ZynNXObjectUtils::CleanupProperty(part, "DROP"), 1);
    // The second deletion finds nothing left and returns -2, so repeating a cleanup does no harm
    // but is not counted as work.
    EXPECT_EQ(ZynNXObjectUtils::CleanupProperty(part, "DROP"), -2);
    EXPECT_EQ(part->HasAttribute("KEEP_ME"), 1);
    EXPECT_EQ(ZynNXObjectUtils::GetPropertyNames(part), std::set<std::string>{"KEEP_ME"});
}

// The omitted names follow the option when it changes within a run, and an emptied option omits nothing.
TEST_F(ZynNXObjectUtilsTest, OmittedNamesFollowTheOptionWhenItChanges)
{
    ZYNNXPart* part = OpenNew("p.prt", "part", Attribute("A", "1") + Attribute("B", "1") + Attribute("C", "1"));
    ASSERT_NE(part, nullptr);
    SetOption("RoxLumenOmitAttrSynch", "A; B");
    EXPECT_TRUE(ZynNXObjectUtils::IsOmittedFromSynch("A"));
    EXPECT_FALSE(ZynNXObjectUtils::IsOmittedFromSynch("C"));
    // Replaces the whole list instead of adding to it: A can be deleted from here on, and C is
    // kept.
    SetOption("RoxLumenOmitAttrSynch", "C");
    EXPECT_FALSE(ZynNXObjectUtils::IsOmittedFromSynch("A"));
    EXPECT_EQ(ZynNXObjectUtils::CleanupProperty(part, "A"), 1);
    EXPECT_EQ(ZynNXObjectUtils::CleanupProperty(part, "C"), -2);
    SetOption("RoxLumenOmitAttrSynch", "");
    EXPECT_EQ(ZynNXObjectUtils::CleanupProperty(part, "C"), 1);
    // B remains because no deletion of it was tried, while A and C went as soon as the option no
    // longer named them.
    EXPECT_EQ(ZynNXObjectUtils::GetPropertyNames(part), std::set<std::string>{"B"});
}

TEST_F(ZynNXObjectUtilsTest, ListsAllPropertiesWithTypesAndCategoriesAndDumpsNamedOnes)
{
    // MASS is spelled out as markup to give it a type and a category of its own, which the checks
    // below look for.
    ZYNNXPart* part = OpenNew("p.prt", "part",
                              "<Attribute name=\"MASS\" type=\"double\" category=\"GEO\">1.5</Attribute>\n" +
                                  Attribute("TORQUE", "5"));
    ASSERT_NE(part, nullptr);
    std::map<std::string, std::string> types;
    std::map<std::string, std::string> categories;
    // The values come back as the result, while types and categories are filled through the two
    // reference arguments under the same names.
    const auto values = ZynNXObjectUtils::GetProperties(part, types, categories);
    EXPECT_EQ(values, (std::map<std::string, std::string>{{"MASS", "1.5"}, {"TORQUE", "5"}}));
    EXPECT_EQ(types["MASS"], "double");
    EXPECT_EQ(categories["MASS"], "GEO");

    // With no names to dump, not even the title is written.
    ZynNXObjectUtils::DumpAttributes("title", part, {});
    EXPECT_FALSE(Logged("title"));
    // The values passed in are empty; the dump shows what the part holds, or a fixed text for a
    // missing attribute. Each line starts with its position and the total, and names are padded so
    // that the equals signs line up.
    ZynNXObjectUtils::DumpAttributes("Attributes of p", part, {{"MISSING", ""}, {"TORQUE", ""}});
    EXPECT_TRUE(Logged("Attributes of p"));
    EXPECT_TRUE(Logged("[1|2]  MISSING              = >[PROPERTY NOT SET IN NX]<"));
    EXPECT_TRUE(Logged("[2|2]  TORQUE               = >5<"));
}

TEST_F(ZynNXObjectUtilsTest, TrackedTagsAreRegisteredAndNonNumbersCountAsTagZero)
{
    ZYNNXPart* tracked = OpenNew("tracked.prt", "part");
    ZYNNXPart* other = OpenNew("other.prt", "part");
    ASSERT_NE(tracked, nullptr);
    ASSERT_NE(other, nullptr);
    // A comma-separated list with one real tag and one text that is no number. The second entry
    // must not disturb the first, nor make the other part tracked.
    SetOption("RoxLumenTrackNXObjectTags", std::to_string(tracked->GetTag()) + ",abc");
    SetOption("RoxLumenTrackNXObjectPtrs", "0xdeadbeef");
    // Turns the options into registrations at the object manager, so both have to be set before
    // this call.
    ZynNXObjectUtils::TrackNXObjects();
    EXPECT_TRUE(ZYNNXObjectManager::GetInstance().IsTracked(tracked));
    EXPECT_FALSE(ZYNNXObjectManager::GetInstance().IsTracked(other));
}

TEST_F(ZynNXObjectUtilsTest, TheXmlLayerReadsNXObjectsThroughThePartTools)
{
    // Installs the object that ZynXMLNXObjectAccess::Get hands out. From here on the XML layer
    // must give the same answers as a direct call of ZynNXObjectUtils.
    ZynNXPartsServices::Register();
    ZYNNXPart* part = OpenNew("p.prt", "part", Attribute("TORQUE", "5"));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(ZynXMLNXObjectAccess::Get().GetProperties(part),
              (std::map<std::string, std::string>{{"TORQUE", "5"}}));
    EXPECT_EQ(ZynXMLNXObjectAccess::Get().GetShortObjectName(part),
              ZynNXObjectUtils::GetShortObjectName(part));
    // The registrations outlive the test body, so they are taken back here to keep later tests
    // from seeing them.
    ZynXMLNXObjectAccess::Register(nullptr);
    ZynEngineServices::ResetForTests();
}
