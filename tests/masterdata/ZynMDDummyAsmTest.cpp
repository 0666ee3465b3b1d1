/*
 * Tests how a patch run turns scanned TSL entities into a structure of nodes, and how it attaches
 * entities to nodes that exist already. Each test writes entity lines to a temporary TSL file,
 * reads them back through the TSL reader and hands the resulting list to the manager. The checks
 * then look at the nodes in the shared main structure, the return value and the log. Many of them
 * pick entities by their index, so the order of the input lines matters.
 */
#include "MDStructureFixture.h"
#include "TempFolder.h"
#include "ZynFolderTools.h"
#include "ZynMDAccess.h"
#include "ZynOptionList.h"

#include <typeinfo>

namespace
{
// The dummy structure of a patch run, built from entities as the TSL file reader scans them.
class MDDummyAsmTest : public MDStructureTest
{
protected:
    void SetUp() override
    {
        MDStructureTest::SetUp();
        SetOption("InFile", "/data/in/assembly.tsl");
        // A patch run: the entities are found through the plain list.
        ZynMDManager::RegisterAccess();
        InitMode(3);
    }
    void TearDown() override
    {
        // The access registered in SetUp is dropped here, because the base tear-down does not
        // reset it.
        ZynMDAccess::ResetForTests();
        MDStructureTest::TearDown();
    }
    // Writes the entity lines as a TSL file and reads it as the run reads its input.
    std::vector<ZynTSLEntity*> Scan(const std::vector<std::string>& lines)
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                           "<iso_10303_28 representation_category=\"OSEB\" version=\"TS-1\">\n"
                           "<iso_10303_28_header>\n</iso_10303_28_header>\n<express_data id=\"DS1\">\n"
                           "<osb:uos xmlns=\"urn:iso10303-28:oseb/Tessal_pdm_schema\" "
                           "xmlns:osb=\"urn:iso10303-28:oseb\" schema_name=\"Tessal_pdm_schema\" "
                           "schema_identifier=\"tessal_pdm_schema\" c=\"\">\n";
        for (const auto& line : lines)
            text += line + "\n";
        text += "</osb:uos>\n</express_data>\n</iso_10303_28>\n";
        // The counter gives each scan its own file, so a test that scans twice reads in1.tsl and
        // then in2.tsl.
        const std::string path = mFolder.Write("in" + std::to_string(++mFiles) + ".tsl", text);
        // The file object is shared, so it is reset first; otherwise entities of an earlier scan
        // could stay in the list.
        ZynTSLFile::ResetForTests();
        ZynTSLFile* file = ZynTSLFile::GetInstance();
        file->Init(path, path);
        file->ScanInFile();
        // Files hang directly below their versions.
        ZynMDManager::SetTslFolderWriteMode(2);
        // The tests rely on the entities coming back in the order of the input lines.
        return file->GetEntities();
    }
    TempFolder mFolder{"mddummy_"};
    int mFiles = 0;

    // A product version with master and item revision, and a file entity of the given class and name.
    static std::vector<std::string> Product(int first, const std::string& fileType,
                                            const std::string& fileClass, const std::string& name,
                                            bool withItemRev = true)
    {
        // Offsets count from the first id: with 1, the master is ID1, the version ID2, the item
        // revision ID3, the file ID4 and the relation ID5. Lines added by a test need ids outside
        // this range, which is why they start at ID20.
        const auto id = [first](int offset) { return "ID" + std::to_string(first + offset); };
        std::vector<std::string> lines{
            "<J0prtmst x-id=\"" + id(0) + "\" Class=\"j0PrtMst\" Partnumber=\"P" + id(0) + "\"/>",
            "<J0prtver x-id=\"" + id(1) + "\" Class=\"j0PrtVer\" Partnumber=\"P" + id(0) + "\"/>",
            "<" + fileType + " x-id=\"" + id(3) + "\" Class=\"" + fileClass + "\" J0originalfilename=\"" +
                name + "\"/>",
            "<J2pbidti x-id=\"" + id(4) + "\" Class=\"j2PbiDti\" Left-r=\"" + id(1) + "\" Right-r=\"" +
                id(3) + "\" Class1=\"j0PrtVer\" Class2=\"" + fileClass + "\"/>"};
        // The item revision has the third id but is written last, so in a scan of these lines it
        // sits at index 4, behind the file at 2 and its relation at 3.
        if (withItemRev)
            lines.push_back("<Itemrev x-id=\"" + id(2) + "\" Class=\"ItemRev\" Left-r=\"" + id(0) +
                            "\" Right-r=\"" + id(1) + "\" Class1=\"j0PrtMst\" Class2=\"j0PrtVer\"/>");
        return lines;
    }
    // The first node with this external name is returned, or null if there is none; tests also use
    // the null to show that an entity gave no node.
    static AsmNode* Node(const std::string& externalName)
    {
        for (AsmNode* node : AsmStruct::GetMainStruct()->GetNodes())
            if (node->GetExternalName() == externalName)
                return node;
        return nullptr;
    }
};

TEST_F(MDDummyAsmTest, ProductGetsItsEntitiesAndLeavesGetTheirNames)
{
    auto lines = Product(1, "J0nxasm", "j0NXAsm", "top.prt");
    lines.push_back("<J0catprt x-id=\"ID20\" Class=\"j0CatPrt\" J0originalfilename=\"sub/./x.CATPart\"/>");
    lines.push_back("<J0nxprt x-id=\"ID21\" Class=\"j0NXPrt\" Workingrelativepath=\"wheel.prt\"/>");
    const auto entities = Scan(lines);
    EXPECT_EQ(ZynMDManager::CreateDummyAsm(entities), 0);
    // The five product entities share one node, and the two loose files give one leaf each.
    ASSERT_EQ(AsmStruct::GetMainStruct()->GetNumNodes(), 3);

    AsmNode* top = Node("top.prt");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(typeid(*top), typeid(AsmNodeNXProd));
    EXPECT_EQ(top->GetTslFileEntity(), entities[2]);
    EXPECT_EQ(top->GetTslVersionEntity(), entities[1]);
    EXPECT_EQ(top->GetTslMasterEntity(), entities[0]);
    EXPECT_EQ(top->GetTslItemrevEntity(), entities[4]);
    // The relation joins version and file directly, so there is no folder entity to hold.
    EXPECT_EQ(top->GetTslPrimFolderEntity(), nullptr);

    // The name sub/./x.CATPart is normalized to sub/x.CATPart. The file name takes the suffix .stp
    // while the local name keeps .CATPart, and the product identifier is the bare x without folder
    // or suffix.
    AsmNode* leaf = Node("sub/x.CATPart");
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(typeid(*leaf), typeid(AsmLeafV5));
    EXPECT_EQ(leaf->GetFilename(), "sub/x.stp");
    EXPECT_EQ(leaf->GetLocalname(), "sub/x.CATPart");
    EXPECT_EQ(leaf->GetProductIdentifier(), "x");
    EXPECT_EQ(leaf->GetExternalPath(), ZynFolderTools::GetInFileDir());
    EXPECT_EQ(leaf->GetTslFileEntity(), entities[5]);

    const AsmNode* wheel = Node("wheel.prt");
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(typeid(*wheel), typeid(AsmLeafNXPart));
    // This entity has no original file name, so the node is named after Workingrelativepath and a
    // warning tells of the fallback.
    EXPECT_TRUE(Logged("[INFOWARNING] J0originalfilename is not present within tsl entity ID21"));
}

TEST_F(MDDummyAsmTest, EntitiesThatGiveNoNewNode)
{
    // Six entities leave two nodes. ID1 and ID6 have no name, ID3 repeats the name of ID2, and the
    // j0CatCgr entity gives no node, so a.prt and c.prt remain.
    const auto entities = Scan({
        "<J0nxprt x-id=\"ID1\" Class=\"j0NXPrt\" Dataitemdesc=\"no name\"/>",
        "<J0nxprt x-id=\"ID2\" Class=\"j0NXPrt\" J0originalfilename=\"a.prt\"/>",
        "<J0nxprt x-id=\"ID3\" Class=\"j0NXPrt\" J0originalfilename=\"a.prt\"/>",
        "<J0catcgr x-id=\"ID4\" Class=\"j0CatCgr\" J0originalfilename=\"b.prt\"/>",
        "<J0nxdrw x-id=\"ID5\" Class=\"j0NXDrw\" J0originalfilename=\"c.prt\"/>",
        "<J0nxprt x-id=\"ID6\" Class=\"j0NXPrt\" Dataitemdesc=\"last, no name\"/>",
    });
    // Skipped entities are only logged; the return value stays 0.
    EXPECT_EQ(ZynMDManager::CreateDummyAsm(entities), 0);
    EXPECT_EQ(AsmStruct::GetMainStruct()->GetNumNodes(), 2);
    EXPECT_TRUE(
        Logged("Neither >J0originalfilename< nor >Workingrelativepath< is present within tsl entity ID1"));
    EXPECT_TRUE(Logged("CreateDummyAsm - found an already existing AsmNode : a.prt"));
    EXPECT_TRUE(Logged("NULL AsmNode while creating a dummy AsmStruct for master data synch"));
    // The first entity keeps the node's file slot.
    EXPECT_EQ(Node("a.prt")->GetTslFileEntity(), entities[1]);
    const AsmNode* drawing = Node("c.prt");
    ASSERT_NE(drawing, nullptr);
    // The entity class decides here: c.prt ends like a part, but its j0NXDrw entity makes it a
    // drawing leaf.
    EXPECT_EQ(typeid(*drawing), typeid(AsmLeafNXDrw));
}

TEST_F(MDDummyAsmTest, ProductWithoutItemRevisionStopsTheWalk)
{
    auto lines = Product(1, "J0nxasm", "j0NXAsm", "top.prt", false);
    lines.push_back("<J0nxprt x-id=\"ID20\" Class=\"j0NXPrt\" J0originalfilename=\"after.prt\"/>");
    // Without item revision the master is missing too, which the check reports.
    EXPECT_EQ(ZynMDManager::CreateDummyAsm(Scan(lines)), 1);
    // The number at the end is that of the version entity, ID2.
    EXPECT_TRUE(Logged("Free-floating tsl version entity (no itemrev father) 2"));
    // The file entity after the product is valid by itself, so its missing node shows that the
    // walk ended early.
    EXPECT_EQ(Node("after.prt"), nullptr);
}

TEST_F(MDDummyAsmTest, CheckReportsProductsWithGaps)
{
    // A lower-case suffix gives another node kind, but the node still counts as a product.
    const auto entities =
        Scan({"<J0catprd x-id=\"ID1\" Class=\"j0CatPrd\" J0originalfilename=\"x.catproduct\"/>"});
    // A return value of 1 tells that the check found a gap, although the node itself was created.
    EXPECT_EQ(ZynMDManager::CreateDummyAsm(entities), 1);
    const AsmNode* other = Node("x.catproduct");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(typeid(*other), typeid(AsmLeafOther));
    // No relation leads from a version to this file, so it is reported as free-floating under its
    // number, 1.
    EXPECT_TRUE(Logged("Free-floating tsl file entity 1"));
    EXPECT_TRUE(
        Logged("[INFOWARNING] A product node of the internal AsmStruct does not have an attached Tsl master "
               "entity : x.catproduct"));
    EXPECT_TRUE(Logged("CheckAttachments : error != 0, this is the asm: "));
}

TEST_F(MDDummyAsmTest, NamesThatLeaveTheInputFolderAreRefused)
{
    // One name climbs out through the parent folder, the other is absolute; both end the run
    // instead of giving a node.
    for (const char* name : {"../outside.prt", "/etc/abs.prt"})
    {
        const auto entities = Scan(
            {"<J0nxprt x-id=\"ID1\" Class=\"j0NXPrt\" J0originalfilename=\"" + std::string(name) + "\"/>"});
        EXPECT_NE(
            AbortText([&] { ZynMDManager::CreateDummyAsm(entities); }).find("leaves the input directory"),
            std::string::npos)
            << name;
    }
    // A null entry in the list is not skipped but aborts as well, with a message of its own.
    EXPECT_NE(
        AbortText([] { ZynMDManager::CreateDummyAsm({nullptr}); }).find("Internal error in CreateDummyAsm()"),
        std::string::npos);
}

TEST_F(MDDummyAsmTest, AttachToAsmUsesExistingNodesOnly)
{
    AsmNode* known = Part("known");
    // The external name is set to the file name that the first entity carries, as the node was
    // built with the path /md/known.prt.
    known->SetExternalName("known.prt", 0);
    const auto entities = Scan({
        "<J0nxprt x-id=\"ID1\" Class=\"j0NXPrt\" J0originalfilename=\"known.prt\"/>",
        "<J0nxprt x-id=\"ID2\" Class=\"j0NXPrt\" J0originalfilename=\"unknown.prt\"/>",
        "<J0nxprt x-id=\"ID3\" Class=\"j0NXPrt\" J0originalfilename=\"never.prt\"/>",
    });
    ZynMDManager::AttachToAsm(entities);
    EXPECT_EQ(known->GetTslFileEntity(), entities[0]);
    // Two of the three names have no node, yet the message is expected once only.
    EXPECT_EQ(CountInFile("Tsl file entity cannot be attached to the internal AsmStruct"), 1);
    // Unlike the dummy build, attaching creates no nodes, so the count stays at the one made
    // above.
    EXPECT_EQ(AsmStruct::GetMainStruct()->GetNumNodes(), 1);
}
} // namespace
