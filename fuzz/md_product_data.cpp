// The master data an NX product carries as it reaches the TSL side: the master-data string read into a map
// (ZynMDUtils::DeAssembleMDString) and shaped for the import modes (ZynMDManager::AdjustProductMDData).
// Input: byte 0 chooses the TSL mode, the rest is the text.
// Promised: no text ends the run or reads out of range; no key is lost; a part number keeps no blank;
// revision and sequence are either both added or neither.
#include "FuzzSupport.h"
#include "ZynMDManager.h"
#include "ZynMDUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Scope scope;
    if (size == 0)
        return 0;
    ZynMDManager::ResetForTests();
    ZynMDUtils::ResetForTests();
    const int mode = data[0] % 6;
    ZynMDManager::SetTslMode(mode);
    const std::string text = fuzz::Text(data, size, 1);
    const std::string detail = "mode " + std::to_string(mode) + " text " + fuzz::Show(text);

    const ZynMDManager::AttrMap read = ZynMDUtils::DeAssembleMDString(text);
    ZynMDManager::AttrMap adjusted = read;
    ZynMDManager::AdjustProductMDData(adjusted);
    for (const auto& entry : read)
        FUZZ_CHECK(adjusted.count(entry.first) || entry.first == "J0revseq", detail);
    const bool importMode = mode == 2 || mode == 3;
    if (!importMode)
        FUZZ_CHECK(adjusted == read, detail);
    if (importMode && adjusted.count("Partnumber"))
        FUZZ_CHECK(adjusted["Partnumber"].find(' ') == std::string::npos, detail);
    FUZZ_CHECK(adjusted.count("Revision") - read.count("Revision") ==
                   adjusted.count("Sequence") - read.count("Sequence"),
               detail);
    return 0;
}
