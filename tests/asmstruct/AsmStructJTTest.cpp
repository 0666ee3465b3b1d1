/*
 * Exercises two passes over the JT nodes of the main structure: ScanForJTWrapper, which turns
 * their file entities into wrapper parts, and ScanForJTMirrorParts, which deals with mirrored
 * instances. Each test builds nodes and links, sets options, runs a pass on Main() and compares
 * the remaining shape, the log or the calls the registered fake recorded. RoxLumenTslExport
 * decides what the mirror pass does: without it mirrored instances are removed, with "Yes" they
 * are rerouted to a mirrored copy. The last test checks that pass against a plain repeated scan.
 */
#include "PrepTestSupport.h"

namespace
{
class JTTest : public preptest::PrepTest
{
protected:
    // Gives the node a file entity with its class, both path attributes and an Obid of its own,
    // and returns it so that a test can read the attributes again after a pass has rewritten them.
    ZynTSLEntity* FileEntity(AsmNode* node, const std::string& type, const std::string& path)
    {
        ZynTSLTypeUtils::RegisterFileType("j0JT");
        ZynTSLTypeUtils::RegisterFileType("j0NXPrt");
        auto* entity = new ZynTSLEntity(type, TSL_ENTITY_SOURCE_INFILE);
        // The counter rises before use, so the first entity of a test has id 101 and Obid OB101.
        // The Obid below relies on this step having run.
        entity->SetId(std::to_string(++ids), 0);
        entity->SetAttrVal("J0masterfileclass", type, 2);
        entity->SetAttrVal("Relativepath", path, 2);
        entity->SetAttrVal("Workingrelativepath", path, 2);
        entity->SetAttrVal("Obid", "OB" + std::to_string(ids), 2);
        node->SetTslFileEntity(entity, 0);
        return entity;
    }
    // Rerouting a mirrored instance needs a TSL entity on its link and ends the run without one,
    // so tests that unmirror successfully build their mirrored links here rather than with plain
    // Link.
    AsmLink* RelatedLink(AsmNode* father, AsmNode* child, bool mirrored)
    {
        AsmLink* link = Link(father, child, mirrored);
        link->SetTslEntity(new ZynTSLEntity("j0Rel", TSL_ENTITY_SOURCE_INFILE));
        return link;
    }
    int ids = 100;
};

// The mirror pass as written first: whole scans by index, each starting again, until one changes nothing.
void LiteralMirrorScans(AsmStruct& structure, bool removal)
{
    for (bool changed = true; changed;)
    {
        changed = false;
        // A removal shifts the list: when the node at 4 goes, the one from 5 moves to 4 and the
        // index steps on to 5, passing it over. The outer loop catches it in its next round.
        for (int i = 0; i < structure.GetNumNodes(); ++i)
        {
            AsmNode* node = structure.GetNode(i);
            bool mirrored = false;
            for (AsmLink* link : node->FatherLinks())
                mirrored = mirrored || link->IsMirror();
            // One mirrored father link is enough, since the call below handles the whole node. It
            // must leave no mirrored link on a node that stays listed, or the outer loop would not
            // end.
            if (AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_JT) && mirrored)
            {
                // The node may have left the structure after this call, so nothing below reads it.
                AsmStructPrep::ExamineJTMirrors(structure, node, removal);
                changed = true;
            }
        }
    }
}
} // namespace

TEST_F(JTTest, WrapperRewritesTheFileEntityOfJTNodesOnlyInTslExportWithWrappers)
{
    AsmStructPrepAccess::Register(&fake);
    AsmNode* lower = File<AsmLeafNXJT>("a.jt");
    AsmNode* upper = File<AsmLeafNXJT>("b.jt");
    AsmNode* done = File<AsmLeafNXJT>("c.jt");
    ZynTSLEntity* lowerEntity = FileEntity(lower, "j0JT", "sub/a.jt");
    // The upper-case suffix keeps its path, but the node is still treated as a JT node: the fake
    // records a call for b.jt as well.
    ZynTSLEntity* upperEntity = FileEntity(upper, "j0JT", "sub/b.JT");
    // This entity already has the wrapper class, so the pass must skip it although its path ends
    // in .jt.
    ZynTSLEntity* doneEntity = FileEntity(done, "j0NXPrt", "sub/c.jt");

    Main().ScanForJTWrapper();
    EXPECT_EQ(lowerEntity->GetClass(), "j0JT") << "TSL export is off";

    SetOption("RoxLumenTslExport", "Yes");
    SetOption("RoxLumenJTInstantiation", "JtAsJt");
    Main().ScanForJTWrapper();
    EXPECT_EQ(lowerEntity->GetClass(), "j0JT");

    SetOption("RoxLumenJTInstantiation", "JtAsWrapper");
    Main().ScanForJTWrapper();
    EXPECT_EQ(lowerEntity->GetClass(), "j0NXPrt");
    EXPECT_EQ(lowerEntity->GetAttrVal("J0masterfileclass"), "j0NXPrt");
    // The dot of the suffix becomes an underscore and .prt is appended: sub/a.jt gives
    // sub/a_jt.prt.
    EXPECT_EQ(lowerEntity->GetAttrVal("Relativepath"), "sub/a_jt.prt");
    EXPECT_EQ(lowerEntity->GetAttrVal("Workingrelativepath"), "sub/a_jt.prt");
    EXPECT_EQ(lowerEntity->IsAttrActive("Obid"), 0);
    EXPECT_EQ(upperEntity->GetAttrVal("Relativepath"), "sub/b.JT") << "the suffix test is case-sensitive";
    EXPECT_EQ(doneEntity->GetAttrVal("Relativepath"), "sub/c.jt");
    EXPECT_EQ(doneEntity->IsAttrActive("Obid"), 1);
    EXPECT_EQ(fake.calls,
              (std::vector<std::string>{"SetArtificialAttributes  a.jt", "SetArtificialAttributes  b.jt"}));
    EXPECT_EQ(lower->GetExternalName(), "a.jt") << "the node keeps its names";

    // A second run finds wrappers only.
    fake.calls.clear();
    Main().ScanForJTWrapper();
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_EQ(lowerEntity->GetAttrVal("Relativepath"), "sub/a_jt.prt");
}

TEST_F(JTTest, RemovalModeDropsMirroredInstancesAndTheNodeLeftWithoutFathers)
{
    AsmNode* first = File<AsmNodeNXProd>("p1.prt");
    AsmNode* second = File<AsmNodeNXProd>("p2.prt");
    AsmNode* parked = File<AsmNodeNXProd>("p3.prt");
    // The marker only silences the warning: three mirrored instances are removed with an INFO line
    // each, but just the two from unparked products also give a WARNING.
    parked->SetMarker("ASM-NODE-IS-PARKED-PRODUCT", "");
    AsmNode* jt = File<AsmLeafNXJT>("a.jt");
    AsmNode* kept = File<AsmLeafNXJT>("b.jt");
    Link(first, jt, true);
    Link(second, jt, true);
    Link(parked, kept, true);
    // This plain instance keeps b.jt in the structure once its mirrored one is gone, while a.jt
    // loses both fathers and is dropped.
    Link(first, kept, false);

    Main().ScanForJTMirrorParts();

    EXPECT_FALSE(Main().Contains(jt));
    EXPECT_TRUE(Main().Contains(kept));
    EXPECT_EQ(kept->GetNumFatherLinks(), 1);
    EXPECT_EQ(Shape(Main()), "p1.prt: b.jt\np2.prt:\np3.prt:\nb.jt:\n");
    EXPECT_EQ(LogLines("WARNING : "),
              (std::vector<std::string>{
                  "Found a mirror trafo pointing from NON-TRANSIENT||NON-PARKED >p1.prt< to >a.jt<.",
                  "Found a mirror trafo pointing from NON-TRANSIENT||NON-PARKED >p2.prt< to >a.jt<."}));
    EXPECT_EQ(
        LogLines("INFO    : "),
        (std::vector<std::string>{
            "Found a mirror trafo pointing from >p1.prt< to >a.jt<. Remove this instance (this may affect "
            "higher-level MML)",
            "Found a mirror trafo pointing from >p2.prt< to >a.jt<. Remove this instance (this may affect "
            "higher-level MML)",
            "Found a mirror trafo pointing from >p3.prt< to >b.jt<. Remove this instance (this may affect "
            "higher-level MML)"}));
}

TEST_F(JTTest, UnmirroringReroutesMirroredInstancesToANewMirrorNode)
{
    AsmStructPrepAccess::Register(&fake);
    SetOption("RoxLumenTslExport", "Yes");
    AsmNode* first = File<AsmNodeNXProd>("p1.prt");
    AsmNode* second = File<AsmNodeNXProd>("p2.prt");
    AsmNode* partly = File<AsmLeafNXJT>("a.jt");
    // Only b.jt is given contents, and only b.jt is passed to MirrorJtFile below.
    AsmNode* fully = File<AsmLeafNXJT>("b.jt", "jt data");
    FileEntity(partly, "j0JT", "a.jt");
    ZynTSLEntity* fullyEntity = FileEntity(fully, "j0JT", "b.jt");
    Link(first, partly, false);
    AsmLink* mirroredA = RelatedLink(second, partly, true);
    AsmLink* mirroredB = RelatedLink(first, fully, true);

    Main().ScanForJTMirrorParts();

    // The copies are listed at the end, and no child carries the (m) that Shape shows for a
    // mirrored link, so the rerouted links are plain ones.
    EXPECT_EQ(Shape(Main()), "p1.prt: a.jt b_VEK_MIRRORED.jt\np2.prt: a_VEK_MIRRORED.jt\na.jt:\n"
                             "a_VEK_MIRRORED.jt:\nb_VEK_MIRRORED.jt:\n");
    // The links themselves survive and only change their child, so the copies can be reached
    // through the pointers kept from before the pass.
    AsmNode* copyA = mirroredA->GetChild();
    AsmNode* copyB = mirroredB->GetChild();
    EXPECT_NE(copyA, copyB);
    EXPECT_EQ(copyA->GetProductIdentifier(), "a_VEK_MIRRORED");
    EXPECT_EQ(copyA->GetIsNewFile(), 1);
    // The relation must name the copy's entity too, or the exported link would still lead to the
    // original.
    EXPECT_EQ(mirroredA->GetTslEntity()->GetAttrVal("Right-r"), copyA->GetTslFileEntity()->GetPrefixedId());
    EXPECT_TRUE(Main().Contains(partly)) << "a.jt keeps its plain instance";
    EXPECT_FALSE(Main().Contains(fully));
    EXPECT_EQ(fullyEntity->GetOutputActivation(), 0);
    // Only b.jt is a candidate, as its last instance was rerouted; a.jt is still used by p1.prt.
    EXPECT_EQ(gRoxLumen.GetDeleteCandidates(),
              (std::map<std::string, std::string>{{folder.File("b.jt"), "DELETE_EVENTUALLY"}}));
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"SetJtCloneWorkaroundMethod 0",
                                                    "CreateDefaultEntities a_VEK_MIRRORED.jt",
                                                    "MirrorJtFile " + folder.File("b.jt"),
                                                    "CreateDefaultEntities b_VEK_MIRRORED.jt"}));
}

TEST_F(JTTest, AJTNameThatLeavesTheWorkingFolderIsNeverMarkedForDeletion)
{
    AsmStructPrepAccess::Register(&fake);
    SetOption("RoxLumenTslExport", "Yes");
    AsmNode* product = File<AsmNodeNXProd>("p1.prt");
    AsmNode* jt = Add(new AsmLeafNXJT("/elsewhere/../../etc/a.jt"));
    // The external name climbs out of the folder. The node is still replaced, but its file yields
    // a severe warning instead of a delete candidate.
    jt->SetExternalName("../a.jt", 0);
    RelatedLink(product, jt, true);
    Main().ScanForJTMirrorParts();
    EXPECT_FALSE(Main().Contains(jt));
    EXPECT_TRUE(gRoxLumen.GetDeleteCandidates().empty());
    EXPECT_EQ(gRoxLumen.GetSevereWarnings().size(), 1u);
}

TEST_F(JTTest, MirrorFailuresEndTheRunWithAClearText)
{
    SetOption("RoxLumenTslExport", "Yes");
    AsmNode* product = File<AsmNodeNXProd>("p1.prt");
    AsmNode* jt = File<AsmLeafNXJT>("a.jt", "jt data");
    // This link lacks a TSL entity too, yet the message is about the tool: the file is mirrored
    // before the link's entity is needed.
    Link(product, jt, true);
    EXPECT_NE(
        AbortText([] { Main().ScanForJTMirrorParts(); })
            .find("The JT mirror tool is not available in this build: cannot mirror >" + folder.File("a.jt")),
        std::string::npos);

    Main().Clear();
    // With the fake registered the tool is no longer what fails, so the missing entity on the link
    // ends the second run.
    AsmStructPrepAccess::Register(&fake);
    AsmNode* missing = File<AsmLeafNXJT>("m.jt");
    Link(File<AsmNodeNXProd>("p2.prt"), missing, true);
    EXPECT_NE(AbortText([] { Main().ScanForJTMirrorParts(); })
                  .find("Internal error in AsmStruct::ScanForJTMirrorParts --- Missing tsl entity on link"),
              std::string::npos);
}

TEST_F(JTTest, OtherMirrorMethodsAndTheOmitSwitchLeaveTheStructure)
{
    AsmNode* product = File<AsmNodeNXProd>("p1.prt");
    AsmNode* jt = File<AsmLeafNXJT>("a.jt");
    Link(product, jt, true);
    SetOption("RoxLumenJTMirrorMethod", "RefSet");
    Main().ScanForJTMirrorParts();
    // Back to the copying method, so that the switch alone holds back the second run.
    SetOption("RoxLumenJTMirrorMethod", "FileCopy");
    SetTestSwitches("OmitAsmStruct::ScanForJTMirrorParts");
    Main().ScanForJTMirrorParts();
    EXPECT_EQ(Shape(Main()), "p1.prt: a.jt(m)\na.jt:\n");
    EXPECT_EQ(CountInFile("Asm in the beginning"), 1) << "the omit switch also names the pass";
}

// The one-walk pass and the repeated scans remove and add the same nodes with the same messages, also
// where removals make the scans step over neighbours.
TEST_F(JTTest, OneWalkMatchesRepeatedScansOnRandomStructures)
{
    AsmStructPrepAccess::Register(&fake);
    for (const char* exportMode : {"No", "Yes"})
        for (unsigned seed = 1; seed <= 12; ++seed)
        {
            SetOption("RoxLumenTslExport", exportMode);
            std::string shapes[2];
            std::string logs[2];
            for (int literal = 0; literal < 2; ++literal)
            {
                Main().Clear();
                ClearLog();
                // Both passes start from the same seed and the same drawing code, so they get
                // identical structures, and a difference can only come from the pass.
                std::mt19937 random(seed);
                std::vector<AsmNode*> products;
                for (int i = 0; i < 4; ++i)
                    products.push_back(Add(new AsmNodeNXProd("/w/p" + std::to_string(i) + ".prt")));
                for (int i = 0; i < 30; ++i)
                {
                    AsmNode* jt = Add(new AsmLeafNXJT("/w/j" + std::to_string(i) + ".jt"));
                    // Each JT node gets one to three links, about two in three of them mirrored.
                    // The same product may be drawn twice, which gives parallel links between one
                    // pair of nodes.
                    for (int k = 0, uses = 1 + random() % 3; k < uses; ++k)
                        RelatedLink(products[random() % products.size()], jt, random() % 3 != 0);
                }
                if (literal)
                    LiteralMirrorScans(Main(), std::string(exportMode) == "No");
                else
                    Main().ScanForJTMirrorParts();
                shapes[literal] = Shape(Main());
                logs[literal] = Messages();
            }
            EXPECT_EQ(shapes[0], shapes[1]) << exportMode << " " << seed;
            EXPECT_EQ(logs[0], logs[1]) << exportMode << " " << seed;
        }
}
