/*
 * Answers questions about a '/'-separated product path by cutting its text into elements on each
 * call. GetElements does the cutting, and the counting, lookup and comparison methods build on it.
 * Truncate and SplitFirst work on the text itself. Bad requests are reported through gRoxLumen and
 * answered with a fallback value instead of an exception.
 */
#include "ZynPath.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <algorithm>

namespace
{
const char* const kNoName = "#NO_NAME#";
}

ZynPath::ZynPath(const std::string& text) : mText(text) {}

ZynPath::~ZynPath() = default;

// Appends to the vector without clearing it, and reverse turns round the whole vector, so callers
// pass an empty one. Returns 1 for an empty text and otherwise 0, even if the text holds only
// slashes.
int ZynPath::GetElements(std::vector<std::string>& elements, bool reverse) const
{
    if (mText.empty())
        return 1;
    size_t start = 0;
    // Runs one position past the text so that the last element is closed without a trailing slash.
    // "/root//leaf" gives "root" and "leaf".
    for (size_t i = 0; i <= mText.size(); ++i)
    {
        if (i == mText.size() || mText[i] == '/')
        {
            if (i > start)
                elements.push_back(mText.substr(start, i - start));
            start = i + 1;
        }
    }
    if (reverse)
        std::reverse(elements.begin(), elements.end());
    return 0;
}

unsigned ZynPath::GetElementCount() const
{
    std::vector<std::string> elements;
    GetElements(elements);
    return static_cast<unsigned>(elements.size());
}

// With fromEnd the index counts back from the last element: 0 in "/a/b/c" is "c". An index past
// the end returns the placeholder name and leaves the path as it is.
std::string ZynPath::GetElement(unsigned index, bool fromEnd) const
{
    std::vector<std::string> elements;
    GetElements(elements, fromEnd);
    if (index < elements.size())
        return elements[index];
    gRoxLumen.SevereWarning("Found element in path >" + mText + "< without name. Rename the element to " +
                            kNoName);
    return kNoName;
}

bool ZynPath::ContainsElement(const std::string& name) const
{
    std::vector<std::string> elements;
    GetElements(elements);
    return std::find(elements.begin(), elements.end(), name) != elements.end();
}

bool ZynPath::EndsWithElement(const std::string& name) const
{
    std::vector<std::string> elements;
    GetElements(elements);
    return !elements.empty() && elements.back() == name;
}

void ZynPath::Truncate()
{
    if (GetElementCount() == 0)
    {
        gRoxLumen.SevereWarning("Truncating empty ZynPath!");
        return;
    }
    size_t pos = mText.rfind('/');
    mText = pos == std::string::npos ? std::string() : mText.substr(0, pos);
}

void ZynPath::SplitFirst(std::string& first, std::string& rest) const
{
    first.clear();
    rest.clear();
    // Both outputs are already empty here, so a failure leaves no old values in them.
    if (mText.empty() || mText[0] != '/')
    {
        gRoxLumen.SevereWarning(
            std::string("Failure while processing product path: Path does not start with ") + "/" +
            ".\nPath is: [" + mText + "]");
        return;
    }
    size_t next = mText.find('/', 1);
    if (next == std::string::npos)
    {
        first = mText.substr(1);
        return;
    }
    first = mText.substr(1, next - 1);
    // The rest keeps its leading slash and can be split again: "/a/b/c" gives "a" and "/b/c".
    rest = mText.substr(next);
}

int ZynPath::GetLevelsBelow(const std::string& other) const
{
    std::vector<std::string> mine, theirs;
    GetElements(mine);
    ZynPath(other).GetElements(theirs);
    // Keeps mine[equal] in range in the loop below. "/a/b/c" lies 2 levels below "/a", and equal
    // paths give 0.
    if (mine.size() < theirs.size())
        return -1;
    size_t equal = 0;
    while (equal < theirs.size() && mine[equal] == theirs[equal])
        ++equal;
    if (equal == 0)
        return -1;
    return static_cast<int>(mine.size() - equal);
}

bool ZynPath::Matches(const ZynPath& other, int matchType, bool lastOnly, int first, int last) const
{
    if (lastOnly)
        return ZynStringTools::Matches(GetLastElement(), other.GetLastElement(), matchType);
    std::vector<std::string> mine, theirs;
    GetElements(mine);
    other.GetElements(theirs);
    if (mine.size() != theirs.size())
        return false;
    int g = static_cast<int>(mine.size()) - 1;
    if (last == -1)
        last = g;
    // Checked before indexing. With three elements, first 1 and last -1 compare the indices 1 and
    // 2. Two empty paths end here too, with g at -1, and do not match.
    if (last < first || first < 0 || last > g)
    {
        gRoxLumen.Message("ZynPath::Matches - Bad indices [" + std::to_string(first) + "|" +
                          std::to_string(last) + "][" + std::to_string(g) + "]");
        return false;
    }
    for (int i = first; i <= last; ++i)
        if (!ZynStringTools::Matches(mine[i], theirs[i], matchType))
            return false;
    return true;
}
