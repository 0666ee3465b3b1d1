#include "AsmSerialize.h"
#include "AsmStruct.h"
#include "ZynFileTools.h"
#include "ZynMDAccess.h"
#include "ZynOption.h"
#include "ZynOptionList.h"
#include "ZynProcessorInfo.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntityGrid.h"
#include "ZynTSLExport.h"
#include "ZynTSLFile.h"
#include "ZynTSLImport.h"
#include "ZynTSLImportServices.h"
#include "ZynTSLTypeUtils.h"

namespace
{
constexpr const char* kReadFile = "ZynTSLImport::ReadFile";
constexpr unsigned long long kLogCopyLimit = 5000000;
constexpr int kTslModeExportRepair = 1;
constexpr int kSubProcModeWorkLocally = 15;

// The entity model's settings for internal structure files, on for the whole direct read.
class DirectReadSettings
{
public:
    explicit DirectReadSettings(bool direct) : mOn(direct)
    {
        if (!mOn)
            return;
        ZynTSLTypeUtils::SetSpecialAsmSerializeSettings(1);
        // Names still take their TSL-file form while the other checks stay off.
        ZynTSLTypeUtils::SetTslification(1);
    }
    ~DirectReadSettings() { Off(); }
    DirectReadSettings(const DirectReadSettings&) = delete;
    DirectReadSettings& operator=(const DirectReadSettings&) = delete;

    void Off()
    {
        if (mOn)
            ZynTSLTypeUtils::SetSpecialAsmSerializeSettings(0);
        mOn = false;
    }

private:
    bool mOn;
};

// True when the file-name part begins with the internal file's prefix (exact case).
bool IsInternalFileName(const std::string& path)
{
    return ZynStringTools::StartsWith(ZynFileTools::GetFileName(path), ZynTSLExport::ASM_FILE_PREFIX);
}

// The internal file that lies beside a TSL file; a name without a folder gives a name without one.
std::string InternalFileFor(const std::string& tslPath)
{
    return ZynFileTools::GetDirectoryPath(tslPath) + ZynTSLExport::ASM_FILE_PREFIX +
           ZynFileTools::GetFileName(tslPath);
}
} // namespace

int ZynTSLImport::ReadFile(const std::string& inFile)
{
    Debug();
    ZynTSLImportServices& services = ZynTSLImportServices::Get();
    const int task = services.StartFileTask(inFile, kReadFile, 1500.0);

    std::string path = inFile;
    bool direct = false;
    if (IsInternalFileName(inFile))
    {
        direct = true;
        DebugLine(kReadFile, "Input file name prefix implies that we read an AsmSerialized tsl file");
    }
    else if (ZynSystemTools::TestSwitchIsSetTo("ReadOnlyAsmFile"))
    {
        direct = true;
        path = InternalFileFor(inFile);
    }
    DirectReadSettings settings(direct);

    if (!ZynFileTools::Exists(path))
        gRoxLumen.AbortWithCode(299, "Tessal master file >" + path + "< does not exist");
    else if (ZynFileTools::GetFileSize(path) == 0)
        gRoxLumen.AbortWithCode(299, "Tessal master file >" + path + "< exists, but is empty");

    AsmStruct* main = AsmStruct::GetMainStruct();
    if (main->GetNumNodes() == 0)
        ReadIntoEmptyStructure(path, direct);

    settings.Off();
    services.CreateMissingProductFiles(*main);
    if (ZynSystemTools::TestSwitchIsSetTo("IsolateAsmFiles"))
        main->IsolateAsmFiles();
    if (task)
        services.FinishTask(task);
    services.SetupEstimatesFromMasterStructure();
    return 0;
}

void ZynTSLImport::ReadIntoEmptyStructure(const std::string& path, bool direct)
{
    gRoxLumen.ForcedInfo("Start    scanning  the master structure (TSL input file)");
    DebugLine(kReadFile, "locname = " + path);
    ZynTSLFile* file = ZynTSLFile::GetInstance();
    file->Init(path, "");
    const bool mainProcess = ZynOptionList::Int("RoxLumenSubProcLevel") == 0;
    if ((ZynFileTools::GetFileSize(path) < kLogCopyLimit && mainProcess) ||
        ZynSystemTools::TestSwitchIsSetTo("AlwaysDumpTslInputFile"))
        ZynFileTools::AppendFileToLog(path, "@@ INFO    : [TSL INPUT FILE]");
    if (direct)
    {
        // The reader tells entity elements from the envelope by their registered type: the scan itself
        // checks types, with the two internal types known.
        ZynTSLTypeUtils::RegisterEntityType(AsmSerialize::NODE_TYPE);
        ZynTSLTypeUtils::RegisterEntityType(AsmSerialize::LINK_TYPE);
        // The file entities of a 12.1-style structure are written under their classes, which no relation of
        // the file registers.
        for (const std::string& fileClass : ZynTSLTypeUtils::Style121FileClasses())
        {
            ZynTSLTypeUtils::RegisterFileType(fileClass);
            ZynTSLTypeUtils::RegisterEntityTypeAsHeld(fileClass);
        }
        ZynTSLTypeUtils::SetRegistrationChecks(1);
        // The program never writes one; a user may hand over any file.
        file->RefuseDocumentType();
    }
    file->ScanInFile();
    // The structure is read from this file alone: the lines its entities came from are not read again, and
    // their room serves the structure.
    file->DropEntityLineTexts();
    if (direct)
        ZynTSLTypeUtils::SetRegistrationChecks(0);
    gRoxLumen.InfoMessage("Finished scanning  the master structure");

    // The local-work child does the whole job of the main process, its extended TSL file too.
    const bool wholeJob = mainProcess || ZynOptionList::Int("RoxLumenSubProcMode") == kSubProcModeWorkLocally;
    if (ZynMDAccess::Get().GetTslMode() == kTslModeExportRepair && wholeJob &&
        (ZynOptionList::Bool("RoxLumenWriteTslFileExtended") ||
         ZynOptionList::IsSpecified("RoxLumenWriteTslFile")))
        OpenExtendedFile(path);

    gRoxLumen.SetTslVersion("");
    const std::vector<ZynTSLEntity*>& entities = file->GetEntities();
    ZynTSLImportServices& services = ZynTSLImportServices::Get();
    services.AddParkedProductRelations(entities);
    ZynTSLEntityGrid::GetInstance()->Complete();
    services.CreateMissingProductFiles(entities);

    if (direct)
        CreateAsmStructDirect(path, entities);
    else
        CreateAsmStruct(path, entities);

    const bool verbose = ZynOptionList::Text("RoxLumenVerbosity") == "Trace" ||
                         ZynOptionList::Text("RoxLumenVerbosity") == "Info";
    const bool full = ZynSystemTools::TestSwitchIsSetTo("ReadFileDumpAsmFull");
    if (ZynSystemTools::TestSwitchIsSetTo("AsmAfterCreateAsmStruct") || full)
    {
        gRoxLumen.InfoMessage(direct ? "AsmStruct after direct read (w/o the unnecessary postprocessing)"
                                     : "AsmStruct after ZynTSLImport::CreateAsmStruct()",
                              "", ZynRoxLumen::MSG_INFO, 2);
        DumpMain();
    }
    if (!AsmStruct::GetMainStruct()->GetFirstRootNode())
    {
        gRoxLumen.AbortWithCode(260, "No root product");
        return;
    }
    if (!direct)
        RunPreparationChain(full, verbose);
    // Every node is checked: a cycle below a later root would send the walks that follow round it for ever.
    else if (AsmStruct::GetMainStruct()->IsCyclic(nullptr))
        gRoxLumen.AbortWithCode(300, "Cyclic assembly structure");
}

void ZynTSLImport::OpenExtendedFile(const std::string& path)
{
    std::string name;
    if (ZynOptionList::IsSpecified("RoxLumenWriteTslFile"))
        name = ZynOptionList::Text("RoxLumenWriteTslFile");
    else
    {
        name = ZynFileTools::AppendToBaseName(path, "_ext");
        if (ZynOption* option = ZynOptionList::Find("RoxLumenWriteTslFile"))
            option->SwitchValue(name);
    }
    gRoxLumen.InfoMessage("An extended tsl file reflecting the struct after " +
                              ZynProcessorInfo::GetInstance().GetProgramName() + " will be written to",
                          name);
    ZynTSLFile::GetInstance()->OpenOutFile(name);
}
