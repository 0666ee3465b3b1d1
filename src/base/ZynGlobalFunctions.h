#pragma once
#include <string>

// Free functions on texts, and the one place for a debugger breakpoint on error paths.
void ErrorBreakpointHook();

bool StrEqual(const char* a, const char* b);
bool StrEqual(const char* a, std::string b);
bool StrEqual(std::string a, const char* b);
bool StrEqual(std::string a, std::string b);

// Compares ignoring letter case; a blank or underscore on either side matches any character.
bool KeywordEquals(const char* a, const char* b);
bool KeywordEquals(const char* a, std::string b);
bool KeywordEquals(std::string a, const char* b);
bool KeywordEquals(std::string a, std::string b);
