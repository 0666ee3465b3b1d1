#pragma once
#include <string>
#include <string_view>

// A short text that many objects share, such as an attribute's name, type or category: each distinct text
// is kept once for the life of the process, and a holder points to it. Read-only but assignable.
class ZYNNXInternedText
{
public:
    ZYNNXInternedText() = default;
    ZYNNXInternedText(const char* text) : mText(Intern(text ? text : "")) {}
    ZYNNXInternedText(const std::string& text) : mText(Intern(text)) {}
    explicit ZYNNXInternedText(std::string_view text) : mText(Intern(text)) {}
    ZYNNXInternedText& operator=(std::string_view text)
    {
        mText = Intern(text);
        return *this;
    }
    ZYNNXInternedText& operator=(const char* text) { return *this = std::string_view(text ? text : ""); }
    ZYNNXInternedText& operator=(const std::string& text) { return *this = std::string_view(text); }

    const std::string& str() const { return *mText; }
    operator std::string_view() const { return str(); }
    bool empty() const { return mText->empty(); }
    friend bool operator==(const ZYNNXInternedText& a, std::string_view b) { return a.str() == b; }
    friend bool operator==(const ZYNNXInternedText& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const ZYNNXInternedText& a, const char* b) { return a == std::string_view(b); }
    // Each distinct text is kept once: the same place is the same text.
    friend bool operator==(const ZYNNXInternedText& a, const ZYNNXInternedText& b) { return a.mText == b.mText; }

private:
    // The one kept copy of the text.
    static const std::string* Intern(std::string_view text);
    static const std::string* Empty();

    const std::string* mText = Empty();
};
