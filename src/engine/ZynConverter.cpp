#include "ZynConverter.h"
#include "ZynEngineOptions.h"
#include "ZynError.h"
#include "ZynExportFactory.h"
#include "ZynMessageCatalogue.h"
#include "ZynOptionList.h"
#include "ZynProcessorInfo.h"
#include "ZynRoadAccess.h"
#include "ZynRoadServices.h"
#include "ZynRoxLumen.h"
#include "ZynSpecExport.h"
#include "ZynStringTools.h"

ZynConverter::ZynConverter(const std::string& bannerFormat, ZynInputFile* input)
    : mBannerFormat(bannerFormat), mInput(input)
{
}

void ZynConverter::Run()
{
    std::string fileName = ZynOptionList::Text("OutFile");
    AsmNode* root = ZynRoadAccess::Get().GetFirstRootNode();
    if (!root)
        return;
    if (gRoxLumen.IsActive())
        fileName = ZynRoadAccess::Get().GetFilename(root);
    OpenAndConvert(root, fileName);
}

void ZynConverter::OpenAndConvert(AsmNode* root, const std::string& fileName)
{
    ZynRoadServices::Get().SelectStepModel();
    mOutputOpened = ZynGetCurrentExport()->OutOpen(root, fileName) != 0;
    if (!mOutputOpened)
    {
        gRoxLumen.Message("OutOpen fails, fileName = " + fileName);
        ZynMessageCatalogue::Report(gMessageCatalogue, 4, fileName.c_str());
        AbortOnUnopenedOutput(*ZynGetCurrentExport(), fileName);
        return;
    }
    ZynRoadServices::Get().PrepareStepGroupAssignments();
    ConvertAssemblyNode(root);
    ZynRoadServices::Get().FinishStepGroupAssignments();
}

void ZynConverter::AbortOnUnopenedOutput(ZynSpecExport& module, const std::string& fileName)
{
    // Writing on would report success for an output that was never written.
    const std::string text = "Output file " + fileName + " cannot be opened";
    if (module.GetType() == 25)
        gRoxLumen.AbortWithCode(299, text);
    else
        gRoxLumen.Abort(text);
}

void ZynConverter::ConvertAssemblyNode(AsmNode* node)
{
    ZynRoadAccess& road = ZynRoadAccess::Get();
    if (!node || road.GetVisited(node) || road.NodeIsA(node, "CATDrawing"))
        return;
    road.SetVisited(node);
    DecideCreateFile(node);
    ConvertAssemblyNodeChildren(node);
    road.SetProcessed(node);
}

void ZynConverter::DecideCreateFile(AsmNode* node)
{
    ZynRoadAccess& road = ZynRoadAccess::Get();
    if (road.GetCreateFile(node) != -1)
        return;
    if (!road.IsExternal(node))
        road.SetCreateFile(node, 0);
    else if (road.IsCgr(node))
        road.SetCreateFile(node, 1);
    else
        road.SetCreateFile(node, road.IsCatiaV4(node) ? 0 : 1);
}

void ZynConverter::ConvertAssemblyNodeChildren(AsmNode* node)
{
    ZynRoadAccess& road = ZynRoadAccess::Get();
    const bool geometryLeaf =
        road.NodeIsA(node, "CATPart") || road.NodeIsA(node, "model") || road.NodeIsA(node, "cgr");
    if (geometryLeaf && gRoxLumen.GetCustMode() != 7)
    {
        gRoxLumen.DebugMessage("ZynConverter::ConvertAssemblyNodeChildren",
                               "Exiting for geo node " + road.GetExternalName(node));
        return;
    }
    const int count = road.GetNumChildLinks(node);
    const bool reverse = ZynEngineOptions::TestSwitch("ReverseLinkTraversal");
    for (int step = 0; step < count; ++step)
    {
        const int index = reverse ? count - 1 - step : step;
        AsmLink* link = road.GetChildLink(node, index);
        if (!link || !road.GetChild(link))
            continue;
        try
        {
            ZynSpecExport* module = ZynGetCurrentExport();
            module->OutAddRefBegin(link);
            ConvertAssemblyNode(road.GetChild(link));
            module->OutAddRefEnd(link);
        }
        catch (const ZynError& error)
        {
            ZynMessageCatalogue::Report(gMessageCatalogue, 21, error.GetMessage().c_str());
            throw ZynError("    INTERRUPTION  OF  " +
                           ZynStringTools::ToUpper(ZynProcessorInfo::GetInstance().GetProgramName()) +
                           "  DUE  TO  SEVERE  ERROR !");
        }
    }
}
