/*
 * Provides basic services for the rest of the program: test switches, number texts, a stack of
 * locale settings, the path delimiter and a text hash. The number functions write into static
 * buffers that are used in turn, so callers get a pointer they must not free and should copy if
 * they keep it. Formatting goes through FormatC, which makes it independent of the process locale.
 * The switch text is read at the first query and cached until ResetTestSwitchCache.
 */
#include "ZynSystemTools.h"
#include "ZynOptionList.h"
#include "ZynStringTools.h"
#include <cinttypes>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <locale.h>

// -1 means not read yet, 0 an empty switch text and 1 a text to search.
int ZynSystemTools::smTestSwitchState = -1;
std::string ZynSystemTools::smTestSwitchText = "<void>";
std::list<ZynSystemTools::LocaleSettings> ZynSystemTools::sm_LocaleStack;

namespace
{
// The buffers of one number operation. Each call takes the next one, so that the texts of several calls
// in one expression (Itoa(a) + "_" + Itoa(b)) stay apart; a text lives for the next 15 calls.
template <size_t Size> class NumberBuffers
{
public:
    char* Next()
    {
        mIndex = (mIndex + 1) % kCount;
        return mTexts[mIndex];
    }
    static constexpr size_t size = Size;

private:
    static constexpr size_t kCount = 16;
    char mTexts[kCount][Size] = {};
    size_t mIndex = 0;
};

NumberBuffers<32> gItoaBuffers;
NumberBuffers<32> gUItoaBuffers;
NumberBuffers<64> gLtoaBuffers;
NumberBuffers<64> gUltoaBuffers;
NumberBuffers<64> gLltoaBuffers;
NumberBuffers<64> gFtoaBuffers;
// The length of the switch text up to its first NUL character, taken with the text.
size_t gTestSwitchLength = 0;
NumberBuffers<64> gDtoaBuffers;
char gArrayBuffer[64];

const char* const kFtoaDefault = "%0.7f";
const char* const kDtoaDefault = "%12.10f";

// printf under the "C" conventions whatever the process locale; a text longer than the buffer is cut.
__attribute__((format(printf, 3, 4))) void FormatC(char* buffer, size_t size, const char* format, ...)
{
    // Created once and kept for the life of the process. uselocale changes the calling thread
    // only, and the previous locale is put back below; under a German locale 1.5 would otherwise
    // come out as "1,5".
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    locale_t previous = uselocale(cLocale);
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, size, format, arguments);
    va_end(arguments);
    uselocale(previous);
}

// Formats one double with the caller's format or the default.
void FormatDouble(char* buffer, size_t size, double value, const std::string* format, const char* fallback)
{
    // A caller's format must take exactly one double. The compiler cannot check it here, and
    // another conversion such as "%s" would be undefined behaviour.
    const char* chosen = format ? format->c_str() : fallback;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    FormatC(buffer, size, chosen, value);
#pragma GCC diagnostic pop
}

std::string JoinDoubles(const double* values, int count, const std::string* format, const char* fallback)
{
    std::string result;
    for (int index = 0; index < count; ++index)
    {
        // The text is copied into the result at once, so one buffer is enough and the rotating
        // buffers of Ftoa and Dtoa are left alone.
        FormatDouble(gArrayBuffer, sizeof gArrayBuffer, values[index], format, fallback);
        result += " ";
        result += gArrayBuffer;
    }
    return ZynStringTools::Strip(result, " ", 0);
}

std::string LocaleName(int category)
{
    // A null locale name only asks for the current setting. The answer is returned as a copy
    // because a later setlocale call may overwrite it.
    const char* name = std::setlocale(category, nullptr);
    return name ? name : "C";
}
} // namespace

// --- test switches

int ZynSystemTools::TestSwitchIsSetTo(const std::string& name)
{
    if (smTestSwitchState == -1)
    {
        ZynOption* option = ZynOptionList::Get()->GetOption("RoxLumenGenericTestSwitch");
        smTestSwitchText = option ? option->GetValueString() : std::string();
        smTestSwitchState = smTestSwitchText.empty() ? 0 : 1;
        // Belongs to the text just read: the early exit below compares names with this length, so
        // text and length must change together.
        gTestSwitchLength = std::strlen(smTestSwitchText.c_str());
    }
    // Without a switch text even an empty name gives 0. Otherwise a name counts as set when it
    // occurs anywhere in the text, so "Foo" is also found in "FooBar".
    if (smTestSwitchState == 0)
        return 0;
    // A name that runs past the text's length cannot occur in it: the short default text ends most asks here,
    // without a search.
    if (name.size() > gTestSwitchLength && !std::memchr(name.data(), '\0', gTestSwitchLength + 1))
        return 0;
    // Both texts end at their first NUL character.
    return std::strstr(smTestSwitchText.c_str(), name.c_str()) != nullptr ? 1 : 0;
}

void ZynSystemTools::ResetTestSwitchCache()
{
    // Text and length may stay as they are, since the next query reads both again.
    smTestSwitchState = -1;
}

// --- number texts

char* ZynSystemTools::ItoaSigned(int64_t value)
{
    // Shares its buffers with ItoaUnsigned, so calls of both count towards reuse. The longest
    // 64-bit value needs 20 characters and fits into 32.
    char* text = gItoaBuffers.Next();
    FormatC(text, gItoaBuffers.size, "%" PRId64, value);
    return text;
}

char* ZynSystemTools::ItoaUnsigned(uint64_t value)
{
    char* text = gItoaBuffers.Next();
    FormatC(text, gItoaBuffers.size, "%" PRIu64, value);
    return text;
}

char* ZynSystemTools::UItoa(uint64_t value)
{
    char* text = gUItoaBuffers.Next();
    FormatC(text, gUItoaBuffers.size, "%" PRIu64, value);
    return text;
}

char* ZynSystemTools::Ltoa(long value)
{
    char* text = gLtoaBuffers.Next();
    FormatC(text, gLtoaBuffers.size, "%ld", value);
    return text;
}

char* ZynSystemTools::Ultoa(unsigned long value)
{
    char* text = gUltoaBuffers.Next();
    FormatC(text, gUltoaBuffers.size, "%lu", value);
    return text;
}

char* ZynSystemTools::Lltoa(long long value)
{
    char* text = gLltoaBuffers.Next();
    FormatC(text, gLltoaBuffers.size, "%lld", value);
    return text;
}

char* ZynSystemTools::Ftoa(double value, const std::string* format)
{
    char* text = gFtoaBuffers.Next();
    FormatDouble(text, gFtoaBuffers.size, value, format, kFtoaDefault);
    return text;
}

char* ZynSystemTools::Dtoa(double value, const std::string* format)
{
    char* text = gDtoaBuffers.Next();
    FormatDouble(text, gDtoaBuffers.size, value, format, kDtoaDefault);
    return text;
}

std::string ZynSystemTools::ArrayFtoa(const double* values, int count, const std::string* format)
{
    return JoinDoubles(values, count, format, kFtoaDefault);
}

std::string ZynSystemTools::ArrayDtoa(const double* values, int count, const std::string* format)
{
    return JoinDoubles(values, count, format, kDtoaDefault);
}

std::string ZynSystemTools::MinusCorrection(const std::string& number)
{
    if (!ZynStringTools::StartsWith(number, "-"))
        return number;
    // Only a zero loses its sign: "-0.00" becomes "0.00", while "-0.01" has a digit other than 0
    // and stays.
    if (number.find_first_of("123456789") != std::string::npos)
        return number;
    return ZynStringTools::Strip(number, "-", 1);
}

int ZynSystemTools::IsAlphaNum(char c)
{
    // Plain ASCII ranges, so unlike isalnum the answer does not depend on the locale.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? 1 : 0;
}

int ZynSystemTools::IsInteger(const std::string& text)
{
    if (text.empty())
        return 0;
    for (size_t index = 0; index < text.size(); ++index)
    {
        const char c = text[index];
        // A minus counts at index 0 only: "-12" passes, "1-2" and "+5" do not. The size of the
        // number is not checked, so a conversion may still overflow.
        if ((c < '0' || c > '9') && !(c == '-' && index == 0))
            return 0;
    }
    return 1;
}

std::string ZynSystemTools::GetAddr(const void* pointer)
{
    if (!pointer)
        return "<NULL>";
    char text[32];
    FormatC(text, sizeof text, "%016" PRIXPTR, reinterpret_cast<uintptr_t>(pointer));
    return text;
}

// --- locale stack

void ZynSystemTools::SetLocaleToEnglish()
{
    // The current names must be saved before the first setlocale below. Each call adds an entry,
    // so calls may be nested if each one is matched by a ResetLocale.
    sm_LocaleStack.push_back(
        {LocaleName(LC_NUMERIC), LocaleName(LC_CTYPE), LocaleName(LC_COLLATE), LocaleName(LC_TIME)});
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_COLLATE, "C");
    std::setlocale(LC_CTYPE, "C");
    std::setlocale(LC_TIME, "C");
}

void ZynSystemTools::ResetLocale()
{
    if (sm_LocaleStack.empty())
        return;
    // A reference into the stack, so the entry may be removed only after the last setlocale has
    // used it.
    const LocaleSettings& saved = sm_LocaleStack.back();
    std::setlocale(LC_NUMERIC, saved.mNumeric.c_str());
    std::setlocale(LC_CTYPE, saved.mCType.c_str());
    std::setlocale(LC_COLLATE, saved.mCollate.c_str());
    std::setlocale(LC_TIME, saved.mTime.c_str());
    sm_LocaleStack.pop_back();
}

uint64_t ZynSystemTools::GetLocaleStackSize()
{
    return sm_LocaleStack.size();
}

// --- path delimiter and hash

char ZynSystemTools::PathDelimChar()
{
    return '/';
}

std::string ZynSystemTools::PathDelimStr()
{
    return std::string(1, PathDelimChar());
}

int64_t ZynSystemTools::GetHash(const std::string& text)
{
    // These two texts stand for the ends of the hash range. A term is at most 2^31 in size, so
    // sums stay between the two values for texts below about 465 million characters.
    if (text == "<string with smallest hash>")
        return -999999999999999999LL;
    if (text == "<string with biggest hash>")
        return 999999999999999999LL;
    // The powers of ten from 1 to 10^9 in mixed order. They repeat after ten characters, so
    // swapping two characters ten places apart leaves the hash unchanged.
    static const uint32_t weights[10] = {1000000u,  1000000000u, 10u, 100000u, 10000u,
                                         10000000u, 100u,        1u,  1000u,   100000000u};
    const size_t length = text.size();
    const uint32_t n = static_cast<uint32_t>(length);
    uint64_t sum = 0;
    for (size_t index = 0; index < length; ++index)
    {
        // The cast to signed char gives bytes from 128 up the same negative value on every
        // platform, whatever the sign of plain char.
        const int32_t c = static_cast<signed char>(text[index]);
        // Both products wrap in 32 bits; the term is sign-extended into the sum.
        const uint32_t product = n * static_cast<uint32_t>(c);
        const int32_t term = static_cast<int32_t>(product * weights[index % 10]);
        // For "AB" the terms are 2 * 65 * 1000000 = 130000000 and 2 * 66 * 1000000000, which wraps
        // to -1143986176; the hash is -1013986176. The sum is unsigned because overflow is defined
        // there.
        sum += static_cast<uint64_t>(static_cast<int64_t>(term));
    }
    return static_cast<int64_t>(sum);
}

std::string ZynSystemTools::GetHashAsStr(const std::string& text)
{
    return Lltoa(GetHash(text));
}
