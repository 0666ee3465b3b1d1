/*
 * Checks the helpers of ZynDSDZXMLUtils that carry DS and DZ data into the TSL export: the title
 * and entity of the note that holds a node's XML text, the entity types of each assignment type,
 * the ids and references given to an item's two entities, and the count of items by type.
 * Preparing an item depends on the mode set in ZynMDModes, so those tests choose a mode first.
 * Entity ids come from one running sequence, which several tests use to see who drew an id and in
 * what order.
 */
#include "DsdzDataFixture.h"
#include "ZynDSDZXMLUtils.h"
#include "ZynTSLExport.h"
#include "ZynTSLExportUtils.h"

using DsdzXmlNotesTest = DsdzTest;

TEST_F(DsdzXmlNotesTest, NoteTitleIsBuiltAndTakenApart)
{
    EXPECT_EQ(ZynDSDZXMLUtils::AssembleNotetitle("A1234567890"), "FeatureData for [A1234567890]");
    // The part number is what lies between the fixed start and the closing bracket at the very
    // end, so "A]B]" gives "A]B". A title that deviates in case, has a leading blank, lacks the
    // closing bracket or has nothing between the brackets gives an empty string and no error.
    const struct
    {
        const char* title;
        const char* partNumber;
    } cases[] = {
        {"FeatureData for [A1234567890]", "A1234567890"},
        {"FeatureData for [A]B]", "A]B"},
        {"featureData for [A1]", ""},
        {"FeatureData for [A1", ""},
        {"FeatureData for []", ""},
        {"FeatureData for [", ""},
        {"", ""},
        {" FeatureData for [A1]", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZynDSDZXMLUtils::DisAssembleNotetitle(c.title), c.partNumber) << c.title;
    for (const char* partNumber : {"P", "A1234567890", "X [1]", "A]B"})
        EXPECT_EQ(ZynDSDZXMLUtils::DisAssembleNotetitle(ZynDSDZXMLUtils::AssembleNotetitle(partNumber)),
                  partNumber);
}

TEST_F(DsdzXmlNotesTest, AssignmentTypesNameTheirEntityTypes)
{
    EXPECT_EQ(ZynDSDZXMLUtils::GetTSLNodeEntityTypeFromAssignmentType("DS"), "j0DSFetr");
    EXPECT_EQ(ZynDSDZXMLUtils::GetTSLRelEntityTypeFromAssignmentType("DS"), "j2DSFPrt");
    EXPECT_EQ(ZynDSDZXMLUtils::GetTSLNodeEntityTypeFromAssignmentType("DZ"), "j0DZFetr");
    EXPECT_EQ(ZynDSDZXMLUtils::GetTSLRelEntityTypeFromAssignmentType("DZ"), "j2DZFPrt");
    // The type is compared with regard to case: "ds" is unknown and ends the run.
    const std::string text = AbortText([] { ZynDSDZXMLUtils::GetTSLRelEntityTypeFromAssignmentType("ds"); });
    EXPECT_NE(text.find("Unknown DSDZ type >ds< from QUOR-FSTITF::getFeatureType()"), std::string::npos)
        << text;
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 291);
}

TEST_F(DsdzXmlNotesTest, NoteEntityCarriesTheNodesText)
{
    AsmNode* without = Node("P0", nullptr);
    AsmNode* with = Node("A1234567890", nullptr);
    with->SetGeneralAttribute(ZynDSDZXMLUtils::PROD_DSDZ_ATTR, "<AssignedFeatures/>");

    ZynTSLEntity* before = Entity("j0DSFetr");
    // Draws an id just before the call under test. If the entity made after it gets the very next
    // number, the call in between drew none.
    before->SetArtificialIDs();
    EXPECT_EQ(ZynDSDZXMLUtils::CreateDSDZNoteEntity(without), nullptr);
    ZynTSLEntity* after = Entity("j0DSFetr");
    after->SetArtificialIDs();
    // The node without text used up no id.
    EXPECT_EQ(after->GetNumericId(), before->GetNumericId() + 1);

    // The caller owns the returned entity.
    std::unique_ptr<ZynTSLEntity> note(ZynDSDZXMLUtils::CreateDSDZNoteEntity(with));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->IsJ0NoteEntity(), 1);
    EXPECT_EQ(note->GetSource(), TSL_ENTITY_SOURCE_INTERNAL);
    // With text present exactly one id is drawn, for the note itself.
    EXPECT_EQ(note->GetNumericId(), after->GetNumericId() + 1);
    EXPECT_EQ(note->GetAttrVal("Notetitle"), "FeatureData for [A1234567890]");
    EXPECT_EQ(note->GetAttrVal("Notedata"), "<AssignedFeatures/>");
    // The note data is tagged with the encoding that the writer's document declares in its XML
    // header.
    EXPECT_EQ(note->GetAttrEncoding("Notedata"), TSL_ENCODING_ISO8859);
}

TEST_F(DsdzXmlNotesTest, PreparedEntitiesPointAtTheExportedVersion)
{
    // Mode 0 stands for leaving the mode as the reset left it. Both modes must refer to the
    // version entity the export will write, not to the one attached to the node.
    for (const int mode : {0, static_cast<int>(ZynMDModes::IMPORT_CREATE)})
    {
        ZynMDModes::ResetForTests();
        if (mode)
            ZynMDModes::SetTslMode(mode);
        ZynDSDZData* item = DS({{"J0featureid", "1"}}, {{"J0featurenumber", "2"}});
        AsmNode* node = Node("P" + std::to_string(mode), Entity("j0PrtVer"));
        ASSERT_TRUE(ZynDSDZXMLUtils::PrepareDSDZEntitiesForTsl(item, node));
        ZynTSLEntity* feature = item->GetTSLNodeEntity();
        ZynTSLEntity* relation = item->GetTSLRelEntity();
        // The feature gets its id before the relation, whose Left-r then refers to that new id.
        EXPECT_EQ(relation->GetNumericId(), feature->GetNumericId() + 1);
        EXPECT_EQ(relation->GetAttrVal("Left-r"), feature->GetPrefixedId());
        EXPECT_EQ(relation->GetAttrVal("Right-r"), ZynTSLExport::GetTslVersionID(node, 1));
        EXPECT_EQ(relation->GetLeftClass(), "j0DSFetr");
        EXPECT_EQ(relation->GetRightClass(), ZynTSLExportUtils::GetNodeVersionType(node, 0));
        EXPECT_EQ(feature->GetShadowCopy(), nullptr);

        // Ids are given anew at every call.
        const int first = feature->GetNumericId();
        // A second call draws fresh ids, so a reference stored from an earlier call no longer fits
        // the item.
        ZynDSDZXMLUtils::PrepareDSDZEntitiesForTsl(item, node);
        EXPECT_GT(feature->GetNumericId(), first);
    }
}

TEST_F(DsdzXmlNotesTest, PatchRunPointsAtTheInputVersionEntity)
{
    ZynMDModes::SetTslMode(ZynMDModes::IMPORT_PATCH);
    ZynTSLEntity* version = Entity("j0PrtVer");
    // When patching, the version already exists in the input, so the relation must name this id
    // unchanged instead of one made for the export.
    version->SetId("ID815", 0);
    ZynDSDZData* item = DS({{"J0featureid", "1"}}, {{"J0featurenumber", "2"}});
    ASSERT_TRUE(ZynDSDZXMLUtils::PrepareDSDZEntitiesForTsl(item, Node("P1", version)));
    EXPECT_EQ(item->GetTSLRelEntity()->GetAttrVal("Right-r"), "ID815");
    EXPECT_EQ(item->GetTSLRelEntity()->GetRightClass(), "j0PrtVer");
    EXPECT_EQ(item->GetTSLNodeEntity()->GetShadowCopy(), nullptr);
}

TEST_F(DsdzXmlNotesTest, ExportRepairKeepsShadowCopiesTakenBeforeTheIds)
{
    ZynMDModes::SetTslMode(ZynMDModes::EXPORT_REPAIR);
    ZynDSDZData* item = DS({{"J0featureid", "1"}}, {{"J0featurenumber", "2"}});
    ASSERT_TRUE(ZynDSDZXMLUtils::PrepareDSDZEntitiesForTsl(item, Node("P1", Entity("j0PrtVer"))));
    // A copy made after the ids were given would carry the same id and the Left-r reference. The
    // copy has to keep the state from before, for the feature as well as for the relation.
    for (ZynTSLEntity* entity : {item->GetTSLNodeEntity(), item->GetTSLRelEntity()})
    {
        ZynTSLEntity* shadow = entity->GetShadowCopy();
        ASSERT_NE(shadow, nullptr);
        EXPECT_NE(shadow->GetId(), entity->GetId());
        EXPECT_EQ(shadow->HasAttr("Left-r"), 0);
    }
}

TEST_F(DsdzXmlNotesTest, NodeWithoutVersionEntityLeavesTheItemUntouched)
{
    ZynDSDZData* item = DS({{"J0featureid", "1"}}, {{"J0featurenumber", "2"}});
    // Kept to prove that the missing version entity is noticed before anything is changed: the old
    // id remains and no reference is set. The caller learns of it by the false result and the run
    // status, not by an abort.
    const std::string nodeId = item->GetTSLNodeEntity()->GetId();
    EXPECT_FALSE(ZynDSDZXMLUtils::PrepareDSDZEntitiesForTsl(item, Node("P7", nullptr)));
    EXPECT_TRUE(Logged("AsmNode >P7< has no version entity attached"));
    EXPECT_TRUE(Logged("Internal error in ZynDSDZXMLUtils::PrepareDSDZEntitiesForTsl"));
    EXPECT_EQ(item->GetTSLNodeEntity()->GetId(), nodeId);
    EXPECT_EQ(item->GetTSLRelEntity()->HasAttr("Left-r"), 0);
    EXPECT_EQ(gRoxLumen.GetRunStatus(), 1);
}

TEST_F(DsdzXmlNotesTest, ItemWithoutRelationEndsTheRun)
{
    // Unlike a missing version entity, a missing relation is fatal.
    ZynDSDZData* item = Item(Entity("j0DSFetr"), nullptr);
    AbortText([&] { ZynDSDZXMLUtils::PrepareDSDZEntitiesForTsl(item, Node("P1", Entity("j0PrtVer"))); });
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 291);
}

TEST_F(DsdzXmlNotesTest, ItemsAreCountedByType)
{
    EXPECT_EQ(ZynDSDZXMLUtils::GetNumberOfData({}, ZYN_DSDZDATATYPE_DS), 0);
    // The two DS items have equal, empty content but count separately. The undefined type matches
    // no item here; it does not mean "of whatever type".
    const ZynDSDZDataMap map{{DS({}, {}), 1}, {DZ({}, {}), 1}, {DS({}, {}), 1}};
    EXPECT_EQ(ZynDSDZXMLUtils::GetNumberOfData(map, ZYN_DSDZDATATYPE_DS), 2);
    EXPECT_EQ(ZynDSDZXMLUtils::GetNumberOfData(map, ZYN_DSDZDATATYPE_DZ), 1);
    EXPECT_EQ(ZynDSDZXMLUtils::GetNumberOfData(map, ZYN_DSDZDATATYPE_UNDEFINED), 0);
}
