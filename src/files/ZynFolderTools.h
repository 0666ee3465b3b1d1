#pragma once
#include <list>
#include <string>

// Static operations on directories: tests, listings, creation, copies, removal and dumps.
class ZynFolderTools
{
public:
    static int IsDirectory(const std::string& path);

    // Entry kinds of ScanDir.
    enum
    {
        SCAN_ALL = 0,
        SCAN_FILES = 1,
        SCAN_DIRS = 2
    };
    static std::list<std::string> ScanDir(const std::string& directory, const std::string& pattern, int kind,
                                          int namesOnly, const std::list<std::string>* markers = nullptr);
    static std::string GetLatestFile(const std::string& directory, const std::string& pattern);
    // Logs the entries of a directory; returns the shown form of the last entry listed.
    static std::string DumpDirectory(const std::string& directory, const std::string& pattern, int fullPaths,
                                     int details, int timeOrder = 0, int recursive = 0, int indentation = 0);

    static int CreateDirRec(const std::string& path);
    static int MakeDir(const std::string& path, int removeFirst);
    static int RemoveDir(const std::string& path, bool keepTop = false);
    static int RemoveDirRec(const std::string& path);

    // The private library directory of the STEP data layer.
    static int GetCDALibDir(std::string& tempFolder, std::string& libDir);
    static void CreateCDALibDir();
    static void RemoveCDALibDir();
    static void SetLognameAndTemp();

    static int ChangeDir(const std::string& path);
    static std::string GetCurrentDir();
    static std::string GetDrive(const std::string& path);
    static void PrintLastOSError();
};
