#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

class ZYNNXPart;

// The loaded parts by their normalised paths (a part's own path and its aliases), compared byte for byte.
class ZYNNXPathIndex
{
public:
    // The part of that path, or null.
    ZYNNXPart* Find(std::string_view path) const;
    // Sets the part of the path, in place of any part it had; a null part takes the path out.
    void Set(std::string_view path, ZYNNXPart* part);
    // Forgets every path of the part.
    void Erase(const ZYNNXPart* part);
    void Clear();
    size_t Size() const { return mParts.size(); }

private:
    // Looks paths up as they are given, without a key made of them first.
    struct PathHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view path) const { return std::hash<std::string_view>()(path); }
    };
    std::unordered_map<std::string, ZYNNXPart*, PathHash, std::equal_to<>> mParts;
};
