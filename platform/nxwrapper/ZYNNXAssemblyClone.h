#pragma once
#include <string>
#include <vector>

// NX assembly clone used to rename files.
class ZYNNXAssemblyClone
{
public:
    ZYNNXAssemblyClone() = default;
    virtual ~ZYNNXAssemblyClone() = default;
    void SetupRootC(const char* rootPath);
    void SetupTargetDirC(const char* dir);
    // Parallel NULL-terminated arrays: source full paths, target file names.
    void SetupMap(const char** src, const char** tgt);
    void Dump(int indent);
    int Run(bool dryRun);

private:
    std::string mRoot;
    std::string mTargetDir;
    std::vector<std::pair<std::string, std::string>> mMap;
};
