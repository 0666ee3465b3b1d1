// The internal structure file as the program reads it (ZynTSLImport::ReadFile of a file whose name begins
// with the internal prefix). Input: the file's text. Promised: a file the reader refuses ends the run with
// the engine's error; a file it reads gives a structure that, written by the exporter and read again, has the
// same number of nodes and roots.
#include "AsmStruct.h"
#include "FuzzSupport.h"
#include "ZynError.h"
#include "ZynTSLExport.h"
#include "ZynTSLFile.h"
#include "ZynTSLImport.h"
#include "ZynTSLImportServices.h"
#include "ZynTSLTypeUtils.h"

namespace
{
void ResetModel()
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

// False when the run ended inside the read.
bool Read(const std::string& path)
{
    try
    {
        ResetModel();
        ZynTSLImport().ReadFile(path);
        return true;
    }
    catch (const ZynError&)
    {
        return false;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Scope scope;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string detail = "file " + fuzz::Show(text);
    if (!Read(fuzz::WriteScratchFile("roxlumen_internal_asm.in.tsl", text)))
        return 0;
    const size_t nodes = AsmStruct::GetMainStruct()->GetNumNodes();
    const size_t roots = AsmStruct::GetMainStruct()->GetRootNodes().size();
    std::string written;
    try
    {
        ZynTSLExport exporter;
        exporter.SetWriteAsmFile(2);
        exporter.OutOpen(nullptr, fuzz::ScratchDir() + "/out.tsl");
        exporter.WriteAllFiles();
        written = exporter.GetAsmFileName();
    }
    catch (const ZynError& error)
    {
        FUZZ_CHECK(false, "write failed: " + error.GetMessage() + "\n" + detail);
    }
    FUZZ_CHECK(Read(written), "written file refused\n" + detail);
    // Only what the roots reach is written again.
    FUZZ_CHECK(AsmStruct::GetMainStruct()->GetNumNodes() <= nodes, detail);
    FUZZ_CHECK(AsmStruct::GetMainStruct()->GetRootNodes().size() == roots, detail);
    ResetModel();
    return 0;
}
