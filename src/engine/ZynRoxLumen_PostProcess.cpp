/*
 * Writes the final TSL file after processing and does the closing work of a reverse run. The TSL
 * mode picks the path: PatchTSLFile accepts the patch mode only, while ProcessWriteTSLFile either
 * copies the input, writes the scanned file back or runs the TSL export. Both writers change the
 * serialisation mode of the shared ZynRoadAccess around their output. Two small accessors for the
 * root part and the peak memory of sub processes complete it.
 */
#include "ZynConverter.h"
#include "ZynEngineOptions.h"
#include "ZynExportFactory.h"
#include "ZynFileFactory.h"
#include "ZynFileTools.h"
#include "ZynMDModes.h"
#include "ZynOptionList.h"
#include "ZynRoadAccess.h"
#include "ZynRoadServices.h"
#include "ZynRoxLumen.h"
#include "ZynSpecExport.h"

namespace
{
void ZipCreatedFiles()
{
    ZynFileFactory::GetInstance().ZipCreatedFiles(nullptr, ZynOptionList::Text("RoxLumenNewZipCont"));
}

// The serialisation mode is 2 only while a final TSL file is written.
class FinalSerialization
{
public:
    // Creating the object already switches the shared mode, and no destructor switches it back:
    // code that goes on after writing has to call End().
    FinalSerialization() { ZynRoadAccess::Get().SetTslSerializationMode(2); }
    void End() { ZynRoadAccess::Get().SetTslSerializationMode(0); }
};
} // namespace

void ZynRoxLumen::PatchTSLFile()
{
    if (ZynMDModes::GetTslMode() != ZynMDModes::IMPORT_PATCH)
        Abort("Internal error in ZynRoxLumen::PatchTSLFile()");
    ZynRoadAccess& road = ZynRoadAccess::Get();
    // PreProcess scans the input in patch mode, so it must have run before this point.
    if (!road.IsTslFileScanned())
        Abort("Tsl file has not yet been read in patch mode");
    ForcedInfo("Start    writing the patched TSL file with retrieved CAD file info");
    // The assembly data is synchronised while still attached, and both steps come before the file
    // is written.
    ZynRoadServices::Get().SynchAsm();
    ZynRoadServices::Get().DetachFromAsm();
    FinalSerialization serialization;
    road.WriteTslOutFile();
    serialization.End();
    InfoMessage("Finished writing the patched TSL file");
    // Zipping comes after the write and the mode reset, so the patched file is complete by then.
    ZipCreatedFiles();
}

void ZynRoxLumen::ProcessWriteTSLFile(int copy)
{
    const std::string writeFile = ZynOptionList::Text("RoxLumenWriteTslFile");
    if (writeFile.empty())
        return;
    const std::string inFile = ZynOptionList::Text("InFile");
    // A copy takes the input file as it is: no scan for nodes or wrappers, no artificial root and
    // no change of serialisation mode.
    if (copy)
    {
        DebugMessage("ZynRoxLumen::ProcessWriteTSLFile", "Copying >" + ZynFileTools::GetFileNamePart(inFile) +
                                                             "< to >" +
                                                             ZynFileTools::GetFileNamePart(writeFile) + "<");
        ZynFileTools::ZynCopyFile(inFile, writeFile, 0);
        return;
    }
    ZynRoadAccess& road = ZynRoadAccess::Get();
    road.ScanForDrawingNodes(0);
    road.ScanForJTWrapper();
    road.AddArtRootToTslFile();
    FinalSerialization serialization;
    // Export repair extends the TSL file that was read, so a scan is required; the other modes
    // build the output through the export module.
    if (ZynMDModes::GetTslMode() == ZynMDModes::EXPORT_REPAIR)
    {
        if (!road.IsTslFileScanned())
            Abort("Tsl file has not yet been read in export repair mode");
        ForcedInfo("Start    writing the TSL file with extended info to", road.GetTslOutFileName());
        road.WriteTslOutFile();
        InfoMessage("Finished writing the extended TSL file");
    }
    else
    {
        ForcedInfo("Start    writing the TSL file with info retrieved from the processed files");
        ZynRoadServices::Get().SynchAsm();
        // The artificial root added above is removed again on this path only, before the export
        // module writes.
        road.DeleteArtificialRoot();
        ZynSpecExport* module = ZynExportFactory::GetInstance().GetExport("TSL");
        if (!module)
            Abort("Cannot create TSL export via factory");
        // A result of 0 means the output did not open, and this is tested before anything is
        // written.
        if (module->OutOpen(nullptr, "dummy") == 0)
            ZynConverter::AbortOnUnopenedOutput(*module, "dummy");
        module->WriteAllFiles();
        InfoMessage("Finished writing the TSL file");
    }
    serialization.End();
}

void ZynRoxLumen::PostProcessReverse()
{
    if (IsReverse())
    {
        // Old files are deleted before the zip step, not after it.
        DeleteOldFiles();
        ZipCreatedFiles();
    }
    else
        Abort("Internal error in PostProcessReverse");
    if (ZynEngineOptions::TestSwitch("PostProcessReverse"))
        DebugMessage("ZynRoxLumen::PostProcessReverse", "Exiting (b)");
}

ZYNNXPart* ZynRoxLumen::GetRootPart()
{
    // A missing root part leads to an abort here, at the point of use, instead of a silent null
    // for the caller.
    if (!mRootPart)
        Abort("Root part is not set");
    return mRootPart;
}

void ZynRoxLumen::RecordSubProcMemoryUsage(long long kiloBytes)
{
    // Keeps the largest value only: reports of 500, 300 and 800 leave 800 when the start was
    // lower. Without the task logging switch nothing is recorded.
    if (ZynEngineOptions::TestSwitch("DoTaskLogging") && kiloBytes > mMaxSubProcMemoryUsage)
        mMaxSubProcMemoryUsage = kiloBytes;
}
