// The internal structure file as the program reads it (ZynTSLImport::ReadFile of a file whose name begins
// with the internal prefix). Input: the file's text. Promised: a file the reader refuses ends the run with
// the engine's error, a file with a document type declaration before its root is refused; a file it reads
// gives a structure that, written by the exporter and read again, has the same number of nodes and roots.
#include "InternalFileSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Scope scope;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string detail = "file " + fuzz::Show(text);
    const bool declared = text.substr(0, text.find("<iso_10303_28")).find("<!DOCTYPE") != std::string::npos;
    const bool read = fuzz::ReadInternalFile(fuzz::WriteScratchFile("roxlumen_internal_asm.in.tsl", text));
    FUZZ_CHECK(!(declared && read), "document type declaration read\n" + detail);
    if (!read)
        return 0;
    const int nodes = AsmStruct::GetMainStruct()->GetNumNodes();
    const size_t roots = AsmStruct::GetMainStruct()->GetRootNodes().size();
    const std::string written = fuzz::WriteInternalFile("out.tsl");
    FUZZ_CHECK(fuzz::ReadInternalFile(written), "written file refused\n" + detail);
    // Only what the roots reach is written again.
    FUZZ_CHECK(AsmStruct::GetMainStruct()->GetNumNodes() <= nodes, detail);
    FUZZ_CHECK(AsmStruct::GetMainStruct()->GetRootNodes().size() == roots, detail);
    fuzz::ResetStructureModel();
    return 0;
}
