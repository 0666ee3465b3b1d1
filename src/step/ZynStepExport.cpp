/*
 * Writes an assembly as AP214 product structure. OutOpen creates an output model, makes it current
 * in both the registry and the data session, and builds the root node. OutAddRefBegin then builds
 * the two ends of a link and emits the usage between them, and WriteAllFiles leaves the writing to
 * the data session. The sets of built nodes and handled links last as long as the exporter.
 */
#include "ZynStepExport.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "SdaiC.h"
#include "ZynCDAModel.h"
#include "ZynGlobalFunctions.h"
#include "ZynMessageCatalogue.h"
#include "ZynModel.h"
#include "ZynModelRegistry.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSdaiError.h"
#include "ZynStepFile.h"

namespace
{
// This name goes into the header and the schema message, kSchemaText into the creation of the
// model; both have to name the same schema.
constexpr const char* kSchemaName = "AUTOMOTIVE_DESIGN";
constexpr const char* kSchemaText = "AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }";
} // namespace

ZynStepExport::ZynStepExport() = default;

ZynStepExport::~ZynStepExport() = default;

bool ZynStepExport::IsStepFormat(const std::string& formatName)
{
    return KeywordEquals(formatName, "STEP-AP214") || KeywordEquals(formatName, "STEP-AP203");
}

ZynSpecExport* ZynStepExport::Create()
{
    return new ZynStepExport();
}

int ZynStepExport::GetType()
{
    return TYPE;
}

std::string ZynStepExport::MakeLegalName(const std::string& name)
{
    std::string legal;
    // Explicit ranges keep the result independent of the locale. "Part-01 rev_b" becomes
    // "Part01rev_b", and a name without any of these characters becomes empty.
    for (const char c : name)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
            legal += c;
    return legal;
}

void ZynStepExport::SaveOutput(AsmNode*) {}

void ZynStepExport::WriteAllFiles()
{
    gSdai.WriteOutputModels(false);
}

void ZynStepExport::Prepare()
{
    WarnAboutSchema();
}

void ZynStepExport::WarnAboutSchema() const
{
    const std::string format = ZynOptionList::Text("OutFormat");
    if (KeywordEquals(format, "STEP-AP203"))
        gRoxLumen.Message("Output format >" + format + "< is written as STEP AP214, schema >" + kSchemaName +
                          "<");
}

int ZynStepExport::OutOpen(AsmNode* root, const std::string& fileName)
{
    if (!mStepFile)
    {
        mStepFile = std::make_unique<ZynStepFile>(fileName);
        mOutputFiles.push_back(mStepFile.get());
    }
    try
    {
        ZynModelRegistry* registry = ZynModelRegistry::GetInstance();
        ZynModel* model = registry->CreateModel(1, fileName);
        registry->SetCurrentModel(model);
        if (ZynCDAModel* current = gSdai.GetModel())
            gSdai.CloseModel(current, 1);
        std::string repository;
        const SdaiModel modelId = gSdai.CreateCDAModel(fileName.c_str(), repository, kSchemaText);
        auto* output = new ZynCDAModelStep(fileName, fileName, repository, modelId, "", 0);
        // Owned by its registry model at once, so that a failure below leaves nothing dangling.
        model->SetCDAModel(output);
        gSdai.PrepareModel(output);
        gSdai.SetModel(output, true);
        gSdai.WriteHeader(kSchemaName);
        // Set only after the header is written: if an earlier step throws on the first call,
        // mOutputModel stays null and OutAddRefBegin ignores the links.
        mOutputModel = output;
        mOutputModels.push_back(output);
        BuildNode(root);
        return 1;
    }
    catch (const ZynSdaiError& error)
    {
        // Only STEP errors become a 0; other exceptions reach the caller. The registry model
        // created above stays registered and current.
        ZynMessageCatalogue::Report(gMessageCatalogue, 37, error.GetMessage().c_str());
        return 0;
    }
}

bool ZynStepExport::BuildNode(AsmNode* node)
{
    if (!node || HoldsForeignStructure(node))
        return false;
    // A node under several links is built once.
    if (mBuiltNodes.insert(node).second)
        node->GetProdDef();
    // Also true for a node built on an earlier visit, since callers ask whether the node can serve
    // as the end of a link.
    return true;
}

bool ZynStepExport::HoldsForeignStructure(const AsmNode* node) const
{
    return node->HasForeignStepStructure() != 0;
}

void ZynStepExport::OutAddRefBegin(AsmLink* link)
{
    // The insert is tested last, so a link that arrives before there is an output model is not
    // marked as handled.
    if (!mOutputModel || !link || !mHandledLinks.insert(link).second)
        return;
    const bool fatherBuilt = BuildNode(link->GetFather());
    // The father's own document is the father: it gets no product of its own.
    if (fatherBuilt && link->IsStepOwnDocument())
        return;
    // Called even when the father was refused, so that the child still gets its product in the
    // output.
    const bool childBuilt = BuildNode(link->GetChild());
    if (!fatherBuilt || !childBuilt)
    {
        // A missing father or child counts here too, and each link at most once, because a
        // repeated link returns at the top.
        ++mSkippedLinks;
        return;
    }
    link->EmitStepAssemblyUsage();
}

void ZynStepExport::OutAddRefEnd(AsmLink*) {}

void ZynStepExport::PostProcessOpen()
{
    if (mSkippedLinks > 0)
        gRoxLumen.Message(std::to_string(mSkippedLinks) +
                          " links not written to the STEP output: their nodes hold the STEP structure of "
                          "another model");
}
