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
#include <utility>
#include <vector>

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
    if (!Enter(node))
        return;
    WalkBelow(node);
    ZynRoadAccess::Get().SetProcessed(node);
}

bool ZynConverter::Enter(AsmNode* node)
{
    ZynRoadAccess& road = ZynRoadAccess::Get();
    if (!node || road.GetVisited(node) || road.NodeIsA(node, "CATDrawing"))
        return false;
    road.SetVisited(node);
    DecideCreateFile(node);
    return true;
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
    WalkBelow(node);
}

bool ZynConverter::IsGeometryLeaf(AsmNode* node)
{
    ZynRoadAccess& road = ZynRoadAccess::Get();
    const bool geometryLeaf =
        road.NodeIsA(node, "CATPart") || road.NodeIsA(node, "model") || road.NodeIsA(node, "cgr");
    if (!geometryLeaf || gRoxLumen.GetCustMode() == 7)
        return false;
    gRoxLumen.DebugMessage("ZynConverter::ConvertAssemblyNodeChildren",
                           "Exiting for geo node " + road.GetExternalName(node));
    return true;
}

void ZynConverter::WalkBelow(AsmNode* top)
{
    // The path is kept on the heap, so that a structure as deep as the input makes cannot overflow the stack.
    // Each level walks its links in a range fixed when it starts; a link handed to the module is closed
    // after the walk below it.
    struct Level
    {
        AsmNode* node;
        int count;
        int step = 0;
        AsmLink* open = nullptr;
        ZynSpecExport* module = nullptr;
    };
    ZynRoadAccess& road = ZynRoadAccess::Get();
    const bool reverse = ZynEngineOptions::TestSwitch("ReverseLinkTraversal");
    std::vector<Level> path;
    auto start = [&](AsmNode* node)
    {
        if (IsGeometryLeaf(node))
            return false;
        path.push_back({node, road.GetNumChildLinks(node)});
        return true;
    };
    if (!start(top))
        return;
    while (!path.empty())
    {
        try
        {
            Level& level = path.back();
            if (level.open)
            {
                AsmLink* link = std::exchange(level.open, nullptr);
                level.module->OutAddRefEnd(link);
                continue;
            }
            if (level.step == level.count)
            {
                AsmNode* done = level.node;
                path.pop_back();
                // The top is marked by its caller; every node below is marked inside its father's guard.
                if (!path.empty())
                    road.SetProcessed(done);
                continue;
            }
            const int index = reverse ? level.count - 1 - level.step : level.step;
            ++level.step;
            AsmLink* link = road.GetChildLink(level.node, index);
            if (!link || !road.GetChild(link))
                continue;
            level.module = ZynGetCurrentExport();
            level.module->OutAddRefBegin(link);
            level.open = link;
            // The child is read again: the module may have changed it.
            AsmNode* child = road.GetChild(link);
            if (Enter(child) && !start(child))
                road.SetProcessed(child);
        }
        catch (const ZynError& error)
        {
            // Every level of the path reports as its own guard would: the first with the error's text, each
            // enclosing one with the interruption.
            const std::string interruption =
                "    INTERRUPTION  OF  " +
                ZynStringTools::ToUpper(ZynProcessorInfo::GetInstance().GetProgramName()) +
                "  DUE  TO  SEVERE  ERROR !";
            ZynMessageCatalogue::Report(gMessageCatalogue, 21, error.GetMessage().c_str());
            for (size_t level = 1; level < path.size(); ++level)
                ZynMessageCatalogue::Report(gMessageCatalogue, 21, interruption.c_str());
            throw ZynError(interruption);
        }
    }
}
