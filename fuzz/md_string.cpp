// The master-data string an NX product carries (ZynMDUtils::DeAssembleMDString), with the attribute-list
// option strings. Input: byte 0 chooses the separator, the rest is the text.
// Promised: no text ends the run or reads out of range; a map read from a text, written again and read
// again, is the same map (when it holds no nomenclature, whose derived lines are added on writing); an
// option string gives codes of exactly one character.
#include "FuzzSupport.h"
#include "ZynMDUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Scope scope;
    if (size == 0)
        return 0;
    static const char* const separators[] = {":", "::", "=>", ""};
    const std::string sep = separators[data[0] % 4];
    fuzz::OptionList().GetOption("RoxLumenMDStringSep")->SetValue(sep);
    ZynMDUtils::ResetForTests();
    const std::string text = fuzz::Text(data, size, 1);
    const std::string detail = "sep " + fuzz::Show(sep) + " text " + fuzz::Show(text);

    const ZynMDUtils::AttrMap first = ZynMDUtils::DeAssembleMDString(text);
    FUZZ_CHECK(!sep.empty() || first.empty(), detail);
    if (!first.count("Nomenclature") && !first.count("J0nomenclature_en_us") && !sep.empty())
    {
        const std::string written = ZynMDUtils::AssembleMDString(first);
        FUZZ_CHECK(ZynMDUtils::DeAssembleMDString(written) == first,
                   detail + " written " + fuzz::Show(written));
    }
    for (int mode = 0; mode <= 6; ++mode)
        for (const auto& entry : ZynMDUtils::GetAttrsFromOptString(text, mode))
            FUZZ_CHECK(entry.second.size() == 1 && entry.second != "0", detail);
    return 0;
}
