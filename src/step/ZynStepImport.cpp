/*
 * Reads a STEP file into the data session and turns it into the main assembly structure. ReadFile
 * first scans the file into a new current model, then builds the structure if the main one is
 * still empty. External STEP files go through the same ReadModel, but without banners and without
 * building a structure. The session, the model registry and the main structure are global, so
 * every step works on what the one before it left there.
 */
#include "ZynStepImport.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "SdaiC.h"
#include "ZynCDAModel.h"
#include "ZynError.h"
#include "ZynFileTools.h"
#include "ZynGlobalFunctions.h"
#include "ZynImportFactory.h"
#include "ZynLog.h"
#include "ZynModel.h"
#include "ZynModelRegistry.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenUtils.h"
#include "ZynStringTools.h"
#include "ZynTime.h"

namespace
{
const char* const kRuler = "@@ --------------------------------------------------------------";
const char* const kModule = "ZynStepImport::ReadFile";

// The scanner's banners go to the console and the log file directly: they leave the run status alone.
void Banner(const std::string& line)
{
    for (ZynLog* log : {&gConsoleLog, &gFileLog})
    {
        log->SetCurrentLevel(3);
        *log << kRuler << std::endl << line << std::endl << kRuler << std::endl;
    }
}

std::string Elapsed(const ZynTime& start)
{
    ZynTime now;
    now.SetToNow();
    return (now - start).GetDurationString();
}

void DebugDump(const std::string& text)
{
    gRoxLumen.DebugMessage(kModule, text, "");
    AsmStruct::GetMainStruct()->Dump(1);
}

// The NX road opens the part files the structure names. A STEP file brings none: those missing are made
// from the template, as the product files a TSL input lacks are.
void CreateMissingNxFiles(AsmStruct& main)
{
    // For any other output format nothing is created. Otherwise only nodes whose external name
    // ends in ".prt" count, and a file already on disk is left untouched.
    if (!KeywordEquals(ZynOptionList::Text("OutFormat"), "NX"))
        return;
    for (AsmNode* node : main.GetNodes())
        if (node && ZynStringTools::EndsWith(node->GetExternalName(), ".prt") &&
            !ZynFileTools::Exists(node->GetExternalFullPath()))
            ZynRoxLumenUtils::CreateMissingProductFile(node->GetExternalFullPath(), 1);
}
} // namespace

ZynSpecImport* ZynStepImport::Create()
{
    return new ZynStepImport();
}

bool ZynStepImport::IsStepFile(const std::string& path)
{
    return ZynImportFactory::IsPart21File(path);
}

int ZynStepImport::ReadFile(const std::string& path)
{
    ScanFile(path);
    // A main structure that already has nodes is kept: the file then only becomes the current
    // model. Both ways return 0; a missing root or a cycle leaves BuildStructure as a ZynError
    // instead.
    if (AsmStruct::GetMainStruct()->GetNumNodes() != 0)
        return 0;
    BuildStructure(path);
    return 0;
}

void ZynStepImport::ScanFile(const std::string& path)
{
    ZynTime start;
    start.SetToNow();
    Banner("@@ INFO    : STEP Scanner/Parser starting");
    // The callback runs right after the toolkit has read the file and its header, so the reported
    // time leaves out wrapping, registering and preparing the model.
    ZynCDAModel* model = ReadModel(
        path, path,
        [&start]
        { Banner("@@ INFO    : STEP Scanner/Parser finished after " + Elapsed(start) + " (hh:mm:ss)"); });
    gRoxLumen.SetTslVersion(gSdai.GetHeaderSender(model->GetModelId()));
}

void ZynStepImport::SelectExternalModel(const std::string& fullPath, const std::string& modelName)
{
    // The lookup goes by full path, the same key the file is read under; modelName matters only on
    // the first read.
    if (gSdai.HasCDAModel(fullPath))
        gSdai.SelectInputModel(fullPath, true);
    else
        ReadModel(fullPath, modelName, [] {});
}

ZynCDAModel* ZynStepImport::ReadModel(const std::string& path, const std::string& modelName,
                                      const std::function<void()>& afterScan)
{
    // The session's current model is closed before the new one is created, so pointers to it must
    // not be used across this call.
    if (gSdai.GetModel())
        gSdai.CloseModel(gSdai.GetModel(), 1);
    std::string repository;
    const SdaiModel modelId = gSdai.CreateCDAModel(path.c_str(), repository, nullptr);
    const std::string sender = gSdai.GetHeaderSender(modelId);
    afterScan();

    auto* model =
        new ZynCDAModelStep(ZynFileTools::GetPathTail(path), modelName, repository, modelId, sender, 1);
    model->SetWriteBack(true);
    ZynModelRegistry* registry = ZynModelRegistry::GetInstance();
    ZynModel* entry = registry->CreateModel(1, path);
    entry->SetCDAModel(model);
    entry->SetDefault(true);
    // The name must be the path given to CreateModel above, or the new entry would not be the one
    // selected.
    registry->SetCurrentModelByName(path);
    gSdai.PrepareModel(model);
    gSdai.SetModel(model, true);
    return model;
}

void ZynStepImport::BuildStructure(const std::string& path)
{
    AsmStruct& main = *AsmStruct::GetMainStruct();
    main.SetName(ZynFileTools::GetPathTail(path));
    main.ReadMasterStructureFromStep(path);
    // Checked before the passes below, which work from the root.
    if (!main.GetRootNode())
        throw ZynError("No root product node found.");
    // Every node is checked: a cycle below a later root would be dropped from the output unseen.
    if (main.IsCyclic(nullptr))
        throw ZynError("Cyclic assembly structure found.");
    if (gRoxLumen.IsActive())
        gRoxLumen.InfoMessage("Start    post-processing the master structure", "");
    else
        main.Dump(1);
    main.MarkOrigRoots();
    main.CreateArtificialRoot();
    main.HandleStandaloneNodes();
    main.SplitGeometryFromRoot();
    main.ExpandExternalStepAssemblies();
    main.NoOpPass();
    DebugDump("AsmStruct before ScanForRoxLumenNodes");
    main.ScanForRoxLumenNodes(1);
    main.ScanForRoxLumenInstances(true);
    main.ScanForRoxLumenComponents();
    main.AddCompLayer();
    main.PostProcess();
    // Runs after the last pass, so the file check uses the external names and paths as the passes
    // have left them.
    CreateMissingNxFiles(main);
    DebugDump("AsmStruct after PostProcess");
    gRoxLumen.InfoMessage("Finished post-processing the master structure", "");
}
