/*
 * Exercises the AsmStructUtils passes that remove, replace or amend nodes of an assembly
 * structure. The tests build nodes and links in the fixture's structure, run a pass on it and then
 * compare child lists, node membership, attributes, log lines and, for drawings, files on disk.
 * Run-wide state steers several passes: the InFile option, the working folder and the TSL process
 * kind must be set before the call. Most passes also get input they must leave alone, so a pass
 * that reaches too far fails as well as one that does nothing.
 */
#include "AsmNodePaths.h"
#include "AsmPrepTestSupport.h"
#include "TempFolder.h"
#include "ZynFileTools.h"
#include "ZynProcessorInfo.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"

namespace
{
class AsmStructCleanUpTest : public rootstest::AsmPrepTest
{
protected:
    // A CATPart below two products with three visualisation children, one of them also used elsewhere.
    void VisuStructure()
    {
        // The number given to Link comes back as the x part of the link's translation. With 1.0,
        // 2.0 and 5.0 a test can tell which link's placement survived a replacement.
        p1 = Add("P1.CATProduct", PLAIN);
        p2 = Add("P2.CATProduct", PLAIN);
        geo = Add("g.CATPart", PLAIN);
        Link(p1, geo, 1.0);
        Link(p2, geo, 2.0);
        for (const char* name : {"v1.jt", "v2.jt", "v3.jt"})
            visu.push_back(Add(name, PLAIN));
        for (AsmNode* child : visu)
            Link(geo, child, 5.0);
        // v3.jt gets a second father, so losing geo must not delete it. This link is made after
        // geo's, which puts v3.jt last among the children of p2.
        Link(p2, visu[2]);
    }
    static ZynTSLEntity* FileEntity(const std::string& catalog, const std::string& handle)
    {
        // The caller owns the entity; the nodes are handed only a raw pointer to it.
        auto* entity = new ZynTSLEntity("j0CTMd2D", TSL_ENTITY_SOURCE_INFILE);
        entity->SetAttrVal("Is_catalogpart", catalog, 2);
        entity->SetAttrVal("J0objecthandle", handle, 2);
        return entity;
    }
    // These stay null, and visu stays empty, until VisuStructure runs. It appends to visu, so a
    // test calls it once.
    AsmNode* p1 = nullptr;
    AsmNode* p2 = nullptr;
    AsmNode* geo = nullptr;
    std::vector<AsmNode*> visu;
};
} // namespace

TEST_F(AsmStructCleanUpTest, AnActiveGeometryNodeLosesItsVisualisationChildren)
{
    VisuStructure();
    // The set decides which nodes count as active. With geo in it, the geometry itself is kept and
    // its visualisation children are superfluous.
    services.active.insert(geo);
    AsmStructUtils::ProcessVisuFiles(main);
    EXPECT_EQ(geo->GetNumChildLinks(), 0);
    EXPECT_FALSE(main->Contains(visu[0]));
    EXPECT_FALSE(main->Contains(visu[1]));
    EXPECT_TRUE(main->Contains(visu[2])) << "used elsewhere, it only loses this father";
    EXPECT_EQ(ChildNames(p2), (std::vector<std::string>{"g.CATPart", "v3.jt"}));
    // The blanks pad the name to a fixed width, so the expected text depends on the length of
    // "v1.jt".
    EXPECT_EQ(CountInFile("The visualization child >v1.jt<                     of g.CATPart will be removed"),
              1);
}

TEST_F(AsmStructCleanUpTest, AnInactiveGeometryNodeIsReplacedByItsActiveChildUnderAllFathers)
{
    VisuStructure();
    // Here geo is inactive and exactly one child is active, so v2.jt steps into the place of geo
    // under p1 and p2.
    services.active.insert(visu[1]);
    AsmStructUtils::ProcessVisuFiles(main);
    EXPECT_FALSE(main->Contains(geo));
    EXPECT_EQ(ChildNames(p1), (std::vector<std::string>{"v2.jt"}));
    // v2.jt stands first, where geo stood, and not behind v3.jt: the replacement keeps the order
    // of the children.
    EXPECT_EQ(ChildNames(p2), (std::vector<std::string>{"v2.jt", "v3.jt"}));
    double rotation[3][3];
    double translation[3];
    double scale = 0;
    // Child 0 of p2 is now v2.jt. Its x translation is the 2.0 of the link from p2 to geo, not the
    // 5.0 of the link from geo to v2.jt.
    p2->GetChildLink(0)->GetTransformation(rotation, translation, scale);
    EXPECT_EQ(translation[0], 2.0) << "the father keeps its placement";
    EXPECT_EQ(visu[1]->GetNumFatherLinks(), 2);
    // v1.jt had no father but geo and goes with it.
    EXPECT_FALSE(main->Contains(visu[0]));
}

TEST_F(AsmStructCleanUpTest, TwoActiveVisualisationChildrenEndTheRun)
{
    VisuStructure();
    // With geo inactive, either child could replace it. The pass ends the run instead of choosing
    // one.
    services.active = {visu[0], visu[2]};
    EXPECT_EQ(AbortReason([&] { AsmStructUtils::ProcessVisuFiles(main); }),
              "Found more than one active visu child nodes for node g.CATPart");
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 300);
}

TEST_F(AsmStructCleanUpTest, VisualisationFilesStayWhenTheTslFileCarriesOnlyMetaData)
{
    VisuStructure();
    // The same structure as before, but with this process kind the pass returns with all three
    // children still linked.
    gRoxLumen.SetTslProcessKind(1);
    AsmStructUtils::ProcessVisuFiles(main);
    EXPECT_EQ(geo->GetNumChildLinks(), 3);
    // A null structure is accepted and nothing happens.
    AsmStructUtils::ProcessVisuFiles(nullptr);
}

TEST_F(AsmStructCleanUpTest, RemoveAllChildrenNamesTheKindOnlyWhenGiven)
{
    AsmNode* father = Add("f.CATProduct", PLAIN);
    Link(father, Add("a.CATPart", PLAIN));
    Link(father, Add("a_very_long_name_of_a_child_part.CATPart", PLAIN));
    // The result tells whether anything was removed, not how many: two children go and it is 1,
    // and the second call finds none and gives 0. The empty kind leaves no extra blank in "The
    // child".
    EXPECT_EQ(AsmStructUtils::RemoveAllChildren(main, father, "", nullptr), 1);
    EXPECT_EQ(CountInFile("The child >a.CATPart<                 of f.CATProduct will be removed"), 1);
    // This name has 40 characters, more than the padded width, so it is written in full with a
    // single blank after it.
    EXPECT_EQ(CountInFile("The child >a_very_long_name_of_a_child_part.CATPart< of f.CATProduct"), 1);
    EXPECT_EQ(AsmStructUtils::RemoveAllChildren(main, father, "", nullptr), 0);
}

TEST_F(AsmStructCleanUpTest, CatalogPartsGetTheirObjectHandle)
{
    // A handle that contains this text counts as no handle, even with other characters before it,
    // as the "x " in the third case shows.
    const std::string unknown = ZynProcessorInfo::GetInstance().GetProgramName() + ": unknown attrval";
    struct Case
    {
        const char* name;
        const char* catalog;
        std::string handle;
        bool gets;
    };
    // Only the first row meets all conditions. The others fail one each: not flagged as a
    // catalogue part, a handle with the unknown text, an empty handle, and a product instead of a
    // CATPart.
    const Case cases[] = {{"cat.CATPart", "true", "H-1", true},
                          {"plain.CATPart", "false", "H-2", false},
                          {"unknown.CATPart", "true", "x " + unknown, false},
                          {"empty.CATPart", "true", "", false},
                          {"prod.CATProduct", "true", "H-3", false}};
    // Keeps the entities alive while the nodes point to them.
    std::vector<std::unique_ptr<ZynTSLEntity>> entities;
    std::vector<AsmNode*> nodes;
    for (const Case& c : cases)
    {
        entities.emplace_back(FileEntity(c.catalog, c.handle));
        nodes.push_back(Add(c.name, PLAIN));
        nodes.back()->SetTslFileEntity(entities.back().get(), 0);
    }
    // The suffix is compared with its letter case: ".TSL" is not taken for a TSL import, so the
    // pass only logs and sets no handle.
    SetOption("InFile", "/data/in.TSL");
    AsmStructUtils::ProcessCatalogs(main);
    EXPECT_TRUE(Logged("Detection of catalogs is not done elsewhere..."));
    EXPECT_EQ(nodes[0]->HasGeneralAttribute("AsmNodeGenAttr_ObjectHandle"), 0);

    SetOption("InFile", "/data/in.tsl");
    AsmStructUtils::ProcessCatalogs(main);
    for (size_t i = 0; i < nodes.size(); ++i)
        EXPECT_EQ(nodes[i]->GetGeneralAttribute("AsmNodeGenAttr_ObjectHandle"),
                  cases[i].gets ? cases[i].handle : "")
            << cases[i].name;
    EXPECT_TRUE(Logged(">cat.CATPart< appears to be a catalog NX product"));
}

TEST_F(AsmStructCleanUpTest, V4DrawingsLeaveTheStructureAndMoveToTheirNewNames)
{
    TempFolder folder("morlex_v4_");
    gRoxLumen.SetWorkingDir(folder.Path());
    ZynTSLEntity drawingEntity("j0CTMd2D", TSL_ENTITY_SOURCE_INFILE);
    // This value makes a .model node a drawing. m.model below gets no entity and must stay.
    drawingEntity.SetAttrVal("J0dataitemproctype", "j0DRAW", 2);
    AsmNode* product = Add("P.CATProduct", PLAIN, "P", folder.Path());
    struct Case
    {
        const char* name;
        const char* newName;
        bool moved;
    };
    // Four outcomes of the rename: d1 moves, d2 already has its new name and needs no move, d3
    // would leave the working folder and d4 would hit an existing file. The last two are the two
    // "Refused" lines counted below.
    const Case cases[] = {{"d1.model", "d1_new.model", true},
                          {"d2.model", "d2.model", false},
                          {"d3.model", "../out.model", false},
                          {"d4.model", "taken.model", false}};
    const std::string taken = folder.Write("taken.model", "someone else's");
    for (const Case& c : cases)
    {
        folder.Write(c.name, c.name);
        AsmNode* drawing = Add(c.name, PLAIN, "", folder.Path());
        drawing->SetTslFileEntity(&drawingEntity, 0);
        drawing->SetExternalNameNew(c.newName, 0);
        Link(product, drawing);
    }
    AsmNode* model = Add("m.model", PLAIN, "", folder.Path());
    Link(product, model);

    SetOption("InFile", folder.File("in.stp"));
    AsmStructUtils::ProcessV4Drawings(main);
    EXPECT_TRUE(Logged("Detection of V4 drawings only works with tsl import"));
    // The product, four drawings and m.model are all still there, since an .stp input stops the
    // pass.
    EXPECT_EQ(main->GetNumNodes(), 6);

    SetOption("InFile", folder.File("in.tsl"));
    AsmStructUtils::ProcessV4Drawings(main);
    // A drawing leaves the structure whether or not its file could be moved.
    EXPECT_EQ(NodeNames(), (std::vector<std::string>{"P.CATProduct", "m.model"}));
    for (const Case& c : cases)
    {
        EXPECT_EQ(ZynFileTools::Exists(folder.File(c.name)), !c.moved) << c.name;
        EXPECT_TRUE(Logged("Node >" + std::string(c.name) +
                           "< is a V4 drawing, remove it from the master structure"));
    }
    EXPECT_TRUE(ZynFileTools::Exists(folder.File("d1_new.model")));
    EXPECT_FALSE(ZynFileTools::Exists(folder.Path() + "/../out.model"));
    EXPECT_EQ(CountInFile("Refused"), 2);
    EXPECT_TRUE(ZynFileTools::Exists(taken));
    EXPECT_FALSE(Logged("'Manually' rename >d2.model<"));
}

TEST_F(AsmStructCleanUpTest, MixedV4AndV5ChildrenLoseTheV4Ones)
{
    AsmNode* mixed = Add("M.CATProduct", PLAIN, "MIX");
    AsmNode* v4only = Add("O.CATProduct", PLAIN, "OLD");
    AsmNode* v5only = Add("N.CATProduct", PLAIN, "NEW");
    // Shared by a mixed and a pure V4 father: only the link below the mixed one may go, so the
    // node itself must survive.
    AsmNode* shared = Add("s.model", PLAIN);
    Link(mixed, Add("a.CATPart", PLAIN));
    Link(mixed, shared);
    Link(mixed, Add("b.model", PLAIN));
    Link(v4only, shared);
    Link(v4only, Add("c.model", PLAIN));
    Link(v5only, Add("d.CATPart", PLAIN));
    AsmStructUtils::DeleteInhomV4Children(main);
    EXPECT_EQ(ChildNames(mixed), (std::vector<std::string>{"a.CATPart"}));
    EXPECT_EQ(ChildNames(v4only), (std::vector<std::string>{"s.model", "c.model"}));
    EXPECT_EQ(ChildNames(v5only), (std::vector<std::string>{"d.CATPart"}));
    EXPECT_TRUE(main->Contains(shared));
    EXPECT_TRUE(Logged("Master structure for MIX shows mixed V4/V5 model files,"));
    EXPECT_TRUE(Logged("The V4 child  b.model of MIX will be removed"));
}

// A product renamed to end in "CATProduct", in any letter case, is found as one built with the name.
TEST_F(AsmStructCleanUpTest, AProductRenamedToAnyLetterCaseOfTheSuffixIsFound)
{
    for (const char* name : {"M.CATProduct", "m.catproduct", "m.CatPRODUCT"})
    {
        SCOPED_TRACE(name);
        // Drops the nodes of the previous name, so that only this round's product is examined.
        main->Clear();
        AsmNode* mixed = Add("M.prt", PLAIN, "MIX");
        Link(mixed, Add("a.CATPart", PLAIN));
        Link(mixed, Add("b.model", PLAIN));
        // Renaming comes after building and linking, so the pass cannot rely on the name the node
        // was created with.
        mixed->SetExternalName(name, 0);
        AsmStructUtils::DeleteInhomV4Children(main);
        EXPECT_EQ(ChildNames(mixed), (std::vector<std::string>{"a.CATPart"}));
    }
}

TEST_F(AsmStructCleanUpTest, MarkedNodesAreDeletedWhateverTheMarkersValue)
{
    AsmNode* root = Add("R.prt", PRODUCT);
    for (const char* name : {"a.prt", "b.prt", "c.prt"})
        Link(root, Add(name));
    // Nodes count from 0 in the order added: 1 is a.prt and 3 is c.prt. The empty value shows that
    // the marker's presence decides, not its content.
    main->GetNode(1)->SetMarker("ASM_NODE_DUMMY_XPDM_PARTNODE", "");
    main->GetNode(3)->SetMarker("ASM_NODE_DUMMY_XPDM_PARTNODE", "1");
    // A marker that no node carries deletes nothing.
    AsmStructUtils::DeleteMarkedNodes(main, "NOBODY");
    EXPECT_EQ(main->GetNumNodes(), 4);
    AsmStructUtils::DeleteMarkedNodes(main, "ASM_NODE_DUMMY_XPDM_PARTNODE");
    EXPECT_EQ(NodeNames(), (std::vector<std::string>{"R.prt", "b.prt"}));
    EXPECT_EQ(LogLines("Delete node >"),
              (std::vector<std::string>{"a.prt< being marked as ASM_NODE_DUMMY_XPDM_PARTNODE",
                                        "c.prt< being marked as ASM_NODE_DUMMY_XPDM_PARTNODE"}));
}

TEST_F(AsmStructCleanUpTest, StandaloneModelsGetNumberedArtificialFathers)
{
    gRoxLumen.SetWorkingDir("/work/run");
    AsmNode* first = Add("a.cgr", PLAIN, "A");
    first->SetGeneralAttribute("colour", "red");
    AsmNode* root = Add("R.CATProduct", PLAIN);
    AsmNode* held = Add("h.cgr", PLAIN);
    Link(root, held);
    // The upper-case suffix still counts as a model. As the second node without a father it gets
    // the number 2; h.cgr, which has one, uses up no number.
    AsmNode* second = Add("b.MODEL", PLAIN, "B");
    AsmStructUtils::HandleStandaloneModels(main);
    ASSERT_EQ(first->GetNumFatherLinks(), 1);
    AsmNode* father1 = first->GetFatherLink(0)->GetFather();
    AsmNode* father2 = second->GetFatherLink(0)->GetFather();
    EXPECT_EQ(father1->GetExternalName(), "1___TMP____FATHER.CATProduct");
    EXPECT_EQ(father1->GetId(), "1___TMP____FATHER.CATProduct");
    EXPECT_EQ(father1->GetExternalNameNew(), "1___TMP____FATHER.CATProduct");
    // The artificial father takes over the product identifier and the general attributes of its
    // model.
    EXPECT_EQ(father1->GetProductIdentifier(), "A");
    EXPECT_EQ(father1->GetGeneralAttribute("colour"), "red");
    EXPECT_EQ(father2->GetExternalName(), "2___TMP____FATHER.CATProduct");
    EXPECT_EQ(held->GetNumFatherLinks(), 1);
    // Four nodes were added and two fathers joined them; R.CATProduct has no father either but
    // gets none.
    EXPECT_EQ(main->GetNumNodes(), 6);
    // The path of the artificial file in the working folder is noted for deletion.
    EXPECT_EQ(gRoxLumen.GetDeleteCandidates().count("/work/run/2___TMP____FATHER.CATProduct"), 1u);
}

TEST_F(AsmStructCleanUpTest, AdjustFileNamesTouchesEveryNode)
{
    SetOption("InFile", "/data/in.stp");
    AsmNode* a = Add("a.prt");
    AsmNode* b = Add("b.prt");
    // A file name without a folder takes the folder of InFile, giving "/data/a.prt", while b keeps
    // its own "/elsewhere".
    a->SetFilename("old");
    b->SetFilename("/elsewhere/old");
    AsmStructUtils::AdjustFileNames(main);
    AsmStructUtils::AdjustFileNames(nullptr);
    EXPECT_EQ(a->GetFilename(), "/data/a.prt");
    EXPECT_EQ(b->GetFilename(), "/elsewhere/b.prt") << "the suffix stays";
}

// The file name takes the external name as it is stored (in its unique form) with the suffix cut as
// RemoveSuffix cuts it: a dot first, a dot in a folder and a name without a dot keep the whole name.
TEST_F(AsmStructCleanUpTest, AdjustFileNamesCutsTheSuffixAsRemoveSuffixDoes)
{
    SetOption("InFile", "/data/in.stp");
    for (const std::string name : {"a.prt", ".prt", "a.", "plain", "dir.x/plain", "dir.x/b.c.prt", "x//y/./z.prt",
                                   "q\\r.prt", "s.t\\u", "../up.prt"})
    {
        AsmNode* node = Add("n.prt");
        node->SetFilename("/keep/old");
        node->SetExternalName(name, 0);
        EXPECT_EQ(node->GetExternalName(), ZynSystemTools::GetUniquePath(name)) << name;
        // The argument 1 asks for the suffix to be cut: "a.prt" becomes "/keep/a". The folder
        // comes from the file name set before.
        node->AdjustFileNames(1);
        // The expectation starts from the stored name, not the one passed in, because storing may
        // have changed its form.
        std::string expected = node->GetExternalName();
        ZynFileTools::RemoveSuffix(expected);
        EXPECT_EQ(node->GetFilename(), "/keep/" + expected) << name;
        EXPECT_EQ(node->GetLocalname(), ZynFileTools::GetFileNamePart(node->GetFilename())) << name;
        node->SetExternalNameNew(name, 0);
        EXPECT_EQ(node->GetExternalNameNew(), ZynSystemTools::GetUniquePath(name)) << name;
    }
}
