/*
 * Connects access interfaces used by lower subsystems to the drawing, structure and statistics
 * tools of the application. Each interface has one small adapter that holds no data and forwards
 * its calls, converting results or supplying fixed arguments where the two sides differ. The
 * adapters are file-scope objects, and RegisterAll hands their addresses to the interfaces. A
 * subsystem can reach these tools through its interface only once that registration has run.
 */
#include "ZynAppChecksAccess.h"
#include "AsmStruct.h"
#include "AsmStructArtificialAccess.h"
#include "ZynDRWTools.h"
#include "ZynMDTitleBlockAccess.h"
#include "ZynNXDrawingAccess.h"
#include "ZynNXRenameReportAccess.h"
#include "ZynOptionList.h"
#include "ZynRepairRoadAccess.h"
#include "ZynRoxLumenStats.h"
#include "ZynRoxLumenUtils.h"

namespace
{
// Drawing operations, forwarded to ZynDRWTools. Apart from AddTiffDrawing, which uses the main
// structure, the methods work on the nodes, paths or structure that the caller passes.
class DrawingAccess final : public ZynNXDrawingAccess
{
public:
    void AddTiffFiles(const std::string& dir, std::list<std::string>& files) override
    {
        ZynDRWTools::GetTiffFiles(dir, files);
    }
    bool AddTiffDrawing(const std::string& path, std::ostream* infoFile) override
    {
        // The main structure has to exist before this call, as its pointer is dereferenced here.
        // Only a result of exactly 1 counts as success; other codes become false.
        return ZynDRWTools::AddTiffToAsm(*AsmStruct::GetMainStruct(), path, infoFile) == 1;
    }
    void ReportNonAssignableDrawing(const std::string& path, const std::string& message,
                                    const std::string& reason, std::ostream* infoFile) override
    {
        ZynDRWTools::ReportNonAssignableDrawing(path, message, reason, infoFile);
    }
    AsmNode* GetUniqueFather(AsmNode* node, std::string& reason) override
    {
        return ZynDRWTools::GetCommonFather(node, reason);
    }
    int AssignOrphanDrawing(const std::string& path, AsmStruct* structure, AsmNode*& association) override
    {
        // The structure is passed on as a reference, so it must not be null. The association is a
        // reference to the caller's pointer, through which the tool can hand back a node.
        return ZynDRWTools::AssignDRWViaPartnumber(path, *structure, association);
    }
    void AddDrawingToNode(AsmNode* drawing, AsmNode* association, int forced, const std::string& assocName,
                          std::ostream* infoFile) override
    {
        ZynDRWTools::AssignDrawingToNode(drawing, association, forced, assocName, infoFile);
    }
};

class RepairRoads final : public ZynRepairRoadAccess
{
public:
    void WrapperizeAll() override { ZynRoxLumenUtils::WrapperizeAll(); }
    void UpdateAllMetaAndMasterData() override { ZynRoxLumenUtils::UpdateAllMetaAndMasterData(1, 1); }
    void ProductCreation() override
    {
        // The file name is looked up at each call, so the option value at that moment counts, not
        // the one at registration.
        ZynRoxLumenUtils::CreateMissingProductFiles(ZynOptionList::Text("RoxLumenProductCreationFile"));
    }
};

class ArtificialAttributes final : public AsmStructArtificialAccess
{
public:
    void SetArtificialAttributes(ZynTSLEntity* entity, const std::string& productId,
                                 const std::string& extName) override
    {
        ZynRoxLumenUtils::SetArtificialAttributes(entity, productId, extName);
    }
};

class TitleBlocks final : public ZynMDTitleBlockAccess
{
public:
    int AddProductTitleBlock(AsmNode* product, const std::string& tbsv) override
    {
        return ZynDRWTools::AddNewDrawingInfoToProductNode_catp2tsl(product, tbsv);
    }
};

class RenameReport final : public ZynNXRenameReportAccess
{
public:
    void Report(std::map<std::string, std::string> files, const std::string& root,
                const std::string& reportFile) override
    {
        // The map arrived by value, so it can be moved on without touching the caller's own map.
        gRoxLumenStats.WriteRenameReport(root, std::move(files), reportFile, "");
    }
};

// Registration passes the addresses of these objects, so they need static lifetime; a local object
// in RegisterAll would leave dangling pointers behind.
DrawingAccess gDrawings;
RenameReport gRenameReport;
ArtificialAttributes gArtificial;
TitleBlocks gTitleBlocks;
RepairRoads gRoads;
} // namespace

void ZynAppChecksAccess::RegisterAll()
{
    ZynNXDrawingAccess::Register(&gDrawings);
    ZynRepairRoadAccess::Register(&gRoads);
    AsmStructArtificialAccess::Register(&gArtificial);
    ZynMDTitleBlockAccess::Register(&gTitleBlocks);
    ZynNXRenameReportAccess::Register(&gRenameReport);
}
