/*
 * Checks that part and component meta data reach the NX objects from the main structure. AddNode
 * creates a part file and its structure node together; the manager finds the node by the file name
 * of the opened part and writes the node's values as attributes. For components the tests connect
 * an NX component to an AsmLink by tag before the call. Recorded statistics show whether something
 * was written: an unchanged object leaves no record.
 */
#include "ZynNXMetaDataMgr.h"
#include "ZynNXMetaDataMgrAccess.h"
#include "AsmLink.h"
#include "AsmNodeKinds.h"
#include "AsmStructUtils.h"
#include "NXAttributeSupport.h"
#include "NXPartsTestSupport.h"
#include "ZYNNXComponent.h"
#include "ZynEngineServices.h"
#include "ZynNXObjectUtils.h"

#include <vector>

namespace
{
// Part and component meta data written from the main structure onto stand-in NX parts.
class NXMetaDataMgrTest : public NXPartsTest
{
protected:
    void SetUp() override
    {
        NXPartsTest::SetUp();
        ZynEngineServices::Register(&mStats);
    }
    void TearDown() override
    {
        // The cast gives the null pointer the type of the statistics service, so that this
        // registration is the one cleared. mStats dies with the fixture and must not stay
        // registered.
        ZynEngineServices::Register(static_cast<ZynEngineServices::RunStats*>(nullptr));
        NXPartsTest::TearDown();
    }
    // The file and the node share one path, which is what lets the manager match them later. The
    // node is handed to the main structure, which the base fixture clears.
    template <typename Node>
    Node* AddNode(const std::string& name, const std::string& kind, const std::string& body = "")
    {
        auto* node = new Node(Write(name, PartText(kind, body)));
        node->SetMetaDataEncoding(1);
        AsmStruct::GetMainStruct()->AddNode(node);
        return node;
    }
    // Unlike OpenNew this writes nothing, so the file must exist already, from AddNode or Write.
    ZYNNXPart* Open(const std::string& name)
    {
        return ZYNNXPart::Open(Path(name).c_str(), nullptr, 0, 0, 1, nullptr, 0);
    }
    static std::map<std::string, std::string> Attrs(ZYNNXObject* object) { return AttributesOf(object); }

    RecordedStats mStats;
};

TEST_F(NXMetaDataMgrTest, PartDataIsWrittenOnceFromTheNode)
{
    AsmNode* node = AddNode<AsmLeafNXPart>("wheel.prt", "part");
    node->SetProductIdentifier("W-1");
    node->SetProductLabel("Wheel");
    node->SetProductRevision("12,5 spare");
    ZYNNXPart* part = Open("wheel.prt");
    ASSERT_NE(part, nullptr);
    // An empty text means that the call returned and did not end the run.
    EXPECT_EQ(Aborted([&] { ZynNXMetaDataMgr::AddPartMetaData(part); }), "");
    auto attrs = Attrs(part);
    EXPECT_EQ(attrs["PARTNUMBER"], "W-1");
    EXPECT_EQ(attrs["NOMENCLATURE"], "Wheel");
    // The revision is reformatted on the way: "12,5 spare" gets a point and a two-digit minor
    // number and becomes "12.05 spare", with the rest of the text kept.
    EXPECT_EQ(attrs["REVISION"], "12.05 spare");
    // The one record has the value 10, and RecordedStats reduces the path to the file name.
    EXPECT_EQ(mStats.records, (std::vector<std::string>{"10 wheel.prt"}));
    EXPECT_TRUE(Logged("Finished to set part meta data on >wheel.prt<"));

    // Nothing changed: nothing written, no statistics.
    mStats.records.clear();
    ZynNXMetaDataMgr::AddPartMetaData(part);
    EXPECT_TRUE(mStats.records.empty());
}

// The mirror eraser is asked about JT wrappers only: a part of any other kind is never a mirror part.
TEST_F(NXMetaDataMgrTest, OnlyJtWrappersReachTheMirrorEraser)
{
    // Notes each part it is asked about, so the test can compare the complete list of calls.
    struct Recorder final : ZynNXMetaDataMgrAccess
    {
        void EraseMirrorGeoAttrs(ZYNNXPart* part) override { asked.push_back(part); }
        std::vector<ZYNNXPart*> asked;
    } recorder;
    ZynNXMetaDataMgrAccess::Register(&recorder);
    // Written out by hand because PartText has no place for the jtKind attribute.
    Write("wheel_VEK_MIRRORED.prt", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" "
                                    "kind=\"jtwrapper\" jtKind=\"8\">\n</ZynNXPart>\n");
    Write("body_VEK_MIRRORED.prt", PartText("part", ""));
    Write("frame.prt", PartText("product", ""));
    ZYNNXPart* wrapper = Open("wheel_VEK_MIRRORED.prt");
    ASSERT_NE(wrapper, nullptr);
    // The second part has the mirror suffix but the wrong kind, the third has neither, and the
    // last entry is null. None of them may reach the recorder or end the run.
    for (ZYNNXPart* part : {wrapper, Open("body_VEK_MIRRORED.prt"), Open("frame.prt"),
                            static_cast<ZYNNXPart*>(nullptr)})
        ZynNXMetaDataMgrAccess::EraseGeoAttrs(part);
    ZynNXMetaDataMgrAccess::Register(nullptr);
    EXPECT_EQ(recorder.asked, std::vector<ZYNNXPart*>{wrapper});
}

TEST_F(NXMetaDataMgrTest, UnreadValuesAreSkippedOnlyWhenAsked)
{
    SetOption("RoxLumenPLMXMLSkipMissingMetaData", "Yes");
    AsmNode* node = AddNode<AsmLeafNXPart>(
        "bolt.prt", "part", Attribute("PARTNUMBER", "keep") + Attribute("NOMENCLATURE", "old"));
    // An empty label counts as read, unlike the part number and the revision, which are never set
    // on this node. So the old NOMENCLATURE is overwritten with nothing while PARTNUMBER keeps its
    // value.
    node->SetProductLabel("");
    ZYNNXPart* part = Open("bolt.prt");
    ASSERT_NE(part, nullptr);
    ZynNXMetaDataMgr::AddPartMetaData(part);
    auto attrs = Attrs(part);
    EXPECT_EQ(attrs["PARTNUMBER"], "keep");
    EXPECT_EQ(attrs["NOMENCLATURE"], "");
    // count() tells a missing attribute from an empty one, which operator[] cannot. It works here
    // because REVISION has not been looked up in this map before.
    EXPECT_EQ(attrs.count("REVISION"), 0u);
    EXPECT_TRUE(Logged("Skip to set 'unread' part number"));
    EXPECT_TRUE(Logged("Skip to set 'unread' part revision"));
}

TEST_F(NXMetaDataMgrTest, PartsWithoutNodes)
{
    Write("ARR00000000.prt", PartText("product"));
    Write("lost.prt", PartText("part"));
    ZynNXMetaDataMgr::AddPartMetaData(Open("ARR00000000.prt"));
    ZynNXMetaDataMgr::AddPartMetaData(Open("lost.prt"));
    // Two parts have no node, but only lost.prt is reported; the artificial top node is passed
    // over without this message.
    EXPECT_EQ(CountInFile("Cannot find a node with file name"), 1);
    EXPECT_TRUE(Logged("Cannot find a node with file name >lost.prt<"));
    EXPECT_FALSE(Logged("Finished to set part meta data"));
    EXPECT_TRUE(mStats.records.empty());

    // Each operation is paired with a part of its abort text. The last one has a valid part but no
    // link, and its part is not a component, so the synchronisation cannot go ahead.
    const std::vector<std::pair<std::function<void()>, std::string>> aborts{
        {[] { ZynNXMetaDataMgr::AddPartMetaData(nullptr); },
         "Internal error in ZynNXMetaDataMgr::AddPartMetaData"},
        {[] { ZynNXMetaDataMgr::AddCompMetaData(nullptr); },
         "Internal error in ZynNXMetaDataMgr::AddCompMetaData"},
        {[] { ZynNXMetaDataMgr manager(nullptr); }, "Internal error in ZynNXMetaDataMgr::ZynNXMetaDataMgr()"},
        {[this] { ZynNXMetaDataMgr(Open("lost.prt")).SynchFromLink(nullptr); },
         "Cannot synch AsmLink -> !ZYNNXComponent"},
    };
    for (const auto& [operation, text] : aborts)
        EXPECT_NE(Aborted(operation).find(text), std::string::npos) << text;
}

TEST_F(NXMetaDataMgrTest, OwnedComponentsGetTheirInstanceNames)
{
    AsmNode* wheel = AddNode<AsmLeafNXPart>("wheel.prt", "part");
    wheel->SetProductIdentifier("W-1");
    AsmNode* top = AddNode<AsmNodeNXProd>(
        "top.prt", "product", Component(1, "wheel.prt", "WHEEL_A") + Component(2, "wheel.prt", "WHEEL_B"));
    ZYNNXPart* product = Open("top.prt");
    ASSERT_NE(product, nullptr);
    ZYNNXComponent* root = product->GetRootComponent();
    ASSERT_NE(root, nullptr);
    // Checked before the children are fetched, as both are used below without a further null
    // check.
    ASSERT_EQ(root->GetChildCount(2), 2);
    // Only one link is made although the product has two components, so the second one has no
    // counterpart in the structure.
    auto* linked = new AsmLink(top, wheel, 1);
    ZYNNXComponent* first = root->GetChild(2, 0);
    ZYNNXComponent* second = root->GetChild(2, 1);
    // Only the component found for a link of the structure is written.
    ZYNNXComponent* local = first->GetLocalEquivalent();
    ASSERT_NE(local, nullptr);
    local->SetMarker(40);
    // The link is registered under two tags, the component's own and that of its local equivalent,
    // which also carries the marker.
    AsmStructUtils::SetLinkFromLocalInstComponent(first->GetTag(), linked);
    AsmStructUtils::SetLinkFromLocalOccComponent(local->GetTag(), linked);
    // Taken from the link itself, so the test checks that the name arrives and does not fix how it
    // is composed.
    const std::string expected = linked->GetAssembledInstanceName(0, 0);

    ZynNXMetaDataMgr::AddOwnedCompMetaData(product);
    EXPECT_EQ(Attrs(first)["VEK_INSTANCENAME"], expected);
    // The lookup must not create the attribute, hence count() on the component without a link.
    EXPECT_EQ(Attrs(second).count("VEK_INSTANCENAME"), 0u);
    EXPECT_TRUE(Logged("Finished to set meta data on all owned components of >top.prt<"));
    ASSERT_EQ(mStats.records.size(), 1u);
    // Only the leading value 11 is compared, which differs from the 10 recorded for part data.
    EXPECT_EQ(mStats.records[0].substr(0, 3), "11 ");

    // Asked not to touch instance names, a changed part number leaves the name as it was.
    SetOption("RoxLumenAssembleInstanceName", "DontTouch");
    // Emptied so that the record of the first write is not mistaken for one of the call below.
    mStats.records.clear();
    // Changes the part number behind the link. With DontTouch set the stored name must still equal
    // the earlier one, and no record may appear.
    linked->GetChild()->SetProductIdentifier("W-2");
    ZynNXMetaDataMgr::AddCompMetaData(first);
    EXPECT_EQ(Attrs(first)["VEK_INSTANCENAME"], expected);
    EXPECT_TRUE(mStats.records.empty());
}
} // namespace
