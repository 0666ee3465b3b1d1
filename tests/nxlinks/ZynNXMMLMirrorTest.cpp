#include "ZYNNXObjectList.h"
#include "ZYNNXObjectManager.h"
#include "ZynFileTools.h"
#include "ZynMMLTestSupport.h"
#include "ZynNXMetaDataMgr.h"
#include "ZynNXMetaDataMgrAccess.h"
#include "ZynNXObjectUtils.h"
#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace
{
// Mirror parts and their sources as stand-in part files; the link tools answer the mirror WAVE status.
class NXMirrorTest : public MMLTest
{
protected:
    void SetUp() override
    {
        MMLTest::SetUp();
        // Lets the metadata code ask the link tools for the mirror status. Without it no link is
        // confirmed as up to date and the sequence becomes x.
        ZynNXMMLTools::RegisterMirrorAccess();
    }
    void TearDown() override
    {
        // The registration is static and would otherwise reach into tests that follow.
        ZynNXMirrorLinkAccess::Register(nullptr);
        MMLTest::TearDown();
    }
    // A source part whose node carries the PDM numbers.
    void Source(const std::string& name)
    {
        ZynTSLEntity* entity = FileEntity(AddNode(name));
        entity->SetAttrVal("j0CTModSnr", "A1");
        // The sequence appears in no file name, so a 002 in a result can only come from this node.
        entity->SetAttrVal("Sequence", "002");
        entity->SetAttrVal("j0CTModNumber", "0007");
    }
    // The part is always called m.prt, so a test that needs a second mirror writes a file of its
    // own or cleans up first.
    ZYNNXPart* Mirror(const std::string& links, const std::string& type = "ExactMirror",
                      const std::string& more = "")
    {
        AddNode("m.prt", Attribute("MirrorPartType", type) + more + links);
        return Open("m.prt");
    }
    static std::string MirrorLink(const std::string& source, const std::string& more = "")
    {
        // The icon makes the link match the mirror filter of the wave link status query.
        return WaveLink("MIRROR(1)", source, " icon=\"mirror\"" + more);
    }
    static std::string MirrorSource(ZYNNXPart* part)
    {
        std::string value;
        // The marker keeps a property that is absent apart from one that is present but empty.
        return ZynNXObjectUtils::GetProperty(part, "NX Mirror Source", value) == 1 ? value : "<none>";
    }
};
} // namespace

TEST_F(NXMirrorTest, SourceNumbersComeFromTheSourceNodeAndTheSequenceOnlyFromAnUpToDateLink)
{
    Source("A1_0007.prt");
    ZYNNXPart* part = Mirror(MirrorLink("A1_0007.prt"));
    ZynNXMetaDataMgr::AddMirrorAttributes(part);
    // Number, sequence and part number of the node are joined with underscores: A1, 002 and 0007.
    EXPECT_EQ(MirrorSource(part), "A1_002_0007");
    EXPECT_TRUE(Logged("Mirror target part >m.prt< is a copy from source part >A1_0007.prt<"));
    EXPECT_TRUE(Logged("Updated the mirror src pseudo attr >NX Mirror Source< to >A1_002_0007<"));
}

TEST_F(NXMirrorTest, OutOfDateOrUnreadableMirrorLinkLeavesTheSequenceOpen)
{
    Source("A1_0007.prt");
    ZYNNXPart* part = Mirror(MirrorLink("A1_0007.prt", " outOfDate=\"1\""));
    ZynNXMetaDataMgr::AddMirrorAttributes(part);
    // The node still holds 002, but a copy that is out of date may stem from another sequence, so
    // x takes its place.
    EXPECT_EQ(MirrorSource(part), "A1_x_0007");
    // Without the link tools the status cannot be read: not confirmed either.
    ZynNXMirrorLinkAccess::Register(nullptr);
    // This link is not out of date, so the x expected here comes from the missing registration
    // alone. A new part is used because m.prt already carries its property.
    Write("n.prt", PartText("part", Attribute("MirrorPartType", "ExactMirror") + MirrorLink("A1_0007.prt")));
    ZYNNXPart* other = Open("n.prt");
    ZynNXMetaDataMgr::AddMirrorAttributes(other);
    EXPECT_EQ(MirrorSource(other), "A1_x_0007");
}

TEST_F(NXMirrorTest, WithoutSourceNodeTheFileNameMustGiveTheNumbers)
{
    // The name must split at the underscore into exactly two pieces, the second made of digits:
    // AB12_0003 gives AB12 and 0003, hence AB12_x_0003. AB_12_0003 has three pieces, 3a is not a
    // number and AB12_ ends in an empty piece, so these get no property at all.
    struct Case
    {
        const char* source;
        const char* expected;
    } cases[] = {{"AB12_0003.prt", "AB12_x_0003"},
                 {"AB_12_0003.prt", "<none>"},
                 {"AB12_3a.prt", "<none>"},
                 {"AB12_.prt", "<none>"}};
    for (const Case& c : cases)
    {
        // Each round opens m.prt anew with another link; a part still loaded from the round before
        // would bring its old link and property along.
        ZYNNXObjectManager::GetInstance().Cleanup();
        AsmStruct::GetMainStruct()->Clear();
        ClearLog();
        Write(c.source, PartText("part"));
        ZYNNXPart* part = Mirror(MirrorLink(c.source));
        ZynNXMetaDataMgr::AddMirrorAttributes(part);
        EXPECT_EQ(MirrorSource(part), c.expected) << c.source;
        // The message has to appear for the refused names and has to be missing for the accepted
        // one.
        EXPECT_EQ(Logged(std::string("the source part name >") + c.source +
                         "< does not qualify to set j0NXMirrorSource (impossible filename tokenization)"),
                  std::string(c.expected) == "<none>")
            << c.source;
    }
}

TEST_F(NXMirrorTest, UnexpectedDependenciesRemoveTheMirrorSource)
{
    Write("a_1.prt", PartText("part"));
    Write("b_2.prt", PartText("part"));
    // The count in the message is one higher than the number of links: two links give 3, a proper
    // mirror with one link gives the expected 2. The part starts with an old value, which must be
    // removed, since it can no longer be relied on.
    ZYNNXPart* part = Mirror(MirrorLink("a_1.prt") + WaveLink("MIRROR(2)", "b_2.prt"), "ExactMirror",
                             Attribute("NX Mirror Source", "old_1_2"));
    ZynNXMetaDataMgr::AddMirrorAttributes(part);
    EXPECT_TRUE(
        Logged("Mirror target part >m.prt< has an unexpected number (3) of Wave dependencies, I would "
               "expect [2]"));
    EXPECT_EQ(MirrorSource(part), "<none>");
}

TEST_F(NXMirrorTest, OnlyExactMirrorsAreHandled)
{
    Write("a_1.prt", PartText("part"));
    ZYNNXPart* part = Mirror(MirrorLink("a_1.prt"), "Other");
    ZynNXMetaDataMgr::AddMirrorAttributes(part);
    EXPECT_TRUE(Logged("MirrorPartType is set, but the value is not >ExactMirror<"));
    EXPECT_EQ(MirrorSource(part), "<none>");
    // A part without the MirrorPartType attribute is passed over without a word. The log still
    // holds the first call too, so that one may not have named the source either.
    ZynNXMetaDataMgr::AddMirrorAttributes(Open("a_1.prt"));
    EXPECT_FALSE(Logged("a_1.prt"));
}

TEST_F(NXMirrorTest, NodeAttributeFollowsThePartOrTravelsAsInfoLine)
{
    // This part has the property but no link: the synchronization only reads what is already on
    // the part.
    AsmNode* mirrorNode = AddNode("m.prt", Attribute("NX Mirror Source", "A1_x_0007"));
    ZynTSLEntity* mirrorEntity = FileEntity(mirrorNode);
    AsmNode* plainNode = AddNode("p.prt");
    ZynTSLEntity* plainEntity = FileEntity(plainNode);
    // A leftover on the node of a part without the property, to show that it gets cleared.
    plainEntity->SetAttrVal("j0NXMirrorSource", "stale", 2);
    ZYNNXPart* mirror = Open("m.prt");
    ZYNNXPart* plain = Open("p.prt");

    std::ostringstream info;
    // With a stream the value is only reported: one line for the mirror, nothing for the plain
    // part, and the node attributes stay untouched.
    ZynNXMetaDataMgr::SynchTslMirrorAttribute(mirror, &info);
    ZynNXMetaDataMgr::SynchTslMirrorAttribute(plain, &info);
    EXPECT_EQ(info.str(), "<MIRRORMML INFO>|%|m.prt|%|A1_x_0007|%|[Written in >MAJORPROC<]\n");
    EXPECT_FALSE(mirrorEntity->HasAttr("j0NXMirrorSource"));

    // Without a stream the nodes themselves are changed. The leftover value is deactivated, not
    // just ignored.
    ZynNXMetaDataMgr::SynchTslMirrorAttribute(mirror, nullptr);
    ZynNXMetaDataMgr::SynchTslMirrorAttribute(plain, nullptr);
    EXPECT_EQ(mirrorEntity->GetAttrVal("j0NXMirrorSource"), "A1_x_0007");
    EXPECT_EQ(plainEntity->IsAttrActive("j0NXMirrorSource"), 0);
    EXPECT_TRUE(Logged("Deactivating mirror attribute j0NXMirrorSource = >stale< on >p.prt<"));
}

TEST_F(NXMirrorTest, MirrorInfosOfAllLoadedPartsWithoutStreamSetTheAttributes)
{
    Source("A1_0007.prt");
    Mirror(MirrorLink("A1_0007.prt"));
    ZynTSLEntity* entity = FileEntity(AsmStruct::GetMainStruct()->GetFileNodeByExtName("m.prt", 0));
    Open("A1_0007.prt");
    // No property was set beforehand, so this one call has to derive it from the link and then
    // pass it to the node.
    ZynNXMMLTools::AddMirrorLinkInfos(nullptr);
    EXPECT_EQ(entity->GetAttrVal("j0NXMirrorSource"), "A1_002_0007");
    EXPECT_THAT(Log(), HasSubstr("Finished processing mirror info for all prts"));
}

TEST_F(NXMirrorTest, LongMirrorSourceIsCarriedWhole)
{
    // 70 letters and the 7 characters of the ending make 77. The separator expected right behind
    // the value would not match if it were cut short.
    const std::string value = std::string(70, 'P') + "_x_0001";
    AddNode("m.prt", Attribute("NX Mirror Source", value));
    std::ostringstream info;
    ZynNXMetaDataMgr::SynchTslMirrorAttribute(Open("m.prt"), &info);
    EXPECT_THAT(info.str(), HasSubstr("|%|" + value + "|%|"));
}

// The info lines of all loaded parts come in the order of the object list's own sort (by full path), not
// in the order the parts were loaded.
TEST_F(NXMirrorTest, MirrorInfosOfAllLoadedPartsComeInTheOrderOfTheSortedPartList)
{
    for (const std::string name : {"m10.prt", "m2.prt", "m1.prt", "M3.prt"})
    {
        // The file name is part of the value, so a line that paired one part with the value of
        // another would show.
        AddNode(name, Attribute("NX Mirror Source", "A1_" + name + "_0007"));
        Open(name);
    }
    std::unique_ptr<ZYNNXObjectList> sorted(
        ZYNNXObjectManager::GetInstance().Get(ZYN_NXOBJECT_CLASSID_PART, 0, 1));
    sorted->Sort();
    std::string expected;
    for (int i = 0; i < sorted->Size(); ++i)
    {
        const std::string name = ZynFileTools::GetFileName(sorted->Get(i)->GetObjectName());
        expected += "<MIRRORMML INFO>|%|" + name + "|%|A1_" + name + "_0007|%|[Written in >MAJORPROC<]\n";
    }
    std::ostringstream info;
    ZynNXMMLTools::AddMirrorLinkInfos(&info);
    EXPECT_EQ(info.str(), expected);
    // Byte order of the paths: upper case first, "m10" before "m2"; the parts were loaded otherwise.
    EXPECT_LT(expected.find("|M3.prt"), expected.find("|m1.prt"));
    // The dot has a lower byte value than the digit 0, so m1.prt precedes m10.prt; the digit 1
    // precedes 2, so m10.prt precedes m2.prt.
    EXPECT_LT(expected.find("|m1.prt"), expected.find("|m10.prt"));
    EXPECT_LT(expected.find("|m10.prt"), expected.find("|m2.prt"));
}

// The order holds where names first differ far behind the folder they share, where one name begins with
// another and where a byte lies above the ASCII range.
TEST_F(NXMirrorTest, MirrorInfosKeepTheSortedOrderWhereNamesShareLongBeginnings)
{
    // In the second row the A and B names first differ at their eleventh byte. In the third, a.prt
    // is the beginning of both others. In the last, the two bytes of the umlaut lie above 0x7f,
    // where comparing them as signed or unsigned values gives opposite orders.
    const std::vector<std::vector<std::string>> cases = {
        {"abcdefghijkl2.prt", "abcdefghijkl10.prt", "abcdefghijkl1.prt"},
        {"x_12345678B.prt", "x_12345678A.prt", "y.prt", "x_1234.prt"},
        {"a.prta.prt", "a.prt", "a.prt_.prt"},
        {"z.prt", "\xc3\xbc.prt", "Z.prt", "\x7f.prt"},
    };
    for (const std::vector<std::string>& names : cases)
    {
        // Parts of the previous row would otherwise join the list and the info lines of this one.
        ZYNNXObjectManager::GetInstance().Cleanup();
        for (const std::string& name : names)
        {
            AddNode(name, Attribute("NX Mirror Source", "A1_x_0007"));
            Open(name);
        }
        std::unique_ptr<ZYNNXObjectList> sorted(
            ZYNNXObjectManager::GetInstance().Get(ZYN_NXOBJECT_CLASSID_PART, 0, 1));
        sorted->Sort();
        std::string expected;
        for (int i = 0; i < sorted->Size(); ++i)
            expected += "<MIRRORMML INFO>|%|" + ZynFileTools::GetFileName(sorted->Get(i)->GetObjectName()) +
                        "|%|A1_x_0007|%|[Written in >MAJORPROC<]\n";
        std::ostringstream info;
        ZynNXMMLTools::AddMirrorLinkInfos(&info);
        EXPECT_EQ(info.str(), expected) << names.front();
        // Two empty texts would compare equal as well, so the size proves that every part was
        // really listed.
        EXPECT_EQ(sorted->Size(), static_cast<int>(names.size())) << names.front();
    }
}
