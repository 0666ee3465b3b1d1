/*
 * Compares, copies and cleans texts, and passes STEP session calls on to one registered access
 * object. The string overloads end in the char pointer versions, so a comparison stops at the
 * first null character. SetStepSessionAccess has to come before StartStepSession and
 * WriteStepOutputModels, which throw without an object, while closing a model and ending the
 * session then do nothing. The object is not owned and must outlive its registration.
 */
#include "ZynGlobalFunctions.h"
#include "ZynError.h"
#include "ZynFolderTools.h"
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

void ErrorBreakpointHook() {}

bool StrEqual(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}
bool StrEqual(const char* a, std::string b)
{
    return StrEqual(a, b.c_str());
}
bool StrEqual(std::string a, const char* b)
{
    return StrEqual(a.c_str(), b);
}
bool StrEqual(std::string a, std::string b)
{
    return StrEqual(a.c_str(), b.c_str());
}

namespace
{
int LowerOf(char c)
{
    // tolower is undefined for negative values other than EOF, which a plain char above 0x7F can
    // be; the cast prevents that.
    return std::tolower(static_cast<unsigned char>(c));
}
} // namespace

bool KeywordEquals(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        // Tested before the wildcards, so that a blank or underscore cannot match the end of the
        // other text: "part_no" equals "PART-NO" but not "partno".
        if (*a == '\0' || *b == '\0')
            return *a == '\0' && *b == '\0';
        const bool wildcard = *a == ' ' || *a == '_' || *b == ' ' || *b == '_';
        if (!wildcard && LowerOf(*a) != LowerOf(*b))
            return false;
    }
}
bool KeywordEquals(const char* a, std::string b)
{
    return KeywordEquals(a, b.c_str());
}
bool KeywordEquals(std::string a, const char* b)
{
    return KeywordEquals(a.c_str(), b);
}
bool KeywordEquals(std::string a, std::string b)
{
    return KeywordEquals(a.c_str(), b.c_str());
}

char* StrDup(const char* text)
{
    const std::size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy == nullptr)
        throw std::bad_alloc();
    std::memcpy(copy, text, size);
    return copy;
}

char* StrTrimRight(char* text)
{
    for (std::size_t n = std::strlen(text); n > 0 && text[n - 1] == ' '; --n)
        text[n - 1] = '\0';
    return text;
}

void MaskNonPrintable(std::string& text)
{
    for (char& c : text)
    {
        // As signed char the bytes from 0x80 up are negative and fall under the test for less than
        // 32, whether or not plain char is signed on the platform.
        const signed char value = static_cast<signed char>(c);
        if (value < 32 || value > 126)
            c = '*';
    }
}

int StrNCaseCompare(const char* a, const char* b, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const int difference = LowerOf(a[i]) - LowerOf(b[i]);
        if (difference != 0)
            return difference;
        // Both texts end here, as the characters were equal; going on would read past their ends
        // when n is larger than their length.
        if (a[i] == '\0')
            break;
    }
    return 0;
}

namespace
{
ZynStepSessionAccess* gStepSessionAccess = nullptr;
}

void SetStepSessionAccess(ZynStepSessionAccess* access)
{
    gStepSessionAccess = access;
}

void PrepareCDALibDir()
{
    ZynFolderTools::RemoveCDALibDir();
    ZynFolderTools::CreateCDALibDir();
}

void StartStepSession()
{
    if (gStepSessionAccess == nullptr)
    {
        ErrorBreakpointHook();
        throw ZynError("No STEP access object available, cannot start the STEP session.");
    }
    gStepSessionAccess->StartSession();
}

void CloseCurrentStepModel()
{
    if (gStepSessionAccess != nullptr)
        gStepSessionAccess->CloseCurrentModel();
}

void EndStepSession(bool removeCDADir)
{
    if (gStepSessionAccess != nullptr)
        gStepSessionAccess->EndSession(removeCDADir);
}

void WriteStepOutputModels(bool onlyFlagged)
{
    if (gStepSessionAccess == nullptr)
    {
        ErrorBreakpointHook();
        throw ZynError("No STEP access object available, cannot write the STEP output models.");
    }
    gStepSessionAccess->WriteOutputModels(onlyFlagged);
}
