#include "AsmPrepTestSupport.h"
#include "TempFolder.h"
#include "ZynStringTools.h"
#include "ZynTSLEntity.h"
#include <algorithm>
#include <random>

namespace
{
class AsmStructNodeScanTest : public rootstest::AsmPrepTest
{
protected:
    void SetUp() override
    {
        rootstest::AsmPrepTest::SetUp();
        SetOption("InFile", folder.File("in.tsl"));
        gRoxLumen.SetWorkingDir(folder.Path());
        // The engine initialises itself at the first question whether it is active.
        ASSERT_TRUE(gRoxLumen.IsActive());
        ClearLog();
    }
    TempFolder folder{"morlex_nodescan_"};
};
} // namespace

TEST_F(AsmStructNodeScanTest, NodesWithoutNamesGetTheirPartNumberAndTheInputFolder)
{
    AsmNode* root = Add("R.prt", PRODUCT);
    AsmNode* unnamed = Add("u.prt", PART, "4711");
    AsmNode* placeholder = Add("v.prt", PART, "4712");
    unnamed->SetExternalName("", 0);
    placeholder->SetExternalName("/NULL", 0);
    Link(root, unnamed);
    Link(root, placeholder);
    main->ScanForRoxLumenNodes(1);
    EXPECT_EQ(unnamed->GetExternalName(), "4711.prt");
    EXPECT_EQ(unnamed->GetExternalNameNew(), "4711.prt");
    EXPECT_EQ(unnamed->GetExternalPath(), folder.Path() + "/");
    EXPECT_EQ(placeholder->GetExternalName(), "4712.prt");
    EXPECT_EQ(placeholder->GetExternalPathNew(), folder.Path() + "/");
    EXPECT_EQ(root->GetIsExternal(), 1);
}

TEST_F(AsmStructNodeScanTest, ChildrenOfUnsupportedFileTypesAreRemovedUnlessTheyHoldMore)
{
    AsmNode* root = Add("R.prt", PRODUCT);
    struct Case
    {
        const char* name;
        bool stays;
        bool withChild;
    };
    const Case cases[] = {{"x.igs", false, false}, {"y.igs", true, true},         {"a.prt", true, false},
                          {"b.jt", true, false},   {"c.zip", true, false},        {"nosuffix", true, false},
                          {"d.PRT", false, false}, {"e.CATDrawing", false, false}};
    std::vector<AsmNode*> nodes;
    for (const Case& c : cases)
    {
        AsmNode* node = Add(c.name, PLAIN, std::string("P_") + c.name);
        Link(root, node);
        if (c.withChild)
            Link(node, Add(std::string("sub_") + c.name + ".prt", PART));
        nodes.push_back(node);
    }
    main->ScanForRoxLumenNodes(1);
    for (size_t i = 0; i < nodes.size(); ++i)
        EXPECT_EQ(main->Contains(nodes[i]), cases[i].stays) << cases[i].name;
    EXPECT_TRUE(
        Logged("Node with extname >x.igs< has an unsupported type (suffix = igs) and gets removed from the "
               "processing list"));
}

// A node reached twice is checked again at its second turn when the walk removed something in between: here
// the first turn empties an unsupported child, which the second turn then removes.
TEST_F(AsmStructNodeScanTest, ASharedNodeIsCheckedAgainAfterAnEditBelowIt)
{
    AsmNode* root = Add("R.prt", PRODUCT);
    AsmNode* shared = Add("x.prt", PRODUCT);
    AsmNode* other = Add("b.prt", PRODUCT);
    AsmNode* holder = Add("y.igs", PLAIN, "P_y");
    AsmNode* inner = Add("z.igs", PLAIN, "P_z");
    AsmNode* kept = Add("k.prt", PART);
    Link(root, shared);
    Link(root, other);
    Link(other, shared);
    Link(shared, holder);
    Link(shared, kept);
    Link(holder, inner);
    main->ScanForRoxLumenNodes(1);
    EXPECT_FALSE(main->Contains(inner));
    EXPECT_FALSE(main->Contains(holder));
    EXPECT_TRUE(main->Contains(kept));
    EXPECT_TRUE(main->Contains(shared));
    EXPECT_TRUE(Logged("Node with extname >y.igs< has an unsupported type (suffix = igs) and gets removed"));
}

TEST_F(AsmStructNodeScanTest, XpdmMorphsModelsIntoProductsButDrops3DParts)
{
    gRoxLumen.SetCustMode(7);
    SetOption("RoxLumenMorphToProduct", "model+cgr");
    for (bool is3D : {false, true})
    {
        main->Clear();
        AsmNode* root = Add("P1.model", PLAIN, "P1");
        if (is3D)
            root->SetMarker("<3DPart>", "");
        main->ScanForRoxLumenNodes(0);
        EXPECT_EQ(main->Contains(root), !is3D);
        if (!is3D)
        {
            EXPECT_EQ(root->GetExternalName(), "P1.CATProduct");
            EXPECT_TRUE(Logged("Node >P1.model< will be morphed into >P1.CATProduct<"));
        }
    }
    EXPECT_TRUE(Logged("Node >P1.model< has a suffix >model< matching -RoxLumenMorphToProduct=model+cgr"));
}

TEST_F(AsmStructNodeScanTest, NodesWithinTheExtentOfAnLUAreRemoved)
{
    // In XPDM a CATDrawing is no unsupported child; the LU extent spares it.
    gRoxLumen.SetCustMode(7);
    AsmNode* product = Add("P.prt", PRODUCT);
    AsmNode* lu = Add("lu.prt", PRODUCT);
    lu->SetIsLU(1);
    AsmNode* a = Add("a.prt");
    AsmNode* b = Add("b.prt");
    AsmNode* drawing = Add("d.CATDrawing", PLAIN);
    for (AsmNode* child : {lu, a, b, drawing})
        Link(product, child);
    const int status = gRoxLumen.GetRunStatus();
    main->ScanForRoxLumenNodes(1);
    EXPECT_EQ(ChildNames(product), (std::vector<std::string>{"lu.prt", "d.CATDrawing"}));
    EXPECT_EQ(CountInFile("@@ WARNING : node within LU extent gets removed, extname = b.prt"), 1);
    EXPECT_EQ(CountInFile("@@ WARNING : node within LU extent gets removed, extname = a.prt"), 1);
    EXPECT_EQ(gRoxLumen.GetRunStatus(), status) << "the removal does not lower the run status";
}

TEST_F(AsmStructNodeScanTest, AProductTakesOverItsSingleNXPartFile)
{
    AsmNode* root = Add("R.prt", PRODUCT);
    AsmNode* product = Add("P", PRODUCT, "P");
    product->SetExternalName("/NULL", 0);
    AsmNode* file = Add("p.prt", PRODUCT, "P");
    file->SetMarker("FROM-FILE", "1");
    ZynTSLEntity fileEntity("j0CTMd2D", TSL_ENTITY_SOURCE_INFILE);
    ZynTSLEntity linkEntity("j0RelFile", TSL_ENTITY_SOURCE_INFILE);
    file->SetTslFileEntity(&fileEntity, 0);
    Link(root, product);
    Link(product, file)->SetTslEntity(&linkEntity);
    main->ScanForRoxLumenNodes(1);
    EXPECT_FALSE(main->Contains(file));
    EXPECT_EQ(product->GetExternalName(), "p.prt");
    EXPECT_EQ(product->GetExternalPath(), "/data/");
    EXPECT_EQ(product->GetTslFileEntity(), &fileEntity);
    EXPECT_EQ(product->GetTslFolderToFileEntity(), &linkEntity);
    EXPECT_EQ(product->HasMarker("FROM-FILE"), 1);
    EXPECT_EQ(product->GetNumChildLinks(), 0);

    // LU handling off: nothing is absorbed.
    main->Clear();
    AsmNode* other = Add("Q", PRODUCT, "Q");
    Link(other, Add("q.prt", PRODUCT, "Q"));
    main->ScanForRoxLumenNodes(0);
    EXPECT_EQ(ChildNames(other), (std::vector<std::string>{"q.prt"}));
}

// The file a product takes over lies in the folder of the product's own file name, or in that name itself
// where it is a folder: the walk's listings answer as the file system does.
TEST_F(AsmStructNodeScanTest, AFileTakenOverLiesInTheFolderOfTheProductsFileName)
{
    SetTestSwitches("AdjustFileNames");
    folder.Write("sub/keep.txt", "x");
    AsmNode* root = Add("R.prt", PRODUCT);
    struct Case
    {
        std::string name;
        std::string folder;
        std::string expected;
    };
    const std::vector<Case> cases{{"sub", folder.Path(), folder.File("sub") + "/a"},
                                  {"sub/", folder.Path(), folder.File("sub") + "/b"},
                                  {"missing", folder.Path(), folder.Path() + "/c"},
                                  {"keep.txt", folder.File("sub"), folder.File("sub") + "/d"},
                                  {"S", "/no/such", "/no/such/e"}};
    std::vector<AsmNode*> products;
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const std::string id = "P" + std::to_string(i);
        AsmNode* product = Add(cases[i].name, PRODUCT, id, cases[i].folder);
        product->SetExternalName("/NULL", 0);
        Link(root, product);
        Link(product, Add(std::string(1, static_cast<char>('a' + i)) + ".prt", PRODUCT, id));
        products.push_back(product);
    }
    main->ScanForRoxLumenNodes(1);
    SetTestSwitches("");
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(products[i]->GetFilename(), cases[i].expected);
    }
}

TEST_F(AsmStructNodeScanTest, TwoRootLUOrVXRProductsEndTheRun)
{
    struct Case
    {
        bool vxr;
        int code;
        const char* text;
    };
    for (const Case& c : {Case{false, 210, "Found more than one (old) root LU product within SNR P"},
                          Case{true, 261, "Found more than one root VXR product within SNR P"}})
    {
        main->Clear();
        AsmNode* product = Add("P.prt", PRODUCT);
        for (const char* name : {"l1.prt", "l2.prt"})
        {
            AsmNode* child = Add(name, PRODUCT);
            c.vxr ? child->SetIsVxr(1) : child->SetIsLU(1);
            Link(product, child);
        }
        EXPECT_EQ(AbortReason([&] { main->ScanForRoxLumenNodes(1); }), c.text);
        EXPECT_EQ(gRoxLumen.GetAbortCode(), c.code);
    }
}

TEST_F(AsmStructNodeScanTest, CATProductsAreToBeCreatedOnlyWhenTheirFileExists)
{
    folder.Write("there.CATProduct", "x");
    AsmNode* root = Add("R.prt", PRODUCT);
    AsmNode* there = Add("there.CATProduct", PLAIN, "T", folder.Path());
    AsmNode* missing = Add("missing.CATProduct", PLAIN, "M", folder.Path());
    AsmNode* lower = Add("lower.catproduct", PLAIN, "L", folder.Path());
    for (AsmNode* node : {there, missing, lower})
    {
        Link(root, node);
        Link(node, Add(node->GetProductIdentifier() + "_sub.prt"));
    }
    main->ScanForRoxLumenNodes(1);
    EXPECT_EQ(there->GetCreateFile(), 1);
    EXPECT_EQ(missing->GetCreateFile(), 0);
    EXPECT_EQ(lower->GetCreateFile(), -1);
}

// A scan of supported names alone does not keep the next one from removing a node of an unsupported file type
// deep down.
TEST_F(AsmStructNodeScanTest, EveryScanLooksForUnsupportedNamesAfresh)
{
    struct Case
    {
        const char* name;
        bool stays;
    };
    for (const Case& c : {Case{"d.prt", true}, Case{"d.igs", false}, Case{"e.jt", true}, Case{"e.stp", false}})
    {
        main->Clear();
        AsmNode* root = Add("R.prt", PRODUCT);
        AsmNode* sub = Add("S.prt", PRODUCT);
        AsmNode* leaf = Add(c.name, PLAIN, std::string("P_") + c.name);
        Link(root, sub);
        Link(sub, Add("k.prt", PART));
        Link(sub, leaf);
        main->ScanForRoxLumenNodes(1);
        EXPECT_EQ(main->Contains(leaf), c.stays) << c.name;
        EXPECT_EQ(ChildNames(sub).size(), c.stays ? 2u : 1u) << c.name;
    }
}

// A childless product is taken over by the father that meets it first, unless the walk met a node of its id
// before: the node itself, another node of that id (met below the second root child, which the walk enters
// first), or such a node the list does not hold, which the walk meets all the same.
TEST_F(AsmStructNodeScanTest, AChildlessProductIsTakenOverUnlessItsIdWasMetBefore)
{
    struct Case
    {
        const char* metName;
        const char* metFolder;
        bool listed;
        bool takenOver;
    };
    for (const Case& c : {Case{"d.prt", "/data", true, true}, Case{"c.prt", "/other", true, false},
                          Case{"c.prt", "/other", false, false}, Case{"d.prt", "/other", false, true}})
    {
        main->Clear();
        AsmNode* root = Add("R.prt", PRODUCT);
        AsmNode* first = Add("a.prt", PRODUCT);
        AsmNode* second = Add("b.prt", PRODUCT);
        AsmNode* candidate = Add("c.prt", PRODUCT);
        AsmNode* met = c.listed ? Add(c.metName, PART, "M", c.metFolder)
                                : new AsmLeafNXPart(std::string(c.metFolder) + "/" + c.metName);
        Link(root, first);
        Link(root, second);
        Link(second, met);
        Link(first, candidate);
        main->ScanForRoxLumenNodes(1);
        const std::string label = std::string(c.metFolder) + "/" + c.metName + (c.listed ? "" : " unlisted");
        EXPECT_EQ(main->Contains(candidate), !c.takenOver) << label;
        EXPECT_EQ(first->GetExternalName(), c.takenOver ? "c.prt" : "a.prt") << label;
        if (!c.listed)
            main->AddNode(met); // the structure owns it from now on
    }
}

// A childless product is kept when the walk met another node of its id before, whatever that node's name: it
// may be named by the id or only bear it (its name being another), and stand before or after the product in
// the list, with a node without a name listed first or not. A node that bears another id counts for nothing.
TEST_F(AsmStructNodeScanTest, ANodeOfTheSameIdKeepsAProductFromBeingTakenOverWhereverItIsListed)
{
    struct Case
    {
        const char* label;
        bool metBeforeCandidate;
        bool metNamedById; // else the met node is named m.prt and given the id c.prt
        bool unnamedNodeFirst;
    };
    for (const Case& c :
         {Case{"named, after", false, true, false}, Case{"named, before", true, true, false},
          Case{"id only, after", false, false, false}, Case{"id only, before", true, false, false},
          Case{"named, after, unnamed node first", false, true, true},
          Case{"id only, after, unnamed node first", false, false, true}})
    {
        main->Clear();
        AsmNode* unnamed = c.unnamedNodeFirst ? Add("", PLAIN, "U") : nullptr;
        AsmNode* root = Add("R.prt", PRODUCT);
        AsmNode* first = Add("a.prt", PRODUCT);
        AsmNode* second = Add("b.prt", PRODUCT);
        auto addMet = [&]
        {
            AsmNode* node = Add(c.metNamedById ? "c.prt" : "m.prt", PART, "M", "/other");
            if (!c.metNamedById)
                node->SetId("c.prt");
            return node;
        };
        AsmNode* met = c.metBeforeCandidate ? addMet() : nullptr;
        AsmNode* candidate = Add("c.prt", PRODUCT);
        if (!met)
            met = addMet();
        if (unnamed)
            Link(root, unnamed);
        Link(root, first);
        Link(root, second);
        Link(second, met);
        Link(first, candidate);
        main->ScanForRoxLumenNodes(1);
        EXPECT_TRUE(main->Contains(candidate)) << c.label;
        EXPECT_EQ(first->GetExternalName(), "a.prt") << c.label;
    }
    // Without another node of its id the product is taken over, however the other nodes are named.
    for (const bool unnamedFirst : {false, true})
    {
        main->Clear();
        AsmNode* unnamed = unnamedFirst ? Add("", PLAIN, "U") : nullptr;
        AsmNode* root = Add("R.prt", PRODUCT);
        if (unnamed)
            Link(root, unnamed);
        AsmNode* first = Add("a.prt", PRODUCT);
        AsmNode* other = Add("m.prt", PART, "M", "/other");
        other->SetId("n.prt");
        AsmNode* candidate = Add("c.prt", PRODUCT);
        Link(root, first);
        Link(root, other);
        Link(first, candidate);
        main->ScanForRoxLumenNodes(1);
        EXPECT_FALSE(main->Contains(candidate)) << unnamedFirst;
        EXPECT_EQ(first->GetExternalName(), "c.prt") << unnamedFirst;
    }
}

// The scan takes from each part number the characters the option names invalid, each becoming '_', and says
// so; a part number without one stays as it is, unmentioned. The option's set is the whole of what counts:
// characters it leaves out stay, and an empty set changes nothing.
TEST_F(AsmStructNodeScanTest, PartNumbersLoseTheCharactersTheOptionNamesInvalid)
{
    struct Case
    {
        const char* invalid; // nullptr: the option as it starts
        const char* partNumber;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "A/B:C*D!E\\F", "A_B_C_D_E_F"},
        {nullptr, "plain-1#", "plain-1#"},
        {"#", "A#B/C", "A_B/C"},
        {"#", "#", "_"},
        {"", "A/B", "A/B"},
    };
    for (const Case& c : cases)
    {
        main->Clear();
        if (c.invalid)
            SetOption("RoxLumenInvalidPNChars", c.invalid);
        AsmNode* node = Add("p.prt", PART, c.partNumber);
        Link(Add("R.prt", PRODUCT), node);
        ClearLog();
        main->ScanForRoxLumenNodes(1);
        EXPECT_EQ(node->GetProductIdentifier(), c.expected) << c.partNumber;
        const bool said = std::string(c.partNumber) != c.expected;
        const std::vector<std::string> warnings = LogLines("WARNING : ");
        EXPECT_EQ(warnings.size(), said ? 1u : 0u) << c.partNumber;
        if (said && !warnings.empty())
        {
            EXPECT_EQ(warnings.front(), "Changing product identifier from >" + std::string(c.partNumber) + "<")
                << c.partNumber;
        }
    }
}

// On a list where part numbers with an invalid character stand first, last, side by side or between plain
// ones, beside a node without a name and nodes of one file, every one is cleaned and said in list order, and
// a plain one stays unmentioned.
TEST_F(AsmStructNodeScanTest, PartNumbersAreCleanedAndSaidInListOrder)
{
    const std::vector<std::vector<std::string>> lists{
        {"A/1", "B", "C:3"}, {"A", "B*2", "C!3", "D"}, {"A", "B", "C"}, {"A\\1", "B/2", "C:3", "D*4"}};
    for (const std::vector<std::string>& partNumbers : lists)
        for (const bool unnamedFirst : {false, true})
        {
            SCOPED_TRACE(partNumbers.front() + (unnamedFirst ? " unnamed first" : ""));
            main->Clear();
            AsmNode* root = Add("R.prt", PRODUCT, "R");
            if (unnamedFirst)
                Link(root, Add("", PLAIN, "U"));
            std::vector<AsmNode*> nodes;
            for (size_t i = 0; i < partNumbers.size(); ++i)
            {
                // The second node shares its file with the first.
                const std::string name = i == 1 ? "p0.prt" : "p" + std::to_string(i) + ".prt";
                nodes.push_back(Add(name, PART, partNumbers[i], "/d" + std::to_string(i)));
                Link(root, nodes.back());
            }
            ClearLog();
            main->ScanForRoxLumenNodes(1);
            std::vector<std::string> said;
            for (size_t i = 0; i < partNumbers.size(); ++i)
            {
                std::string cleaned = partNumbers[i];
                std::replace_if(
                    cleaned.begin(), cleaned.end(),
                    [](char c) { return std::string("/\\!:*").find(c) != std::string::npos; }, '_');
                EXPECT_EQ(nodes[i]->GetProductIdentifier(), cleaned) << i;
                if (cleaned != partNumbers[i])
                    said.push_back("Changing product identifier from >" + partNumbers[i] + "<");
            }
            EXPECT_EQ(LogLines("WARNING : "), said);
        }
}

// A product takes over its file's four names at once: the names, paths and unique paths come out as the four
// setters in a row leave them, and the look-ups find the node under its new unique path.
TEST_F(AsmStructNodeScanTest, TheFourNamesSetAtOnceMatchTheSettersInARow)
{
    struct Case
    {
        std::string name;
        std::string path;
        std::string nameNew;
        std::string pathNew;
    };
    const std::vector<Case> cases{
        {"a.prt", "/d/", "a.prt", "/d/"}, {"a.prt", "/d", "b.prt", "/e/"},
        {"a.prt", "", "a.prt", ""},       {"x/../a.prt", "/d//e/", "./b.prt", "\\f\\g"},
        {"/NULL", "/d/", "/NULL", "/e"},  {"id.prt", "/start", "", "/start/"}};
    auto texts = [](const AsmNode& node)
    {
        return std::vector<std::string>{
            node.GetExternalName(),    node.GetExternalPath(),           node.GetExternalNameNew(),
            node.GetExternalPathNew(), node.GetUniqueExternalFullPath(), node.GetUniqueExternalFullPathNew()};
    };
    // The new names set apart from the start, so that each follower has a text of its own to let go, or
    // still following the names.
    for (const bool setApart : {true, false})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name + "|" + c.path + "|" + c.nameNew + "|" + c.pathNew +
                         (setApart ? "|apart" : ""));
            main->Clear();
            AsmNode* node = Add("id.prt", PART, "P", "/start");
            AsmLeafNXPart inRow("/start/id.prt");
            if (setApart)
            {
                node->SetExternalNameNew("other.prt", 0);
                inRow.SetExternalNameNew("other.prt", 0);
            }
            ASSERT_EQ(main->GetNodeByUniquePath(node->GetUniqueExternalFullPath()), node);
            inRow.SetExternalName(c.name, 0);
            inRow.SetExternalPath(c.path, 0);
            inRow.SetExternalNameNew(c.nameNew, 0);
            inRow.SetExternalPathNew(c.pathNew, 0);
            node->SetExternalNames(c.name, c.path, c.nameNew, c.pathNew);
            EXPECT_EQ(texts(*node), texts(inRow));
            EXPECT_EQ(main->GetNodeByUniquePath(node->GetUniqueExternalFullPath()), node);
        }
}

// After the scan the roots are those a sweep of the list finds, and the drawing pass and the second making of
// the top node find them so: on random structures (files of unsupported types, drawings by name and nodes
// without names among them, under either root rule, with a node added after the scan or none).
TEST_F(AsmStructNodeScanTest, TheRootsAfterTheScanAreThoseASweepFinds)
{
    const char* const suffixes[] = {".prt", ".prt", ".jt", ".igs", ".CATDrawing", ""};
    const Kind kinds[] = {PRODUCT, PRODUCT, PART, DRAWING, PLAIN};
    auto sweep = [this](int mode)
    {
        std::vector<AsmNode*> swept;
        for (AsmNode* node : main->GetNodes())
            if (node->GetNumFatherLinks() == 0 &&
                (mode == 6 || !ZynStringTools::EndsWith(node->ExternalName(), "CATDrawing", false)))
                swept.push_back(node);
        return swept;
    };
    for (unsigned seed = 1; seed <= 30; ++seed)
        for (const int mode : {1, 6})
        {
            SCOPED_TRACE(seed * 10 + mode);
            std::mt19937 random(seed);
            main->Clear();
            main->SetNXDrawingNodesStatus(-1);
            AsmStruct::SetArtificialRoot(nullptr);
            gRoxLumen.SetCustMode(mode);
            std::vector<AsmNode*> nodes;
            for (int i = 0; i < 25; ++i)
            {
                AsmNode* node = Add("n" + std::to_string(i) + suffixes[random() % 6], kinds[random() % 5]);
                if (random() % 8 == 0)
                    node->SetExternalName(random() % 2 ? "" : "/NULL", 0);
                for (int k = 0; k < 2 && i > 0; ++k)
                    if (random() % 2 == 0)
                        Link(nodes[random() % i], node);
                nodes.push_back(node);
            }
            main->CreateArtificialRoot();
            main->ScanForRoxLumenNodes(1);
            EXPECT_EQ(main->GetRootNodes(), sweep(mode));
            if (seed % 3 == 1)
                Add("late" + std::string(seed % 2 ? ".CATDrawing" : ".prt"), PLAIN);
            main->ScanForDrawingNodes(1);
            main->CreateArtificialRoot();
            EXPECT_EQ(main->GetRootNodes(), sweep(mode));
        }
}
