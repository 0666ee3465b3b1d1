#include "AsmStructFile.h"
#include "TslImportTestSupport.h"
#include <gmock/gmock.h>

// An internal structure file is read back as it was written: nodes, links, placements and the TSL entities
// they carry, without the preparation of a classic read.
class ZynTSLImportDirectTest : public TslImportTest
{
protected:
    // Reads the classic fixture and writes its structure as the internal file beside it.
    std::string WriteInternal()
    {
        EXPECT_EQ(Import("assembly.tsl"), "");
        const std::string internal = folder.Path() + "/roxlumen_internal_asm.assembly.tsl";
        EXPECT_TRUE(AsmStructFile::Write(internal, Main()));
        ResetModel();
        ClearLog();
        return internal;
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
};

TEST_F(ZynTSLImportDirectTest, InternalFileGivesBackTheStructure)
{
    ASSERT_EQ(Import("assembly.tsl"), "");
    const std::vector<NodeFacts> before = Facts();
    const std::string internal = WriteInternal();
    // The name alone selects the direct read, whatever the switches say.
    SetTestSwitches("ReadOnlyClassicFile");
    ASSERT_EQ(AbortText([&] { ZynTSLImport().ReadFile(internal); }), "");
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
    ASSERT_EQ(AbortText([&] { ZynTSLImport().ReadFile(input); }), "");
    EXPECT_EQ(Facts().size(), nodes);
    EXPECT_FALSE(Logged("Start    post-processing the master structure"));
}

TEST_F(ZynTSLImportDirectTest, MissingEntityIsWarnedAboutAndLinksNeedTheirNodes)
{
    const std::string internal = WriteInternal();
    std::ifstream in(internal);
    std::stringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    // The version entity of the root goes; the node that names it stays.
    const size_t version = content.find("<J0prtver x-id=\"ID2\"");
    ASSERT_NE(version, std::string::npos);
    content.erase(version, content.find("/>", version) + 3 - version);
    const std::string edited = folder.Write("roxlumen_internal_asm.edited.tsl", content);
    ASSERT_EQ(AbortText([&] { ZynTSLImport().ReadFile(edited); }), "");
    EXPECT_TRUE(Logged("< : prefixedID = >ID2< is NOT present"));
    EXPECT_EQ(Node("ID2")->GetTslVersionEntity(), nullptr);

    // Links without any node: the first one ends the run.
    ResetModel();
    std::string linksOnly;
    std::istringstream lines(text.str());
    for (std::string line; std::getline(lines, line);)
        if (line.find("Internal_entity_type_asmnode") == std::string::npos)
            linksOnly += line + "\n";
    const std::string noNodes = folder.Write("roxlumen_internal_asm.links.tsl", linksOnly);
    EXPECT_THAT(AbortText([&] { ZynTSLImport().ReadFile(noNodes); }),
                ::testing::HasSubstr("Did not find father node with ID "));
}
