/*
 * Checks how the entities of a TSL assembly file turn into nodes and links. A read test picks an
 * input file, runs the import through the fixture class and first asserts that the returned error
 * text is empty, since without a finished set-up no node could be looked up. Nodes are then found
 * by the prefixed id of their entity, such as ID2, and followed along their child links. The
 * entity list and the relation grid are shared singletons that the import fills, and the last test
 * takes its relations from them.
 */
#include "AsmNodeKinds.h"
#include "TslImportTestSupport.h"

TEST(ZynTSLImportClassTest, ChosenByANameEndingInTslExactCase)
{
    struct Case
    {
        const char* path;
        bool tsl;
    };
    // The last three letters decide, in lower case: assytsl passes without a dot, assy.TSL fails
    // on its case and assy.tsl.bak because tsl is not at the end. None of these files is created
    // here, so both checks have to answer from the name alone.
    for (const Case& c : {Case{"d/assy.tsl", true}, Case{"d\\assy.TSL", false}, Case{"assytsl", true},
                          Case{"assy.tsl.bak", false}, Case{"", false}})
    {
        EXPECT_EQ(ZynTSLImport::IsTslFile(c.path), c.tsl) << c.path;
        EXPECT_EQ(ZynTSLImport().CheckInputFile(c.path), c.tsl) << c.path;
    }
    std::unique_ptr<ZynSpecImport> importer(ZynTSLImport::Create());
    EXPECT_EQ(importer->GetType(), 17);
}

class ZynTSLImportReadTest : public TslImportTest
{
};

TEST_F(ZynTSLImportReadTest, VersionsAndFilesBecomeNodesOfTheirKinds)
{
    ASSERT_EQ(SetUpOnly("assembly.tsl"), "");
    const std::string dir = folder.Path() + "/";
    struct Case
    {
        const char* id;
        int classId;
        std::string fileName;
        std::string extName;
        std::string productId;
        std::string revision;
    };
    // A file node keeps the path as the file states it: geo/part.prt becomes dir + geo/part.prt,
    // and without .prt the product identifier geo/part. For a version the external name is /NULL
    // and the file name is the identifier plus .prt, ROOT giving dir + ROOT.prt.
    for (const Case& c :
         {Case{"ID2", AsmNode::ASMNODE_NXPROD, dir + "ROOT.prt", "/NULL", "ROOT", "A,1"},
          Case{"ID5", AsmNode::ASMNODE_NXPROD, dir + "SUB.prt", "/NULL", "SUB", "B,2 ZGS: 007"},
          Case{"ID8", AsmNode::ASMNODE_LEAF_NXPART, dir + "geo/part.prt", "geo/part.prt", "geo/part", "3"},
          Case{"ID10", AsmNode::ASMNODE_LEAF_NXDRW, dir + "SUB_dwg.prt", "SUB_dwg.prt", "SUB_dwg", "0"}})
    {
        AsmNode* node = Node(c.id);
        ASSERT_NE(node, nullptr) << c.id;
        EXPECT_EQ(node->GetClassId(), c.classId) << c.id;
        EXPECT_EQ(node->GetFilename(), c.fileName) << c.id;
        EXPECT_EQ(node->GetExternalName(), c.extName) << c.id;
        EXPECT_EQ(node->GetExternalPath(), dir) << c.id;
        EXPECT_EQ(node->GetProductIdentifier(), c.productId) << c.id;
        EXPECT_EQ(node->GetProductRevision(), c.revision) << c.id;
        EXPECT_EQ(node->GetIsComp(), 0) << c.id;
    }
    // A file entity without father relation gets no node, and says so.
    EXPECT_EQ(Node("ID12"), nullptr);
    EXPECT_TRUE(Logged("Skip file entity >ID12< which does not have a father relation"));
    // Two versions and two files make the four nodes; masters, item revisions and relations among
    // the entities get none.
    EXPECT_EQ(Main().GetNumNodes(), 4);

    AsmNode* root = Node("ID2");
    EXPECT_EQ(root->GetTslVersionEntity()->GetPrefixedId(), "ID2");
    EXPECT_EQ(root->GetTslItemrevEntity()->GetPrefixedId(), "ID3");
    EXPECT_EQ(root->GetTslMasterEntity()->GetPrefixedId(), "ID1");
    EXPECT_EQ(Node("ID8")->GetGeneralAttribute("AsmNodeGenAttr_DCMFL_OBID"), "#8");
    EXPECT_EQ(Node("ID8")->GetTslFileEntity()->GetPrefixedId(), "ID8");
}

TEST_F(ZynTSLImportReadTest, RelationsBecomeLinksWithTheirPlacement)
{
    ASSERT_EQ(SetUpOnly("assembly.tsl"), "");
    AsmNode* root = Node("ID2");
    ASSERT_EQ(root->GetNumChildLinks(), 1);
    AsmLink* link = root->GetChildLink(0);
    EXPECT_EQ(link->GetChild(), Node("ID5"));
    EXPECT_EQ(link->GetTslEntity()->GetPrefixedId(), "ID7");
    EXPECT_EQ(link->GetRelCount(), 2);
    EXPECT_EQ(link->GetProductDescription(), "10");
    double rotation[3][3];
    double translation[3];
    double scale = 0;
    link->GetTransformation(rotation, translation, scale);
    // Rows stand as the file has them.
    EXPECT_DOUBLE_EQ(rotation[0][1], -1);
    EXPECT_DOUBLE_EQ(rotation[1][0], 1);
    EXPECT_DOUBLE_EQ(rotation[2][2], 1);
    EXPECT_DOUBLE_EQ(translation[0], 100);
    EXPECT_DOUBLE_EQ(translation[2], 50.5);
    EXPECT_DOUBLE_EQ(scale, 1);

    AsmNode* sub = Node("ID5");
    ASSERT_EQ(sub->GetNumChildLinks(), 2);
    EXPECT_EQ(sub->GetChildLink(0)->GetChild(), Node("ID8"));
    EXPECT_EQ(sub->GetChildLink(0)->GetRelCount(), 0);
    EXPECT_EQ(sub->GetChildLink(1)->GetChild(), Node("ID10"));
    // ID5 hangs below ID2, and ID8 and ID10 below ID5, so ID2 is the one node without a father.
    EXPECT_EQ(Main().GetFirstRootNode(), root);
}

TEST_F(ZynTSLImportReadTest, ReadFilePreparesTheStructure)
{
    ASSERT_EQ(Import("assembly.tsl"), "");
    EXPECT_TRUE(Logged("Start    post-processing the master structure"));
    EXPECT_TRUE(Logged("Finished post-processing the master structure"));
    ASSERT_NE(Main().GetFirstRootNode(), nullptr);
    // The entities stay with the TSL file object; the grid knows their relations.
    EXPECT_EQ(ZynTSLFile::GetInstance()->GetEntities().size(), 12u);
    ZynTSLEntity* version = ZynTSLEntityGrid::GetInstance()->GetEntityByPrefixedId("ID5");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(ZynTSLEntityGrid::GetInstance()->GetChildRelEntities(version).size(), 2u);
}

// Both ends found at once give the nodes and the log lines that finding the father and then the child one
// at a time gives, also for relations whose ends write lines (an end missing, an end of no node, the traced
// search).
TEST_F(ZynTSLImportReadTest, RelationNodesFoundOnceAsOneEndAtATime)
{
    std::ifstream in(ImportFixture("assembly.tsl"));
    std::ostringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    // ID13 has no Right-r, ID14 names a father ID99 that no entity bears, and ID15 points to ID1,
    // a master, for which there is no node.
    const std::string odd =
        "<J2pbidti x-id=\"ID13\" Class=\"j2PbiDti\" Left-r=\"ID5\" Class1=\"j0PrtVer\" Class2=\"j0NXPrt\"/>\n"
        "<J2pbidti x-id=\"ID14\" Class=\"j2PbiDti\" Left-r=\"ID99\" Right-r=\"ID8\" Class1=\"j0PrtVer\" "
        "Class2=\"j0NXPrt\"/>\n"
        "<J2pbidti x-id=\"ID15\" Class=\"j2PbiDti\" Left-r=\"ID2\" Right-r=\"ID1\" Class1=\"j0PrtVer\" "
        "Class2=\"j0NXPrt\"/>\n";
    // The relations must stand before the closing tag to be read as entities. Were the tag not
    // found, insert would throw, as npos lies beyond the end of the text.
    content.insert(content.find("</osb:uos>"), odd);
    const std::string path = folder.Write("odd.tsl", content);
    ASSERT_EQ(SetUpPath(path), "");
    const std::vector<ZynTSLEntity*>& entities = ZynTSLFile::GetInstance()->GetEntities();
    for (bool traced : {false, true})
    {
        if (traced)
        {
            SetOption("RoxLumenGenericTestSwitch", "ZynTSLImport");
            // The importer has already run untraced, so it is reset once the switch is set and
            // before the first traced lookup.
            ZynTSLImport::ResetForTests();
        }
        for (const char* id : {"ID7", "ID9", "ID11", "ID13", "ID14", "ID15"})
        {
            ZynTSLEntity* relation = ZynTSLEntityGrid::GetInstance()->GetEntityByPrefixedId(id);
            ASSERT_NE(relation, nullptr) << id;
            // What the log gains after this length is what the next calls wrote.
            std::size_t mark = file.str().size();
            AsmNode* father = ZynTSLImport::GetFatherOrChildNodeById(relation, entities, true);
            // Without a father the child is not searched for: ID14 has an existing child ID8, yet
            // both ways must give null for it.
            AsmNode* child =
                father ? ZynTSLImport::GetFatherOrChildNodeById(relation, entities, false) : nullptr;
            const std::string oneAtATime = file.str().substr(mark);
            mark = file.str().size();
            AsmNode* fatherAtOnce = nullptr;
            AsmNode* childAtOnce = nullptr;
            ZynTSLImport::GetRelationNodes(relation, entities, fatherAtOnce, childAtOnce);
            EXPECT_EQ(fatherAtOnce, father) << id;
            EXPECT_EQ(childAtOnce, child) << id;
            EXPECT_EQ(file.str().substr(mark), oneAtATime) << id << (traced ? " traced" : "");
            if (traced)
            {
                // Shows that the trace was really written; two empty texts would also compare
                // equal above.
                EXPECT_NE(oneAtATime.find("relid/fid/cid = " + std::string(id)), std::string::npos) << id;
            }
            else if (std::string(id) == "ID13")
            {
                EXPECT_NE(oneAtATime.find("non-existing attribute >Right-r<"), std::string::npos);
            }
        }
    }
}
