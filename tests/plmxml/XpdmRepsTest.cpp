// Representations of XPDM products: aggregated ones, representation instances and the <Rep3D> they name.
#include "XpdmTypesReaderTest.h"
#include <gmock/gmock.h>

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
// Checks how the XPDM importer turns the geometry representations of a product into structure
// nodes, both the aggregated ones and those reached through an instance. A test puts these <File>
// elements and some structure text into a small document, loads it into a new importer and calls
// one of its readers with an owner id and an identifier. The outcome is then read from the
// returned nodes, the process-wide main structure, the log and the abort text. Because nodes
// collect in that shared structure, a test that loads a second document calls ResetModel first.
const char* const kFiles = "<File id=\"F1\"><Name>body.CATPart</Name></File>\n"
                           "<File id=\"F2\"><Name>cover.CATPart</Name></File>\n"
                           "<File id=\"F3\"><Name>wheel.prt</Name></File>";

// An empty fileRef leaves the <FileRef> element out altogether; a document that needs an empty
// <FileRef/> has to spell out its XML.
std::string Aggregate(const std::string& id, const std::string& owner, const std::string& fileRef,
                      const std::string& identifier)
{
    return "<Rep3DAggr id=\"" + id + "\"><Owned>" + owner + "</Owned>" +
           (fileRef.empty() ? "" : "<FileRef>" + fileRef + "</FileRef>") + "<ID>" + identifier +
           "</ID></Rep3DAggr>\n";
}

class XpdmReps : public XpdmReaderTest
{
protected:
    // An abort inside the reader ends up in abortText and leaves the list empty, since the
    // assignment is never reached. Check abortText before relying on the nodes.
    std::vector<AsmNode*> Aggregates(const std::string& owner, const std::string& identifier, int& dummy)
    {
        std::vector<AsmNode*> nodes;
        abortText = AbortText([&] { nodes = importer->ReadRep3DAggr(owner, identifier, &dummy); });
        return nodes;
    }
    // Overwritten by each Aggregates call; empty when that call ran through without an abort.
    std::string abortText;
};
} // namespace

TEST_F(XpdmReps, EachAggregateOfAStandardProductGivesAGeometryNodeWithItsOwnIdentifier)
{
    // A9 belongs to P9 and stands between the two aggregates of P1, so the reader has to go on
    // past a foreign owner to find A2.
    Load(Document(kFiles, "<Product id=\"P1\"><ID>BODY</ID></Product>\n" +
                              Aggregate("A1", "P1", "F1", "BODY-GEO") + Aggregate("A9", "P9", "F3", "OTHER") +
                              Aggregate("A2", "P1", "F2", "COVER-GEO")));
    int dummy = 0;
    const std::vector<AsmNode*> nodes = Aggregates("P1", "BODY", dummy);
    ASSERT_EQ(abortText, "");
    ASSERT_EQ(nodes.size(), 2u);
    // The id of a geometry node joins owner and file name: P1 and F1's body.CATPart give
    // P1___body.CATPart. The nodes come in document order.
    EXPECT_EQ(nodes[0], Node("P1___body.CATPart"));
    EXPECT_EQ(nodes[1], Node("P1___cover.CATPart"));
    EXPECT_EQ(nodes[0]->GetProductIdentifier(), "BODY-GEO");
    EXPECT_EQ(nodes[1]->GetProductIdentifier(), "COVER-GEO");
    EXPECT_EQ(dummy, 0);
    const std::vector<std::string> infos = LogLines("@@ INFO    : ");
    EXPECT_THAT(infos, Contains("Setting product identifier Rep3DAggr::ID >BODY-GEO< on >body.CATPart<"));
    EXPECT_THAT(infos, Contains("Setting product identifier Rep3DAggr::ID >COVER-GEO< on >cover.CATPart<"));
    // The element of the other owner stays unread.
    EXPECT_EQ(NodeCount(), 2);
}

TEST_F(XpdmReps, A3DPartProductOwnsOneAggregateAtMost)
{
    const std::string product = "<Product id=\"P1\" productType=\"3DPart\"><ID>WHEEL</ID></Product>\n";
    ZynXPDMImport& reader = Load(Document(kFiles, product + Aggregate("A1", "P1", "F1", "GEO")));
    reader.SetProductType(ZynXPDMImport::PRODUCT_3DPART);
    int dummy = 0;
    const std::vector<AsmNode*> one = Aggregates("P1", "WHEEL", dummy);
    ASSERT_EQ(one.size(), 1u);
    // No geometry node of its own: the node keeps the product's identifier.
    EXPECT_EQ(one[0], Node("P1"));
    EXPECT_EQ(one[0]->GetProductIdentifier(), "WHEEL");
    EXPECT_THAT(Log(), Not(HasSubstr("Setting product identifier")));

    // Without the reset the node P1 of the first half would still exist, and the last check of
    // this test would prove nothing.
    ResetModel();
    // Load replaces the importer, which leaves the reference named reader dangling. The product
    // type is therefore set on the importer returned here.
    Load(Document(kFiles, product + Aggregate("A1", "P1", "F3", "GEO") + Aggregate("A2", "P1", "F2", "GEO2")))
        .SetProductType(ZynXPDMImport::PRODUCT_3DPART);
    Aggregates("P1", "WHEEL", dummy);
    EXPECT_EQ(Reason(abortText),
              "Found two Rep3DAggr entities with owner >P1<, which is not allowed for <Product> of type "
              "[<3DPart>]");
    // The first one has been read already.
    EXPECT_NE(Node("P1"), nullptr);
}

TEST_F(XpdmReps, AggregateReadingErrors)
{
    // The cases with a single aggregate have no <Product> either, yet they end with the text of
    // their own problem, so the reader meets that before it misses the product. The lower-case
    // element is found by the search but refused by the exact name check, hence an abort and not
    // an empty list.
    const struct
    {
        const char* name;
        std::string structure;
        std::string text;
        const char* operation; // null for a plain abort text
    } cases[] = {
        {"second aggregate without product",
         Aggregate("A1", "P5", "F1", "X") + Aggregate("A2", "P5", "F2", "Y"),
         "Cannot find <Product> with id >P5<", "ZynXPDMImport::ReadRep3DAggr"},
        {"aggregate without FileRef", Aggregate("A1", "P5", "", "X"),
         "Found a <Rep3DAggr> entity without <FileRef>, id = >A1<", "ZynXPDMImport::ReadRep3DAggr"},
        {"aggregate with empty FileRef",
         "<Rep3DAggr id=\"A1\"><Owned>P5</Owned><FileRef/><ID>X</ID></Rep3DAggr>",
         "Found a <Rep3DAggr> entity without <FileRef>, id = >A1<", "ZynXPDMImport::ReadRep3DAggr"},
        {"file missing", Aggregate("A1", "P5", "F7", "X"), "Did not find <File> entity with ID >F7<",
         "ZynXPDMImport::ReadFileEntity"},
        {"name differs in letter case",
         "<rep3daggr id=\"A1\"><Owned>P5</Owned><FileRef>F1</FileRef></rep3daggr>", "No <Rep3DAggr> entity",
         "ZynXPDMImport::ReadRep3DAggr"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ResetModel();
        Load(Document(kFiles, c.structure));
        int dummy = 0;
        Aggregates("P5", "ID5", dummy);
        // The source line number inside the message is not compared, so moving code in the
        // importer does not break these cases.
        EXPECT_TRUE(IsInternalError(abortText, c.operation, c.text)) << abortText;
        EXPECT_EQ(dummy, 0);
    }
}

TEST_F(XpdmReps, ToleratedMissingFilesGiveDummiesOrNothing)
{
    // TearDown sets this option back to No; the error cases above rely on that, as they expect an
    // abort for the same gaps.
    SetOption("RoxLumenIgnoreMissingRep3DFile", "Yes");
    Load(Document(kFiles, "<Product id=\"P5\"><ID>ID5</ID></Product>" + Aggregate("A1", "P5", "", "X") +
                              Aggregate("A2", "P5", "F7", "Y") + Aggregate("A3", "P5", "F2", "Z")));
    int dummy = 0;
    const std::vector<AsmNode*> nodes = Aggregates("P5", "ID5", dummy);
    ASSERT_EQ(abortText, "");
    // Three aggregates give two nodes: one of the two incomplete ones becomes a dummy and raises
    // the counter to 1, the other gives nothing, and A3 gives its real node.
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(dummy, 1);
    EXPECT_EQ(nodes[0]->GetExternalName(), "DUMMY1.CATPart");
    EXPECT_EQ(Marker(nodes[0], "ASM_NODE_DUMMY_XPDM_PARTNODE"), "Created in ZynXPDMImport::CreateDummyNode");
    EXPECT_EQ(nodes[1]->GetExternalName(), "cover.CATPart");
    const std::vector<std::string> infos = LogLines("@@ INFO    : ");
    EXPECT_THAT(infos, Contains(HasSubstr("Found a <Rep3DAggr> entity without <FileRef>, id = >A1<")));
    EXPECT_THAT(infos, Contains("Did not find <File> entity with ID >F7<"));
    // A missing FileRef child is only a DEBUG line when tolerated.
    EXPECT_THAT(file.str(), Not(HasSubstr("WARNING!: <Rep3DAggr> has no <FileRef> child")));
}

TEST_F(XpdmReps, AProductWithoutAggregatesGetsAnEmptyList)
{
    // A2 does name P2 as its owner but lies one level deeper, inside <Nested>, where the reader
    // does not look.
    Load(Document(
        kFiles,
        Aggregate("A1", "P1", "F1", "X") +
            "<Nested><Rep3DAggr id=\"A2\"><Owned>P2</Owned><FileRef>F1</FileRef></Rep3DAggr></Nested>"));
    int dummy = 0;
    EXPECT_TRUE(Aggregates("P2", "ID2", dummy).empty());
    EXPECT_THAT(file.str(), HasSubstr("Did not find a <Rep3DAggr> with <Owned> = P2"));
    EXPECT_EQ(NodeCount(), 0);
}

namespace
{
// Each owner stands for one situation: P1 is complete, P2 names the absent R9, P3 has an empty
// instance name, P5 has two instances, P7 leads to the doubled R4 and P8 has its element name in
// capitals. P4 is left out on purpose of the lookup that must find nothing.
const char* const kInstanceDocument =
    "<Rep3D id=\"R1\"><FileRef>F1</FileRef><ID>BODY-GEO</ID></Rep3D>\n"
    "<Rep3D id=\"R2\"><FileRef>F3</FileRef><ID>WHEEL-GEO</ID></Rep3D>\n"
    "<Rep3D id=\"R4\"><FileRef>F2</FileRef><ID>COVER-GEO</ID></Rep3D>\n"
    "<Rep3D id=\"R4\"><FileRef>F3</FileRef></Rep3D>\n"
    "<Rep3DInst id=\"I1\"><Owned>P1</Owned><Instancing>R1</Instancing><ID>body.1</ID></Rep3DInst>\n"
    "<Rep3DInst id=\"I2\"><Owned>P2</Owned><Instancing>R9</Instancing><ID>none.1</ID></Rep3DInst>\n"
    "<Rep3DInst id=\"I3\"><Owned>P3</Owned><Instancing>R2</Instancing><ID></ID></Rep3DInst>\n"
    "<Rep3DInst id=\"I5\"><Owned>P5</Owned><Instancing>R1</Instancing><ID>first</ID></Rep3DInst>\n"
    "<Rep3DInst id=\"I6\"><Owned>P5</Owned><Instancing>R2</Instancing><ID>second</ID></Rep3DInst>\n"
    "<Rep3DInst id=\"I7\"><Owned>P7</Owned><Instancing>R4</Instancing><ID>twice</ID></Rep3DInst>\n"
    "<REP3DINST id=\"I8\"><Owned>P8</Owned><Instancing>R1</Instancing></REP3DINST>\n";
}

TEST_F(XpdmReps, AnInstanceReadsItsRep3DAndRecordsItsNameForTheDirectLinks)
{
    ZynXPDMImport& reader = Load(Document(kFiles, kInstanceDocument));
    AsmNode* node = reader.ReadRep3DInst("P1", "BODY");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node, Node("P1___body.CATPart"));
    // The identifier comes from the <ID> of R1, neither from the instance's body.1 nor from the
    // BODY passed in.
    EXPECT_EQ(node->GetProductIdentifier(), "BODY-GEO");
    EXPECT_THAT(LogLines("@@ INFO    : "),
                Contains("Setting product identifier Rep3D::ID >BODY-GEO< on >body.CATPart<"));
    // Instance names are kept under the name of the geometry file, with the instance's <ID> as the
    // key.
    EXPECT_EQ(reader.TakeInstanceNames("body.CATPart"),
              (std::map<std::string, std::string>{{"body.1", "1"}}));

    // Without an instance name nothing is recorded; a 3DPart's node keeps its identifier.
    reader.SetProductType(ZynXPDMImport::PRODUCT_3DPART);
    AsmNode* wheel = reader.ReadRep3DInst("P3", "WHEEL");
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel, Node("P3"));
    EXPECT_EQ(wheel->GetProductIdentifier(), "WHEEL");
    EXPECT_TRUE(reader.TakeInstanceNames("wheel.prt").empty());
}

TEST_F(XpdmReps, InstancesWithoutARep3DOrWithSeveralPerOwner)
{
    ZynXPDMImport& reader = Load(Document(kFiles, kInstanceDocument));
    // A missing <Rep3D> or instance is no abort: the result is null and the log tells why.
    EXPECT_EQ(reader.ReadRep3DInst("P2", "X"), nullptr);
    EXPECT_THAT(file.str(), HasSubstr("Did not find a <Rep3D> with <Owned> = P2"));
    EXPECT_EQ(reader.ReadRep3DInst("P4", "X"), nullptr);
    EXPECT_THAT(file.str(), HasSubstr("Did not find a <Rep3DInst> with <Owned> = P4"));

    // Every instance of the owner is read; the last one's node is the result.
    AsmNode* last = reader.ReadRep3DInst("P5", "X");
    EXPECT_THAT(LogLines("@@ INFO    : "),
                Contains("Found (at least) two Rep3DInst entities with owner >P5<"));
    // I6 leads through R2 to F3, wheel.prt, whose node has the bare id P5 although no 3DPart type
    // is set here. I5 with body.CATPart accounts for the second node counted below.
    EXPECT_EQ(last, Node("P5"));
    EXPECT_EQ(NodeCount(), 2);
    // The indentation is shared by the whole process, so the early null returns above must also
    // bring it back to zero.
    EXPECT_EQ(ZynXPDMImport::GetIndent(), 0);
}

TEST_F(XpdmReps, InstanceReadingErrors)
{
    ZynXPDMImport& reader = Load(Document(kFiles, kInstanceDocument));
    // I7 names R4, an id carried by two elements. The first is read with F2 before the second is
    // noticed, and the abort does not take its node back.
    EXPECT_EQ(Reason(AbortText([&] { reader.ReadRep3DInst("P7", "X"); })),
              "Found two Rep3D entities with ID >R4<");
    // The first one had been read.
    EXPECT_NE(Node("P7___cover.CATPart"), nullptr);

    // As with the aggregates, the search accepts REP3DINST and the exact name check then refuses
    // it.
    EXPECT_TRUE(IsInternalError(AbortText([&] { reader.ReadRep3DInst("P8", "X"); }),
                                "ZynXPDMImport::ReadRep3DInst", "No <Rep3DInst> entity"));
    // A valid element of the wrong kind, handed straight to the readers that take an element, to
    // reach their own name checks.
    ZynXMLEntity* notARep = Element("Rep3DInst");
    EXPECT_TRUE(IsInternalError(AbortText([&] { reader.ReadRep3D(notARep, "P1", "X"); }),
                                "ZynXPDMImport::ReadRep3D", "No <Rep3D> entity"));
    // The name check ends the call before the null dummy counter matters.
    EXPECT_TRUE(IsInternalError(AbortText([&] { reader.ReadRep3DAggr(notARep, "X", nullptr); }),
                                "ZynXPDMImport::ReadRep3DAggr", "No <Rep3DAggr> entity"));
}
