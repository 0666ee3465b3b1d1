// Character escapes and references: ZynUnicodeTools::ResolveCharEscapes ("&#x2300;", "&#8960;",
// "\u2300", "\U00002300") and ZynStringTools::DecodeCharRefs ("&#NNN;" annotation symbols).
// Promised: legal UTF-8 text without escapes comes back as its UTF-16 form; an escape that names no
// character is kept as written, so a legal text never resolves to nothing; the UTF-16 entry gives what
// the UTF-8 one gives; a text without references passes DecodeCharRefs unchanged.
#include "FuzzSupport.h"
#include "ZynStringTools.h"
#include "ZynUnicodeTools.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Scope scope;
    const std::string bytes = fuzz::Text(data, size);
    const std::string text = bytes.substr(0, bytes.find('\0'));
    const std::string detail = "input " + fuzz::Show(text);
    using UT = ZynUnicodeTools;

    const std::u16string resolved = UT::ResolveCharEscapes(text);
    const std::u16string plain = UT::UTF8ToUTF16(text);
    const bool legal = text.empty() || !plain.empty();
    if (legal)
    {
        FUZZ_CHECK(text.empty() || !resolved.empty(), detail);
        if (text.find_first_of("&\\") == std::string::npos)
            FUZZ_CHECK(resolved == plain, detail + " resolved " + fuzz::Show(resolved));
        FUZZ_CHECK(UT::ResolveCharEscapes(plain) == resolved, detail);
    }

    const std::string decoded = ZynStringTools::DecodeCharRefs(text.c_str());
    if (text.find('&') == std::string::npos)
        FUZZ_CHECK(decoded == text, detail + " decoded " + fuzz::Show(decoded));
    return 0;
}
