/*
 * Supplies the access object through which the engine reaches the assembly structure and the TSL
 * file. Until an implementation is registered, a built-in object answers with empty values, and
 * its larger operations are reported through ZynRoadServices. Callers go through Get in both cases
 * and need no test for a missing registration.
 */
#include "ZynRoadAccess.h"
#include "ZynRoadServices.h"

namespace
{
void ReportNone(const std::string& operation)
{
    // Shares the list of reported names with ZynRoadServices, so a name used by both is logged
    // once in total.
    ZynRoadServices::ReportNone(operation);
}

class NoRoad : public ZynRoadAccess
{
public:
    // A null root and zero child links give a walk over the structure nothing to visit.
    AsmNode* GetFirstRootNode() override { return nullptr; }
    int HandleDrawingsOnlyStruct(int) override { return 0; }
    int HandleSingleNodeStruct(int) override { return 0; }
    void ScanForDrawingNodes(int) override { ReportNone("ScanForDrawingNodes"); }
    void ScanForJTWrapper() override { ReportNone("ScanForJTWrapper"); }
    void DeleteArtificialRoot() override { ReportNone("DeleteArtificialRoot"); }
    void SetArtificialAttributes() override { ReportNone("SetArtificialAttributes"); }
    bool GetVisited(AsmNode*) override { return false; }
    // The marks are dropped without a log line: GetVisited still answers false after SetVisited,
    // and GetCreateFile still answers -1 after SetCreateFile.
    void SetVisited(AsmNode*) override {}
    void SetProcessed(AsmNode*) override {}
    int GetCreateFile(AsmNode*) override { return -1; }
    void SetCreateFile(AsmNode*, int) override {}
    bool IsExternal(AsmNode*) override { return false; }
    bool IsCgr(AsmNode*) override { return false; }
    bool IsCatiaV4(AsmNode*) override { return false; }
    bool NodeIsA(AsmNode*, const std::string&) override { return false; }
    int GetNumChildLinks(AsmNode*) override { return 0; }
    AsmLink* GetChildLink(AsmNode*, int) override { return nullptr; }
    AsmNode* GetChild(AsmLink*) override { return nullptr; }
    std::string GetFilename(AsmNode*) override { return ""; }
    std::string GetExternalName(AsmNode*) override { return ""; }
    void ScanMappingFile() override { ReportNone("ScanMappingFile"); }
    void RegisterAllTypes() override { ReportNone("RegisterAllTypes"); }
    void ScanTslFile(const std::string&, const std::string&) override { ReportNone("ScanTslFile"); }
    // Stays false even after ScanTslFile was called, since that call only reports itself here.
    bool IsTslFileScanned() override { return false; }
    void WriteTslOutFile() override { ReportNone("WriteTslOutFile"); }
    std::string GetTslOutFileName() override { return ""; }
    void SetTslSerializationMode(int) override {}
    void AddArtRootToTslFile() override { ReportNone("AddArtRootToTslFile"); }
};

NoRoad gNoRoad;
// Kept non-null: it starts at gNoRoad and Register turns null into gNoRoad, so Get can dereference
// it unchecked.
ZynRoadAccess* gAccess = &gNoRoad;
} // namespace

void ZynRoadAccess::Register(ZynRoadAccess* access)
{
    gAccess = access ? access : &gNoRoad;
}

ZynRoadAccess& ZynRoadAccess::Get()
{
    return *gAccess;
}
