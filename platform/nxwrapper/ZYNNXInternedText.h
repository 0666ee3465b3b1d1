#pragma once
#include <string>
#include <string_view>

// A short text that many objects share, such as an attribute's name, type or category: each distinct text
// is kept once for the life of the process, and a holder costs one pointer. Read-only but assignable.
class ZYNNXInternedText
{
public:
    ZYNNXInternedText() : mText(&Empty()) {}
    ZYNNXInternedText(const char* text) : mText(&Intern(text ? text : "")) {}
    ZYNNXInternedText(const std::string& text) : mText(&Intern(text)) {}
    explicit ZYNNXInternedText(std::string_view text) : mText(&Intern(text)) {}
    ZYNNXInternedText& operator=(std::string_view text)
    {
        mText = &Intern(text);
        return *this;
    }
    ZYNNXInternedText& operator=(const char* text) { return *this = std::string_view(text ? text : ""); }
    ZYNNXInternedText& operator=(const std::string& text) { return *this = std::string_view(text); }

    const std::string& str() const { return *mText; }
    operator std::string_view() const { return *mText; }
    bool empty() const { return mText->empty(); }
    friend bool operator==(const ZYNNXInternedText& a, std::string_view b) { return *a.mText == b; }

private:
    static const std::string& Empty();
    // The one kept copy of the text.
    static const std::string& Intern(std::string_view text);

    const std::string* mText;
};
