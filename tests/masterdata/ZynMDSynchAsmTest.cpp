/*
 * Checks how the manager fills an assembly structure with default entities, synchronises master
 * data into them and detaches them again. CreateDefaultEntities gives a node its entities and
 * relations, SynchEntities copies attributes from one entity to another by synch code, and
 * SynchNonV5FileEntityData adds what the node and the disk tell about the file. GetMDAttrsFromAsm
 * reads master data back by document path. The tests set the mode before these calls, because it
 * decides which attributes are copied and which rules apply.
 */
#include "MDStructureFixture.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <unistd.h>
#include <vector>

using ::testing::HasSubstr;

namespace
{
// Reads the number that starts at the first digit of the prefixed id; an id without a digit would
// throw. Rising numbers serve below as proof of the order of creation.
int IdNumber(ZynTSLEntity* entity)
{
    const std::string id = entity->GetPrefixedId();
    return std::stoi(id.substr(id.find_first_of("0123456789")));
}

using MDDefaultEntityTest = MDStructureTest;

// A product without entities gets all eight, made in the order of the places, related to each other.
TEST_F(MDDefaultEntityTest, ProductWithoutEntitiesGetsTheWholeSetInOrder)
{
    InitMode(ZynMDManager::IMPORT_CREATE);
    AsmNode* product = Product("TOP");
    ZynMDManager::CreateDefaultEntities(product);
    // The list follows the expected order of creation, in which a relation comes after the two
    // entities it joins. Its places are used again below: 1 is the version, 3 the folder and 5 the
    // file.
    const std::vector<ZynTSLEntity*> made = {
        product->GetTslMasterEntity(),       product->GetTslVersionEntity(),
        product->GetTslItemrevEntity(),      product->GetTslPrimFolderEntity(),
        product->GetTslToPrimFolderEntity(), product->GetTslFileEntity(),
        product->GetTslFolderToFileEntity(), product->GetTslVersionToFileEntity()};
    for (size_t i = 0; i < made.size(); ++i)
    {
        ASSERT_NE(made[i], nullptr) << i;
        if (i > 0)
        {
            EXPECT_LT(IdNumber(made[i - 1]), IdNumber(made[i])) << i;
        }
    }
    struct Relation
    {
        ZynTSLEntity* relation;
        const char* relClass;
        ZynTSLEntity* left;
        ZynTSLEntity* right;
    };
    for (const Relation& r :
         {Relation{made[4], "j2PProDc", made[1], made[3]}, Relation{made[6], "j2Attach", made[3], made[5]},
          Relation{made[7], "j2PbiDti", made[1], made[5]}})
    {
        EXPECT_EQ(r.relation->GetAttrVal("Class"), r.relClass);
        EXPECT_EQ(r.relation->GetAttrVal("Left-r"), r.left->GetPrefixedId()) << r.relClass;
        EXPECT_EQ(r.relation->GetAttrVal("Right-r"), r.right->GetPrefixedId()) << r.relClass;
    }
    EXPECT_EQ(made[1]->GetAttrVal("Partnumber"), "TOP");
    EXPECT_EQ(made[3]->GetAttrVal("Documentdescription"), "Primary Tessal Folder for TOP");
    EXPECT_EQ(made[5]->GetAttrVal("Relativepath"), "TOP.prt");
    EXPECT_EQ(made[5]->GetAttrVal("Parentrelativepath"), ".");
    // The document is missing on disk: a new file entity classifies it as suppressed.
    EXPECT_EQ(made[5]->GetAttrVal("Effectiveobid"), "D");
}

// A piece part gets a file entity only; its model number comes from its own part number or its father's.
TEST_F(MDDefaultEntityTest, PiecePartModelNumber)
{
    InitMode(ZynMDManager::IMPORT_REPAIR);
    struct Case
    {
        const char* partNumber;
        const char* father;
        bool orphan;
        const char* modelNumber;
        const char* number;
    };
    // An underscore splits the part number, so ABC_12 gives ABC and 12 although there is a father.
    // Without one the father's number is used, unless the part is marked as an orphan and keeps
    // its own. ROOTPART has neither underscore, father nor marker and gets no model number.
    const Case cases[] = {
        {"ABC_12", "XY", false, "ABC", "12"},
        {"ABC", "XY", false, "XY", nullptr},
        {"ABD", "XY", true, "ABD", nullptr},
        {"ROOTPART", nullptr, false, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.partNumber);
        AsmNode* part = Part(c.partNumber);
        // The product's name joins both numbers so that it differs from case to case. The
        // identifier is then set to the plain father's number, which is the one expected in the
        // file entity.
        if (c.father)
            Link(Product(std::string(c.father) + c.partNumber), part)
                ->GetFather()
                ->SetProductIdentifier(c.father);
        if (c.orphan)
            part->SetMarker("ASM-NODE-IS-GEO-ORPHAN", "");
        ZynMDManager::CreateDefaultEntities(part);
        ZynTSLEntity* file = part->GetTslFileEntity();
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(part->GetTslMasterEntity(), nullptr);
        EXPECT_EQ(part->GetTslVersionEntity(), nullptr);
        EXPECT_EQ(file->GetOptAttrVal("J0ctmodsnr"), c.modelNumber ? c.modelNumber : "");
        EXPECT_EQ(file->GetOptAttrVal("J0ctmodnumber"), c.number ? c.number : "");
        EXPECT_EQ(file->GetOptAttrVal("J0programversion"), "5");
    }
}

// Paths in the file entity are relative to the root's folder, in the platform's form.
TEST_F(MDDefaultEntityTest, PathsRelativeToTheRoot)
{
    InitMode(ZynMDManager::IMPORT_REPAIR);
    AsmNode* root = Product("TOP");
    // This part is built by hand so that its document lies one folder below the root's, and it is
    // added to the structure so that the walk reaches it.
    auto* sub = new AsmLeafNXPart("/md/sub/IN_SUB.prt");
    sub->SetProductIdentifier("IN_SUB");
    AsmStruct::GetMainStruct()->AddNode(sub);
    Link(root, sub);
    ZynMDManager::CreateAllDefaultEntities();
    struct Case
    {
        AsmNode* node;
        const char* parent;
        const char* relative;
    };
    // The root's parent path is a single dot, while a subfolder is written with a leading ./ and a
    // closing slash. The relative path has no leading dot: /md/sub/IN_SUB.prt becomes
    // sub/IN_SUB.prt.
    for (const Case& c : {Case{root, ".", "TOP.prt"}, Case{sub, "./sub/", "sub/IN_SUB.prt"}})
    {
        ZynTSLEntity* file = c.node->GetTslFileEntity();
        ASSERT_NE(file, nullptr) << c.relative;
        EXPECT_EQ(file->GetAttrVal("Parentrelativepath"), c.parent);
        EXPECT_EQ(file->GetAttrVal("Relativepath"), c.relative);
        EXPECT_EQ(file->GetAttrVal("J0originalfilename"), c.relative);
    }
    EXPECT_EQ(ZynMDManager::PdmPathForm("a\\b/c"), "a/b/c");
}

// Both walks over the structure show their progress every hundred nodes.
TEST_F(MDDefaultEntityTest, WalksShowTheirProgress)
{
    InitMode(ZynMDManager::IMPORT_CREATE);
    for (int i = 0; i < 250; ++i)
        Part("P" + std::to_string(i));
    ZynMDManager::CreateAllDefaultEntities();
    ZynMDManager::SynchAsm();
    // For 250 nodes there is a line at 100 and one at 200; the last 50 add none. The synchronising
    // walk also writes one closing line.
    EXPECT_EQ(LogLines("Creating default entity").size(), 2u);
    EXPECT_THAT(LogLines("Creating default entity")[0], HasSubstr("100|250"));
    EXPECT_EQ(LogLines("Done     synch'ing master data").size(), 2u);
    EXPECT_EQ(LogLines("Finished synch'ing master data").size(), 1u);
}

class MDSynchEntitiesTest : public MDStructureTest
{
protected:
    // Stands for the CAD document's side of the synchronisation: one value that competes with the
    // target's, one the target lacks and one that must not be copied.
    ZynTSLEntity* Cad()
    {
        ZynTSLEntity* cad = Entity("j0NXAsm");
        cad->SetAttrVal("Partnumber", "NEW");
        cad->SetAttrVal("J0zgsnumber", "ZGS-NEW");
        cad->SetAttrVal("Obid", "4711");
        return cad;
    }
};

// What a product's version entity keeps and takes from the master data of the CAD document.
TEST_F(MDSynchEntitiesTest, VersionTakesMissingValuesAndReplacesOnlyWhenTheDocumentIsMaster)
{
    struct Case
    {
        const char* metaDataMaster;
        const char* partNumber;
    };
    for (const Case& c : {Case{"V5Props", "OLD"}, Case{"V5FtrExt", "NEW"}})
    {
        SCOPED_TRACE(c.metaDataMaster);
        // The master flag follows the option when the manager is initialised, so the reset and the
        // new option must come before InitMode.
        ZynMDManager::ResetForTests();
        SetOption("RoxLumenMetaDataMaster", c.metaDataMaster);
        InitMode(ZynMDManager::IMPORT_CREATE);
        ZynTSLEntity* version = Entity("j0PrtVer");
        version->SetAttrVal("Partnumber", "OLD");
        // Data goes from the first entity to the second. The version's OLD stays with V5Props and
        // gives way to NEW with V5FtrExt, while the missing J0zgsnumber is filled in both cases.
        ZynMDManager::SynchEntities(Cad(), version, 0);
        EXPECT_EQ(version->GetAttrVal("Partnumber"), c.partNumber);
        EXPECT_EQ(version->GetOptAttrVal("J0zgsnumber"), "ZGS-NEW");
        // No synch code names the entity's own id.
        EXPECT_NE(version->GetOptAttrVal("Obid"), "4711");
    }
}

// A list read from the input is replaced as a whole, its reference no longer written; missing ends warn.
TEST_F(MDSynchEntitiesTest, ListReplacesItsReferenceAndMissingEndsWarn)
{
    InitMode(ZynMDManager::IMPORT_REPAIR);
    ZynTSLEntity* cad = Entity("j0NXAsm");
    cad->SetAttrVal("X0subassinstnames", "a");
    // The list type is set on the source alone, so finding it on the target afterwards shows that
    // the copy carries the type along with the value.
    cad->SetAttrValType("X0subassinstnames", TSL_ATTR_LIST);
    ZynTSLEntity* file = Entity("j0NXAsm");
    file->SetAttrVal("X0subassinstnames", "old");
    file->SetAttrVal("X0subassinstnames-r", "ID9");
    ZynMDManager::SynchEntities(cad, file, 0);
    EXPECT_EQ(file->GetAttrVal("X0subassinstnames"), "a");
    EXPECT_EQ(file->GetAttrValType("X0subassinstnames"), TSL_ATTR_LIST);
    EXPECT_EQ(file->IsAttrActive("X0subassinstnames-r"), 0);

    ZynMDManager::SynchEntities(nullptr, file, 0);
    ZynMDManager::SynchEntities(cad, nullptr, 0);
    EXPECT_TRUE(Logged("Called SynchEntities with pFrom = NULL"));
    EXPECT_TRUE(Logged("Called SynchEntities with pTo = NULL"));
}

TEST_F(MDSynchEntitiesTest, ExportRepairModeEndsTheRunAtTheFirstNode)
{
    InitMode(ZynMDManager::EXPORT_REPAIR);
    AsmNode* part = Part("P");
    EXPECT_THAT(AbortText([part] { ZynMDManager::SynchAsmNode(part); }),
                HasSubstr("ZynMDManager::SynchAsmNode is NYI for v5IsMaster = FALSE"));
}

using MDFileDataTest = MDStructureTest;

// Children of catalog parts are suppressed; rule violations are shown in the file's names in create mode.
TEST_F(MDFileDataTest, CatalogFathersAndRuleViolations)
{
    InitMode(ZynMDManager::IMPORT_CREATE);
    SetOption("RoxLumenVEKVerificationLevel", "Smart");
    AsmNode* child = Part("CHILD");
    // Link returns the link, and the marker goes on its father. The child thus hangs under two
    // catalog parts when its file data is synchronised.
    for (const char* father : {"F1", "F2"})
        Link(Product(father), child)->GetFather()->SetMarker("ASM-NODE-IS-CATALOG-PART", "");
    child->AddRuleViolation("A");
    child->AddRuleViolation("B");
    ZynTSLEntity* file = Entity("j0NXPrt");
    file->SetAttrVal("Relativepath", "CHILD.prt");
    file->SetAttrVal("Dataitemdesc", "Child");
    child->SetTslFileEntity(file, 1);
    ZynMDManager::SynchNonV5FileEntityData(child);
    EXPECT_EQ(file->GetAttrVal("Effectiveobid"), "D");
    // The path note gives the number of violations, while the description lists them one by one,
    // with two blanks before each.
    EXPECT_EQ(file->GetAttrVal("Relativepath"), "CHILD.prt [DISALLOWED FILE with 2 Tessal rule violations]");
    EXPECT_EQ(file->GetAttrVal("Dataitemdesc"),
              "Child  [Tessal rule violation: A]  [Tessal rule violation: B]");
    EXPECT_TRUE(
        Logged("Node >CHILD.prt< shows 2 Tessal rule violations, info gets synched to the TSL entities"));
}

// The file's size joins the file entity after its own attributes, or replaces a size already there.
TEST_F(MDFileDataTest, FileSizeJoinsTheFileEntityOrReplacesItsSize)
{
    InitMode(ZynMDManager::IMPORT_CREATE);
    // The process id in the folder name keeps test runs going on at the same time on one machine
    // from sharing the file.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("md_file_size_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "SIZED.prt").string();
    // The temporary stream closes at the end of this statement, so the 1234 bytes are written out
    // before the size is read.
    std::ofstream(path, std::ios::binary) << std::string(1234, 'x');
    for (const bool hadSize : {false, true})
    {
        auto* node = new AsmLeafNXPart(path);
        node->SetProductIdentifier("SIZED");
        AsmStruct::GetMainStruct()->AddNode(node);
        ZynTSLEntity* file = Entity("j0NXPrt");
        file->SetAttrVal("Relativepath", "SIZED.prt");
        file->SetAttrVal("Dataitemdesc", "Sized");
        if (hadSize)
            file->SetAttrVal("J0filesize", "7");
        // Comparing the number of attributes before and after shows that a new size adds exactly
        // one and a replaced size adds none. Another attribute slipping in would break the count.
        const int before = file->GetNumAttrs();
        node->SetTslFileEntity(file, 1);
        ZynMDManager::SynchNonV5FileEntityData(node);
        EXPECT_EQ(file->GetAttrVal("J0filesize"), "1234") << hadSize;
        EXPECT_EQ(file->GetNumAttrs(), before + (hadSize ? 0 : 1)) << hadSize;
        EXPECT_EQ(file->GetAttrVal("Relativepath"), "SIZED.prt") << hadSize;
        EXPECT_EQ(file->GetAttrVal("Dataitemdesc"), "Sized") << hadSize;
    }
    std::filesystem::remove_all(dir);
}

// A catalog part without version entity is an internal error of its own code.
TEST_F(MDFileDataTest, CatalogPartWithoutVersionEnds)
{
    InitMode(ZynMDManager::IMPORT_PATCH);
    AsmNode* part = Part("CAT");
    part->SetMarker("ASM-NODE-IS-CATALOG-PART", "");
    // The file entity is in place, so the message has to come from the missing version.
    part->SetTslFileEntity(Entity("j0NXPrt"), 1);
    EXPECT_THAT(
        AbortText([part] { ZynMDManager::SynchNonV5FileEntityData(part); }),
        HasSubstr("Internal error in ZynMDManager::SynchNonV5FileEntityData --- Missing version entity"));
}

using MDFromAsmTest = MDStructureTest;

// A product's master data comes from its own entities: present values as stored, missing ones left out.
TEST_F(MDFromAsmTest, ProductMasterDataFromItsVersion)
{
    InitMode(ZynMDManager::IMPORT_CREATE);
    AsmNode* product = Product("TOP");
    ZynTSLEntity* version = Entity("j0PrtVer");
    version->SetAttrVal("Partnumber", "TOP-1");
    product->SetTslVersionEntity(version, 1);
    product->SetTslMasterEntity(Entity("j0PrtMst"), 1);
    // The document path finds the node, whose version entity supplies the part number. J0zgsnumber
    // is set on neither entity and gets no key at all, rather than an empty value.
    const ZynMDManager::AttrMap map = ZynMDManager::GetMDAttrsFromAsm("/md/TOP.prt");
    ASSERT_EQ(map.count("Partnumber"), 1u);
    EXPECT_EQ(map.at("Partnumber"), "TOP-1");
    EXPECT_EQ(map.count("J0zgsnumber"), 0u);
}

TEST_F(MDFromAsmTest, MissingDocumentsGiveNothing)
{
    InitMode(ZynMDManager::IMPORT_CREATE);
    struct Case
    {
        const char* path;
        bool info;
    };
    for (const Case& c : {Case{"/md/BB_box.prt", false}, Case{"/md/other.prt", true}})
    {
        // The log is cleared so that the count belongs to the current path. Both paths give an
        // empty map, but BB_box.prt is passed over without the message.
        ClearLog();
        EXPECT_TRUE(ZynMDManager::GetMDAttrsFromAsm(c.path).empty()) << c.path;
        EXPECT_EQ(LogLines("Did not find a non-component node named").size(), c.info ? 1u : 0u) << c.path;
    }
}

// After detaching, no node answers an entity of its own any more; relations stay.
TEST_F(MDFromAsmTest, DetachLeavesOnlyRelations)
{
    InitMode(ZynMDManager::IMPORT_PATCH);
    AsmNode* product = Product("TOP");
    ZynMDManager::CreateDefaultEntities(product);
    // The pointer is kept so that the last check can show the very same relation object still
    // attached after detaching.
    ZynTSLEntity* toFile = product->GetTslVersionToFileEntity();
    ASSERT_NE(toFile, nullptr);
    ZynMDManager::DetachFromAsm();
    for (int slot : {AsmNode::TSL_MASTER, AsmNode::TSL_VERSION, AsmNode::TSL_ITEMREV,
                     AsmNode::TSL_PRIM_FOLDER, AsmNode::TSL_FILE, AsmNode::TSL_V5_FILE})
        EXPECT_EQ(product->GetTslEntity(slot), nullptr) << slot;
    EXPECT_EQ(product->GetTslVersionToFileEntity(), toFile);
}
} // namespace
