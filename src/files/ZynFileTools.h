#pragma once
#include <list>
#include <map>
#include <string>

// Static operations on file paths and files: path parts, file tests, copying, moving, removing,
// writing and reading text files.
class ZynFileTools
{
public:
    // Path parts. Both '/' and '\' separate the parts of a path; paths built here use '/'.
    static std::string GetSuffix(const std::string& path);
    static std::string RemoveSuffix(std::string& path);
    static std::string ReplaceSuffix(const std::string& path, const std::string& suffix);
    static std::string AppendToBaseName(const std::string& path, const std::string& text);
    static std::string GetPathTail(const std::string& path);
    static std::string GetBaseName(const std::string& path);
    static std::string GetLastPathElement(const std::string& path);
    static std::string PrefixFileName(const std::string& path, const std::string& prefix);
    static std::string InsertSubDirectory(const std::string& path, const std::string& name);
    static void ReplaceDotsInFileName(std::string& path);
    static std::string GetFileNamePart(const std::string& path);
    static std::string GetFileName(const std::string& path);
    static std::string GetDirectoryPath(const std::string& path);
    static std::string GetPath(const std::string& path);
    static int ComparePaths(const std::string& a, const std::string& b);

    // File tests.
    static int Exists(const std::string& path);
    static int IsDirectory(const std::string& path);
    static int ExistsInDirectory(const std::string& path, const std::string& directory);
    static int DirectoryExists(const std::string& path);
    static int HasSuffix(const std::string& path, const std::string& suffix);
    static int IsXLSFile(const std::string& path);
    static unsigned long long GetFileSize(const std::string& path);
    static std::string GetFileSizeString(const std::string& path);
    static std::string GetModificationTimeString(const std::string& path);
    static void LocateFile(std::string& path, const std::string& reference);
    static void RemoveDocSuffix(std::string& path);

    // Removing, copying and moving.
    static void RemoveFile(const std::string& path);
    static void ZynCopyFile(const std::string& source, const std::string& target, int move = 0);

    // Writing text files.
    static void ZynAppendLine(const std::string& path, const std::string& line);
    static void ReplaceInFile(const std::string& path, const std::string& search,
                              const std::string& replacement);

    // Reading text files.
    static std::list<std::string> ReadLines(const std::string& path);
    static std::map<std::string, std::string> ReadLinesAsMap(const std::string& path);
    static int CountMatchingLines(const std::string& path, const std::string& text, int prefix);
    static int AppendFileToLog(const std::string& path, const std::string& prefix = "",
                               int* lineLength = nullptr, const std::string& filter = "", int numbered = 0,
                               int taskSizes = 0);
};
