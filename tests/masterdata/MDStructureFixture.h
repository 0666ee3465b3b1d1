/*
 * Gives master-data tests a main structure that starts empty, with short helpers to fill it.
 * Set-up and tear-down share one reset of the static model and TSL state, so a test neither
 * inherits nor leaves nodes or entities.
 */
#pragma once
#include "AsmLink.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "MDTestFixture.h"
#include "ZynEffObidMgr.h"
#include "ZynTSLEntity.h"
#include "ZynTSLFile.h"

#include <string>

// Master-data tests on the run's main structure: it and the TSL registers start empty; nodes are NX
// products and parts in one folder.
class MDStructureTest : public MDTest
{
protected:
    void SetUp() override
    {
        MDTest::SetUp();
        ResetModel();
    }
    void TearDown() override
    {
        // The model is cleared before the base tear-down, the reverse of the order in SetUp.
        ResetModel();
        MDTest::TearDown();
    }
    static void ResetModel()
    {
        AsmStruct::GetMainStruct()->Clear();
        ZynTSLFile::ResetForTests();
        ZynTSLEntity::ResetForTests();
        ZynEffObidMgr::ResetForTests();
        // The base set-up registers the types before this reset runs, so they are registered again
        // after the last reset.
        ZynTSLTypeUtils::RegisterAllTypes();
    }
    template <typename Kind> static AsmNode* Add(const std::string& partNumber)
    {
        auto* node = new Kind("/md/" + partNumber + ".prt");
        node->SetProductIdentifier(partNumber);
        AsmStruct::GetMainStruct()->AddNode(node);
        return node;
    }
    static AsmNode* Product(const std::string& partNumber) { return Add<AsmNodeNXProd>(partNumber); }
    static AsmNode* Part(const std::string& partNumber) { return Add<AsmLeafNXPart>(partNumber); }
    static AsmLink* Link(AsmNode* father, AsmNode* child)
    {
        // An identity rotation and a zero translation leave the child unturned at its father's
        // origin.
        const double rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        const double translation[3] = {0, 0, 0};
        return new AsmLink(father, child, rotation, translation, 1.0, 1);
    }
    static ZynTSLEntity* Entity(const char* type)
    {
        auto* entity = new ZynTSLEntity(ZynTSLTypeUtils::Tslify(type), TSL_ENTITY_SOURCE_INTERNAL);
        entity->SetArtificialIDs();
        return entity;
    }
};
