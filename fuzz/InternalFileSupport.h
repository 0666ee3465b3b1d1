#pragma once
// The internal structure file as the program writes and reads it, for the fuzz targets of that file.
#include "AsmStruct.h"
#include "FuzzSupport.h"
#include "ZynError.h"
#include "ZynTSLExport.h"
#include "ZynTSLFile.h"
#include "ZynTSLImport.h"
#include "ZynTSLImportServices.h"
#include "ZynTSLTypeUtils.h"
#include <string>

namespace fuzz
{
// An empty main structure and TSL model, as at the start of a run.
inline void ResetStructureModel()
{
    AsmStruct::GetMainStruct()->Clear();
    AsmStruct::GetMainStruct()->ForgetCycleForTests();
    AsmStruct::SetArtificialRoot(nullptr);
    ZynTSLFile::ResetModelForTests();
    ZynTSLImport::ResetForTests();
    ZynTSLImportServices::ResetForTests();
    ZynTSLTypeUtils::ResetForTests();
    ZynTSLTypeUtils::RegisterAllTypes();
}

// The main structure written by the exporter as the internal file beside <scratch>/<tslName>; its path.
inline std::string WriteInternalFile(const std::string& tslName)
{
    try
    {
        ZynTSLExport exporter;
        exporter.SetWriteAsmFile(2);
        exporter.OutOpen(nullptr, ScratchDir() + "/" + tslName);
        exporter.WriteAllFiles();
        return exporter.GetAsmFileName();
    }
    catch (const ZynError& error)
    {
        FUZZ_CHECK(false, "write failed: " + error.GetMessage());
    }
    return "";
}

// The file read into an emptied main structure by the importer; false when the run ended inside the read.
inline bool ReadInternalFile(const std::string& path)
{
    try
    {
        ResetStructureModel();
        ZynTSLImport().ReadFile(path);
        return true;
    }
    catch (const ZynError&)
    {
        return false;
    }
}
} // namespace fuzz
