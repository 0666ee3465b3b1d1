#pragma once
#include <list>
#include <string>

// Removes, when it is destroyed, the files that appeared in a directory since it was made.
class ZynVacuumCleaner
{
public:
    explicit ZynVacuumCleaner(const std::string& directory);
    ~ZynVacuumCleaner();
    ZynVacuumCleaner(const ZynVacuumCleaner&) = default;
    ZynVacuumCleaner& operator=(const ZynVacuumCleaner&) = default;

    std::string GetDirectory() const { return mDirectory; }

private:
    std::list<std::string> ListFiles() const;

    std::string mDirectory;
    int mActive = 0;
    std::list<std::string> mFilesAtStart;
};
