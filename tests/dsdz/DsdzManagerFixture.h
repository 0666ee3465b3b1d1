/*
 * Gives the manager tests a clean model and a way into the manager's inner operations. A test
 * usually writes a small TSL file from the entity builders, reads it, adds nodes tied to the
 * file's version entities and then calls the manager through the hook. The manager, the main
 * structure, the TSL file and the option list are shared by the whole process, so SetUp and
 * TearDown must bring them back to a known state. Items belong to the manager, entities made by
 * the program belong to the fixture, and entities read from the file belong to neither.
 */
#pragma once
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "ZynDSDZData.h"
#include "ZynDSDZManager.h"
#include "ZynDSDZXMLUtils.h"
#include "ZynEffObidMgr.h"
#include "ZynMDManager.h"
#include "ZynRoxLumen.h"
#include "ZynTSLEntity.h"
#include "ZynTSLEntityGrid.h"
#include "ZynTSLFile.h"
#include "ZynTSLTypeUtils.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The test hook of the manager: switches it on (the program never does) and reaches its inner operations.
class ZynDSDZManagerTestAccess
{
public:
    // Fetching the instance straight away lets the manager take up the new switch value now and
    // not at some later call.
    static void SetActive(bool active)
    {
        ZynDSDZManager::smActivityForTests = active ? 1 : 0;
        ZynDSDZManager::GetInstance();
    }
    static ZynDSDZManager& Manager() { return ZynDSDZManager::GetInstance(); }
    // A view of the manager's own set and not a copy: its content changes with the next operation.
    static const ZynDSDZDataMap& DataSet() { return Manager().mDataSet; }
    static void AddData(ZynDSDZData* data) { Manager().AddData(data); }
    static ZynDSDZData* GetDataByPrefixedTSLId(const std::string& id)
    {
        return Manager().GetDataByPrefixedTSLId(id);
    }
    static AsmNode* GetNodeByPrefixedTSLId(const std::string& id)
    {
        return Manager().GetNodeByPrefixedTSLId(id);
    }
    static void AddAttachedData(AsmNode* node, ZynDSDZData* data) { Manager().AddAttachedData(node, data); }
    static int HasAttachedData(AsmNode* node, tsl_entity_source source)
    {
        return Manager().HasAttachedData(node, source);
    }
    // The second argument decides about the node's text: 0 removes the attachments only, 1 empties
    // the attribute as well.
    static void ResetAttachedData(AsmNode* node, int clear) { Manager().ResetAttachedData(node, clear); }
    static void SuppressAttachedData(AsmNode* node) { Manager().SuppressAttachedData(node); }
    static std::string GetAsmNodeXMLVal(AsmNode* node) { return Manager().GetAsmNodeXMLVal(node); }
    static void FinalizeAsmAttrs() { Manager().FinalizeAsmAttrs(); }
    static void AddDataFromXML(const std::string& xml) { Manager().AddDataFromXML(xml); }
    static void AssignDataToAsm(AsmNode* node) { Manager().AssignDataToAsm(node); }
    static void AddDataToTslFile(AsmNode* node, ZynDSDZData* data) { Manager().AddDataToTslFile(node, data); }
    static void Validate() { Manager().Validate(); }
    static void Dump(int indentation) { Manager().Dump(indentation); }
    static void SetJNIEnv(void* env) { Manager().SetJNIEnv(env); }
    static void* JNIEnvPointer() { return Manager().mpJNIEnv; }
};

// DS/DZ manager tests on the run's main structure: the structure, the TSL registers and the manager start
// empty, and the manager is switched on unless a test switches it off.
class DsdzManagerTest : public LogCaptureTest
{
protected:
    using Hook = ZynDSDZManagerTestAccess;

    // The model is emptied and the options are set before the manager is switched on, so it starts
    // on an empty structure with known settings.
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ResetModel();
        ZynMDManager::ResetForTests();
        gRoxLumen.SetWorkingDir(folder.Path());
        // The option list lives as long as the process: each test starts from the defaults.
        SetOption("RoxLumenDSDZAssignments", "Strict");
        SetOption("RoxLumenDSDZMaster", "TSL");
        Hook::SetActive(true);
    }
    // The order follows the pointers. The manager's items refer to entities of the file and of
    // ownEntities, so Clear deletes the items before ResetModel and ownEntities.clear() take those
    // entities away. The propagation mode is put back because the manager outlives the test.
    void TearDown() override
    {
        Hook::SetActive(false);
        Hook::Manager().Clear();
        Hook::Manager().SetPropagationMode(ZYN_DSDZ_PROPAGATION_FROM_CAD);
        ResetModel();
        ZynMDManager::ResetForTests();
        ownEntities.clear();
        LogCaptureTest::TearDown();
    }
    // The nodes go before the file model, since they may hold version entities of that file. The
    // types are registered again at the end because the reset drops them and new entities need
    // them. Tests with several cases call this between cases; it leaves the manager's data set
    // alone.
    static void ResetModel()
    {
        AsmStruct::GetMainStruct()->Clear();
        ZynTSLFile::ResetModelForTests();
        ZynTSLTypeUtils::ResetForTests();
        ZynTSLTypeUtils::RegisterAllTypes();
    }

    // A product node of the main structure, tied to the version entity of the read file with that id.
    static AsmNode* Product(const std::string& partNumber, const std::string& versionId = "")
    {
        return Add(new AsmNodeNXProd("/dsdz/" + partNumber + ".prt"), partNumber, versionId);
    }
    // A leaf that is no product. The assignment tests use it as a node that exists under the
    // owner's number but may not carry items.
    static AsmNode* Part(const std::string& partNumber, const std::string& versionId = "")
    {
        return Add(new AsmLeafNXPart("/dsdz/" + partNumber + ".prt"), partNumber, versionId);
    }
    // The fixture keeps no hold on the node: it lives in the main structure until ResetModel
    // clears that. For part number TOP the external name is TOP.prt, the name that appears in the
    // log lines.
    static AsmNode* Add(AsmNode* node, const std::string& partNumber, const std::string& versionId)
    {
        node->SetProductIdentifier(partNumber);
        node->SetExternalName(partNumber + ".prt", 0);
        // With a version ID the file must have been read before, as EntityById would otherwise
        // find nothing and hand on null.
        if (!versionId.empty())
            node->SetTslVersionEntity(EntityById(versionId), 1);
        AsmStruct::GetMainStruct()->AddNode(node);
        return node;
    }
    // Compares the whole ID, prefix included, as in "ID20", and returns the first match or null.
    static ZynTSLEntity* EntityById(const std::string& prefixedId)
    {
        for (ZynTSLEntity* entity : ZynTSLFile::GetInstance()->GetEntities())
            if (entity->GetPrefixedId() == prefixedId)
                return entity;
        return nullptr;
    }

public:
    // A complete TSL file around the given entity lines.
    static std::string TslText(const std::vector<std::string>& body)
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                           "<iso_10303_28 representation_category=\"OSEB\" version=\"TS-1\">\n"
                           "<iso_10303_28_header>\n</iso_10303_28_header>\n<express_data id=\"DS1\">\n"
                           "<osb:uos xmlns=\"urn:iso10303-28:oseb/Tessal_pdm_schema\" c=\"\">\n";
        // The lines keep their order and go in unchanged, so a caller must already have escaped
        // any markup inside attribute values.
        for (const std::string& line : body)
            text += line + "\n";
        return text + "</osb:uos>\n</express_data>\n</iso_10303_28>\n";
    }

protected:
    // Reads the file as the import road does.
    ZynTSLFile& Read(const std::vector<std::string>& body)
    {
        // Writes the text into the test's own folder and scans it from there. The result is the
        // one shared file object; fetch it again after ResetModel.
        const std::string path = folder.Write("in.tsl", TslText(body));
        ZynTSLFile* file = ZynTSLFile::GetInstance();
        file->Init(path, folder.File("out.tsl"));
        file->ScanInFile();
        return *file;
    }

public:
    static std::string Version(const std::string& id, const std::string& partNumber)
    {
        return "<J0prtver x-id=\"" + id + "\" Class=\"j0PrtVer\" Partnumber=\"" + partNumber + "\"/>";
    }
    // Sets no feature name, whereas the DZ builder below sets "Light". A DZ feature with ID 12
    // therefore shows up in messages as "12 - Light".
    static std::string DSFeature(const std::string& id, const std::string& featureId)
    {
        return "<J0dsfetr x-id=\"" + id + "\" Class=\"j0DSFetr\" J0featureid=\"" + featureId +
               "\" J0featuredesc=\"Brake\" J0featuretypes=\"T\" J0featuredescengl=\"Brake\" "
               "J0filtercriterion=\"F\" J0productionwork=\"W\"/>";
    }
    static std::string DZFeature(const std::string& id, const std::string& featureId)
    {
        return "<J0dzfetr x-id=\"" + id + "\" Class=\"j0DZFetr\" J0featureid=\"" + featureId +
               "\" J0featurename=\"Light\" J0regulationgroup=\"ECE\" J0regulation=\"R48\" J0market=\"EU\"/>";
    }
    // Left is the feature and right the part version. The class follows from the type: "J2dsfprt"
    // gives j2DSFPrt, and any other text gives j2DZFPrt.
    static std::string Assignment(const std::string& type, const std::string& id, const std::string& left,
                                  const std::string& right, const std::string& number)
    {
        return "<" + type + " x-id=\"" + id + "\" Class=\"" + (type == "J2dsfprt" ? "j2DSFPrt" : "j2DZFPrt") +
               "\" Left-r=\"" + left + "\" Right-r=\"" + right + "\" J0featurenumber=\"" + number +
               "\" J0applicabledocs=\"D\" J0freetext=\"F\" J0additionaldesc=\"A\"/>";
    }
    // Empty data leaves Notedata out altogether, so the tests with an empty text cover the unset
    // attribute.
    static std::string Note(const std::string& id, const std::string& title, const std::string& data)
    {
        return "<J0note x-id=\"" + id + "\" Class=\"j0Note\" Notetitle=\"" + title + "\"" +
               (data.empty() ? "" : " Notedata=\"" + data + "\"") + "/>";
    }

protected:
    // An entity made by the program (not read from the file), owned by the test.
    ZynTSLEntity* OwnEntity(const std::string& type, const std::map<std::string, std::string>& attributes)
    {
        auto entity =
            std::make_unique<ZynTSLEntity>(ZynTSLTypeUtils::Tslify(type), TSL_ENTITY_SOURCE_INTERNAL);
        // Class is set before the loop, so an entry of the same name in the map would win.
        entity->SetAttrVal("Class", type);
        for (const auto& [name, value] : attributes)
            entity->SetAttrVal(name, value);
        ownEntities.push_back(std::move(entity));
        return ownEntities.back().get();
    }
    // A scanned item of the data set, as the mapping of an AssignedFeatures text makes it.
    ZynDSDZData* ScannedItem(const std::string& owner, const std::string& featureId)
    {
        // The manager takes over the item and deletes it, while both entities stay with the
        // fixture. The feature number is fixed at 1, so items of one test differ by their feature
        // ID.
        auto* data = new ZynDSDZData(OwnEntity("j0DSFetr", {{"J0featureid", featureId}}),
                                     OwnEntity("j2DSFPrt", {{"J0featurenumber", "1"}}));
        data->SetOwningPartNumber(owner);
        Hook::AddData(data);
        return data;
    }
    // The node the item is attached to; null when none, "" when several.
    static AsmNode* CarrierOf(ZynDSDZData* data)
    {
        // Walks all nodes instead of stopping at the first hit, so that an item attached to two
        // nodes is noticed.
        AsmNode* carrier = nullptr;
        for (AsmNode* node : AsmStruct::GetMainStruct()->GetNodes())
            if (Attached(node).count(data))
            {
                EXPECT_EQ(carrier, nullptr) << "attached twice";
                carrier = node;
            }
        return carrier;
    }

protected:
    // Refers to the manager's live map, so take out what you need before a call that changes the
    // attachments.
    static const ZynDSDZDataMap& Attached(AsmNode* node) { return Hook::Manager().GetAsmNodeDsdzData(node); }
    static std::string Attr(AsmNode* node)
    {
        // Gives an empty text for a node on which the attribute has not been set.
        return node->GetGeneralAttribute(ZynDSDZXMLUtils::PROD_DSDZ_ATTR);
    }

    TempFolder folder{"morlex_dsdz_"};
    std::vector<std::unique_ptr<ZynTSLEntity>> ownEntities;
};
