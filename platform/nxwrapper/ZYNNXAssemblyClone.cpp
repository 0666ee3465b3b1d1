#include "ZYNNXAssemblyClone.h"
#include "ZYNNXLibLog.h"

// The clone is not simulated yet: Run copies nothing and answers failure; the program judges the result
// by the files in the target directory.

void ZYNNXAssemblyClone::SetupRootC(const char* rootPath)
{
    mRoot = rootPath ? rootPath : "";
}
void ZYNNXAssemblyClone::SetupTargetDirC(const char* dir)
{
    mTargetDir = dir ? dir : "";
}

void ZYNNXAssemblyClone::SetupMap(const char** src, const char** tgt)
{
    mMap.clear();
    for (int i = 0; src && tgt && src[i] && tgt[i]; ++i)
        mMap.emplace_back(src[i], tgt[i]);
}

void ZYNNXAssemblyClone::Dump(int indent)
{
    ZYNNXLibLog::Dump(indent, "Clone of >" + mRoot + "< into >" + mTargetDir +
                                  "<: " + std::to_string(mMap.size()) + " mapped files");
    for (const auto& [source, target] : mMap)
        ZYNNXLibLog::Dump(indent + 2, source + " -> " + target);
}

int ZYNNXAssemblyClone::Run(bool /*dryRun*/)
{
    return -1;
}
