#pragma once
#include "ZynMatchCondition.h"
#include <list>
#include <string>
#include <vector>

// Static operations on directories: tests, listings, creation, copies, removal, path arithmetic and dumps.
// Listings are sorted by name. Both '/' and '\' separate the parts of a path that is read.
class ZynFolderTools
{
public:
    static int IsDirectory(const std::string& path);

    // --- scanning
    // Entry kinds of ScanDir; any other value selects files.
    enum
    {
        SCAN_ALL = 0,
        SCAN_FILES = 1,
        SCAN_DIRS = 2
    };
    // Whether the node that stands for a file carries a marker; installed by the assembly model.
    using NodeMarkerTest = bool (*)(const std::string& fileName, const std::string& marker);
    static void SetNodeMarkerTest(NodeMarkerTest test) { smNodeMarkerTest = test; }

    static std::list<std::string> ScanDir(const std::string& directory, const std::string& pattern, int kind,
                                          int namesOnly, const std::list<std::string>* markers = nullptr);
    static std::list<std::string> Win32ScanDir(const char* directory, const char* osPattern, int kind);
    // The number of entries of every kind ScanDir lists for the pattern, in one pass over the directory;
    // `paths` gets their full paths as ScanDir gives them when there are at most `limit` of them or when
    // `whole` asks for them all, else stays empty: names beyond the limit are only counted.
    static size_t ScanAllUpTo(const std::string& directory, const std::string& pattern, size_t limit,
                              bool whole, std::list<std::string>& paths);
    static std::list<std::string> GetSubdirectories(const std::string& path, int recursive, int includeSelf,
                                                    const std::vector<ZynMatchCondition>* filter = nullptr);
    static unsigned long long SumFileSizes(const std::list<std::string>& entries);

    // --- dumps
    // Logs the entries of a directory; returns the shown form of the last entry listed.
    static std::string DumpDirectory(const std::string& directory, const std::string& pattern, int fullPaths,
                                     int details, int timeOrder = 0, int recursive = 0, int indentation = 0);
    static std::string GetLatestFile(const std::string& directory, const std::string& pattern);

    // --- creating, copying and removing
    static int CreateDirRec(const std::string& path);
    static int MakeDir(const std::string& path, int removeFirst);
    static int RemoveDir(const std::string& path, bool keepTop = false);
    static void Win32RemoveDir(const char* path, bool keepTop);
    static int RemoveDirRec(const std::string& path);
    static std::list<std::string> CopyToDirList(const std::string& sourceDir, const std::string& targetDir,
                                                const std::string& label, int removeTargetFirst,
                                                const std::list<std::string>& files, int move);
    static std::list<std::string> CopyDirRec(const std::string& sourceDir, const std::string& targetDir,
                                             const std::string& subDir, int removeTargetFirst,
                                             const std::string& pattern, int move, int flat);

    // --- the private library directory of the STEP data layer
    static int GetCDALibDir(std::string& tempFolder, std::string& libDir);
    static void CreateCDALibDir();
    static void RemoveCDALibDir();
    static void SetLognameAndTemp();

    // --- current directory
    static int ChangeDir(const std::string& path);
    static std::string GetCurrentDir();
    static void PrintLastOSError();

    // --- path arithmetic
    static int ContainsPath(const std::string& outer, const std::string& inner);
    static int IsLocalPath(const std::string& path);
    static std::string GetOutFileDir();
    static std::string GetInFileDir();
    // The folder of a file with its trailing delimiter (ZynFileTools::GetDirectoryPath); a name without any
    // folder lies in the current directory.
    static std::string GetFileDir(const std::string& path);
    static std::string GoUpInPath(const std::string& path, int levels, const std::string& fragment);
    static std::string GetRelativePath(const std::string& target, const std::string& base);
    static std::string GetDrive(const std::string& path);

private:
    static NodeMarkerTest smNodeMarkerTest;
};
