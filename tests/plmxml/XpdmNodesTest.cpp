// Nodes of XPDM products: node ids, markers, plain file names, direct links and meta attributes.
#include "XpdmImportFixture.h"
#include "ZynMetaAttribute.h"
#include <gmock/gmock.h>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace
{
// Asks the importer for nodes file by file, without reading products, and checks ids, markers,
// links and meta attributes. The importer carries the current product type and instance name as
// state between calls, so these must be set before a node is requested. CreateDirectLinks comes
// after the requests: it works on the finished node list, ties geometry nodes to products by their
// ids and uses up the recorded instance names. The meta attribute tests load a product of their
// own and add its data to a requested node.
class XpdmNodes : public XpdmImportFixture
{
protected:
    // The base set-up has to run first; the empty document then gives the importer something to
    // work on that holds no products.
    void SetUp() override
    {
        XpdmImportFixture::SetUp();
        Load("");
    }
    // The type is set on every request, so a 3DPart request does not colour the next one. The
    // default 0 is the type that the marker shows as standard.
    AsmNode* Request(const std::string& file, const std::string& refId, int productType = 0)
    {
        importer.SetProductType(productType);
        return importer.GetOrCreateNode(file, refId, "PN-" + refId);
    }
    static std::string Marker(const AsmNode* node, const std::string& name)
    {
        std::string value;
        return node->GetMarker(name, value) ? value : "<none>";
    }
    // Each link as child file, "@" and instance name. A link without a name ends in the "@".
    static std::vector<std::string> LinkNames(const AsmNode* father)
    {
        std::vector<std::string> names;
        for (const AsmLink* link : father->ChildLinks())
            names.push_back(link->GetChild()->GetExternalName() + "@" + link->GetExtInstanceName());
        return names;
    }
};

TEST_F(XpdmNodes, APartFileOfAStandardProductGetsItsOwnNodeIdAndMarkers)
{
    AsmNode* node = Request("wheel.CATPart", "P7");
    ASSERT_NE(node, nullptr);
    // Product id, three underscores and file name. This leaves the plain id P7 free for the node
    // of the product itself.
    EXPECT_EQ(node->GetId(), "P7___wheel.CATPart");
    EXPECT_EQ(node->GetProductIdentifier(), "PN-P7");
    EXPECT_EQ(Marker(node, "ASM_NODE_XPDM_GEO_NODE_FOR_NON_3DPART"), "6219.2");
    EXPECT_EQ(Marker(node, "XPDM productType (#6909)"), "<standard>");
    EXPECT_TRUE(Logged("Creating a node for >wheel.CATPart<, refId = P7, nodeId P7___wheel.CATPart"));

    // A part file of a 3DPart stands for the product, so it keeps the plain id and gets no
    // geometry marker.
    AsmNode* part = Request("cover.CATPart", "P8", ZynXPDMImport::PRODUCT_3DPART);
    EXPECT_EQ(part->GetId(), "P8");
    EXPECT_EQ(Marker(part, "ASM_NODE_XPDM_GEO_NODE_FOR_NON_3DPART"), "<none>");
    EXPECT_EQ(Marker(part, "XPDM productType (#6909)"), "<3DPart>");
}

TEST_F(XpdmNodes, ARepeatedRequestFindsTheNodeAndAnotherIdGetsAnEffectiveName)
{
    AsmNode* first = Request("wheel.CATPart", "P7");
    EXPECT_EQ(Request("wheel.CATPart", "P7"), first);
    EXPECT_TRUE(
        Logged("Node for >P7___wheel.CATPart< already exists, do not recreate. fileName = >wheel.CATPart<"));
    EXPECT_EQ(NodeCount(), 1);

    // The name differs from the first one in case alone and still counts as taken. The new product
    // id goes in front of the extension, turning WHEEL.CATPart into WHEEL___P9.CATPart, and the
    // identifier stays PN-P9.
    AsmNode* second = Request("WHEEL.CATPart", "P9", ZynXPDMImport::PRODUCT_3DPART);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->GetExternalName(), "WHEEL___P9.CATPart");
    EXPECT_EQ(second->GetId(), "P9");
    EXPECT_EQ(second->GetProductIdentifier(), "PN-P9");
    EXPECT_THAT(LogLines("@@ WARNING : "),
                Contains("Node for >P9< does NOT YET exist, but node for >WHEEL.CATPart< already exists"));
    EXPECT_TRUE(Logged(
        "Using effective file name >WHEEL___P9.CATPart< instead (but keeping the product identifier)"));
}

TEST_F(XpdmNodes, FileNamesThatAreNoPlainNameAreInputErrors)
{
    // Both kinds of slash, a drive letter, the parent folder and the empty name are refused, so a
    // name from the document cannot lead out of the working folder.
    const char* const names[] = {
        "../outside.CATPart", "sub/wheel.CATPart", "sub\\wheel.CATPart", "/etc/wheel.CATPart", "..", "",
        "C:wheel.CATPart"};
    for (const char* name : names)
    {
        EXPECT_THAT(AbortText([&] { Request(name, "P1"); }),
                    HasSubstr("XPDM input error: the file name >" + std::string(name) +
                              "< of <Product> >P1< is not a plain file name"))
            << name;
    }
    EXPECT_EQ(NodeCount(), 0);
    // The product id goes into the effective name of a second node of the same file.
    Request("wheel.CATPart", "P1");
    // The file name is plain this time. The clash with the first node adds the id to it, and the
    // combined name contains a slash, so the check has to come after the effective name is built.
    EXPECT_THAT(
        AbortText([&] { Request("wheel.CATPart", "../P2", ZynXPDMImport::PRODUCT_3DPART); }),
        HasSubstr("the file name >wheel___../P2.CATPart< of <Product> >../P2< is not a plain file name"));
    EXPECT_EQ(NodeCount(), 1);
}

TEST_F(XpdmNodes, ACATProductIsLinkedDirectlyToItsGeometryNodes)
{
    // The wheel has the id P7___wheel.CATPart and is matched by P7 with its three underscores. The
    // hub belongs to P70, whose id starts with P7 too but goes on with a 0, so it gets no link.
    AsmNode* product = Request("7.CATProduct", "P7");
    AsmNode* wheel = Request("wheel.CATPart", "P7");
    AsmNode* other = Request("hub.CATPart", "P70");
    importer.CreateDirectLinks();
    ASSERT_EQ(product->GetNumChildLinks(), 1);
    const AsmLink* link = product->ChildLinks().front();
    EXPECT_EQ(link->GetChild(), wheel);
    std::string value;
    EXPECT_TRUE(link->GetMarker("ASM_LINK_IGNORE_CONTENTS", value));
    EXPECT_EQ(value, "ZynXPDMImport::CreateDirectLinks");
    EXPECT_EQ(other->GetNumFatherLinks(), 0);
    EXPECT_THAT(
        LogLines("@@ INFO    : "),
        Contains("Creating a 'direct' Rep3DAggr link between >7.CATProduct<  (id = P7) and >wheel.CATPart< "
                 "(id = P7___wheel.CATPart)"));
}

TEST_F(XpdmNodes, RecordedInstanceNamesGiveOneDirectLinkEachInNameOrder)
{
    AsmNode* product = Request("7.CATProduct", "P7");
    // The second request finds the existing node and still records its instance name. B is
    // recorded before A, and the links come out in name order.
    for (const char* name : {"B", "A"})
    {
        importer.mCurrentInstanceName = name;
        Request("wheel.CATPart", "P7");
    }
    importer.mCurrentInstanceName = ZynXPDMImport::UNSET;
    importer.CreateDirectLinks();
    EXPECT_THAT(LinkNames(product), ElementsAre("wheel.CATPart@A", "wheel.CATPart@B"));
    EXPECT_TRUE(Logged("Use instance name >A< for Rep3DInst-AsmLink pointing to >wheel.CATPart<"));
    EXPECT_THAT(LogLines("@@ INFO    : "), Contains("Setting link instance name >B<"));
    // Creating the links has taken the names out, so a second round could not use them again.
    EXPECT_TRUE(importer.TakeInstanceNames("wheel.CATPart").empty());
}

TEST_F(XpdmNodes, AGeometryNodeWithAFatherGetsNoDirectLink)
{
    AsmNode* product = Request("7.CATProduct", "P7");
    AsmNode* wheel = Request("wheel.CATPart", "P7");
    AsmNode* elsewhere = Request("8.CATProduct", "P8");
    // The wheel's id still matches P7, but an existing father from another product is enough to
    // keep the direct link away.
    importer.CreateLink(elsewhere, wheel);
    importer.CreateDirectLinks();
    EXPECT_EQ(product->GetNumChildLinks(), 0);
    EXPECT_EQ(wheel->GetNumFatherLinks(), 1);
    EXPECT_TRUE(Logged("Creating a link between father >8.CATProduct< and child >wheel.CATPart<"));
}

// The geometry nodes of a product are found by their id prefix; the links keep the order of the node list,
// and a node whose id begins with two products' ids goes to the product listed first.
TEST_F(XpdmNodes, DirectLinksFollowTheNodeListWhateverTheIdOrder)
{
    // The b part gets the id P7___a___b.CATPart, which fits both products and goes to P7 as the
    // earlier one. The x part of P7_ becomes P7____x.CATPart and also begins with P7___. The y
    // part starts with P7__a, one underscore short, and matches neither.
    AsmNode* product = Request("7.CATProduct", "P7");
    AsmNode* longer = Request("7a.CATProduct", "P7___a");
    Request("z.CATPart", "P7");
    Request("b.CATPart", "P7___a");
    Request("a.CATPart", "P7");
    Request("x.CATPart", "P7_");
    AsmNode* other = Request("y.CATPart", "P7__a");
    importer.mCurrentInstanceName = "I1";
    Request("i.CATPart", "P7");
    importer.mCurrentInstanceName = ZynXPDMImport::UNSET;
    importer.CreateDirectLinks();
    // Creation order, not the order of the ids, in which a would come before z. The last part was
    // requested under an instance name and carries it.
    EXPECT_THAT(LinkNames(product),
                ElementsAre("z.CATPart@", "b.CATPart@", "a.CATPart@", "x.CATPart@", "i.CATPart@I1"));
    EXPECT_EQ(longer->GetNumChildLinks(), 0);
    EXPECT_EQ(other->GetNumFatherLinks(), 0);
}

TEST_F(XpdmNodes, ChildElementsAndPropertiesBecomeMetaAttributesOfTheirOrigin)
{
    SetOption("RoxLumenMetaDataAddtlPropsProduct", "(***::<Added Properties>)");
    // Four properties: one complete, one without a value, one without a name attribute and one
    // with an empty name. The first two become attributes, the second with an empty text; the
    // other two are dropped.
    Load(Structure("P1",
                   Product("P1", "4711",
                           "<Name>Bracket</Name><Property name=\"Material\"><Value>Steel</Value></Property>"
                           "<Property name=\"Empty\"/><Property><Value>lost</Value></Property>"
                           "<Property name=\"\"><Value>none</Value></Property>")),
         2);
    AsmNode* node = Request("4711.CATProduct", "P1");
    importer.AddMetaAttributes(node, importer.GetProductEntity("P1"));
    // The 2 passed to Load arrives at the node as its encoding; the next test leaves it out and
    // gets 1.
    EXPECT_EQ(node->GetMetaDataEncoding(), 2);
    std::vector<std::string> found;
    for (const auto& [name, attribute] : node->GetMetaAttributes())
        found.push_back(name + "=" + attribute->GetValue() + "/" + std::to_string(attribute->GetOrigin()));
    // The number after the slash is the origin, 1 for a child element and 2 for a property. The
    // attributes come sorted by name, not in document order.
    EXPECT_THAT(found, ElementsAre("Empty=/2", "ID=4711/1", "Material=Steel/2", "Name=Bracket/1"));
    EXPECT_THAT(LogLines("@@ WARNING : "), Contains("<Property> without 'name':"));
    EXPECT_THAT(AbortText([&] { importer.AddMetaAttributes(node, nullptr); }),
                HasSubstr("--- NULL XML <product> entity in ZynXPDMImport::AddMetaAttributes"));
}

TEST_F(XpdmNodes, OnlyPlainPropertiesPassTheSingleStarEntry)
{
    // One star instead of three: the ID child element still becomes an attribute, while the
    // Material property, which passed with three stars, is left out.
    SetOption("RoxLumenMetaDataAddtlPropsProduct", "(*::<Added Properties>)");
    Load(Structure("P1",
                   Product("P1", "4711", "<Property name=\"Material\"><Value>Steel</Value></Property>")));
    AsmNode* node = Request("4711.CATProduct", "P1");
    importer.AddMetaAttributes(node, importer.GetProductEntity("P1"));
    EXPECT_EQ(node->GetMetaDataEncoding(), 1);
    EXPECT_NE(node->FindMetaAttribute("ID"), nullptr);
    EXPECT_EQ(node->FindMetaAttribute("Material"), nullptr);
}
} // namespace
