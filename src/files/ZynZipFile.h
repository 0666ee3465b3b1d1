#pragma once
#include <map>
#include <string>

// One zip archive: its name, its full path and its entries, read once when the object is made; for an
// archive still to be made, the files recorded for packing.
class ZynZipFile
{
public:
    // Contents kinds of GetContents.
    enum
    {
        FILES = 1,
        DIRECTORIES = 2,
        ALL = 3
    };

    explicit ZynZipFile(const std::string& archive);
    virtual ~ZynZipFile();

    std::map<std::string, std::string> GetContents(int kind, int asListed, const std::string& suffix) const;
    std::map<std::string, std::string> GetFiles(int asListed, const std::string& suffix) const;
    std::map<std::string, std::string> GetDirectories(int asListed) const;
    std::string GetSingleDirectory(int asListed) const;
    bool Contains(const std::string& entry) const;
    std::string GetName() const { return mName; }
    std::string GetPath() const { return mPath; }
    int AddFile(const std::string& path);
    int Zip();

private:
    void ReadContents();

    std::string mName;
    std::string mPath;
    std::map<std::string, std::string> mContents;
};
