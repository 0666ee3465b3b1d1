#pragma once
#include <map>
#include <string>

class AsmStruct;
class ZynNXKinematics;
class ZynTmpDir;

// Brings the NX files of an assembly, its kinematics sets and its design tables to their new names: a
// single clone per root (by NX cloning or by copying and reference editing) framed by the global clone of
// the send-to renaming, plus the case adjustment of files that keep their names.
class ZynNXRenameTools
{
public:
    // Source full path -> new file name (no directory), ordered byte-wise.
    using RenameMap = std::map<std::string, std::string>;

    // --- single clone
    // ownDir 1: the method writes into a directory of its own, copied into cloneDir afterwards. savedDir:
    // the folder the results are moved on to, which the renamed references name as their saved folder;
    // empty, the folder the method writes into.
    static void SingleClone(const std::string& root, const RenameMap& renameMap, ZynTmpDir* cloneDir,
                            ZynNXKinematics* kin, int ownDir, const std::string& savedDir = "");
    // Parallel null-terminated arrays: source full paths and new file names.
    static void SingleClone(const std::string& root, const char** srcNames, const char** tgtNames,
                            ZynTmpDir* cloneDir, ZynNXKinematics* kin, int ownDir,
                            const std::string& savedDir = "");
    static int PrepareSingleClone(ZynTmpDir* singleDir);
    static int FinalizeSingleClone(ZynTmpDir* singleDir, ZynTmpDir* cloneDir, ZynNXKinematics* kin);
    // The file name of the NX clone log in the directory, or "".
    static std::string AppendCloneLog(ZynTmpDir* dir);
    static void CheckResultFiles(const RenameMap& renameMap, ZynTmpDir* cloneDir, ZynNXKinematics* kin);
    // Aborts when a part file of the clone directory still names a file the rename map takes away: its old
    // file would be deleted while the result needs it.
    static void CheckResultReferences(const RenameMap& renameMap, ZynTmpDir* cloneDir);

    // --- global clone
    static void GlobalClone(AsmStruct& structure);
    // Where the global clone leaves its results: the working directory, without a trailing delimiter.
    static std::string GlobalCloneDir();
    // Where the renamed files are loaded from in the end, which they name as their saved folder: the
    // top-level working directory, to which a child run working in a folder of its own hands its results
    // back; the working directory where none is known.
    static std::string RenamedFilesDir();
    static int PrepareGlobalClone(ZynTmpDir* resultsDir);
    // Deletes the directory object and sets the pointer to null.
    static int FinalizeGlobalClone(ZynTmpDir** resultsDir);

    // --- rename methods
    static void RenameByClone(const std::string& root, const char** srcNames, const char** tgtNames,
                              const std::string& targetDir, const std::string& savedDir = "");
    static void RenameByNXEdit(const std::string& root, const char** srcNames, const char** tgtNames,
                               const std::string& targetDir, ZynNXKinematics* kin,
                               const std::string& savedDir = "");

    // --- design tables and letter case
    // Old full path -> new full path of every renamed design table; the files are copied.
    static std::map<std::string, std::string> RenameDTs(AsmStruct& structure);
    static void AdjustCasing();

    // --- kinematics sets (ZynNXRenameTools_Kinematics.cpp)
    static void PrepareKins(AsmStruct& structure);
    static void GlobalKinClone(AsmStruct& structure, const RenameMap& renameMap, RenameMap& kinRenameMap,
                               ZynTmpDir* resultsDir);
    static void SingleKinClone(ZynNXKinematics* kin, const RenameMap& renameMap, RenameMap& kinRenameMap,
                               ZynTmpDir* resultsDir);
    static void RemoveKinRemnants(AsmStruct& structure);
    static void RemoveTargetKinRemnants(ZynNXKinematics* kin);
    // Always 0.
    static int ManuallyCopyToKinSubdir(ZynTmpDir* singleDir, ZynNXKinematics* kin,
                                       const std::string& cloneLog);
    static void FinalizeKins(AsmStruct& structure);
    static void ValidateResultKins(ZynNXKinematics* kin);
    static void FinalizeKinsTrsfcn(AsmStruct& structure);

    // The class's detailed log, decided on first use.
    static bool IsDebug();
    // Names (no directory) of every file a single clone copied from and to, held as name -> "1".
    static std::map<std::string, std::string> mCloneSrcNames;
    static std::map<std::string, std::string> mCloneTgtNames;
};
