#pragma once
#include <map>
#include <string>
#include <vector>

struct ZYNNXPartData;

// NX assembly clone used to rename files. Run copies every mapped file of the root's dependency closure
// (components, stored references and WAVE sources, so a kinematics set's ".sim" with the parts it
// simulates) into the target directory under its target name, with the references inside the copies
// following the new names, and writes one clone log there. An unmapped part that refers to a mapped file is
// cloned under its own name; other unmapped files are not copied, references to them keep their names and,
// for components, point to the directory the file was found in (or the folder that directory is handed back
// to, ZYNNXSysUtils_SetHandBackDir).
class ZYNNXAssemblyClone
{
public:
    ZYNNXAssemblyClone() = default;
    virtual ~ZYNNXAssemblyClone() = default;
    void SetupRootC(const char* rootPath);
    void SetupTargetDirC(const char* dir);
    // The folder the clones will be loaded from once they are moved on: the copies name it as the saved
    // folder of their renamed components. Unset, they name the target directory.
    void SetupSavedDirC(const char* dir);
    // Parallel NULL-terminated arrays: source full paths, target file names; copied during the call.
    void SetupMap(const char** src, const char** tgt);
    void Dump(int indent);
    // 0 when every mapped file of the closure was handled; -1 when the root cannot be read, the target
    // directory is missing or a copy cannot be written. A dry run writes nothing.
    int Run(bool dryRun);

    // The name of the clone log in the target directory.
    static constexpr const char* LOG_NAME = "zynnx_clone.log";

private:
    // The new name of a resolved file; empty when it is not mapped.
    std::string TargetName(const std::string& path) const;
    void Rewrite(const std::string& ownerPath, ZYNNXPartData& data) const;
    // A simulation root in the kinematics folder of a renamed part: the folder, the part's old and new base
    // names; empty otherwise.
    struct KinFolder
    {
        std::string dir;
        std::string oldBase;
        std::string newBase;
    };
    KinFolder FindKinFolder() const;
    // Whether the part file refers to a mapped file; fileData: its content when already read.
    bool RefersToMapped(const std::string& path, const ZYNNXPartData* fileData) const;
    enum CopyResult
    {
        COPIED,
        OMITTED, // the part file asks the clone to leave it out
        FAILED
    };
    // fileData: the file's content when already read.
    CopyResult CopyOne(const std::string& source, const ZYNNXPartData* fileData, const std::string& target,
                       bool dryRun, std::string& error) const;

    std::string mRoot;
    std::string mTargetDir;
    std::string mSavedDir;
    std::vector<std::pair<std::string, std::string>> mMap;
    std::map<std::string, std::string> mTargets; // normalised source -> target name
};
