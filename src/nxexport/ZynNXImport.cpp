/*
 * Fills the main assembly structure from NX part files and brings it into its processed form.
 * ReadFile first makes sure of an NX session, then lets the scanner build the structure if it is
 * still empty, and finally runs ProcessAsmStructure. The scanner is fetched once, in the
 * constructor, so its maker must be registered before the importer is created.
 */
#include "ZynNXImport.h"
#include "AsmStruct.h"
#include "ZynEngineOptions.h"
#include "ZynEngineServices.h"
#include "ZynNXSingleton.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"

namespace
{
bool WantsDump(const AsmStruct& structure)
{
    // A structure of 499 nodes is dumped, one of 500 needs the switch.
    return structure.GetNumNodes() < 500 || ZynEngineOptions::TestSwitch("EnforceAsmDump");
}
} // namespace

ZynNXImport::ZynNXImport() : mScanner(ZynNXScanAccess::Make()) {}

ZynNXImport::~ZynNXImport() = default;

ZynSpecImport* ZynNXImport::Create()
{
    return new ZynNXImport();
}

bool ZynNXImport::IsNXPartFileName(const std::string& fileName)
{
    return ZynStringTools::EndsWith(fileName, "prt", true);
}

int ZynNXImport::ReadFile(const std::string& fileName)
{
    if (!ZynNXSingleton::GetInstance().GetNXSession())
    {
        gRoxLumen.AbortWithCode(214, "Cannot open the NX session");
        return 1;
    }
    AsmStruct& structure = *AsmStruct::GetMainStruct();
    // A structure that already has nodes is not scanned again and needs no scanner, but it still
    // goes through the processing below.
    if (structure.GetNumNodes() == 0)
    {
        if (!mScanner)
        {
            ZynNXScanAccess::NotAvailable("The NX scanner");
            return 1;
        }
        const ZynEngineServices::TaskScope task("ZynNXScannerPDM::CreateAsmStruct");
        const std::string dtProcessing = ZynOptionList::Text("RoxLumenDTProcessing", "All");
        const int doDesignTables = dtProcessing == "All" || dtProcessing == "OnlyNX2TSL" ? 1 : 0;
        // Every kinematics value but "None" asks for the kinematics scan.
        const int doKinematics = ZynOptionList::Text("RoxLumenKinProcessing", "All") != "None" ? 1 : 0;
        // The fixed 1 values ask for drawings, master data and the disallowed check in every scan.
        mScanner->CreateAsmStruct(fileName, structure, 1, doDesignTables, doKinematics, 1, 1);
        if (WantsDump(structure))
        {
            gRoxLumen.InfoMessage("Asm after CreateAsmStruct() (with drawings):");
            structure.Dump(0);
        }
    }
    ProcessAsmStructure(structure);
    if (WantsDump(structure))
    {
        gRoxLumen.InfoMessage("Asm after PostProcess():");
        structure.Dump(0);
    }
    return 0;
}

void ZynNXImport::ProcessAsmStructure(AsmStruct& structure)
{
    structure.AddCompLayer();
    structure.ProcessInstanceCounters(false, -2);
    structure.PostProcess();
    gRoxLumen.DebugMessage("", "AsmStruct after ProcessAsmStructure");
    structure.Dump(1);
}
