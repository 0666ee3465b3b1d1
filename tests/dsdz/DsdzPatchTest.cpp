/*
 * Checks what the manager adds to a TSL file in a patch run, and what becomes of DS data the file
 * already has. ReadInput loads the file and lets the manager read it; a test then sets the mode
 * and options and hands over an item or a CAD text. The outcome is read from the file's additional
 * entities, the output activation of the input entities and the log.
 */
#include "DsdzManagerFixture.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace
{
class DsdzPatchTest : public DsdzManagerTest
{
protected:
    // TOP has the DS feature ID20 and a note in the input file; SUB has none.
    void ReadInput()
    {
        // ID30 ties the feature ID20 to version ID2, so the item belongs to TOP. The nodes are
        // made before the manager reads, so that items and note text have a node to go to.
        file = &Read({Version("ID2", "TOP"), Version("ID3", "SUB"), DSFeature("ID20", "11"),
                      Assignment("J2dsfprt", "ID30", "ID20", "ID2", "1"),
                      Note("ID9", "FeatureData for [TOP]", "input text")});
        top = Product("TOP", "ID2");
        sub = Product("SUB", "ID3");
        ZynDSDZManager::GetInstance().ReadDSDZFromTSLFile(*file);
        ZynDSDZManager::GetInstance().ReadDSDZFromTSLFileNotes(*file);
    }
    // Keeps the order in which the entities were added, which the tests compare as well.
    static std::vector<std::string> AddedTypes()
    {
        std::vector<std::string> types;
        for (ZynTSLEntity* entity : ZynTSLFile::GetInstance()->GetAddtlEntities())
            types.push_back(entity->GetClass());
        return types;
    }
    // Gives the first added entity with a Notetitle, or null if there is none, so callers assert
    // on it before use.
    static ZynTSLEntity* AddedNote()
    {
        for (ZynTSLEntity* entity : ZynTSLFile::GetInstance()->GetAddtlEntities())
            if (entity->HasAttr("Notetitle"))
                return entity;
        return nullptr;
    }
    ZynTSLFile* file = nullptr;
    AsmNode* top = nullptr;
    AsmNode* sub = nullptr;
};
} // namespace

TEST_F(DsdzPatchTest, OutsideThePatchRunNothingIsAdded)
{
    ReadInput();
    ZynMDManager::SetTslMode(ZynMDManager::IMPORT_REPAIR);
    // Drops the lines from reading the input, so the empty log below speaks for the add call
    // alone.
    ClearLog();
    Hook::AddDataToTslFile(sub, ScannedItem("SUB", "1"));
    EXPECT_TRUE(AddedTypes().empty());
    EXPECT_EQ(Log(), "");
}

TEST_F(DsdzPatchTest, ANodeWithoutInputDataGetsTheEntitiesAndOneNote)
{
    ReadInput();
    ZynMDManager::SetTslMode(ZynMDManager::IMPORT_PATCH);
    // Has to be set before the first item is added, because the note is written along with that
    // item and takes its text from here.
    sub->SetGeneralAttribute(ZynDSDZXMLUtils::PROD_DSDZ_ATTR, "cad text");
    ZynDSDZData* first = ScannedItem("SUB", "1");
    Hook::AddDataToTslFile(sub, first);
    Hook::AddDataToTslFile(sub, ScannedItem("SUB", "2"));

    // The first item brings feature, relation and note, the second only feature and relation: 3 +
    // 2 = 5 entities.
    EXPECT_EQ(AddedTypes(),
              (std::vector<std::string>{"j0DSFetr", "j2DSFPrt", "j0Note", "j0DSFetr", "j2DSFPrt"}));
    ASSERT_NE(AddedNote(), nullptr);
    EXPECT_EQ(AddedNote()->GetAttrVal("Notetitle"), "FeatureData for [SUB]");
    EXPECT_EQ(AddedNote()->GetAttrVal("Notedata"), "cad text");
    // The relation is tied to the node's input version.
    EXPECT_EQ(first->GetTSLRelEntity()->GetRightId(), "ID3");
    EXPECT_EQ(first->GetTSLRelEntity()->GetLeftId(), first->GetTSLNodeEntity()->GetPrefixedId());
    EXPECT_TRUE(Logged("Finished adding 'patch' DSDZ data to node >SUB.prt<"));
}

TEST_F(DsdzPatchTest, TslMasterKeepsTheInputData)
{
    ReadInput();
    ZynMDManager::SetTslMode(ZynMDManager::IMPORT_PATCH);
    // The file's data win here: the scanned item is dropped, ID20 stays active for output and the
    // note text is kept.
    SetOption("RoxLumenDSDZMaster", "TSL");
    Hook::AddDataToTslFile(top, ScannedItem("TOP", "1"));

    EXPECT_TRUE(AddedTypes().empty());
    EXPECT_TRUE(
        Logged("Omit     adding 'patch' DSDZ data to node >TOP.prt<, because it already has DSDZ data "
               "within the tsl file"));
    EXPECT_TRUE(Logged("Data within the prt files will be ignored"));
    EXPECT_NE(EntityById("ID20")->GetOutputActivation(), 0);
    EXPECT_EQ(Attr(top), "input text");
    EXPECT_EQ(Attached(top).size(), 1u);
}

TEST_F(DsdzPatchTest, CadMasterReplacesTheInputItemsAndTheirNote)
{
    ReadInput();
    // Built while the input item is still attached, so it is a document with one DS feature.
    // ProcessTslWrite later reads that feature back from it as the CAD item.
    const std::string cadText = Hook::GetAsmNodeXMLVal(top);
    ASSERT_FALSE(cadText.empty());
    ZynMDManager::SetTslMode(ZynMDManager::IMPORT_PATCH);
    SetOption("RoxLumenDSDZMaster", "CAD");
    SetOption("RoxLumenDSDZAssignments", "Strict");

    ZynDSDZManager::GetInstance().ProcessTslWrite(top, cadText);

    EXPECT_TRUE(Logged("Overwriting 'patch' DSDZ data on node >TOP.prt< with data from CAD file"));
    // The input feature and the input note are written nowhere; the CAD item and a new note are added.
    EXPECT_EQ(EntityById("ID20")->GetOutputActivation(), 0);
    EXPECT_EQ(EntityById("ID9")->GetOutputActivation(), 0);
    // Asks only for items that came from the input file; they must be detached as well as switched
    // off for output.
    EXPECT_EQ(Hook::HasAttachedData(top, TSL_ENTITY_SOURCE_INFILE), 0);
    EXPECT_EQ(AddedTypes(), (std::vector<std::string>{"j0DSFetr", "j2DSFPrt", "j0Note"}));
    ASSERT_NE(AddedNote(), nullptr);
    EXPECT_EQ(AddedNote()->GetAttrVal("Notetitle"), "FeatureData for [TOP]");
    EXPECT_EQ(AddedNote()->GetAttrVal("Notedata"), cadText);
    // In a patch run nothing is attached: the items go to the file.
    EXPECT_TRUE(Attached(top).empty());
}
