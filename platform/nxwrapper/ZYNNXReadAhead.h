#pragma once
#include "ZYNNXPartData.h"
#include "ZYNNXPartFile.h"
#include <list>
#include <string>
#include <unordered_map>

// Part files read from disk without being loaded (the dependency queries read them), kept for a few files
// so that opening one of them soon after takes the content instead of reading and parsing the file again.
// A kept content is used only while the file is still the one that was read (same stamp).
class ZYNNXReadAhead
{
public:
    static ZYNNXReadAhead& Get();

    void Keep(const std::string& fullPath, const ZYNNXPartFile::Stamp& stamp, ZYNNXPartData data);
    // Moves the kept content of the file into data when the file is unchanged; the entry goes either way.
    bool Take(const std::string& fullPath, ZYNNXPartData& data);
    void Clear();
    size_t Size() const { return mEntries.size(); }

    static constexpr size_t CAPACITY = 64;

private:
    struct Entry
    {
        std::string path;
        ZYNNXPartFile::Stamp stamp;
        ZYNNXPartData data;
    };
    void Erase(std::list<Entry>::iterator entry);

    std::list<Entry> mEntries; // oldest first
    std::unordered_map<std::string, std::list<Entry>::iterator> mByPath;
};
