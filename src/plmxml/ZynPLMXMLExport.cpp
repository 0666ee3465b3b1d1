#include "ZynPLMXMLExport.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynError.h"
#include "ZynFileTools.h"
#include "ZynGlobalFunctions.h"
#include "ZynOptionList.h"
#include "ZynPLMXMLFile.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include <map>
#include <memory>

namespace
{
const std::string kSuppressedInOutput = "ASM-NODE-IS-SUPP-IN-PLMXML";
const std::string kSuppressedRoot = "ASM-NODE-IS-SUPPRESSED-ROOT";
const std::string kExclusiveRoot = "ASM-NODE-IS-EXCLUSIVE-ROOT";

// The process-wide id counter: one export per run, so ids stay unique within the file.
uint32_t gIdCounter = 0;

[[noreturn]] void RaiseError(const std::string& text)
{
    ErrorBreakpointHook();
    throw ZynError(text);
}

// The English locale for the export, given back when the export is over.
class EnglishLocale
{
public:
    EnglishLocale() : mSwitched(ZynOptionList::Text("RoxLumenExportLocale", "English") == "English")
    {
        if (mSwitched)
            ZynSystemTools::SetLocaleToEnglish();
    }
    ~EnglishLocale()
    {
        if (mSwitched)
            ZynSystemTools::ResetLocale();
    }
    EnglishLocale(const EnglishLocale&) = delete;
    EnglishLocale& operator=(const EnglishLocale&) = delete;

private:
    bool mSwitched;
};
} // namespace

ZynPLMXMLExport::ZynPLMXMLExport() = default;

ZynPLMXMLExport::~ZynPLMXMLExport()
{
    for (ZynCaxFile* file : mOutputFiles)
        delete file;
    mOutputFiles.clear();
    mCurrentFile = nullptr;
}

ZynSpecExport* ZynPLMXMLExport::Create()
{
    return new ZynPLMXMLExport();
}

bool ZynPLMXMLExport::IsPLMXMLFormat(const std::string& formatName)
{
    return KeywordEquals(formatName, "PLMXML");
}

void ZynPLMXMLExport::OutAddRefBegin(AsmLink*) {}

void ZynPLMXMLExport::OutAddRefEnd(AsmLink*) {}

std::string ZynPLMXMLExport::GetPLMXMLFileName()
{
    std::string name = ZynOptionList::Text("OutFile", "test.stp");
    // A name ending in a path delimiter names a folder.
    if (!name.empty() && (name.back() == '/' || name.back() == '\\'))
    {
        AsmNode* root = AsmStruct::GetMainStruct()->GetRootNode();
        name = root ? root->GetFilename() : std::string();
    }
    return ZynFileTools::ReplaceSuffix(name, "plmxml");
}

int ZynPLMXMLExport::ChooseEncoding()
{
    if (!ZynOptionList::Bool("RoxLumenEnableUTF8", true))
        return 1;
    return ZynSystemTools::TestSwitchIsSetTo("Ticket6506") ? 1 : 2;
}

int ZynPLMXMLExport::OutOpen(AsmNode*, const std::string&)
{
    const EnglishLocale locale;
    if (!mOutputFiles.empty())
        return 1;
    auto file = std::make_unique<ZynPLMXMLFile>(GetPLMXMLFileName());
    mCurrentFile = file.get();
    mOutputFiles.push_back(file.release());
    try
    {
        mCurrentFile->SetEncoding(ChooseEncoding());
        mCurrentFile->EmitXMLHeader();
        EmitAsmStruct(AsmStruct::GetMainStruct());
    }
    catch (...)
    {
        // A file that stops half-way never replaces an earlier one.
        mCurrentFile->Discard();
        throw;
    }
    return 1;
}

void ZynPLMXMLExport::EmitAsmStruct(AsmStruct* structure)
{
    std::unique_ptr<AsmStruct> copy(ModifyAsmStruct(structure));
    if (!copy)
        RaiseError("ZynPLMXMLExport: Cannot copy internal AsmStruct.");
    if (mCurrentFile)
        mCurrentFile->StartAsmStruct(copy.get());
    MarkSkippedDrawings(copy.get());
    MarkSuppressedSubTrees(copy.get());
    for (AsmNode* node : copy->GetNodes())
    {
        std::string reason;
        if (node->GetMarker(kSuppressedInOutput, reason))
        {
            gRoxLumen.DebugMessage("ZynPLMXMLExport::EmitAsmStruct",
                                   "Skipping node >" + node->GetExternalName() + "< in PLMXML output (" +
                                       reason + ")");
            continue;
        }
        if (!mCurrentFile)
            continue;
        mCurrentFile->WritePart(node);
        for (AsmLink* link : node->ChildLinks())
            if (!link->GetChild()->HasMarker(kSuppressedInOutput))
                mCurrentFile->WriteInstance(link);
    }
    if (mCurrentFile)
        mCurrentFile->EndAsmStruct();
}

void ZynPLMXMLExport::MarkSkippedDrawings(AsmStruct* copy)
{
    const std::string skip = ZynOptionList::Text("RoxLumenPLMXMLSkipDRWs", "No");
    if (skip == "No")
        return;
    const bool skipNX = skip == "Yes" || skip == "prt";
    const bool skipCatia = skip == "Yes" || skip == "CATDrawing";
    for (AsmNode* node : copy->GetNodes())
        if ((skipNX && AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_DRAWING)) ||
            (skipCatia && AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_DRAWING)))
            node->SetMarker(kSuppressedInOutput, "Skipping drawing in PLMXML output");
}

void ZynPLMXMLExport::MarkSuppressedSubTrees(AsmStruct* copy)
{
    // Only roots carry the suppression marker: without one there is nothing to walk.
    if (copy->GetNumRootNodesWithMarker(kSuppressedRoot) == 0)
        return;
    for (AsmNode* node : copy->GetNodes())
    {
        if (node->HasMarker(kSuppressedRoot))
        {
            node->SetMarker(kSuppressedInOutput, std::string("Node is a suppressed root ") + kSuppressedRoot);
            continue;
        }
        std::map<AsmNode*, int> suppressed;
        AsmStructUtils::GetAllFathers(node, suppressed, kSuppressedRoot);
        if (suppressed.empty())
            continue;
        std::map<AsmNode*, int> exclusive;
        AsmStructUtils::GetAllFathers(node, exclusive, kExclusiveRoot);
        if (exclusive.empty())
            node->SetMarker(kSuppressedInOutput,
                            std::string("Node is a child of suppressed root(s) and NOT a child of ") +
                                kExclusiveRoot);
    }
}

AsmStruct* ZynPLMXMLExport::ModifyAsmStruct(AsmStruct* structure)
{
    std::unique_ptr<AsmStruct> copy(structure->CopyStruct(structure));
    if (!copy)
        return nullptr;
    if (copy->GetNumNodes() > MAX_NODES)
        RaiseError("PLMXML Export: Number of assembly nodes exceeds maximum allowed number of " +
                   std::to_string(MAX_NODES));
    for (AsmNode* node : copy->GetNodes())
        node->SetExternalNameNew(NextId(), 0);
    for (AsmNode* node : copy->GetNodes())
    {
        if (node->GetNumChildLinks() > MAX_INSTANCES)
            RaiseError("PLMXML Export: For node (" + node->GetExternalName() +
                       "), the number of instances exceeds the maximum allowed number of " +
                       std::to_string(MAX_INSTANCES));
        for (AsmLink* link : node->ChildLinks())
            link->SetId(NextIdNumber());
    }
    return copy.release();
}

std::string ZynPLMXMLExport::NextId()
{
    ++gIdCounter;
    if (gIdCounter > MAX_IDS)
        RaiseError("PLMXML Export: Number of allowed IDs exceeds maximum allowed number of " +
                   std::to_string(MAX_IDS));
    return "id" + std::to_string(gIdCounter);
}

uint32_t ZynPLMXMLExport::NextIdNumber()
{
    return static_cast<uint32_t>(std::stoul(NextId().substr(2)));
}

void ZynPLMXMLExport::ResetIdCounterForTests(uint32_t value)
{
    gIdCounter = value;
}
