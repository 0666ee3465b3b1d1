#include "PrepTestSupport.h"

namespace
{
class ClosingChecksTest : public preptest::PrepTest
{
protected:
    // The node joins the structure before it gets its identifier, so a check that relied on
    // identifiers noted at the time of adding would miss it.
    AsmNode* Product(const std::string& name, const std::string& id)
    {
        AsmNode* node = Add(new AsmNodeNXProd(folder.File(name)));
        node->SetProductIdentifier(id);
        return node;
    }
};

// Every pair A before B of NX products, as first written.
void LiteralIdenticalPartNumbers(AsmStruct& structure)
{
    const std::vector<AsmNode*> nodes = structure.GetNodes();
    // Since b starts behind a, each pair comes up once and in node order: nodes 0, 1 and 2 give
    // 0/1, 0/2 and 1/2. That order matters, as the warnings are compared as one text.
    for (size_t a = 0; a < nodes.size(); ++a)
        for (size_t b = a + 1; b < nodes.size(); ++b)
            if (AsmStructUtils::NodeIsA(nodes[a], ASMNODE_TYPE_NX_ASSEMBLY) &&
                AsmStructUtils::NodeIsA(nodes[b], ASMNODE_TYPE_NX_ASSEMBLY) &&
                !nodes[a]->IsArtificialRoot() && !nodes[b]->IsArtificialRoot() &&
                nodes[a]->GetProductIdentifier() == nodes[b]->GetProductIdentifier())
                gRoxLumen.SevereWarning(
                    "Detected two nodes with identical part number >" + nodes[a]->GetProductIdentifier() +
                        "<. Files: >" + nodes[a]->GetExternalName() + "< and >" +
                        nodes[b]->GetExternalName() + "<",
                    "You may want to check the part number sources in the log file, search "
                    "for [Partnumber Source]");
}
} // namespace

TEST_F(ClosingChecksTest, DummyRetrievedFilesWithoutNodeAreMarkedForDeletion)
{
    // One file for each outcome: owned exists and gets a node below, spare exists without a node,
    // and vanished is only a path that is never written.
    const std::string owned = folder.Write("owned.prt", "x");
    const std::string spare = folder.Write("spare.prt", "x");
    const std::string vanished = folder.File("vanished.prt");
    File<AsmLeafNXPart>("owned.prt");
    for (const std::string& path : {owned, spare, vanished})
        gRoxLumen.AddNewlyCreatedFile(path);

    // With argument 0 only spare becomes a candidate. The missing file gets a severe warning
    // instead, since there is nothing to delete.
    Main().HandleDummyRetrievedNodes(0);
    EXPECT_EQ(gRoxLumen.GetDeleteCandidates(),
              (std::map<std::string, std::string>{{spare, "DELETE_EVENTUALLY"}}));
    EXPECT_EQ(
        LogLines("INFO    : "),
        (std::vector<std::string>{"Did not find a master node for >spare.prt<, add to delete candidates"}));
    EXPECT_TRUE(
        gRoxLumen.HasSevereWarning(vanished + " pretends to be dummy-retrieved, but does not exist", ""));

    // Only the log is cleared here, not the candidates, so the count of two is taken after both
    // calls. The missing INFO lines belong to the second call alone.
    ClearLog();
    Main().HandleDummyRetrievedNodes(1);
    EXPECT_EQ(gRoxLumen.GetDeleteCandidates().size(), 2u);
    EXPECT_TRUE(LogLines("INFO    : ").empty());

    // A copy collection repair passes a vanished file over in silence.
    ClearLog();
    // The process kind is set this late because the first call has to report the vanished file.
    gRoxLumen.SetTslProcessKind(3);
    Main().HandleDummyRetrievedNodes(1);
    EXPECT_TRUE(LogLines("WARNING!: ").empty());
}

TEST_F(ClosingChecksTest, PartNumbersDifferingByBlanksWarnInCustomerModeOne)
{
    // Without blanks all four identifiers read A100. The pairs a/b and b/c get a warning; a/c also
    // differs only by blanks but gets none, so this check does not report every pair as the check
    // for identical numbers does. c and d are equal and therefore no case for it.
    Product("a.prt", "A 100");
    Product("b.prt", "A100");
    Product("c.prt", "A 10 0");
    Product("d.prt", "A 10 0");
    gRoxLumen.SetCustMode(3);
    Main().CheckPartNumbersDifferingByBlanks();
    EXPECT_TRUE(gRoxLumen.GetSevereWarnings().empty());
    gRoxLumen.ResetForTests();
    // The mode is set after the reset, so whatever the reset does to it cannot decide the outcome.
    gRoxLumen.SetCustMode(1);
    Main().CheckPartNumbersDifferingByBlanks();
    EXPECT_EQ(
        LogLines("WARNING!: "),
        (std::vector<std::string>{
            "Found two part numbers >A 100< and >A100<, which only differ by blanks (files a.prt,b.prt).",
            "Found two part numbers >A100< and >A 10 0<, which only differ by blanks (files b.prt,c.prt)."}));
}

// An identifier that gets its blank after its node was built is found.
TEST_F(ClosingChecksTest, PartNumberGivenABlankLaterStillWarnsOfBlanks)
{
    Product("a.prt", "A100");
    AsmNode* renamed = File<AsmLeafNXPart>("b.prt");
    renamed->SetProductIdentifier("B100");
    renamed->SetProductIdentifier("A 100");
    gRoxLumen.SetCustMode(1);
    Main().CheckPartNumbers();
    EXPECT_EQ(LogLines("WARNING!: "),
              (std::vector<std::string>{
                  "Found two part numbers >A100< and >A 100<, which only differ by blanks (files a.prt,b.prt)."}));
}

TEST_F(ClosingChecksTest, IdenticalPartNumbersOfProductsWarnPerPair)
{
    Product("a.prt", "P");
    Product("b.prt", "P");
    Product("c.prt", "P");
    // The part and the artificial root carry the same number but must stay out. Three products
    // give three pairs; all five nodes would give ten.
    File<AsmLeafNXPart>("part.prt")->SetProductIdentifier("P");
    Product("root.prt", "P")->SetArtificialRoot(1);
    Main().CheckIdenticalPartNumbers();
    const std::string start = "Detected two nodes with identical part number >P<. Files: >";
    EXPECT_EQ(LogLines("WARNING!: "),
              (std::vector<std::string>{start + "a.prt< and >b.prt<", start + "a.prt< and >c.prt<",
                                        start + "b.prt< and >c.prt<"}));
}

TEST_F(ClosingChecksTest, GroupedPairsMatchAllPairsOnRandomStructures)
{
    for (unsigned seed = 1; seed <= 20; ++seed)
    {
        std::mt19937 random(seed);
        Main().Clear();
        for (int i = 0; i < 40; ++i)
        {
            // Eight numbers for 40 nodes let about five nodes share each one, so groups with
            // several pairs come up along with parts and artificial roots that must be left out.
            const std::string id = "P" + std::to_string(random() % 8);
            AsmNode* node =
                random() % 4 ? static_cast<AsmNode*>(new AsmNodeNXProd("/w/n" + std::to_string(i) + ".prt"))
                             : new AsmLeafNXPart("/w/n" + std::to_string(i) + ".prt");
            node->SetProductIdentifier(id);
            node->SetArtificialRoot(random() % 10 == 0);
            Add(node);
        }
        ClearLog();
        Main().CheckIdenticalPartNumbers();
        const std::string grouped = Messages();
        ClearLog();
        // The double loop writes to the same gRoxLumen, so the warnings recorded by the grouped
        // check are dropped before it runs.
        gRoxLumen.ResetForTests();
        LiteralIdenticalPartNumbers(Main());
        EXPECT_EQ(grouped, Messages()) << seed;
        gRoxLumen.ResetForTests();
    }
}

// The one walk of both part-number checks warns as the two checks run one after the other, blanks first, in
// customer mode 1 and without the blanks check in another mode; part numbers without any blank among them
// warn only of identical ones.
TEST_F(ClosingChecksTest, BothPartNumberChecksOnOneWalkWarnAsTheTwoChecksInTurn)
{
    for (unsigned seed = 1; seed <= 20; ++seed)
        for (int mode : {1, 3})
        {
            // Seed and mode in one number: 123 is seed 12 in mode 3.
            SCOPED_TRACE(seed * 10 + mode);
            std::mt19937 random(seed);
            Main().Clear();
            // Odd seeds draw from part numbers without a blank.
            const bool blanks = seed % 2 == 0;
            for (int i = 0; i < 30; ++i)
            {
                // The first three are P1 once blanks are dropped, the next two P2, and Q has no
                // partner that differs by blanks. Both arrays hold six entries, so one draw can
                // index either.
                const std::string ids[] = {"P1", "P 1", " P1", "P2", "P 2", "Q"};
                const std::string plain[] = {"P1", "P2", "Q", "P1", "P2", "Q"};
                const std::string name = "/w/n" + std::to_string(i) + ".prt";
                AsmNode* node =
                    random() % 3 ? static_cast<AsmNode*>(new AsmNodeNXProd(name)) : new AsmLeafNXPart(name);
                node->SetProductIdentifier((blanks ? ids : plain)[random() % 6]);
                node->SetArtificialRoot(random() % 10 == 0);
                Add(node);
            }
            gRoxLumen.ResetForTests();
            gRoxLumen.SetCustMode(mode);
            ClearLog();
            Main().CheckPartNumbers();
            const std::string together = Messages();
            // The second run must begin with the same mode and an empty log, or the texts could
            // differ for reasons that lie outside the checks.
            gRoxLumen.ResetForTests();
            gRoxLumen.SetCustMode(mode);
            ClearLog();
            // Blanks first, because the texts are compared whole and the combined walk has to give
            // its messages in this order.
            Main().CheckPartNumbersDifferingByBlanks();
            Main().CheckIdenticalPartNumbers();
            ASSERT_EQ(together, Messages());
            // Warnings about blanks must appear in mode 1 with an even seed and in no other
            // combination. Together with the next line this keeps the comparison above from
            // passing on two empty texts.
            ASSERT_EQ(mode == 1 && blanks, together.find("only differ by blanks") != std::string::npos);
            ASSERT_NE(together.find("identical part number"), std::string::npos);
        }
    gRoxLumen.ResetForTests();
}

TEST_F(ClosingChecksTest, MirrorAttributesAreUnsetOnlyInTslExport)
{
    AsmNode* node = File<AsmLeafNXPart>("m.prt");
    auto* entity = new ZynTSLEntity("j0NXPrt", TSL_ENTITY_SOURCE_INFILE);
    entity->SetAttrVal("j0NXMirrorSource", "src.prt", 2);
    // The test goes on asking its own pointer, so it relies on the node working on this very
    // entity and not on a copy.
    node->SetTslFileEntity(entity, 0);
    Main().UnsetTslMirrorAttributes();
    // Without the export option the call must leave the attribute active. Only then is the option
    // set and the same call repeated.
    EXPECT_EQ(entity->IsAttrActive("j0NXMirrorSource"), 1);
    SetOption("RoxLumenTslExport", "Yes");
    Main().UnsetTslMirrorAttributes();
    EXPECT_EQ(entity->IsAttrActive("j0NXMirrorSource"), 0);
    EXPECT_EQ(
        LogLines("WARNING : "),
        (std::vector<std::string>{"Deactivating mirror attribute j0NXMirrorSource = >src.prt< on >m.prt<"}));
}
