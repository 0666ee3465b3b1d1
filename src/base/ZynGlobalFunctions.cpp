#include "ZynGlobalFunctions.h"
#include <cctype>
#include <cstring>

void ErrorBreakpointHook() {}

bool StrEqual(const char* a, const char* b) { return std::strcmp(a, b) == 0; }
bool StrEqual(const char* a, std::string b) { return StrEqual(a, b.c_str()); }
bool StrEqual(std::string a, const char* b) { return StrEqual(a.c_str(), b); }
bool StrEqual(std::string a, std::string b) { return StrEqual(a.c_str(), b.c_str()); }

bool KeywordEquals(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        if (*a == '\0' || *b == '\0')
            return *a == '\0' && *b == '\0';
        const bool wildcard = *a == ' ' || *a == '_' || *b == ' ' || *b == '_';
        if (!wildcard && std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    }
}
bool KeywordEquals(const char* a, std::string b) { return KeywordEquals(a, b.c_str()); }
bool KeywordEquals(std::string a, const char* b) { return KeywordEquals(a.c_str(), b); }
bool KeywordEquals(std::string a, std::string b) { return KeywordEquals(a.c_str(), b.c_str()); }
