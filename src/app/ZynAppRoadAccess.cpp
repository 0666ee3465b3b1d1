#include "ZynAppRoadAccess.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynMDAccess.h"
#include "ZynMDModes.h"
#include "ZynRoadAccess.h"
#include "ZynRoxLumen.h"
#include "ZynTSLEntity.h"
#include "ZynTSLFile.h"
#include "ZynTSLMappingUtils.h"
#include "ZynTSLSubModeAccess.h"
#include "ZynTSLTypeUtils.h"
#include <set>

namespace
{
void ReportNone(const std::string& operation)
{
    static std::set<std::string> reported;
    if (reported.insert(operation).second)
        gRoxLumen.DebugMessage("ZynAppRoadAccess", operation + ": none, not available in this build");
}

AsmStruct& Main()
{
    return *AsmStruct::GetMainStruct();
}

class RoadAccess : public ZynRoadAccess
{
public:
    AsmNode* GetFirstRootNode() override { return Main().GetFirstRootNode(); }
    int HandleDrawingsOnlyStruct(int) override
    {
        ReportNone("HandleDrawingsOnlyStruct");
        return 0;
    }
    int HandleSingleNodeStruct(int) override
    {
        ReportNone("HandleSingleNodeStruct");
        return 0;
    }
    void ScanForDrawingNodes(int) override { ReportNone("ScanForDrawingNodes"); }
    void ScanForJTWrapper() override { ReportNone("ScanForJTWrapper"); }
    void DeleteArtificialRoot() override { ReportNone("DeleteArtificialRoot"); }
    void SetArtificialAttributes() override { ReportNone("SetArtificialAttributes"); }

    bool GetVisited(AsmNode* node) override { return node->GetVisited() != 0; }
    void SetVisited(AsmNode* node) override { node->SetVisited(1); }
    void SetProcessed(AsmNode* node) override { node->SetProcessed(1); }
    int GetCreateFile(AsmNode* node) override { return node->GetCreateFile(); }
    void SetCreateFile(AsmNode* node, int value) override { node->SetCreateFile(value); }
    bool IsExternal(AsmNode* node) override { return node->GetIsExternal() != 0; }
    bool IsCgr(AsmNode* node) override { return node->IsCgr() != 0; }
    bool IsCatiaV4(AsmNode* node) override { return node->IsCatiaV4() != 0; }
    bool NodeIsA(AsmNode* node, const std::string& suffix) override
    {
        return AsmStructUtils::NodeIsA(node, suffix, false) != 0;
    }
    int GetNumChildLinks(AsmNode* node) override { return node->GetNumChildLinks(); }
    AsmLink* GetChildLink(AsmNode* node, int index) override
    {
        return index >= 0 && index < node->GetNumChildLinks() ? node->GetChildLink(index) : nullptr;
    }
    AsmNode* GetChild(AsmLink* link) override { return link->GetChild(); }
    std::string GetFilename(AsmNode* node) override { return node->GetFilename(); }
    std::string GetExternalName(AsmNode* node) override { return node->GetExternalName(); }

    void ScanMappingFile() override { ZynTSLMappingUtils::ScanMappingFile(); }
    void RegisterAllTypes() override { ZynTSLTypeUtils::RegisterAllTypes(); }
    void ScanTslFile(const std::string& inFile, const std::string& outFile) override
    {
        ZynTSLFile* file = ZynTSLFile::GetInstance();
        file->Init(inFile, outFile);
        file->ScanInFile();
    }
    bool IsTslFileScanned() override { return ZynTSLFile::GetInstance()->IsScanned() != 0; }
    void WriteTslOutFile() override { ZynTSLFile::GetInstance()->WriteOutFile(); }
    std::string GetTslOutFileName() override { return ZynTSLFile::GetInstance()->GetOutFileName(); }
    void SetTslSerializationMode(int mode) override { ZynTSLEntity::SetSerializationMode(mode); }
    void AddArtRootToTslFile() override { ReportNone("AddArtRootToTslFile"); }
};

// The engine keeps the TSL modes while master data is not part of the build; the folder read mode is
// set by the TSL file reader.
class ModesAccess : public ZynMDAccess, public ZynTSLSubModeAccess
{
public:
    int GetTslMode() override { return ZynMDModes::GetTslMode(); }
    int OmitSpecialAttr(const std::string&, ZynTSLEntity*) override { return 0; }
    void SetTslFolderReadMode(int mode) override { mReadMode = mode; }
    int GetTslFolderReadMode() override { return mReadMode; }
    void SetTslFolderWriteMode(int mode) override { ZynMDModes::SetTslFolderWriteMode(mode); }
    int GetTslFolderWriteMode() override { return ZynMDModes::GetTslFolderWriteMode(); }
    int GetTslSubMode() override { return ZynMDModes::GetTslSubMode(); }

private:
    int mReadMode = 1;
};

RoadAccess gRoad;
ModesAccess gModes;
} // namespace

void ZynAppRoadAccess::RegisterAll()
{
    ZynRoadAccess::Register(&gRoad);
    ZynMDAccess::Register(&gModes);
    ZynTSLSubModeAccess::Register(&gModes);
}
