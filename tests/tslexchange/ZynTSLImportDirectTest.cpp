#include "AsmLinkSerialize.h"
#include "AsmNodeKinds.h"
#include "TslImportTestSupport.h"
#include "ZynRoxLumen.h"
#include "ZynTSLExport.h"
#include "ZynUnicodeTools.h"
#include <filesystem>
#include <functional>
#include <map>
#include <gmock/gmock.h>
#include <regex>
#include <set>

// An internal structure file is read back as it was written: nodes, links, placements and the TSL entities
// they carry, without the preparation of a classic read.
class ZynTSLImportDirectTest : public TslImportTest
{
protected:
    std::string In(const std::string& name) const { return folder.File(name); }

    // The main structure written as the internal file beside folder/<name>, as the exporter writes it.
    std::string WriteMain(const std::string& name = "assembly.tsl")
    {
        ZynTSLExport exporter;
        exporter.SetWriteAsmFile(2);
        EXPECT_EQ(AbortText(
                      [&]
                      {
                          exporter.OutOpen(nullptr, folder.File(name));
                          exporter.WriteAllFiles();
                      }),
                  "");
        return exporter.GetAsmFileName();
    }

    // Reads the classic fixture and writes its structure as the internal file beside it.
    std::string WriteInternal()
    {
        EXPECT_EQ(Import("assembly.tsl"), "");
        const std::string internal = WriteMain();
        ResetModel();
        ClearLog();
        return internal;
    }

    // The classic read of these tests places some parts in the current folder: the run works in its
    // input's folder, which is the job's.
    void SetUp() override
    {
        TslImportTest::SetUp();
        std::filesystem::current_path(folder.Path());
    }
    void TearDown() override
    {
        std::filesystem::current_path(kStartFolder);
        TslImportTest::TearDown();
    }
    inline static const std::filesystem::path kStartFolder = std::filesystem::current_path();

    // Read as a run started on the file reads it: in the file's folder.
    std::string ReadDirect(const std::string& path)
    {
        gRoxLumen.SetWorkingDir(folder.Path());
        return AbortText([&] { ZynTSLImport().ReadFile(path); });
    }

    struct NodeFacts
    {
        std::string id;
        std::string productId;
        int children;
        bool operator==(const NodeFacts&) const = default;
    };
    static std::vector<NodeFacts> Facts()
    {
        std::vector<NodeFacts> facts;
        for (AsmNode* node : Main().GetNodes())
            facts.push_back({node->GetId(), node->GetProductIdentifier(), node->GetNumChildLinks()});
        std::sort(facts.begin(), facts.end(),
                  [](const NodeFacts& a, const NodeFacts& b) { return a.id < b.id; });
        return facts;
    }

    AsmNode* MakeNode(const std::string& path, const std::string& id, int encoding = TSL_ENCODING_UTF8)
    {
        AsmNode* node = new AsmNodeNXProd(path);
        node->SetId(id);
        node->SetProductIdentifier("PN " + id);
        node->SetMetaDataEncoding(encoding);
        node->SetProductLabel("Label of " + id);
        Main().AddNode(node);
        return node;
    }

    static AsmLink* Place(AsmNode* father, AsmNode* child, double x, const std::string& instance)
    {
        const double rotation[3][3] = {{0.6, -0.8, 0}, {0.8, 0.6, 0}, {0, 0, 1}};
        const double translation[3] = {x, -2.5000001, 1e-7};
        AsmLink* link = new AsmLink(father, child, rotation, translation, 1.0, 1);
        link->SetInstanceName(instance);
        return link;
    }

    // Nodes by file name, fathers by file name: the shape of a structure independent of object identity.
    static std::multiset<std::string> Shape()
    {
        std::multiset<std::string> shape;
        for (AsmNode* node : Main().GetNodes())
        {
            std::string line = node->GetFilename() + "|" + node->GetId() + "|" +
                               node->GetProductIdentifier() + "|" + node->GetProductLabel() + "|" +
                               std::to_string(node->GetIsOrigRoot()) + "<-";
            for (AsmLink* link : node->FatherLinks())
                line += link->GetFather()->GetFilename() + "/" + link->GetInstanceName() + "/" +
                        std::to_string(link->GetRelCount()) + ",";
            shape.insert(line);
        }
        return shape;
    }

    static std::string FileText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Two nodes of the folder the run works in and a link between them.
    std::string TwoNodesFixture() const
    {
        const std::string text =
            FileText(std::string(MORLEX_FIXTURES_DIR) + "/asmmodel/roxlumen_internal_asm.two_nodes.tsl");
        return std::regex_replace(text, std::regex("/d/"), folder.Path() + "/");
    }
};

TEST_F(ZynTSLImportDirectTest, InternalFileGivesBackTheStructure)
{
    ASSERT_EQ(Import("assembly.tsl"), "");
    const std::vector<NodeFacts> before = Facts();
    const std::string internal = WriteInternal();
    // The name alone selects the direct read, whatever the switches say.
    SetTestSwitches("ReadOnlyClassicFile");
    ASSERT_EQ(ReadDirect(internal), "");
    EXPECT_EQ(Facts(), before);
    EXPECT_FALSE(Logged("Start    post-processing the master structure"));
    AsmNode* root = Node("ID2");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetNumChildLinks(), 1);
    AsmLink* link = root->GetChildLink(0);
    double rotation[3][3];
    double translation[3];
    double scale = 0;
    link->GetTransformation(rotation, translation, scale);
    EXPECT_DOUBLE_EQ(rotation[0][1], -1);
    EXPECT_DOUBLE_EQ(translation[2], 50.5);
    EXPECT_EQ(link->GetRelCount(), 2);
    ASSERT_NE(link->GetTslEntity(), nullptr);
    EXPECT_EQ(link->GetTslEntity()->GetPrefixedId(), "ID7");
    ASSERT_NE(root->GetTslVersionEntity(), nullptr);
    EXPECT_EQ(root->GetTslVersionEntity()->GetPrefixedId(), "ID2");
}

TEST_F(ZynTSLImportDirectTest, SwitchRedirectsToTheInternalFileBesideTheInput)
{
    ASSERT_EQ(Import("assembly.tsl"), "");
    const size_t nodes = Facts().size();
    WriteInternal();
    SetTestSwitches("ReadOnlyAsmFile");
    const std::string input = folder.Path() + "/assembly.tsl";
    ASSERT_EQ(ReadDirect(input), "");
    EXPECT_EQ(Facts().size(), nodes);
    EXPECT_FALSE(Logged("Start    post-processing the master structure"));
}

// The prefix selects the direct read in its exact case only.
TEST_F(ZynTSLImportDirectTest, OnlyThePrefixInItsOwnCaseMakesTheReadDirect)
{
    const std::string upper = folder.Write("ROXLUMEN_INTERNAL_ASM.two.tsl", TwoNodesFixture());
    // Read as a classic file, its version entity is looked for in a relation the file does not hold.
    EXPECT_THAT(ReadDirect(upper), ::testing::HasSubstr("Cannot get father for version entity ID7"));
    ResetModel();
    ClearLog();
    const std::string exact = folder.Write("roxlumen_internal_asm.two.tsl", TwoNodesFixture());
    EXPECT_EQ(ReadDirect(exact), "");
    EXPECT_TRUE(Logged("Finished to set up the master structure"));
    EXPECT_EQ(Main().GetNumNodes(), 2);
}

TEST_F(ZynTSLImportDirectTest, MissingEntityIsWarnedAboutAndLinksNeedTheirNodes)
{
    const std::string internal = WriteInternal();
    const std::string text = FileText(internal);
    std::string content = text;
    // The version entity of the root goes; the node that names it stays.
    const size_t version = content.find("<J0prtver x-id=\"ID2\"");
    ASSERT_NE(version, std::string::npos);
    content.erase(version, content.find("/>", version) + 3 - version);
    const std::string edited = folder.Write("roxlumen_internal_asm.edited.tsl", content);
    ASSERT_EQ(ReadDirect(edited), "");
    EXPECT_TRUE(Logged("< : prefixedID = >ID2< is NOT present"));
    EXPECT_EQ(Node("ID2")->GetTslVersionEntity(), nullptr);

    // Links without any node: the first one ends the run.
    ResetModel();
    std::string linksOnly;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find("Internal_entity_type_asmnode") == std::string::npos)
            linksOnly += line + "\n";
    const std::string noNodes = folder.Write("roxlumen_internal_asm.links.tsl", linksOnly);
    EXPECT_THAT(ReadDirect(noNodes), ::testing::HasSubstr("Did not find father node with ID "));
}

// Two roots, a diamond below the first, two nodes with the same id, a relation entity on one link: each node
// is written once, and the structure read is the one written.
TEST_F(ZynTSLImportDirectTest, RoundTripKeepsNodesLinksPlacementsAndEntities)
{
    AsmNode* root = MakeNode(In("root.prt"), "root");
    AsmNode* left = MakeNode(In("left.prt"), "left");
    AsmNode* right = MakeNode(In("right.prt"), "same");
    AsmNode* shared = MakeNode(In("shared.prt"), "shared");
    AsmNode* twin = MakeNode(In("twin.prt"), "same");
    AsmNode* second = MakeNode(In("second.prt"), "second");
    root->SetOrigRoot(1);
    ZynTSLEntity relation("J2pprdst", TSL_ENTITY_SOURCE_INFILE);
    relation.SetId("42", 0);
    relation.SetAttrVal("Note", "a & b < c", 2);
    ZynTSLEntity version("J0prtver", TSL_ENTITY_SOURCE_INFILE);
    version.SetId("7", 0);
    shared->SetTslVersionEntity(&version, 0);
    ZynTSLEntity master("J0prtmst", TSL_ENTITY_SOURCE_INFILE);
    master.SetId("6", 0);
    shared->SetTslMasterEntity(&master, 0);
    Place(root, left, 1.2345678, "L")->SetRelCount(3);
    Place(root, right, 2, "R");
    Place(left, shared, 3, "S1")->SetTslEntity(&relation);
    Place(right, shared, 4, "S2");
    Place(second, twin, 5, "T");
    const std::multiset<std::string> before = Shape();
    const size_t nodes = Main().GetNumNodes();

    const std::string internal = WriteMain();
    const std::string text = FileText(internal);
    size_t groups = 0;
    for (size_t at = text.find("<Internal_entity_type_asmnode"); at != std::string::npos;
         at = text.find("<Internal_entity_type_asmnode", at + 1))
        ++groups;
    EXPECT_EQ(groups, nodes);
    // The frame is that of every TSL file the program writes.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", 0), 0u);
    EXPECT_NE(text.find("<iso_10303_28 representation_category=\"OSEB\" version=\"TS-1\">\n"),
              std::string::npos);
    EXPECT_NE(text.find("<osb:uos            \n"), std::string::npos);
    const std::string footer = "/>\n</osb:uos>\n</express_data>\n</iso_10303_28>\n";
    EXPECT_EQ(text.substr(text.size() - footer.size()), footer);

    Main().Clear();
    ASSERT_EQ(ReadDirect(internal), "");
    EXPECT_EQ(Main().GetNumNodes(), nodes);
    EXPECT_EQ(Shape(), before);
    EXPECT_EQ(Main().GetNumRootNodes(), 2);
    AsmNode* readShared = Node("shared");
    ASSERT_NE(readShared, nullptr);
    ASSERT_NE(readShared->GetTslVersionEntity(), nullptr);
    EXPECT_EQ(readShared->GetTslVersionEntity()->GetPrefixedId(), "ID7");
    // The twin keeps its own father although its id repeats another node's.
    AsmNode* readTwin = nullptr;
    for (AsmNode* node : Main().GetNodes())
        if (node->GetFilename() == In("twin.prt"))
            readTwin = node;
    ASSERT_NE(readTwin, nullptr);
    ASSERT_EQ(readTwin->GetNumFatherLinks(), 1);
    EXPECT_EQ(readTwin->GetFatherLink(0)->GetFather()->GetId(), "second");
    // Placements as written; an unset relation count stays unset.
    AsmLink* readLink = nullptr;
    for (AsmLink* link : readShared->FatherLinks())
        if (link->GetInstanceName() == "S1")
            readLink = link;
    ASSERT_NE(readLink, nullptr);
    EXPECT_EQ(readLink->GetRelCount(), -1);
    double rotation[3][3], translation[3], scale;
    readLink->GetTransformation(rotation, translation, scale);
    EXPECT_EQ(translation[1], -2.5000001);
    EXPECT_EQ(rotation[0][1], -0.8);
    ASSERT_NE(readLink->GetTslEntity(), nullptr);
    EXPECT_EQ(readLink->GetTslEntity()->GetAttrVal("Note"), "a & b < c");
    AsmLink* first = Node("left")->GetFatherLink(0);
    first->GetTransformation(rotation, translation, scale);
    EXPECT_EQ(translation[0], 1.2345678);
    EXPECT_EQ(first->GetRelCount(), 3);
    Main().Clear();
}

// A file written by hand, with the nodes' keys and without them: links then join by node id.
TEST_F(ZynTSLImportDirectTest, HandWrittenFileWithAndWithoutKeysReads)
{
    std::string text = TwoNodesFixture();
    ASSERT_FALSE(text.empty());
    for (bool keys : {true, false})
    {
        SCOPED_TRACE(keys ? "keys" : "no keys");
        ResetModel();
        if (!keys)
            for (const char* key : {" Asm-node-key=\"1\"", " Asm-node-key=\"2\"",
                                    " Asm-link-father-key=\"1\"", " Asm-link-child-key=\"2\""})
                text.replace(text.find(key), std::string(key).size(), "");
        ASSERT_EQ(ReadDirect(folder.Write("roxlumen_internal_asm.two.tsl", text)), "");
        ASSERT_EQ(Main().GetNumNodes(), 2);
        AsmNode* top = Node("top.prt");
        ASSERT_NE(top, nullptr);
        ASSERT_EQ(top->GetNumChildLinks(), 1);
        EXPECT_EQ(top->GetChildLink(0)->GetChild(), Node("part.prt"));
        ASSERT_NE(top->GetTslVersionEntity(), nullptr);
        EXPECT_EQ(top->GetTslVersionEntity()->GetAttrVal("Partnumber"), "P1");
        EXPECT_EQ(top->GetExternalFullPath(), In("top.prt"));
    }
}

// A link whose child id names no node ends the run, its father already attached.
TEST_F(ZynTSLImportDirectTest, LinkWithAMissingEndEndsTheRun)
{
    std::string text = std::regex_replace(TwoNodesFixture(),
                                          std::regex(" Asm-(node|link-father|link-child)-key=\"[0-9]\""), "");
    const std::string childId = "Asm-link-child-id=\"part.prt\"";
    ASSERT_NE(text.find(childId), std::string::npos);
    text.replace(text.find(childId), childId.size(), "Asm-link-child-id=\"x\"");
    EXPECT_THAT(ReadDirect(folder.Write("roxlumen_internal_asm.two.tsl", text)),
                ::testing::HasSubstr("Did not find child node with ID x"));
}

// A link read without a finder of its caller finds its ends in the main structure by their node ids.
TEST_F(ZynTSLImportDirectTest, LinkReadWithoutAFinderJoinsNodesOfTheMainStructure)
{
    AsmNode* father = MakeNode(In("f.prt"), "f");
    AsmNode* child = MakeNode(In("c.prt"), "c");
    ZynTSLEntity meta(AsmSerialize::LINK_TYPE, TSL_ENTITY_SOURCE_INTERNAL);
    meta.SetAttrVal("Asm-link-father-id", "f", TSL_ENCODING_UTF8);
    meta.SetAttrVal("Asm-link-child-id", "c", TSL_ENCODING_UTF8);
    meta.SetAttrVal("Instancename", "c_1", TSL_ENCODING_UTF8);
    AsmLinkSerialize reading(&meta);
    ASSERT_EQ(AbortText([&] { reading.SynchToLink(); }), "");
    ASSERT_NE(reading.GetLink(), nullptr);
    EXPECT_EQ(reading.GetLink()->GetFather(), father);
    EXPECT_EQ(reading.GetLink()->GetChild(), child);
    EXPECT_EQ(father->GetNumChildLinks(), 1);
    EXPECT_EQ(child->GetNumFatherLinks(), 1);
    EXPECT_EQ(reading.GetLink()->GetInstanceName(), "c_1");

    meta.SetAttrVal("Asm-link-child-id", "none", TSL_ENCODING_UTF8);
    AsmLinkSerialize missing(&meta);
    EXPECT_THAT(AbortText([&] { missing.SynchToLink(); }),
                ::testing::HasSubstr("Did not find child node with ID none"));
    Main().Clear();
}

// Texts are written in the file's UTF-8 from the encoding they are held in and come back in that form: a
// TSL text held in ISO 8859-1, a node's texts held in UTF-8 or in ISO 8859-1, a letter ISO 8859-1 does not
// hold, and control characters, which stand in the file as character references.
TEST_F(ZynTSLImportDirectTest, TextsComeBackInTheEncodingTheyAreHeldIn)
{
    AsmNode* root = MakeNode(In("root.prt"), "root");
    root->SetProductLabel("Geh\xC3\xA4use");
    AsmNode* part = MakeNode(In("part.prt"), "part", TSL_ENCODING_ISO8859);
    part->SetProductLabel("Stra\xDF"
                          "e");
    Place(root, part, 1, "Teil \xE2\x82\xAC")
        ->SetProductDescription("a\x01"
                                "b\x1F"
                                "c");
    ZynTSLEntity version("J0prtver", TSL_ENTITY_SOURCE_INFILE);
    version.SetId("7", 0);
    version.SetAttrVal("Nomenclature", "Geh\xE4use\x02", TSL_ENCODING_ISO8859);
    version.SetAttrVal("J0desc", "Preis \xE2\x82\xAC", TSL_ENCODING_UTF8);
    root->SetTslVersionEntity(&version, 0);
    ZynTSLEntity master("J0prtmst", TSL_ENTITY_SOURCE_INFILE);
    master.SetId("6", 0);
    root->SetTslMasterEntity(&master, 0);

    const std::string internal = WriteMain();
    const std::string text = FileText(internal);
    for (const char* written : {"Nomenclature=\"Geh\xC3\xA4use&#x2;\"", "Product_label=\"Geh\xC3\xA4use\"",
                                "Product_label=\"Stra\xC3\x9F"
                                "e\"",
                                "J0desc=\"Preis \xE2\x82\xAC\"", "Product_description=\"a&#x1;b&#x1f;c\""})
        EXPECT_NE(text.find(written), std::string::npos) << written;
    // No byte of the file stands outside a UTF-8 sequence.
    EXPECT_EQ(ZynUnicodeTools::UTF16ToUTF8(ZynUnicodeTools::UTF8ToUTF16(text).c_str()), text);

    Main().Clear();
    ASSERT_EQ(ReadDirect(internal), "");
    AsmNode* readRoot = Node("root");
    ASSERT_NE(readRoot, nullptr);
    EXPECT_EQ(readRoot->GetProductLabel(), "Geh\xC3\xA4use");
    EXPECT_EQ(readRoot->GetMetaDataEncoding(), TSL_ENCODING_UTF8);
    AsmNode* readPart = Node("part");
    ASSERT_NE(readPart, nullptr);
    // Held in UTF-8 once read, as a node's texts are written.
    EXPECT_EQ(readPart->GetProductLabel(), "Stra\xC3\x9F"
                                           "e");
    EXPECT_EQ(readPart->GetMetaDataEncoding(), TSL_ENCODING_UTF8);
    ASSERT_EQ(readPart->GetNumFatherLinks(), 1);
    EXPECT_EQ(readPart->GetFatherLink(0)->GetInstanceName(), "Teil \xE2\x82\xAC");
    EXPECT_EQ(readPart->GetFatherLink(0)->GetProductDescription(), "a\x01"
                                                                   "b\x1F"
                                                                   "c");
    ZynTSLEntity* readVersion = readRoot->GetTslVersionEntity();
    ASSERT_NE(readVersion, nullptr);
    EXPECT_EQ(readVersion->GetAttrVal("Nomenclature"), "Geh\xE4use\x02");
    EXPECT_EQ(readVersion->GetAttrEncoding("Nomenclature"), TSL_ENCODING_ISO8859);
    EXPECT_EQ(readVersion->GetAttrVal("J0desc"), "Preis \xE2\x82\xAC");
    EXPECT_EQ(readVersion->GetAttrEncoding("J0desc"), TSL_ENCODING_UTF8);
    Main().Clear();
}

namespace
{
// The groups of a written file in their order: "id" for a node's, "father id>child id" for a link's.
std::vector<std::string> GroupsInOrder(const std::string& text)
{
    static const std::regex group("Asm-node-id=\"([^\"]*)\"|Asm-link-father-id=\"([^\"]*)\"|"
                                  "Asm-link-child-id=\"([^\"]*)\"");
    std::vector<std::string> groups;
    for (std::sregex_iterator it(text.begin(), text.end(), group), end; it != end; ++it)
        if ((*it)[1].matched)
            groups.push_back((*it)[1].str());
        else if ((*it)[2].matched)
            groups.push_back((*it)[2].str() + ">");
        else if (!groups.empty())
            groups.back() += (*it)[3].str();
    return groups;
}

// The groups a walk from the start nodes writes that remembers every node it wrote.
std::vector<std::string> GroupsOfAWalkRememberingEveryNode(const std::vector<AsmNode*>& starts)
{
    std::vector<std::string> groups;
    std::set<const AsmNode*> written;
    std::function<void(AsmNode*)> write = [&](AsmNode* node)
    {
        if (!written.insert(node).second)
            return;
        groups.push_back(node->GetId());
        for (AsmLink* link : node->ChildLinks())
        {
            write(link->GetChild());
            groups.push_back(node->GetId() + ">" + link->GetChild()->GetId());
        }
    };
    for (AsmNode* start : starts)
        write(start);
    return groups;
}

// The main structure's nodes and links as groups, in no order.
std::multiset<std::string> GroupsOfTheMainStructure()
{
    std::multiset<std::string> groups;
    for (AsmNode* node : AsmStruct::GetMainStruct()->GetNodes())
    {
        groups.insert(node->GetId());
        for (AsmLink* link : node->ChildLinks())
            groups.insert(node->GetId() + ">" + link->GetChild()->GetId());
    }
    return groups;
}
} // namespace

// The structure written from its roots or from one node: each node once, wherever the walk meets it again,
// and read back as written. A cycle is written once round; read, it ends the run, as a file of nodes that all
// have a father does.
TEST_F(ZynTSLImportDirectTest, WriterWritesEveryNodeOnceWhereverItIsMetAgain)
{
    // r above a and b, which share s (once through two links of a); c below s alone; x above d, which is in a
    // cycle with e; a cycle of f and g that nothing else reaches.
    const struct
    {
        const char* name;
        const char* singleRoot;
        const char* readFault;
    } cases[] = {{"the roots", nullptr, "Cyclic assembly structure"},
                 {"a node with one father", "a", ""},
                 {"a shared node", "s", ""},
                 {"a node in a cycle", "d", "No root product"},
                 {"a node in a cycle nothing reaches", "f", "No root product"}};
    for (const auto& each : cases)
    {
        SCOPED_TRACE(each.name);
        ResetModel();
        std::map<std::string, AsmNode*> nodes;
        for (const char* name : {"r", "a", "b", "s", "c", "x", "d", "e", "f", "g"})
            nodes[name] = MakeNode(In(std::string(name) + ".prt"), name);
        const std::pair<const char*, const char*> links[] = {{"r", "a"}, {"r", "b"}, {"a", "s"}, {"a", "s"},
                                                             {"b", "s"}, {"s", "c"}, {"x", "d"}, {"d", "e"},
                                                             {"e", "d"}, {"f", "g"}, {"g", "f"}};
        for (int number = 0; const auto& [father, child] : links)
        {
            ++number;
            Place(nodes[father], nodes[child], number, child + std::to_string(number));
        }
        std::string internal;
        if (each.singleRoot)
        {
            ZynTSLExport exporter;
            exporter.SetWriteAsmFile(2);
            ASSERT_EQ(AbortText(
                          [&]
                          {
                              exporter.OutOpen(nullptr, folder.File("assembly.tsl"));
                              exporter.SaveOutput(nodes[each.singleRoot]);
                          }),
                      "");
            internal = exporter.GetAsmFileName();
        }
        else
            internal = WriteMain();
        const std::vector<std::string> groups = GroupsInOrder(FileText(internal));
        EXPECT_EQ(groups, GroupsOfAWalkRememberingEveryNode(
                              each.singleRoot ? std::vector<AsmNode*>{nodes[each.singleRoot]}
                                              : Main().GetRootNodes()));

        Main().Clear();
        Main().ForgetCycleForTests();
        const std::string fault = ReadDirect(internal);
        if (*each.readFault)
        {
            EXPECT_THAT(fault, ::testing::HasSubstr(each.readFault));
            continue;
        }
        ASSERT_EQ(fault, "");
        EXPECT_EQ(GroupsOfTheMainStructure(), std::multiset<std::string>(groups.begin(), groups.end()));
    }
    Main().Clear();
}
