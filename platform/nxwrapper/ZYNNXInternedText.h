#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// A short text that many objects share, such as an attribute's name, type or category: each distinct text
// is kept once for the life of the process, and a holder costs the four bytes of its number. Read-only but
// assignable.
class ZYNNXInternedText
{
public:
    ZYNNXInternedText() = default;
    ZYNNXInternedText(const char* text) : mNumber(Intern(text ? text : "")) {}
    ZYNNXInternedText(const std::string& text) : mNumber(Intern(text)) {}
    explicit ZYNNXInternedText(std::string_view text) : mNumber(Intern(text)) {}
    ZYNNXInternedText& operator=(std::string_view text)
    {
        mNumber = Intern(text);
        return *this;
    }
    ZYNNXInternedText& operator=(const char* text) { return *this = std::string_view(text ? text : ""); }
    ZYNNXInternedText& operator=(const std::string& text) { return *this = std::string_view(text); }

    const std::string& str() const { return TextOf(mNumber); }
    operator std::string_view() const { return str(); }
    bool empty() const { return mNumber == 0; }
    friend bool operator==(const ZYNNXInternedText& a, std::string_view b) { return a.str() == b; }
    friend bool operator==(const ZYNNXInternedText& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const ZYNNXInternedText& a, const char* b) { return a == std::string_view(b); }
    // Each distinct text has one number: equal numbers are equal texts.
    friend bool operator==(const ZYNNXInternedText& a, const ZYNNXInternedText& b)
    {
        return a.mNumber == b.mNumber;
    }

private:
    // The number of the one kept copy of the text; 0 is the empty text.
    static uint32_t Intern(std::string_view text);
    static const std::string& TextOf(uint32_t number);

    uint32_t mNumber = 0;
};
