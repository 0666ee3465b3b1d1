// Product instances of XPDM products: the links between product nodes, their names, placements and markers.
#include "XpdmTypesReaderTest.h"
#include <array>
#include <charconv>
#include <cmath>
#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace
{
// Builds car documents from text pieces, has the importer read product P1 and inspects the links
// that result. Placement and Instance write the XML of a product instance, ReadCar loads it
// together with the fixed files and products and returns the abort text, and Links and PlacementOf
// fetch the finished links and their values. Reading P1 pulls in the products it instances, so a
// product that no instance leads to stays unread. The model outlives a single read, so a test that
// reads several documents resets it in between.
const char* const kFiles = "<File id=\"F1\"><Name>car.prt</Name></File>\n"
                           "<File id=\"F2\"><Name>axle.prt</Name></File>\n"
                           "<File id=\"F3\"><Name>wheel.prt</Name></File>";
// P1 is the father in nearly every test and P2 its usual child. File F3 has no product here; tests
// that need a wheel bring a P3 that refers to it.
const char* const kProducts = "<Product id=\"P1\"><ID>CAR</ID><FileRef>F1</FileRef></Product>\n"
                              "<Product id=\"P2\"><ID>AXLE</ID><FileRef>F2</FileRef></Product>\n";

// The texts go in unchanged and unchecked, so a test can pass the wrong number of items or items
// that are no numbers.
std::string Placement(const std::string& rotation, const std::string& translation)
{
    return "<RelativeTransformation3D><Rotation3D>" + rotation + "</Rotation3D><Translation3D>" +
           translation + "</Translation3D></RelativeTransformation3D>";
}

// The owner is the father of the later link and the child is the product being instanced. The
// content follows as raw XML, which lets a test leave fields out, repeat them or add properties.
std::string Instance(const std::string& id, const std::string& owner, const std::string& child,
                     const std::string& content)
{
    return "<ProductInst id=\"" + id + "\"><Owned>" + owner + "</Owned><Instancing>" + child +
           "</Instancing>" + content + "</ProductInst>\n";
}

// Nine items, read as the rows 1 0 0, 0 1 0 and 0 0 1.
const std::string kIdentity = "1 0 0 0 1 0 0 0 1";

// A link's placement as plain arrays. The scale starts at 0, so the 1 that the tests expect must
// have come from the link.
struct Placed
{
    std::array<double, 9> rotation{};
    std::array<double, 3> translation{};
    double scale = 0;
};

class XpdmInstances : public XpdmReaderTest
{
protected:
    // Reads the car product with the given instances; the abort text, "" when it returned.
    std::string ReadCar(const std::string& instances, const std::string& moreProducts = "")
    {
        // Just P1 is asked for. P2 and the added products are read when an instance under P1 leads
        // to them.
        ZynXPDMImport& reader = Load(Document(kFiles, kProducts + moreProducts + instances));
        return AbortText([&] { reader.ReadProduct("P1"); });
    }
    // The links under a node in their stored order. A father without a node gives an empty list,
    // so a size check covers both cases without a null test.
    static std::vector<AsmLink*> Links(const std::string& father)
    {
        AsmNode* node = Node(father);
        return node ? std::vector<AsmLink*>(node->ChildLinks().begin(), node->ChildLinks().end())
                    : std::vector<AsmLink*>();
    }
    static Placed PlacementOf(const AsmLink* link)
    {
        double rotation[3][3];
        double translation[3];
        Placed placed;
        link->GetTransformation(rotation, translation, placed.scale);
        for (int i = 0; i < 3; ++i)
        {
            // Flattened row by row: row 1, column 2 lands at index 3 * 1 + 2 = 5.
            for (int j = 0; j < 3; ++j)
                placed.rotation[3 * i + j] = rotation[i][j];
            placed.translation[i] = translation[i];
        }
        return placed;
    }
};
} // namespace

TEST_F(XpdmInstances, PlacementsAreReadRowByRowInMetres)
{
    // Translations are multiplied by 1000, so 0.1 becomes 100 and -0.25 becomes -250, while
    // rotations stay as written. The "rows" matrix is not symmetric, so reading it by columns
    // would swap its -1 and 1 and fail. A comma is a decimal mark, not a separator: "0,001 -0,5 2"
    // holds three items. A number too large for a double, such as 1e999, counts as 0 just like the
    // word inf.
    const struct
    {
        const char* name;
        std::string rotation;
        std::string translation;
        std::array<double, 9> wantRotation;
        std::array<double, 3> wantTranslation;
    } cases[] = {
        {"identity", kIdentity, "0.1 0 -0.25", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {100, 0, -250}},
        {"rows", "0 -1 0 1 0 0 0 0 1", "1.2 -0.75025 0", {0, -1, 0, 1, 0, 0, 0, 0, 1}, {1200, -750.25, 0}},
        {"decimal commas",
         "0,5 0 0 0 1 0 0 0 1",
         "0,001 -0,5 2",
         {0.5, 0, 0, 0, 1, 0, 0, 0, 1},
         {1, -500, 2000}},
        {"runs of blanks and tabs",
         "1  0\t0 0\t\t1 0   0 0 1",
         "  1 \t 2  3 ",
         {1, 0, 0, 0, 1, 0, 0, 0, 1},
         {1000, 2000, 3000}},
        {"one row per line",
         "1 0 0\n      0 1 0\n      0 0 1",
         "0 0\n 1",
         {1, 0, 0, 0, 1, 0, 0, 0, 1},
         {0, 0, 1000}},
        {"signs and exponents",
         "+1 -0 1e-3 .5 -.25 2E+1 1. 0 1",
         "+2e-3 -1.5E2 0",
         {1, 0, 0.001, 0.5, -0.25, 20, 1, 0, 1},
         {2, -150000, 0}},
        // The leading number of an item counts; an item without one is 0.
        {"malformed numbers",
         "1mm 0 0 0 x1 0 0 0 1",
         "abc - 0.5.5",
         {1, 0, 0, 0, 0, 0, 0, 0, 1},
         {0, 0, 500}},
        {"no infinities or nans",
         "inf 0 0 0 nan 0 0 0 1",
         "1e999 -inf 1",
         {0, 0, 0, 0, 0, 0, 0, 0, 1},
         {0, 0, 1000}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases use the same product ids, and a product that was already read is passed over,
        // so each case needs an empty model.
        ResetModel();
        // The empty text matters for the malformed numbers too: an unreadable item is no error as
        // long as the number of items is right.
        ASSERT_EQ(
            ReadCar(Instance("I1", "P1", "P2", "<ID>axle.1</ID>" + Placement(c.rotation, c.translation))),
            "");
        const std::vector<AsmLink*> links = Links("P1");
        ASSERT_EQ(links.size(), 1u);
        const Placed placed = PlacementOf(links[0]);
        // The tolerance for translations is a thousand times wider than the one for rotations, in
        // step with the factor applied to them.
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(placed.rotation[i], c.wantRotation[i], 1e-12) << "rotation " << i;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(placed.translation[i], c.wantTranslation[i], 1e-9) << "translation " << i;
        // The scale stays 1 even where the rotation holds 0.5 or 20; nothing is taken out of the
        // matrix and moved into the scale.
        EXPECT_EQ(placed.scale, 1.0);
    }
}

// Every number is the double a full conversion of its text gives, bit for bit: short plain decimals, which
// are converted by a shorter way, as well as long ones, exponents and decimal commas.
TEST_F(XpdmInstances, PlacementNumbersAreTheExactDoublesOfTheirTexts)
{
    // The texts sit at the edges of a short conversion: 15 and 17 significant digits, 15 decimals,
    // a negative zero, and 9007199254740993, which is 2^53 + 1 and has no double of its own, so it
    // rounds to 9007199254740992.
    const std::array<std::string, 9> rotation = {"0.1", "-0.3", "123456.789012345",   "0.000000000000001",
                                                 "-0",  "0,7",  "1234567.8901234567", "9007199254740993",
                                                 "4.35"};
    const std::array<std::string, 3> translation = {"2.675", "-1234.56789", "0.1e1"};
    // The reference conversion. std::from_chars knows the point as its decimal mark and accepts no
    // leading plus, so the comma is replaced and a plus skipped first. The text is taken by value
    // because it is changed.
    const auto exact = [](std::string text)
    {
        std::replace(text.begin(), text.end(), ',', '.');
        const size_t first = text[0] == '+' ? 1 : 0;
        double value = 0;
        std::from_chars(text.data() + first, text.data() + text.size(), value);
        return value;
    };
    // Leaves a blank after the last item as well, which must not count as a tenth rotation item or
    // a fourth translation item.
    const auto joined = [](const auto& items)
    {
        std::string text;
        for (const std::string& item : items)
            text += item + " ";
        return text;
    };
    ASSERT_EQ(ReadCar(Instance("I1", "P1", "P2",
                               "<ID>axle.1</ID>" + Placement(joined(rotation), joined(translation)))),
              "");
    const std::vector<AsmLink*> links = Links("P1");
    ASSERT_EQ(links.size(), 1u);
    const Placed placed = PlacementOf(links[0]);
    for (int i = 0; i < 9; ++i)
    {
        // Compared without a tolerance, since a difference in the last bit is just what this test
        // looks for.
        EXPECT_EQ(placed.rotation[i], exact(rotation[i])) << rotation[i];
        // -0 and 0 compare equal, so the sign of the "-0" item has to be checked separately.
        EXPECT_EQ(std::signbit(placed.rotation[i]), std::signbit(exact(rotation[i]))) << rotation[i];
    }
    // The text is converted first and the double multiplied afterwards, which means two roundings.
    // The importer has to take the same two steps, because converting an already shifted decimal
    // could end in another last bit.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(placed.translation[i], exact(translation[i]) * 1000.0) << translation[i];
}

TEST_F(XpdmInstances, AMalformedInstanceEndsTheRunWithItsField)
{
    // A valid ID for the cases that are about the placement, so that the missing ID is not what
    // ends the run.
    const std::string id = "<ID>axle.1</ID>";
    // The detail names the path of the field that failed. Two cases have faults in both parts and
    // report the rotation, which shows that it is checked before the translation. An empty
    // translation element is present but holds no items, so it fails on its size and not as
    // missing.
    const struct
    {
        const char* name;
        std::string content;
        std::string detail;
    } cases[] = {
        {"no ID", Placement(kIdentity, "0 0 0"), "<ProductInst.ID> : not present"},
        {"no placement", id, "<ProductInst.RelativeTransformation3D> : not present"},
        {"no rotation",
         id + "<RelativeTransformation3D><Translation3D>0 0 0</Translation3D></RelativeTransformation3D>",
         "<ProductInst.RelativeTransformation3D.Rotation3D> : not present"},
        {"no translation",
         id + "<RelativeTransformation3D><Rotation3D>" + kIdentity +
             "</Rotation3D></RelativeTransformation3D>",
         "<ProductInst.RelativeTransformation3D.Translation3D> : not present"},
        {"neither rotation nor translation", id + "<RelativeTransformation3D/>",
         "<ProductInst.RelativeTransformation3D.Rotation3D> : not present"},
        {"eight rotation items", id + Placement("1 0 0 0 1 0 0 0", "0 0 0"),
         "<ProductInst.RelativeTransformation3D.Rotation3D> : not of expected size 9"},
        {"ten rotation items and two translation items", id + Placement(kIdentity + " 1", "0 0"),
         "<ProductInst.RelativeTransformation3D.Rotation3D> : not of expected size 9"},
        {"four translation items", id + Placement(kIdentity, "0 0 0 0"),
         "<ProductInst.RelativeTransformation3D.Translation3D> : not of expected size 3"},
        {"an empty translation", id + Placement(kIdentity, ""),
         "<ProductInst.RelativeTransformation3D.Translation3D> : not of expected size 3"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // P1 was read in the case before and would be passed over without reaching its instance.
        ResetModel();
        const std::string text = ReadCar(Instance("I1", "P1", "P2", c.content));
        EXPECT_TRUE(IsInternalError(text, "ZynXPDMImport::ReadProductInst", c.detail)) << text;
        // The element was shown before the run ended.
        EXPECT_THAT(file.str(), HasSubstr("<ProductInst>"));
    }
}

TEST_F(XpdmInstances, InstancesNeedProductNodesAtBothEnds)
{
    // A standard product whose representation stands in as a dummy part gets no product node.
    SetOption("RoxLumenIgnoreMissingRep3DFile", "Yes");
    // P3 is in the document, so looking up the product succeeds. The run ends one step later, when
    // the instance looks for the node that should be linked.
    const std::string unlinked =
        ReadCar(Instance("I1", "P1", "P3", "<ID>x</ID>" + Placement(kIdentity, "0 0 0")),
                "<Product id=\"P3\"><ID>NOTHING</ID></Product>\n"
                "<Rep3DAggr id=\"A3\"><Owned>P3</Owned><ID>G</ID></Rep3DAggr>\n");
    EXPECT_TRUE(IsInternalError(unlinked, "ZynXPDMImport::ReadProductInst",
                                "<ProductInst.Instancing> : did not find a node with ID >P3<"))
        << unlinked;
    // P1 itself has a node; the failed instance must not leave a partial link on it.
    EXPECT_EQ(Links("P1").size(), 0u);

    // A father that has no node.
    ResetModel();
    ZynXPDMImport& reader = Load(Document(
        kFiles, kProducts + Instance("I9", "P9", "P2", "<ID>x</ID>" + Placement(kIdentity, "0 0 0"))));
    // No product has the id P9, so reading P1 would not reach this instance. It is fetched from
    // the document and handed to the instance reader directly.
    ZynXMLEntity* orphan = Element("ProductInst");
    const std::string fatherless = AbortText([&] { reader.ReadProductInst(orphan); });
    EXPECT_TRUE(IsInternalError(fatherless, "ZynXPDMImport::ReadProductInst",
                                "<ProductInst.Owned> : did not find a node with ID >P9<"))
        << fatherless;
    EXPECT_TRUE(IsInternalError(AbortText([&] { reader.ReadProductInst(Element("Product")); }),
                                "ZynXPDMImport::ReadProductInst", "No <ProductInst> entity"));

    // Without Instancing the empty id names no product.
    ResetModel();
    // The warning is searched for in the log below, so lines from the earlier parts are dropped
    // first.
    ClearLog();
    // Both neighbours are character pointers here, which cannot be added, so one has to become a
    // string.
    ZynXPDMImport& again =
        Load(Document(kFiles, std::string(kProducts) + "<ProductInst id=\"I1\"><Owned>P1</Owned><ID>x</ID>" +
                                  Placement(kIdentity, "0 0 0") + "</ProductInst>"));
    // The missing field is a warning, not an error. The empty id is then passed on as a product
    // id, and so the abort comes from ReadProduct and not from ReadProductInst.
    EXPECT_TRUE(IsInternalError(AbortText([&] { again.ReadProduct("P1"); }), "ZynXPDMImport::ReadProduct",
                                "Did not find <Product> entity with ID ><"));
    EXPECT_THAT(file.str(), HasSubstr("WARNING!: <ProductInst> has no <Instancing> child"));

    // A product linked to itself is refused by the link.
    ResetModel();
    // P1 is being read when its own instance asks for it again. That nested request has to return
    // without going through the instances once more, or the link would not be reached.
    EXPECT_THAT(ReadCar(Instance("I1", "P1", "P1", "<ID>x</ID>" + Placement(kIdentity, "0 0 0"))),
                HasSubstr("father == child"));
}

TEST_F(XpdmInstances, LinksCarryNamesAndSkipMarkersInDocumentOrder)
{
    const std::string wheel = "<Product id=\"P3\"><ID>WHEEL</ID><FileRef>F3</FileRef></Product>\n";
    // I1 brings in P2, and the other three belong to P2 and are read during that visit. I2 names
    // one marker property twice, the first time with the value "no"; I3 has a property without a
    // name and one with an unrelated name; I4 has an ID element without text.
    const std::string instances =
        Instance("I1", "P1", "P2", "<ID>axle.1</ID>" + Placement(kIdentity, "0 0 0")) +
        Instance(
            "I2", "P2", "P3",
            "<ID>wheel.left</ID>" + Placement(kIdentity, "0 1 0") +
                "<Property name=\"TCI_SKIP_TRAFO_UPDATE\"><Value>no</Value></Property>"
                "<Property name=\"TCI_SKIP_INSTNAME_UPDATE\"/><Property name=\"TCI_SKIP_TRAFO_UPDATE\"/>") +
        Instance("I3", "P2", "P3",
                 "<ID>wheel.right</ID>" + Placement(kIdentity, "0 -1 0") +
                     "<Property><Value>x</Value></Property><Property name=\"OTHER\"/>") +
        Instance("I4", "P2", "P3", "<ID></ID>" + Placement(kIdentity, "0 0 1"));
    ASSERT_EQ(ReadCar(instances, wheel), "");
    const std::vector<AsmLink*> axle = Links("P1");
    ASSERT_EQ(axle.size(), 1u);
    // The link points to the very node that the id lookup gives, not to a copy.
    EXPECT_EQ(axle[0]->GetChild(), Node("P2"));
    const std::vector<AsmLink*> wheels = Links("P2");
    ASSERT_EQ(wheels.size(), 3u);
    EXPECT_EQ(wheels[0]->GetInstanceName(), "wheel.left");
    EXPECT_EQ(wheels[0]->GetExtInstanceName(), "wheel.left");
    EXPECT_EQ(wheels[1]->GetInstanceName(), "wheel.right");
    // wheel.right was placed at -1 in y, so this ties both the factor of 1000 and the document
    // order to the second link.
    EXPECT_EQ(PlacementOf(wheels[1]).translation[1], -1000);
    // An ID without character data gives the reader's placeholder.
    EXPECT_THAT(wheels[2]->GetInstanceName(), HasSubstr("unknown attrval"));

    std::string value;
    // Being present is what counts: the value "no" does not prevent the marker, and the repeated
    // property leaves the same text.
    ASSERT_TRUE(wheels[0]->GetMarker("ASM_LINK_SKIP_TRAFO_UPDATE", value));
    EXPECT_EQ(value, "Property ProductInst::TCI_SKIP_TRAFO_UPDATE is present");
    ASSERT_TRUE(wheels[0]->GetMarker("ASM_LINK_SKIP_INSTNAME_UPDATE", value));
    EXPECT_EQ(value, "Property ProductInst::TCI_SKIP_INSTNAME_UPDATE is present");
    // Neither the nameless property nor OTHER leads to a marker, and nothing carries over from the
    // link before.
    EXPECT_TRUE(wheels[1]->GetMarkers().empty());
    // A property without a name is shown and skipped; reading goes on.
    EXPECT_THAT(LogLines("@@ WARNING : "), ::testing::Contains("<Property> without 'name':"));
    EXPECT_EQ(ZynXPDMImport::GetIndent(), 0);
}

// Most instances are read from values gathered when the instances are indexed; one whose fields repeat is
// read from its element as before: each repeat warns and the last one counts, in document order with the rest.
TEST_F(XpdmInstances, RepeatedFieldsWarnAndTheLastCountsBesidePlainInstances)
{
    // The z translations count up from 1 in the order in which the links are expected, so the loop
    // below can check name and placement by position. I5 names P9 first and P1 last and therefore
    // belongs to P1; I6 has no owner at all.
    const std::string instances =
        Instance("I1", "P1", "P2", "<ID>first</ID>" + Placement(kIdentity, "0 0 1")) +
        Instance("I2", "P1", "P2", "<ID>dropped</ID><ID>kept</ID>" + Placement(kIdentity, "0 0 2")) +
        Instance("I3", "P1", "P2",
                 "<ID>turned</ID><RelativeTransformation3D><Rotation3D>" + kIdentity +
                     "</Rotation3D><Rotation3D>0 -1 0 1 0 0 0 0 1</Rotation3D><Translation3D>0 0 3"
                     "</Translation3D></RelativeTransformation3D>") +
        Instance("I4", "P1", "P2", "<ID>last</ID>" + Placement(kIdentity, "0 0 4")) +
        // Read with the others by its last owner; one without an owner belongs to none.
        Instance("I5", "P9", "P2", "<Owned>P1</Owned><ID>owned twice</ID>" + Placement(kIdentity, "0 0 5")) +
        "<ProductInst id=\"I6\"><Instancing>P2</Instancing><ID>unowned</ID>" + Placement(kIdentity, "0 0 6") +
        "</ProductInst>\n";
    ASSERT_EQ(ReadCar(instances), "");
    const std::vector<AsmLink*> links = Links("P1");
    // Six instances are in the document, and the one without an owner is left out.
    ASSERT_EQ(links.size(), 5u);
    const char* const names[] = {"first", "kept", "turned", "last", "owned twice"};
    for (size_t i = 0; i < links.size(); ++i)
    {
        EXPECT_EQ(links[i]->GetInstanceName(), names[i]);
        EXPECT_EQ(links[i]->GetExtInstanceName(), names[i]);
        EXPECT_EQ(PlacementOf(links[i]).translation[2], 1000.0 * static_cast<double>(i + 1));
    }
    // Index 1 is row 0, column 1. The -1 comes from the second rotation of I3, and the next link,
    // read from gathered values, must be back at 0.
    EXPECT_EQ(PlacementOf(links[2]).rotation[1], -1.0);
    EXPECT_EQ(PlacementOf(links[3]).rotation[1], 0.0);
    // One warning for each of these two, so gathering the values during indexing has to stay
    // silent about repeats in them.
    EXPECT_EQ(CountInFile("Found two child entities with name >ID<"), 1);
    EXPECT_EQ(CountInFile("Found two child entities with name >Rotation3D<"), 1);
    // When the instances are indexed and when the repeating one is read.
    EXPECT_EQ(CountInFile("Found two child entities with name >Owned<"), 2);
    EXPECT_EQ(CountInFile("<ProductInst> has no <Owned> child"), 1);
    // An instance read from gathered values still gets its trace line, exactly once.
    EXPECT_EQ(CountInFile("Processing <ProductInst> >I4<"), 1);
    EXPECT_EQ(ZynXPDMImport::GetIndent(), 0);
}

// A product instanced again is passed over with its trace line; one whose names report something reports
// it again on every visit, as each visit reads them.
TEST_F(XpdmInstances, AProductInstancedAgainIsPassedOverWithItsNames)
{
    // Two ID elements make P3 a product whose names report something; the later one, TYRE, is the
    // name that counts.
    const std::string products = "<Product id=\"P3\"><ID>WHEEL</ID><ID>TYRE</ID><FileRef>F3</FileRef></Product>\n";
    // P2 is instanced by I1, I2 and I5, so two of its three visits find it processed. P3 is
    // instanced by I3 and I4, which gives one such visit and, with the first reading, two warnings
    // about its repeated ID.
    const std::string instances = Instance("I1", "P1", "P2", "<ID>a</ID>" + Placement(kIdentity, "0 0 0")) +
                                  Instance("I2", "P1", "P2", "<ID>b</ID>" + Placement(kIdentity, "0 0 1")) +
                                  Instance("I3", "P1", "P3", "<ID>c</ID>" + Placement(kIdentity, "0 0 2")) +
                                  Instance("I4", "P1", "P3", "<ID>d</ID>" + Placement(kIdentity, "0 0 3")) +
                                  Instance("I5", "P1", "P2", "<ID>e</ID>" + Placement(kIdentity, "0 0 4"));
    ASSERT_EQ(ReadCar(instances, products), "");
    // Passing over a product saves reading it again but not the link: five instances give five
    // links to two nodes.
    EXPECT_EQ(Links("P1").size(), 5u);
    EXPECT_EQ(CountInFile("Already processed <Product> >P2< >AXLE<"), 2);
    EXPECT_EQ(CountInFile("Already processed <Product> >P3< >TYRE<"), 1);
    EXPECT_EQ(CountInFile("Found two child entities with name >ID<"), 2);
    EXPECT_EQ(ZynXPDMImport::GetIndent(), 0);
}

// An instanced product further down the document is read on the spot, with its own instances.
TEST_F(XpdmInstances, InstancedProductsAreReadDepthFirstAndOnce)
{
    const std::string wheel = "<Product id=\"P3\"><ID>WHEEL</ID><FileRef>F3</FileRef></Product>\n";
    // I2 stands before I3, yet I3 is handled first: I1 leads to P2, and P2 is read with its own
    // instances before P1 goes on. P3 is thus created under the axle, and I2 finds it finished.
    const std::string instances =
        Instance("I1", "P1", "P2", "<ID>axle.1</ID>" + Placement(kIdentity, "0 0 0")) +
        Instance("I2", "P1", "P3", "<ID>spare</ID>" + Placement(kIdentity, "0 0 0")) +
        Instance("I3", "P2", "P3", "<ID>wheel.1</ID>" + Placement(kIdentity, "0 0 0"));
    ASSERT_EQ(ReadCar(instances, wheel), "");
    EXPECT_EQ(NodeCount(), 3);
    ASSERT_EQ(Links("P1").size(), 2u);
    EXPECT_EQ(Links("P1")[1]->GetChild(), Node("P3"));
    EXPECT_EQ(Links("P2").size(), 1u);
    // One father link from P1 and one from P2, both on the same node.
    EXPECT_EQ(Node("P3")->GetNumFatherLinks(), 2);
    EXPECT_EQ(CountInFile("Processing <ProductInst>"), 3);
}
