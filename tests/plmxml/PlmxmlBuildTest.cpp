// The PLMXML assembly builder: nodes by file suffix, product data and meta attributes from user values, links
// from the root instances down, and what it reports instead of linking.
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "LogCaptureTest.h"
#include "ZynMetaAttribute.h"
#include "ZynPLMXMLAsmBuilder.h"
#include "ZynPLMXMLReader.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace
{
// Default author for Build. The Teamcenter test passes a different author, and there a part
// without a usable file is skipped, while under this author an unknown suffix stops the run.
const char* const kOwnAuthor = "Morlex Conversion to PLMXML";

// Builds one Part element. An empty refs, userValues or location leaves out its attribute or
// elements altogether, so a test can leave data missing rather than blank. The name is "N" plus
// the id, so part "top" is called "Ntop", which the test for the name fallback relies on. The
// strings go in unescaped and must not hold quotes, "&" or "<".
std::string Part(const std::string& id, const std::string& location, const std::string& type = "part",
                 const std::string& refs = "", const std::string& userValues = "")
{
    return "<Part id=\"" + id + "\" name=\"N" + id + "\" type=\"" + type + "\"" +
           (refs.empty() ? "" : " instanceRefs=\"" + refs + "\"") + ">" + userValues +
           (location.empty() ? "" : "<Representation id=\"r" + id + "\" location=\"" + location + "\"/>") +
           "</Part>";
}

// The inner text is raw XML placed between the tags, so a test can pass Description, Transform and
// UserValue elements in one string.
std::string Instance(const std::string& id, const std::string& partRef, const std::string& inner = "")
{
    return "<Instance id=\"" + id + "\" partRef=\"" + partRef + "\">" + inner + "</Instance>";
}

// An empty type leaves the attribute out, which is how the untyped string values in these tests
// are written.
std::string UserValue(const std::string& title, const std::string& value, const std::string& type = "")
{
    return "<UserValue title=\"" + title + "\" value=\"" + value + "\"" +
           (type.empty() ? "" : " type=\"" + type + "\"") + "/>";
}

// The builder hangs its nodes into the main structure, which starts empty.
class PlmxmlBuild : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        // The main structure is reached through a static call and outlives a fixture, so nodes of
        // an earlier test would still be in it. The node count in the last test depends on this,
        // and tests that build a second document clear it again themselves.
        AsmStruct::GetMainStruct()->Clear();
    }

    // Parses the body (the root instance "root" names the part "top" unless told otherwise) and builds.
    int Build(const std::string& body, const std::string& author = kOwnAuthor,
              const std::string& roots = "<InstanceGraph rootInstanceRef=\"root\"/>" +
                                         Instance("root", "top"))
    {
        reader.SetEncoding(ZynXMLReader::ENCODING_UTF8);
        // The roots stand before the body, so the default root instance names the part "top"
        // before that part has appeared in the document.
        const std::string document =
            "<?xml version=\"1.0\"?>\n<PLMXML author=\"" + author + "\">" + roots + body + "</PLMXML>";
        // A fatal ASSERT needs a function that returns void, and this one returns the builder's
        // result. A parse failure is therefore recorded, and the build still runs on whatever the
        // reader holds.
        EXPECT_EQ(reader.ParseString(document), 0);
        // The builder gets a pointer to the reader of the fixture. Tests that need another
        // document make a local reader and builder instead of calling Build twice.
        builder = std::make_unique<ZynPLMXMLAsmBuilder>(&reader);
        return builder->Build();
    }
    // Valid only after Build, since the builder is null until then. The result is null for a part
    // that got no node, as the skipped Teamcenter part shows.
    AsmNode* Node(const std::string& partId) const { return builder->GetNode(partId); }
    // Lists the file names of the direct children in link order. A part placed twice appears
    // twice, so the result checks both the number of links and their order. The node must not be
    // null.
    static std::vector<std::string> Children(const AsmNode* node)
    {
        std::vector<std::string> names;
        for (int i = 0; i < node->GetNumChildLinks(); ++i)
            names.push_back(node->GetChildLink(i)->GetChild()->GetExternalName());
        return names;
    }

    // Declared before the builder, so it is destroyed after it and the builder's pointer stays
    // valid for the builder's whole life.
    ZynPLMXMLReader reader;
    std::unique_ptr<ZynPLMXMLAsmBuilder> builder;
};
} // namespace

TEST_F(PlmxmlBuild, TheFileSuffixDecidesTheNodeKind)
{
    // The last suffix decides, so "bolt.prt.jt" is a JT node even though its type is assembly. The
    // type makes a difference for ".prt", where it separates ASM-PRT from GEO-PRT.
    const struct
    {
        std::string type;
        std::string location;
        std::string kind;
    } cases[] = {{"assembly", "bolt.prt", "ASM-PRT"},
                 {"part", "bolt.prt", "GEO-PRT"},
                 {"part", "bolt.jt", "JT"},
                 {"assembly", "bolt.prt.jt", "JT"},
                 {"part", "bolt.zip", "KIN-ZIP"}};
    std::string body;
    int index = 0;
    for (const auto& c : cases)
        body += Part("p" + std::to_string(index++), c.location, c.type);
    // The default root names "top", which this document lacks, so the root is pointed at p0. Parts
    // p1 to p4 hang below no instance and still get nodes, because nodes are made from the part
    // records and not from the tree.
    ASSERT_EQ(Build(body, kOwnAuthor, "<InstanceGraph rootInstanceRef=\"root\"/>" + Instance("root", "p0")),
              0);
    // Starting again at 0 gives the same ids p0 to p4 as the first loop, so each case meets its
    // own node.
    index = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.location);
        const AsmNode* node = Node("p" + std::to_string(index++));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetZynNodeTypeByClass(), c.kind);
        EXPECT_EQ(node->GetExternalName(), c.location);
    }
}

TEST_F(PlmxmlBuild, AnotherSuffixStopsTheRunUnlessTheDocumentIsTeamcenters)
{
    // The suffix is compared with its case: ".prt" is accepted in the test above, while ".PRT"
    // gives no node and ends the run. The expected text stops at "line", so the check does not
    // depend on where in the builder the error is raised.
    EXPECT_THAT(AbortText([&] { Build(Part("top", "bolt.PRT")); }),
                HasSubstr("Internal error in ZynPLMXMLAsmBuilder::BuildAsmNodes, line"));
    EXPECT_THAT(Log(), HasSubstr("of file >ZynPLMXMLAsmBuilder< --- pNode == NULL, filename = >bolt.PRT<"));
}

TEST_F(PlmxmlBuild, ProductDataComesFromTheFirstUserValueThatHoldsIt)
{
    // "PartNumber" comes first in the document, yet "P1" from "Product Identifier" is expected, so
    // the rank of the titles counts and not their order in the file. Titles appear both with and
    // without a closing "::".
    const std::string values =
        UserValue("PartNumber", "P2") + UserValue("Product Identifier", "P1") +
        UserValue("Product Label::", "Label") + UserValue("Product Revision::", "C") +
        UserValue("Product Definition", "Def") + UserValue("Product Description", "Desc") +
        UserValue("Product File Name::", "top.prt") + UserValue("Product File Name New", "top_new.prt") +
        UserValue("ZYN_NODETYPE::", "ASM-PRT");
    // The location is empty, so the part has no Representation and its file name has to come from
    // the "Product File Name::" value.
    ASSERT_EQ(Build(Part("top", "", "assembly", "", values)), 0);
    const AsmNode* node = Node("top");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetProductIdentifier(), "P1");
    EXPECT_EQ(node->GetId(), "P1");
    EXPECT_EQ(node->GetProductLabel(), "Label");
    EXPECT_EQ(node->GetProductRevision(), "C");
    EXPECT_EQ(node->GetProductDefinition(), "Def");
    EXPECT_EQ(node->GetProductDescription(), "Desc");
    EXPECT_EQ(node->GetExternalName(), "top.prt");
    EXPECT_THAT(node->GetExternalNameNew(), HasSubstr("top_new.prt"));
    // The local name is the file name without its suffix: "top.prt" gives "top".
    EXPECT_EQ(node->GetLocalname(), "top");
    EXPECT_EQ(node->GetZynNodeType(), "ASM-PRT") << "the writer's \"ZYN_NODETYPE::\" sets the node type";
    EXPECT_EQ(node->GetMetaDataEncoding(), 2);
}

TEST_F(PlmxmlBuild, WithoutIdentifierValuesThePartNameServesUnlessMissingDataIsSkipped)
{
    // The part has no user values at all, so its name "Ntop" fills both the identifier and the
    // label.
    ASSERT_EQ(Build(Part("top", "top.prt", "assembly")), 0);
    EXPECT_EQ(Node("top")->GetProductIdentifier(), "Ntop");
    EXPECT_EQ(Node("top")->GetProductLabel(), "Ntop");

    SetOption("RoxLumenPLMXMLSkipMissingMetaData", "Yes");
    // The first build left its own "top" node in the main structure. It is removed so that the
    // second build starts from an empty one.
    AsmStruct::GetMainStruct()->Clear();
    ZynPLMXMLReader second;
    second.SetEncoding(ZynXMLReader::ENCODING_UTF8);
    ASSERT_EQ(second.ParseString("<PLMXML author=\"" + std::string(kOwnAuthor) +
                                 "\"><InstanceGraph rootRefs=\"root\"/>" + Instance("root", "top") +
                                 Part("top", "top.prt", "assembly") + "</PLMXML>"),
              0);
    ZynPLMXMLAsmBuilder skipping(&second);
    ASSERT_EQ(skipping.Build(), 0);
    // The same part as above, but with the option on the two fields stay empty instead of taking
    // the name.
    EXPECT_EQ(skipping.GetNode("top")->GetProductIdentifier(), "");
    EXPECT_EQ(skipping.GetNode("top")->GetProductLabel(), "");
    SetOption("RoxLumenPLMXMLSkipMissingMetaData", "No");
}

TEST_F(PlmxmlBuild, PrefixedUserValuesBecomeMetaAttributesWithTheirCategories)
{
    // A title reads prefix, name and optionally "USERCATEGORY" with the category, joined by "::".
    // So "USERPROP::Color::USERCATEGORY::Paint::" becomes the attribute "Color" in category
    // "Paint".
    const std::string values = UserValue("USERPROP::Mass", "2.5", "real") +
                               UserValue("USERPROP::Color::USERCATEGORY::Paint::", "red") +
                               UserValue("USERPROP_DELETE::Old", "") +
                               UserValue("PHYSPROP::Weight::USERCATEGORY::Mass::", "3.25", "real") +
                               UserValue("USERPROP::Count", "many", "int") + UserValue("Plain", "x");
    ASSERT_EQ(Build(Part("top", "top.prt", "assembly", "", values)), 0);
    const AsmNode* node = Node("top");
    std::vector<std::string> names;
    for (const auto& [name, attribute] : node->GetMetaAttributes())
        names.push_back(name);
    // Mass precedes Color in the document but follows it here, so the order is that of the names.
    // A USERPROP_DELETE title keeps its prefix as part of the attribute name.
    EXPECT_THAT(names, ElementsAre("Color", "Mass", "USERPROP_DELETE::Old"))
        << "an int that is no number is dropped; a plain title is none";
    const ZynMetaAttribute* mass = node->GetMetaAttributes().at("Mass");
    EXPECT_EQ(mass->GetValueType(), ZYN_VALUE_TYPE_REAL);
    EXPECT_EQ(node->GetMetaAttributes().at("Color")->GetCategory(), "Paint");
    const ZynMetaAttribute* weight = node->FindPhysMetaAttribute("Weight");
    ASSERT_NE(weight, nullptr) << "PHYSPROP:: values are physical meta attributes";
    EXPECT_EQ(weight->GetCategory(), "Mass");
    EXPECT_EQ(weight->GetMetaType(), ZYN_META_TYPE_PRODUCT_PHYS_PROPERTY);
    // Physical attributes are kept apart: "Weight" is found through FindPhysMetaAttribute and must
    // not show up among the ordinary ones as well.
    EXPECT_EQ(node->GetMetaAttributes().count("Weight"), 0u);
}

TEST_F(PlmxmlBuild, LinksFollowTheInstancesWithTheirPlacementsAndNames)
{
    // Top places sub twice and sub places leaf once. A Transform holds 16 numbers, four to a row:
    // the rotation fills the first three rows, and the translation begins the fourth.
    const std::string body =
        Part("top", "top.prt", "assembly", "i1 i2") + Part("sub", "sub.prt", "assembly", "i3") +
        Part("leaf", "leaf.prt") +
        Instance(
            "i1", "sub",
            "<Description>Sub.1</Description><Transform>0 1 0 0 -1 0 0 0 0 0 1 0 0.1 0 0 1</Transform>") +
        Instance("i2", "sub",
                 "<Description>Sub.2</Description>" + UserValue("catiaOccurrenceName", "Occ.2")) +
        Instance("i3", "leaf", "<Transform>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0.002 1</Transform>");
    ASSERT_EQ(Build(body), 0);
    EXPECT_THAT(Children(Node("top")), ElementsAre("sub.prt", "sub.prt"));
    EXPECT_THAT(Children(Node("sub")), ElementsAre("leaf.prt")) << "a part's own children are linked once";
    // Although sub is reached through both i1 and i2, its instance i3 must give one link. Linking
    // it on each visit would give leaf two fathers.
    EXPECT_EQ(Node("leaf")->GetNumFatherLinks(), 1);

    double rotation[3][3];
    double translation[3];
    double scale = 0;
    const AsmLink* first = Node("top")->GetChildLink(0);
    first->GetTransformation(rotation, translation, scale);
    // The second and fifth numbers of the Transform, 1 and -1, land in row 0 column 1 and row 1
    // column 0. Reading the matrix by columns would swap the signs.
    EXPECT_EQ(rotation[0][1], 1.0);
    EXPECT_EQ(rotation[1][0], -1.0);
    // The document gives lengths in metres and the link holds millimetres, so 0.1 becomes 100. The
    // 0.002 of i3 becomes 2 in the same way further down.
    EXPECT_DOUBLE_EQ(translation[0], 100.0);
    EXPECT_EQ(scale, 1.0);
    EXPECT_EQ(first->GetInstanceName(), "Sub.1");
    const AsmLink* second = Node("top")->GetChildLink(1);
    second->GetTransformation(rotation, translation, scale);
    EXPECT_EQ(rotation[0][0], 1.0) << "an instance without Transform is placed at the identity";
    EXPECT_EQ(translation[0], 0.0);
    // Instance i2 has both a Description, "Sub.2", and a catiaOccurrenceName. The user value wins
    // for both names of the link.
    EXPECT_EQ(second->GetInstanceName(), "Occ.2");
    EXPECT_EQ(second->GetExtInstanceName(), "Occ.2");
    Node("leaf")->GetFatherLink(0)->GetTransformation(rotation, translation, scale);
    EXPECT_DOUBLE_EQ(translation[2], 2.0);
    // A build must leave no node marked as visited, whichever way the walk reached it.
    for (int i = 0; i < AsmStruct::GetMainStruct()->GetNumNodes(); ++i)
        EXPECT_EQ(AsmStruct::GetMainStruct()->GetNode(i)->GetVisited(), 0);
}

TEST_F(PlmxmlBuild, ACycleIsReportedAndItsClosingInstanceSkipped)
{
    const struct
    {
        std::string name;
        std::string body;
        std::string part;
    } cases[] = {
        {"through a child",
         Part("top", "top.prt", "assembly", "i1") + Part("sub", "sub.prt", "assembly", "i2 i3") +
             Part("leaf", "leaf.prt") + Instance("i1", "sub") + Instance("i2", "top") +
             Instance("i3", "leaf"),
         "top"},
        {"onto itself",
         Part("top", "top.prt", "assembly", "i1 i2") + Part("leaf", "leaf.prt") + Instance("i1", "top") +
             Instance("i2", "leaf"),
         "top"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        AsmStruct::GetMainStruct()->Clear();
        // Both cases expect the same message, so text left from the first would satisfy the check
        // of the second.
        ClearLog();
        ZynPLMXMLReader one;
        one.SetEncoding(ZynXMLReader::ENCODING_UTF8);
        ASSERT_EQ(one.ParseString("<PLMXML author=\"" + std::string(kOwnAuthor) +
                                  "\"><InstanceGraph rootRefs=\"root\"/>" + Instance("root", "top") + c.body +
                                  "</PLMXML>"),
                  0);
        ZynPLMXMLAsmBuilder cyclic(&one);
        EXPECT_EQ(cyclic.Build(), 0);
        EXPECT_THAT(Log(), HasSubstr("PLMXML error: Cyclic instance graph at part [" + c.part + "]"));
        // The build still returns 0. The dropped link shows up in this count and in the log, and
        // the structure that remains is free of cycles.
        EXPECT_EQ(cyclic.GetNumStructuralErrors(), 1);
        EXPECT_FALSE(AsmStruct::GetMainStruct()->IsCyclic(cyclic.GetNode("top")));
        EXPECT_EQ(cyclic.GetNode("leaf")->GetNumFatherLinks(), 1)
            << "the instances after the cycle are linked";
    }
}

TEST_F(PlmxmlBuild, DanglingReferencesAreReportedAndEndTheLinkingOfTheirFather)
{
    // i1 is linked and i2 names a missing part. The linking of top ends there, so i3 is left out
    // although its part exists, and one child remains. After a cycle, by contrast, the later
    // instances are still linked.
    const std::string body = Part("top", "top.prt", "assembly", "i1 i2 i3") + Part("leaf", "leaf.prt") +
                             Instance("i1", "leaf") + Instance("i2", "nowhere") + Instance("i3", "leaf");
    ASSERT_EQ(Build(body), 0) << "dangling references do not fail the build";
    EXPECT_THAT(Log(), HasSubstr("PLMXML error: Part with id [nowhere] not found!"));
    EXPECT_EQ(Node("top")->GetNumChildLinks(), 1);
    EXPECT_EQ(builder->GetNumStructuralErrors(), 1);

    AsmStruct::GetMainStruct()->Clear();
    ZynPLMXMLReader second;
    second.SetEncoding(ZynXMLReader::ENCODING_UTF8);
    // Two faults in one document: top refers to the missing instance i9, and the second root names
    // the missing part "absent". Each adds one structural error, and the text for the root speaks
    // of a node instead of a part.
    ASSERT_EQ(second.ParseString("<PLMXML><InstanceGraph rootRefs=\"root gone\"/>" + Instance("root", "top") +
                                 Instance("gone", "absent") + Part("top", "top.prt", "assembly", "i9") +
                                 "</PLMXML>"),
              0);
    ZynPLMXMLAsmBuilder other(&second);
    EXPECT_EQ(other.Build(), 0);
    EXPECT_THAT(Log(), HasSubstr("Instance with id [i9] not found!"));
    EXPECT_THAT(Log(), HasSubstr("Node with id [absent] not found!"));
    EXPECT_EQ(other.GetNumStructuralErrors(), 2);
}

TEST_F(PlmxmlBuild, ADocumentWithoutRootInstanceFails)
{
    // The graph refers to "r1", and no such instance exists. Unlike a dangling reference below a
    // root, this makes Build return 1.
    EXPECT_EQ(Build(Part("top", "top.prt"), kOwnAuthor, "<InstanceGraph rootRefs=\"r1\"/>"), 1);
    EXPECT_TRUE(Logged("No root instance found in document!"));
    EXPECT_NE(Node("top"), nullptr) << "the nodes are made before the tree";
}

TEST_F(PlmxmlBuild, FileNamesAreOneRelativePathInsideTheInputFolder)
{
    // Backslashes are turned into slashes in an accepted name. "sub\..\..\bolt.prt" enters sub,
    // returns to the input folder and then climbs above it, so it is refused like "../bolt.prt".
    // Absolute paths and server paths are refused too.
    const struct
    {
        std::string location;
        bool accepted;
        std::string externalName;
    } cases[] = {{"sub\\bolt.prt", true, "sub/bolt.prt"},
                 {"sub/bolt.prt", true, "sub/bolt.prt"},
                 {"../bolt.prt", false, ""},
                 {"sub\\..\\..\\bolt.prt", false, ""},
                 {"/etc/bolt.prt", false, ""},
                 {"\\\\server\\bolt.prt", false, ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.location);
        AsmStruct::GetMainStruct()->Clear();
        ClearLog();
        ZynPLMXMLReader one;
        one.SetEncoding(ZynXMLReader::ENCODING_UTF8);
        ASSERT_EQ(one.ParseString("<PLMXML><InstanceGraph rootRefs=\"root\"/>" + Instance("root", "top") +
                                  Part("top", c.location) + "</PLMXML>"),
                  0);
        ZynPLMXMLAsmBuilder checked(&one);
        // A refused name fails the whole build with 1, and the log then carries the reason.
        EXPECT_EQ(checked.Build(), c.accepted ? 0 : 1);
        if (c.accepted)
        {
            ASSERT_NE(checked.GetNode("top"), nullptr);
            EXPECT_EQ(checked.GetNode("top")->GetExternalName(), c.externalName);
            // The local name drops the folder as well as the suffix, so "sub/bolt.prt" gives
            // "bolt".
            EXPECT_EQ(checked.GetNode("top")->GetLocalname(), "bolt");
        }
        else
            EXPECT_THAT(Log(), HasSubstr("Refused file name >"));
    }
}

TEST_F(PlmxmlBuild, TeamcenterPartsTakeTheirRevisionAndCadFileAndNonNxPartsAreSkipped)
{
    // No root instance is added here, because the body brings its own as a ProductInstance with
    // the id "root".
    const std::string roots = "<InstanceGraph rootRefs=\"root\"/>";
    const std::string body =
        "<ProductRevision id=\"id71\" name=\"Top\">" + UserValue("current_id", "A100") +
        UserValue("current_revision_id", "B") + "</ProductRevision>" +
        "<ProductRevision id=\"id72\" name=\"Cover\">" + UserValue("current_id", "C200") +
        UserValue("current_revision_id", "A") + "</ProductRevision>" +
        "<ProductInstance id=\"root\" partRef=\"top\">" + UserValue("catiaFileName", "top.prt") +
        "</ProductInstance>" +
        "<ProductRevisionView id=\"top\" name=\"Top\" revisionRef=\"#id71\" instanceRefs=\"i1 i2\"/>" +
        "<ProductRevisionView id=\"cover\" name=\"Cover\" revisionRef=\"#id72\"/>" +
        "<ProductRevisionView id=\"pin\" name=\"Pin\" revisionRef=\"#id72\"/>" +
        "<ProductInstance id=\"i1\" partRef=\"cover\">" + UserValue("catiaFileName", "cover.CATPart") +
        "</ProductInstance>" + "<ProductInstance id=\"i2\" partRef=\"pin\">" +
        UserValue("catiaFileName", "pin.jt") + "</ProductInstance>";
    ASSERT_EQ(Build(body, "Teamcenter V13000", roots + "<InstanceGraph rootRefs=\"root\"/>"), 0);
    const AsmNode* top = Node("top");
    ASSERT_NE(top, nullptr);
    // The view's revisionRef "#id71" leads to the ProductRevision, whose current_id "A100" and
    // current_revision_id "B" are joined to "A100-B". The file name comes from the instance that
    // places the part.
    EXPECT_EQ(top->GetProductIdentifier(), "A100-B");
    EXPECT_EQ(top->GetProductRevision(), "B");
    EXPECT_EQ(top->GetExternalName(), "top.prt");
    EXPECT_EQ(top->GetZynNodeTypeByClass(), "ASM-PRT");
    EXPECT_EQ(Node("cover"), nullptr);
    EXPECT_THAT(Log(), HasSubstr("PLMXML error: Part [cover] has no NX file name >cover.CATPart<, skipped"));
    EXPECT_THAT(Children(top), ElementsAre("pin.jt"))
        << "the instances after a skipped part are still linked";
    // A skipped part is logged as an error but does not count as a structural one, so cover's
    // missing node leaves this at 0.
    EXPECT_EQ(builder->GetNumStructuralErrors(), 0);
}

// Two part records of one id: the first one's instances are walked, and they hang below the node made last.
TEST_F(PlmxmlBuild, OfTwoPartsWithOneIdTheFirstGivesTheInstancesAndTheLastTheNode)
{
    const std::string body = Part("top", "top.prt", "assembly", "i1") +
                             Part("dup", "first.prt", "assembly", "i2") +
                             Part("dup", "last.prt", "assembly") + Part("leaf", "leaf.prt") +
                             Instance("i1", "dup") + Instance("i2", "leaf");
    ASSERT_EQ(Build(body), 0);
    EXPECT_EQ(Node("dup")->GetExternalName(), "last.prt");
    EXPECT_THAT(Children(Node("top")), ElementsAre("last.prt"));
    // The last "dup" record has no instanceRefs. Its child leaf comes from i2 of the first record,
    // although the node carries the file name of the last.
    EXPECT_THAT(Children(Node("dup")), ElementsAre("leaf.prt"));
    // Both "dup" records make a node, so there are four with top and leaf. A lookup by id finds
    // the later one.
    EXPECT_EQ(AsmStruct::GetMainStruct()->GetNumNodes(), 4);
}
