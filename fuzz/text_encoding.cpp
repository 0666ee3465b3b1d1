// The text encodings of the string tools: Latin-1 and UTF-8, UTF-8, UTF-16 and UTF-32.
// Promised: Latin-1 text survives the way to UTF-8 and back and its UTF-8 form is legal; legal UTF-8
// survives the way to UTF-16 and back; legal UTF-16 survives the way to UTF-8 and back; the UTF-32 way
// gives the same UTF-16 as the direct one; an illegal text converts to the empty text, never to a part.
#include "FuzzSupport.h"
#include "ZynStringTools.h"
#include "ZynUnicodeTools.h"

namespace
{
using ST = ZynStringTools;
using UT = ZynUnicodeTools;

// Whether text is legal UTF-8 (no surrogates, nothing above U+10FFFF, no overlong forms).
bool IsLegalUTF8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size())
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length;
        char32_t code;
        char32_t lowest;
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, code = lead & 0x1F, lowest = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, code = lead & 0x0F, lowest = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, code = lead & 0x07, lowest = 0x10000;
        else
            return false;
        if (i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3F);
        }
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// Whether units are legal UTF-16: every surrogate in a pair of high then low.
bool IsLegalUTF16(const std::u16string& units)
{
    for (size_t i = 0; i < units.size(); ++i)
    {
        const char16_t unit = units[i];
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return false;
        if (unit >= 0xD800 && unit <= 0xDBFF)
        {
            if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
                return false;
            ++i;
        }
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Scope scope;
    const std::string bytes = fuzz::Text(data, size);
    const std::string text = bytes.substr(0, bytes.find('\0'));
    const std::string detail = "input " + fuzz::Show(text);

    // Latin-1 -> UTF-8 -> Latin-1.
    const std::string utf8 = ST::ConvertToUTF8(bytes);
    FUZZ_CHECK(IsLegalUTF8(utf8), detail);
    FUZZ_CHECK(ST::ConvertFromUTF8(utf8) == bytes, detail + " as UTF-8 " + fuzz::Show(utf8));

    // UTF-8 -> UTF-16 -> UTF-8; an illegal text gives nothing.
    const std::u16string wide = ST::UTF8ToWideString(text.c_str());
    if (IsLegalUTF8(text))
    {
        FUZZ_CHECK(text.empty() || !wide.empty(), detail);
        FUZZ_CHECK(IsLegalUTF16(wide), detail + " wide " + fuzz::Show(wide));
        FUZZ_CHECK(ST::WideToUTF8(wide) == text, detail + " wide " + fuzz::Show(wide));
        FUZZ_CHECK(UT::UTF32ToUTF16(UT::UTF8ToUTF32(text)) == wide, detail);
        FUZZ_CHECK(UT::StartsWithLegalUTF8(text.c_str()), detail);
    }
    else
    {
        FUZZ_CHECK(wide.empty(), detail + " wide " + fuzz::Show(wide));
        FUZZ_CHECK(UT::UTF8ToUTF32(text).empty(), detail);
    }

    // UTF-16 -> UTF-8 -> UTF-16, the input read as units up to the first zero unit.
    std::u16string units;
    for (size_t i = 0; i + 1 < size; i += 2)
    {
        const char16_t unit = static_cast<char16_t>(data[i] | data[i + 1] << 8);
        if (unit == 0)
            break;
        units.push_back(unit);
    }
    const std::string back = ST::WideToUTF8(units);
    const std::string unitDetail = "units " + fuzz::Show(units) + " as UTF-8 " + fuzz::Show(back);
    if (IsLegalUTF16(units))
    {
        FUZZ_CHECK(IsLegalUTF8(back), unitDetail);
        FUZZ_CHECK(ST::UTF8ToWideString(back.c_str()) == units, unitDetail);
    }
    else
        FUZZ_CHECK(back.empty(), unitDetail);

    // Comparisons that ignore the encoding see a Latin-1 text and its UTF-8 form as equal.
    FUZZ_CHECK(ST::CompareModuloEncoding(bytes, 1, utf8, 2) == 1, detail);
    FUZZ_CHECK(ST::CompareCase(text, text) == 1, detail);
    return 0;
}
