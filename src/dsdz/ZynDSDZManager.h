#pragma once
#include "ZynDSDZData.h"
#include "ZynTSLEntity.h"
#include <map>
#include <string>
#include <vector>

class AsmNode;
class ZynTSLFile;

// Whether the NX master-data reader may take DS/DZ texts from the CAD data.
enum ZYN_DSDZ_PROPAGATION_MODE
{
    ZYN_DSDZ_PROPAGATION_FROM_CAD = 0,
    ZYN_DSDZ_PROPAGATION_NOT_FROM_CAD = 1
};

// The single keeper of the run's DS/DZ items: reads them from the input TSL file and its notes, attaches them
// to the assembly nodes, and hands them to the TSL exporter, the AssignedFeatures writer and the patch
// writer. The manager is switched off in this system: every reading, scanning and assigning operation
// returns at once, since GetInstance keeps the activity flag at 0.
class ZynDSDZManager
{
public:
    // The one manager, made on the first call; every call switches it off again.
    static ZynDSDZManager& GetInstance();
    ~ZynDSDZManager();
    ZynDSDZManager(const ZynDSDZManager&) = delete;
    ZynDSDZManager& operator=(const ZynDSDZManager&) = delete;

    int IsActive() const { return mIsActive; }
    ZYN_DSDZ_PROPAGATION_MODE GetPropagationMode() const { return mPropagationMode; }
    void SetPropagationMode(ZYN_DSDZ_PROPAGATION_MODE mode);
    int HasDSDZData() const { return NumDSDZData() > 0 ? 1 : 0; }
    int NumDSDZData() const { return static_cast<int>(mDataSet.size()); }
    // The items attached to the node; a node without any gets the empty map, and no entry is made for it
    // (the TSL write asks this of every node).
    const ZynDSDZDataMap& GetAsmNodeDsdzData(AsmNode* node) const;

    // --- reading the input TSL file (gated)
    void ProcessTslExport(ZynTSLFile& file);
    void ReadDSDZFromTSLFile(ZynTSLFile& file);
    void ReadDSDZFromTSLFileNotes(ZynTSLFile& file);
    // A scanned CAD product's AssignedFeatures text (gated).
    void ProcessTslWrite(AsmNode* node, const std::string& text);

    // Deletes the items; the JNI environment pointer stays.
    void Clear();
    void* GetJNIEnv();

    // The marker of DS/DZ collector nodes.
    static constexpr const char* COLLECTOR_STYLE = "ASM-NODE-IS-COLLECTOR-FOR-DSDZ";

protected:
    void Dump(int indentation);

    // --- look-up and node attachments
    ZynDSDZData* GetDataByPrefixedTSLId(const std::string& prefixedId);
    AsmNode* GetNodeByPrefixedTSLId(const std::string& prefixedId);
    void AddData(ZynDSDZData* data);
    void AddAttachedData(AsmNode* node, ZynDSDZData* data);
    int HasAttachedData(AsmNode* node, tsl_entity_source source);
    void ResetAttachedData(AsmNode* node, int clearAttribute);
    void SuppressAttachedData(AsmNode* node);
    std::string GetAsmNodeXMLVal(AsmNode* node);
    void FinalizeAsmAttrs();
    void AddDataFromXML(const std::string& xml);

    // --- assignment of scanned data to the assembly
    void AssignDataToAsm(AsmNode* scannedNode);

    // --- patch data for the TSL file
    void AddDataToTslFile(AsmNode* carrier, ZynDSDZData* data);
    void Validate();

private:
    ZynDSDZManager();
    void CreateJNIEnv();
    void DestroyJNIEnv();
    void SetJNIEnv(void* env);

    // The two readings of the input file: gated, framed by their start and finish lines, the file scanned.
    void ReadFromTslFile(ZynTSLFile& file, const std::string& method,
                         void (ZynDSDZManager::*read)(ZynTSLFile&, const std::string&));
    void ReadFeatureEntities(ZynTSLFile& file, const std::string& method);
    void ReadFeatureNotes(ZynTSLFile& file, const std::string& method);
    // The carrier of one scanned item, or null when it must be collected; notFound tells why.
    AsmNode* FindCarrier(ZynDSDZData* data, AsmNode* scannedNode, const std::string& mode, bool& notFound);
    AsmNode* GetCollector(const std::string& owningPartNumber, AsmNode* scannedNode);
    // The input file's notes for the part number are written nowhere.
    static void SuppressInputNotes(const std::string& partNumber);
    // Ends the run with the DS/DZ abort code and the internal-error text of the method.
    static void InternalError(const std::string& method, int line, const std::string& text);

    static ZynDSDZManager* mpInstance;
    // What GetInstance writes into the activity flag: 0 in the program; only the test hook changes it.
    static int smActivityForTests;

    int mIsActive = 0;
    ZYN_DSDZ_PROPAGATION_MODE mPropagationMode = ZYN_DSDZ_PROPAGATION_FROM_CAD;
    ZynDSDZDataMap mDataSet;
    std::map<AsmNode*, ZynDSDZDataMap> mAttachments;
    void* mpJNIEnv = nullptr;
    // Items a scanned text replaced in the data set; they may still be attached, so Clear deletes them.
    std::vector<ZynDSDZData*> mReplaced;
    // The AssignedFeatures text being assigned, for the note that replaces an input note when CAD wins.
    std::string mScannedText;

    // The test hook that switches the manager on; declared only among the tests.
    friend class ZynDSDZManagerTestAccess;
};
