/*
 * Answers the engine's questions about the main assembly structure, the TSL file and the TSL modes
 * by forwarding them to the objects that hold that state. Three adapters without state of their
 * own do this: one for the structure and the TSL file, one for the modes, one for the structure
 * preparation. They look up the main structure and the TSL file anew on each call, so they can be
 * registered before either is filled. The TSL calls need an order: ScanTslFile sets the file names
 * and reads the input before the out file is written or its name asked for.
 */
#include "ZynAppRoadAccess.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmPrepAccess.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynEffObidMgr.h"
#include "ZynMDAccess.h"
#include "ZynMDModes.h"
#include "ZynRoadAccess.h"
#include "ZynRoadServices.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenUtils.h"
#include "ZynStepImport.h"
#include "ZynTSLEntity.h"
#include "ZynTSLExportUtils.h"
#include "ZynTSLFile.h"
#include "ZynTSLMappingUtils.h"
#include "ZynTSLSubModeAccess.h"
#include "ZynTSLTypeUtils.h"

namespace
{
// The pointer is dereferenced untested, so GetMainStruct must yield a structure before any of the
// root, drawing or JT wrapper calls below is made.
AsmStruct& Main()
{
    return *AsmStruct::GetMainStruct();
}

class RoadAccess : public ZynRoadAccess
{
public:
    AsmNode* GetFirstRootNode() override { return Main().GetFirstRootNode(); }
    int HandleDrawingsOnlyStruct(int process) override { return Main().HandleDrawingsOnlyStruct(process); }
    int HandleSingleNodeStruct(int process) override { return Main().HandleSingleNodeStruct(process); }
    void ScanForDrawingNodes(int drawingsToTop) override { Main().ScanForDrawingNodes(drawingsToTop); }
    void ScanForJTWrapper() override { Main().ScanForJTWrapper(); }
    void DeleteArtificialRoot() override { Main().DeleteArtificialRoot(); }
    void SetArtificialAttributes() override { ZynRoxLumenUtils::CreateArtificialRootFile(); }

    // The node and link calls from here on do not test their pointers: the caller must pass an
    // existing node or link, such as a non-null result of GetChildLink.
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
        // An index outside the links gives nullptr without asking the node for a link: with 3
        // links, 0 to 2 are passed on, while -1 and 3 are answered here.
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
        // Init must come first, as ScanInFile takes no names and depends on those given to Init.
        // The later TSL calls go through GetInstance again to reach the file scanned here.
        file->Init(inFile, outFile);
        file->ScanInFile();
    }
    bool IsTslFileScanned() override { return ZynTSLFile::GetInstance()->IsScanned() != 0; }
    void WriteTslOutFile() override { ZynTSLFile::GetInstance()->WriteOutFile(); }
    std::string GetTslOutFileName() override { return ZynTSLFile::GetInstance()->GetOutFileName(); }
    void SetTslSerializationMode(int mode) override { ZynTSLEntity::SetSerializationMode(mode); }
    void AddArtRootToTslFile() override { ZynTSLExportUtils::AddArtRootToTslFile(); }
};

// The TSL modes as the engine keeps them; the folder read mode is set by the TSL file reader.
class ModesAccess : public ZynMDAccess, public ZynTSLSubModeAccess
{
public:
    int GetTslMode() override { return ZynMDModes::GetTslMode(); }
    // Both arguments are ignored and the answer is 0, whatever the attribute or entity.
    int OmitSpecialAttr(const std::string&, ZynTSLEntity*) override { return 0; }
    void SetTslFolderReadMode(int mode) override { ZynMDModes::SetTslFolderReadMode(mode); }
    int GetTslFolderReadMode() override { return ZynMDModes::GetTslFolderReadMode(); }
    void SetTslFolderWriteMode(int mode) override { ZynMDModes::SetTslFolderWriteMode(mode); }
    int GetTslFolderWriteMode() override { return ZynMDModes::GetTslFolderWriteMode(); }
    int GetTslSubMode() override { return ZynMDModes::GetTslSubMode(); }
};

// The structure preparation's questions: the sub-mode is the engine's, the effective-OBID test the TSL
// file's; drawings' NX meta data and external STEP files wait for their subsystems.
class PrepAccess : public AsmPrepAccess
{
public:
    int GetTslSubMode() override { return ZynMDModes::GetTslSubMode(); }
    int IsActiveAndSelected(AsmNode* node) override
    {
        return ZynEffObidMgr::GetInstance()->IsActiveAndSelected(node);
    }
    int AddMetaDataToDrawing(AsmNode*, const std::string& path) override
    {
        // Abort receives a message with the drawing's path; the caller sees the 0 only if Abort
        // comes back.
        NotAvailable("Setting the meta data of the standalone drawing " + path);
        return 0;
    }
    void ExpandExternalStepNode(AsmStruct* main, AsmNode* node) override
    {
        // The expansion is given only the node, not the model, so the external model has to be
        // selected before it.
        ZynStepImport::SelectExternalModel(node->GetExternalFullPath(), node->GetExternalName());
        main->ExpandStepNodeFromModel(node);
    }

private:
    static void NotAvailable(const std::string& what)
    {
        gRoxLumen.Abort(what + " is not available in this build");
    }
};

RoadAccess gRoad;
PrepAccess gPrep;
// One object stands behind two interfaces, so the readers of both get their modes from the same
// ZynMDModes values.
ModesAccess gModes;
} // namespace

void ZynAppRoadAccess::RegisterAll()
{
    ZynRoadAccess::Register(&gRoad);
    ZynMDAccess::Register(&gModes);
    ZynTSLSubModeAccess::Register(&gModes);
    AsmPrepAccess::Register(&gPrep);
}
