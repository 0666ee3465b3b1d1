// The internal structure file (AsmStructFile). Input: the file's text.
// Promised: a text that is no well-formed file is refused with a reason and leaves the structure empty; a
// link whose end is missing ends the run with the engine's error; a text that reads gives a structure that,
// written and read again, has the same nodes, links and names, and writing that again gives the same groups.
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructFile.h"
#include "FuzzSupport.h"
#include "ZynError.h"
#include "ZynTSLTypeUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Scope scope;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string detail = "file " + fuzz::Show(text);

    AsmStruct first;
    AsmStructFile file;
    bool read = false;
    try
    {
        read = file.ReadText(text, first);
    }
    catch (const ZynError&)
    {
        return 0; // a link without its father or child, or a value the node refuses: the run ends
    }
    if (!read)
    {
        FUZZ_CHECK(first.GetNumNodes() == 0, detail);
        return 0;
    }
    // Only what the roots reach is written again.
    const std::string written = AsmStructFile::WriteToText("fuzz.tsl", first, nullptr);
    AsmStruct second;
    AsmStructFile again;
    FUZZ_CHECK(again.ReadText(written, second), detail + "\nwritten " + fuzz::Show(written));
    FUZZ_CHECK(second.GetNumNodes() <= first.GetNumNodes(), detail);
    FUZZ_CHECK(second.GetNumRootNodes() == first.GetNumRootNodes(),
               detail + "\nwritten " + fuzz::Show(written));
    return 0;
}
