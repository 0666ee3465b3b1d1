/*
 * Turns a PLMXML file into the main assembly structure and prepares that structure for the rest of
 * the run. ReadFile parses and builds through ReadStructure, throws when either step reports
 * failure, and otherwise runs the passes on the AsmStruct that GetMainStruct returns. The reader
 * with its records lives only inside ReadStructure, so the passes work on the assembly structure
 * and not on the document.
 */
#include "ZynPLMXMLImport.h"
#include "AsmStruct.h"
#include "ZynError.h"
#include "ZynFileTools.h"
#include "ZynJtCloneMgr.h"
#include "ZynNXKinMgr.h"
#include "ZynOption.h"
#include "ZynOptionList.h"
#include "ZynOptionListItf.h"
#include "ZynPLMXMLAsmBuilder.h"
#include "ZynPLMXMLReader.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenUtils.h"
#include "ZynSystemTools.h"

namespace
{
const char* const kModule = "ZynPLMXMLImport::ReadFile";
constexpr int kInputErrorCode = 210;

// The parse reads numbers with a decimal point; the caller's locale comes back however the parse ends.
class EnglishLocale
{
public:
    EnglishLocale() { ZynSystemTools::SetLocaleToEnglish(); }
    ~EnglishLocale() { ZynSystemTools::ResetLocale(); }
    EnglishLocale(const EnglishLocale&) = delete;
    EnglishLocale& operator=(const EnglishLocale&) = delete;
};

void DebugDump(const std::string& text)
{
    gRoxLumen.DebugMessage(kModule, text, "");
    AsmStruct::GetMainStruct()->Dump(1);
}

// Instance names are assembled the PLMXML way unless the run chose a way itself.
void SwitchInstanceNaming()
{
    ZynOption* option = ZynOptionList::Get()->GetOption("RoxLumenAssembleInstanceName");
    if (option && !option->IsSpecified())
        option->SwitchValue("PLMXML");
}
} // namespace

ZynSpecImport* ZynPLMXMLImport::Create()
{
    return new ZynPLMXMLImport();
}

bool ZynPLMXMLImport::IsPLMXMLFile(const std::string& path)
{
    ZynPLMXMLReader reader;
    return reader.CheckFile(path) == 1;
}

int ZynPLMXMLImport::ReadFile(const std::string& path)
{
    ZynFileTools::AppendFileToLog(path, "[PLMXML INPUT FILE]");
    // The result is that of the parse or, after a good parse, that of the build, so one exception
    // covers both and the passes do not run after either has failed.
    if (ReadStructure(path) != 0)
        throw ZynError("PLMXML import failed!");
    DebugDump("Asm after PLMXML scan:");
    RunPasses();
    return 0;
}

int ZynPLMXMLImport::ReadStructure(const std::string& path)
{
    ZynPLMXMLReader reader;
    int result = 0;
    {
        // The inner scope ends the English locale right after the parse, so naming and building
        // already run under the caller's locale.
        EnglishLocale english;
        result = reader.ParseFile(path);
    }
    SwitchInstanceNaming();
    if (result == 0)
    {
        // The builder works through a pointer to the reader, which is declared first and therefore
        // outlives it.
        ZynPLMXMLAsmBuilder builder(&reader);
        result = builder.Build();
        // The structure is built as far as it goes, but the run must not end as a success.
        if (builder.GetNumStructuralErrors() != 0)
            gRoxLumen.SetFailedWithoutAbort(kInputErrorCode);
    }
    return result;
}

void ZynPLMXMLImport::RunPasses()
{
    AsmStruct& main = *AsmStruct::GetMainStruct();
    if (gRoxLumen.GetCustMode() == 6)
        main.ScanForDrawingNodes(0);
    main.CreateArtificialRoot();
    main.ScanForRoxLumenNodes(0);
    main.ScanForRoxLumenInstances(false);
    main.PostProcess();
    main.CreateSendtoMappings();
    main.CheckRenameMethod();
    // Must follow CheckRenameMethod: a value that still reads "Smart" at this point is treated as
    // an internal error.
    if (ZynOptionList::Text("RoxLumenRenameMethod") == "Smart")
        gRoxLumen.Abort(
            ZynRoxLumen::InternalErrorText(
                kModule, __LINE__, "ZynPLMXMLImport",
                "RoxLumenRenameMethod should have been switched to a value != 'Smart'. Workaround: "
                "externally set -RoxLumenRenameMethod=UF_Clone"),
            1);
    main.ScanForJTMirrorParts();
    ZynJtCloneMgr::GetInstance().StartupJTRenames(0);
    ZynJtCloneMgr::GetInstance().ModifyAsmForMissingCdiass();
    ZynRoxLumenUtils::CreateMissingProductFiles(&main);
    ZynNXKinMgr::GetInstance().PreProcess(main);
    DebugDump("Asm after PLMXML read and PostProcess():");
    // With both switches set, isolating runs before shrinking, and only shrinking is followed by
    // another dump.
    if (ZynSystemTools::TestSwitchIsSetTo("IsolateAsmFiles"))
        main.IsolateAsmFiles();
    if (ZynSystemTools::TestSwitchIsSetTo("ShrinkAsmToExistingFiles"))
    {
        main.ShrinkAsmToExistingFiles();
        DebugDump("Asm after ShrinkAsmToExistingFiles");
    }
}
