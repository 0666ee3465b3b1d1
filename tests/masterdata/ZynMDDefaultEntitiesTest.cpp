#include "AsmStructPrepAccess.h"
#include "TestOptionList.h"
#include "TslImportTestSupport.h"
#include "ZynMDManager.h"
#include <array>
#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace
{
// ROOT above SUB; SUB holds an NX part file. The version nodes have no product file of their own.
const char* const kInput =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<iso_10303_28 representation_category=\"OSEB\" "
    "version=\"TS-1\">\n<iso_10303_28_header>\n</iso_10303_28_header>\n<express_data id=\"DS1\">\n"
    "<osb:uos\n  c=\"\">\n"
    "<J0prtmst x-id=\"ID1\" Class=\"j0PrtMst\" Partnumber=\"ROOT\"/>\n"
    "<J0prtver x-id=\"ID2\" Class=\"j0PrtVer\" Partnumber=\"ROOT\" Nomenclature=\"Root\" Revision=\"A\" "
    "Sequence=\"1\"/>\n"
    "<Itemrev x-id=\"ID3\" Class=\"ItemRev\" Left-r=\"ID1\" Right-r=\"ID2\" Class1=\"j0PrtMst\" "
    "Class2=\"j0PrtVer\"/>\n"
    "<J0prtmst x-id=\"ID4\" Class=\"j0PrtMst\" Partnumber=\"SUB\"/>\n"
    "<J0prtver x-id=\"ID5\" Class=\"j0PrtVer\" Partnumber=\"SUB\" Nomenclature=\"Sub\" Revision=\"B\" "
    "Sequence=\"2\"/>\n"
    "<Itemrev x-id=\"ID6\" Class=\"ItemRev\" Left-r=\"ID4\" Right-r=\"ID5\" Class1=\"j0PrtMst\" "
    "Class2=\"j0PrtVer\"/>\n"
    "<J2pprdst x-id=\"ID7\" Class=\"j2pPrdSt\" Left-r=\"ID2\" Right-r=\"ID4\" Class1=\"j0PrtVer\" "
    "Class2=\"j0PrtMst\"/>\n"
    "<J0nxprt x-id=\"ID8\" Class=\"j0NXPrt\" Relativepath=\"part.prt\" Dataitemdesc=\"Geometry\"/>\n"
    "<J2pbidti x-id=\"ID9\" Class=\"j2PbiDti\" Left-r=\"ID5\" Right-r=\"ID8\" Class1=\"j0PrtVer\" "
    "Class2=\"j0NXPrt\"/>\n"
    "</osb:uos>\n</express_data>\n</iso_10303_28>\n";

constexpr std::array<int, 8> kPlaces = {AsmNode::TSL_MASTER,          AsmNode::TSL_ITEMREV,
                                        AsmNode::TSL_VERSION,         AsmNode::TSL_TO_PRIM_FOLDER,
                                        AsmNode::TSL_PRIM_FOLDER,     AsmNode::TSL_FOLDER_TO_FILE,
                                        AsmNode::TSL_VERSION_TO_FILE, AsmNode::TSL_FILE};

std::array<ZynTSLEntity*, kPlaces.size()> Places(AsmNode* node)
{
    std::array<ZynTSLEntity*, kPlaces.size()> held{};
    for (size_t i = 0; i < kPlaces.size(); ++i)
        held[i] = node->GetTslEntity(kPlaces[i]);
    return held;
}

class MDDefaultEntitiesTest : public TslImportTest
{
protected:
    void SetUp() override
    {
        TslImportTest::SetUp();
        ASSERT_EQ(SetUpPath(folder.Write("in.tsl", kInput)), "");
        for (AsmNode* node : Main().GetNodes())
            ZynMDManager::CreateDefaultEntities(node);
    }
};
} // namespace

// A version node keeps the entities the file gave it and gets the rest: its own NX assembly file named after
// its part number (never the "/NULL" marker), in the folder layout of the input with folder and relations.
TEST_F(MDDefaultEntitiesTest, VersionNodesKeepTheirEntitiesAndGetTheirProductFile)
{
    struct Row
    {
        const char* version;
        const char* master;
        const char* fileName;
    };
    for (const Row& row : {Row{"ID2", "ID1", "ROOT.prt"}, Row{"ID5", "ID4", "SUB.prt"}})
    {
        SCOPED_TRACE(row.version);
        AsmNode* node = Node(row.version);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetTslVersionEntity()->GetPrefixedId(), row.version);
        EXPECT_EQ(node->GetTslMasterEntity()->GetPrefixedId(), row.master);
        ZynTSLEntity* file = node->GetTslFileEntity();
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->GetClass(), "j0NXAsm");
        EXPECT_EQ(file->GetAttrVal("Relativepath"), row.fileName);
        EXPECT_EQ(file->GetAttrVal("J0originalfilename"), row.fileName);
        // The file's folder layout is the old one: a folder between version and file.
        ZynTSLEntity* folder = node->GetTslPrimFolderEntity();
        ASSERT_NE(folder, nullptr);
        ZynTSLEntity* toFolder = node->GetTslToPrimFolderEntity();
        ASSERT_NE(toFolder, nullptr);
        EXPECT_EQ(toFolder->GetLeftId(), row.version);
        EXPECT_EQ(toFolder->GetRightId(), folder->GetPrefixedId());
        ZynTSLEntity* toFile = node->GetTslFolderToFileEntity();
        ASSERT_NE(toFile, nullptr);
        EXPECT_EQ(toFile->GetLeftId(), folder->GetPrefixedId());
        EXPECT_EQ(toFile->GetRightId(), file->GetPrefixedId());
    }
}

TEST_F(MDDefaultEntitiesTest, AFileNodeKeepsItsFileAndGetsNoProductEntities)
{
    AsmNode* part = Node("ID8");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetTslFileEntity()->GetPrefixedId(), "ID8");
    EXPECT_EQ(part->GetTslMasterEntity(), nullptr);
    EXPECT_EQ(part->GetTslVersionEntity(), nullptr);
    EXPECT_EQ(part->GetTslPrimFolderEntity(), nullptr);
}

TEST_F(MDDefaultEntitiesTest, ASecondCallChangesNoPlace)
{
    for (AsmNode* node : Main().GetNodes())
    {
        const auto before = Places(node);
        ZynMDManager::CreateDefaultEntities(node);
        EXPECT_EQ(Places(node), before) << node->GetId();
    }
}

namespace
{
// Everything an entity holds, in its order.
std::vector<std::string> Contents(const ZynTSLEntity* entity)
{
    std::vector<std::string> contents;
    for (const auto& [position, name] : entity->GetAttrNamesByPosition())
        contents.push_back(name + "=" + entity->GetAttrVal(name));
    return contents;
}
} // namespace

// A node that holds its file already keeps it untouched. The file entity made for it all the same still
// draws its id, so later entities number as before, and the log still tells its effectivity code; the same
// work is done whether the entities are traced or not.
TEST_F(MDDefaultEntitiesTest, AHeldFileStaysAsItIsWhileTheUnusedOneStillDrawsItsIdAndLogs)
{
    AsmNode* part = Node("ID8");
    ASSERT_NE(part, nullptr);
    ZynTSLEntity* held = part->GetTslFileEntity();
    const std::vector<std::string> before = Contents(held);
    part->SetGeneralAttribute("AsmNodeGenAttr_DCMFL_OBID", "OB7");
    ZynTSLFile* tsl = ZynTSLFile::GetInstance();
    for (const char* switches : {"", "ZynTSLEntity"})
    {
        SCOPED_TRACE(switches);
        SetTestSwitches(switches);
        const int highest = tsl->GetHighestEntityId();
        ClearLog();

        ZynMDManager::CreateDefaultEntities(part);

        EXPECT_EQ(part->GetTslFileEntity(), held);
        EXPECT_EQ(Contents(held), before);
        EXPECT_EQ(tsl->GetHighestEntityId(), highest + 1);
        EXPECT_TRUE(Logged("Setting Effectiveobid [] => [OB7] on ID" + std::to_string(highest + 1))) << Log();
    }
    SetTestSwitches("");
}

// The structure passes reach the default entities through their access while nothing else is registered
// there.
TEST_F(TslImportTest, ThePassesCreateDefaultEntitiesForEveryNodeOnceRegistered)
{
    ASSERT_EQ(SetUpPath(folder.Write("in.tsl", kInput)), "");
    AsmStructPrep::CreateAllDefaultEntities();
    EXPECT_EQ(Node("ID2")->GetTslFileEntity(), nullptr);

    ZynMDManager::RegisterRoadServices();
    AsmStructPrep::CreateAllDefaultEntities();
    AsmStructDefaultEntityAccess::Register(nullptr);
    for (const char* version : {"ID2", "ID5"})
        EXPECT_NE(Node(version)->GetTslFileEntity(), nullptr) << version;
}

// A document of a new structure whose file is not there is written as suppressed. The pass over the whole
// structure answers from the listing of each folder, a single node from its own file: both find the same
// files missing, and a file made between two calls for one node is found.
TEST_F(TslImportTest, MissingDocumentsAreFoundAlikeByTheWholePassAndByOneNode)
{
    ASSERT_EQ(SetUpPath(folder.Write("in.tsl", kInput)), "");
    folder.Write("SUB.prt", "");
    ZynMDManager::ResetForTests();
    ZynMDManager::SetTslMode(ZynMDManager::IMPORT_CREATE);
    auto missing = [&]
    {
        std::vector<std::string> found;
        const std::string log = Log();
        for (const char* name : {">ROOT.prt<", ">SUB.prt<", ">part.prt<"})
            if (log.find(std::string(name) + " does not exist") != std::string::npos)
                found.emplace_back(name);
        return found;
    };
    ClearLog();
    ZynMDManager::CreateAllDefaultEntities();
    const std::vector<std::string> whole = missing();
    EXPECT_THAT(whole, testing::ElementsAre(">ROOT.prt<", ">part.prt<")) << Log();

    ClearLog();
    for (AsmNode* node : Main().GetNodes())
        ZynMDManager::CreateDefaultEntities(node);
    EXPECT_EQ(missing(), whole);

    folder.Write("ROOT.prt", "");
    ClearLog();
    for (AsmNode* node : Main().GetNodes())
        ZynMDManager::CreateDefaultEntities(node);
    EXPECT_THAT(missing(), testing::ElementsAre(">part.prt<"));
    ZynMDManager::ResetForTests();
}
