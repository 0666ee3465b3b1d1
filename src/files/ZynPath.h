/*
 * Declares a path value that stores nothing but its text. Elements are derived from it on demand,
 * so there is no cached list to keep in step when Truncate shortens the text.
 */
#pragma once
#include <string>
#include <vector>

// A product path: element names separated by '/', as in "/root/child/leaf".
class ZynPath
{
public:
    explicit ZynPath(const std::string& text);
    ~ZynPath();

    std::string GetText() const { return mText; }
    // Compares the text, not the elements, so "/a" and "/a/" are different.
    bool operator==(const ZynPath& other) const { return mText == other.mText; }

    int GetElements(std::vector<std::string>& elements, bool reverse = false) const;
    unsigned GetElementCount() const;
    std::string GetElement(unsigned index, bool fromEnd = false) const;
    // On a path without elements this warns and returns the placeholder from GetElement.
    std::string GetFirstElement() const { return GetElement(0, false); }
    std::string GetLastElement() const { return GetElement(0, true); }
    bool ContainsElement(const std::string& name) const;
    bool EndsWithElement(const std::string& name) const;
    void Truncate();
    void SplitFirst(std::string& first, std::string& rest) const;
    int GetLevelsBelow(const std::string& other) const;
    bool Matches(const ZynPath& other, int matchType, bool lastOnly = false, int first = 0,
                 int last = -1) const;

private:
    std::string mText;
};
