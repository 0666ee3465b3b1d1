#pragma once
#include "AsmNode.h"
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "ZynDSDZData.h"
#include "ZynDSDZXMLScanner.h"
#include "ZynMDModes.h"
#include "ZynRoxLumen.h"
#include "ZynTSLEntity.h"
#include "ZynTSLEntityGrid.h"
#include "ZynTSLFile.h"
#include "ZynTSLTypeUtils.h"
#include <map>
#include <memory>
#include <string>
#include <vector>

// Fresh TSL registers with the built-in types, a working folder of the test's own, and helpers that make
// DS/DZ items whose entities and items the fixture owns.
class DsdzTest : public LogCaptureTest
{
protected:
    using Attrs = std::map<std::string, std::string>;

    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynTSLFile::ResetModelForTests();
        ZynTSLTypeUtils::ResetForTests();
        ZynTSLTypeUtils::RegisterAllTypes();
        ZynMDModes::ResetForTests();
        ZynDSDZData::ResetForTests();
        ZynDSDZXMLScanner::ResetForTests();
        gRoxLumen.SetWorkingDir(folder.Path());
    }

    void TearDown() override
    {
        ZynTSLFile::ResetForTests();
        ZynTSLEntityGrid::ResetForTests();
        LogCaptureTest::TearDown();
    }

    // A new entity of the type with the attributes (TSL names); the fixture owns it.
    ZynTSLEntity* Entity(const std::string& type, const Attrs& attrs = {})
    {
        entities.push_back(
            std::make_unique<ZynTSLEntity>(ZynTSLTypeUtils::Tslify(type), TSL_ENTITY_SOURCE_INTERNAL));
        for (const auto& [name, value] : attrs)
            entities.back()->SetAttrVal(name, value);
        return entities.back().get();
    }

    // An item of the node and relation entities, owning part number "P1"; the fixture owns it.
    ZynDSDZData* Item(ZynTSLEntity* node, ZynTSLEntity* relation, const std::string& partNumber = "P1")
    {
        items.push_back(std::make_unique<ZynDSDZData>(node, relation));
        items.back()->SetOwningPartNumber(partNumber);
        return items.back().get();
    }

    ZynDSDZData* DS(const Attrs& node, const Attrs& relation, const std::string& partNumber = "P1")
    {
        return Item(Entity("j0DSFetr", node), Entity("j2DSFPrt", relation), partNumber);
    }

    ZynDSDZData* DZ(const Attrs& node, const Attrs& relation, const std::string& partNumber = "P1")
    {
        return Item(Entity("j0DZFetr", node), Entity("j2DZFPrt", relation), partNumber);
    }

    // Takes over the items and entities a producer made (scanner, mapping).
    void Adopt(const ZynDSDZDataMap& map)
    {
        for (const auto& [item, value] : map)
        {
            entities.emplace_back(item->GetTSLNodeEntity());
            entities.emplace_back(item->GetTSLRelEntity());
            items.emplace_back(item);
        }
    }

    // An assembly node with a version entity, as the writer and the note entity need it.
    AsmNode* Node(const std::string& partNumber, ZynTSLEntity* version, int metaDataEncoding = 1)
    {
        nodes.push_back(std::make_unique<AsmNode>("/parts/" + partNumber + ".prt"));
        nodes.back()->SetProductIdentifier(partNumber);
        nodes.back()->SetMetaDataEncoding(metaDataEncoding);
        if (version)
            nodes.back()->SetTslVersionEntity(version, 1);
        return nodes.back().get();
    }

    TempFolder folder{"morlex_dsdz_"};
    std::vector<std::unique_ptr<ZynTSLEntity>> entities;
    std::vector<std::unique_ptr<ZynDSDZData>> items;
    std::vector<std::unique_ptr<AsmNode>> nodes;
};
