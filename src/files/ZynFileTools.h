#pragma once
#include "ZynBinaryString.h"
#include <fstream>
#include <list>
#include <map>
#include <string>

class AsmNode;

// Static operations on file paths and files: path parts, file tests, copying, moving, renaming and
// removing, writing and reading text files, output file names.
// Both '/' and '\' separate the parts of a path that is read; paths built here use '/'.
class ZynFileTools
{
public:
    // --- path parts
    static std::string GetSuffix(const std::string& path);
    // Cuts the suffix off the path in place; the path is handed back for use in an expression.
    static std::string& RemoveSuffix(std::string& path);
    static std::string ReplaceSuffix(const std::string& path, const std::string& suffix);
    static std::string AppendToBaseName(const std::string& path, const std::string& text);
    static std::string GetPathTail(const std::string& path);
    static std::string GetFileNamePart(const std::string& path);
    static std::string GetFileName(const std::string& path);
    static std::string GetBaseName(const std::string& path);
    static std::string GetDirectoryPath(const std::string& path);
    // The same, with the answer to whether the path itself is a folder already known.
    static std::string GetDirectoryPath(const std::string& path, bool isFolder);
    static std::string GetPath(const std::string& path);
    static std::string GetLastPathElement(const std::string& path);
    static std::string PrefixFileName(const std::string& path, const std::string& prefix);
    static std::string InsertSubDirectory(const std::string& path, const std::string& name);
    static void ReplaceDotsInFileName(std::string& path);
    static int ComparePaths(const std::string& a, const std::string& b);
    // Joins a name taken from an input (an archive entry, a relative path of an exchange file) onto a
    // directory; false, with nothing joined, for an empty or absolute name or one that climbs out of it.
    static bool SafeJoin(const std::string& directory, const std::string& name, std::string& joined);
    // A file name without directory, line break or NUL, and neither "." nor "..": joined onto a directory it
    // names a file right in it.
    static bool IsPlainFileName(const std::string& name);

    // --- file tests
    static int Exists(const std::string& path);
    static int ExistsInDirectory(const std::string& path, const std::string& directory);
    static int IsDirectory(const std::string& path);
    static int DirectoryExists(const std::string& path);
    // A regular file (not a link) that belongs to the running user.
    static bool IsOwnRegularFile(const std::string& path);
    static int HasSuffix(const std::string& path, const std::string& suffix);
    static int IsXLSFile(const std::string& path);
    static unsigned long long GetFileSize(const std::string& path);
    static std::string GetFileSizeString(const std::string& path);
    static std::string GetModificationTimeString(const std::string& path);
    // The modification time with its nanoseconds, so that two saves within one second differ; empty when
    // the file cannot be read.
    static std::string GetModificationTime(const std::string& path);
    static void LocateFile(std::string& path, const std::string& reference);
    static void RemoveDocSuffix(std::string& path);
    // A settings file found in a shared folder counts only when it is a plain file of the running user
    // that nobody else may write.
    static bool IsTrustedSettingsFile(const std::string& path);

    // --- node-aware look-ups: the assembly structure installs what they ask of nodes and of its root
    // Whether the node has a TSL file entity (and its class), and the node's external name.
    using NodeFileQuestion = int (*)(const AsmNode* node, std::string& fileEntityClass,
                                     std::string& externalName);
    // Whether the one structure has a root node, and the root's external path.
    using RootPathQuestion = bool (*)(std::string& rootExternalPath);
    static void SetNodeQuestions(NodeFileQuestion nodeFile, RootPathQuestion rootPath);
    static std::string AddRootPath(const std::string& name);
    static int IsXLSNode(const AsmNode* node);

    // --- letter case on disk
    static int FileHasCaseConflict(const std::string& path, std::string& physical);
    static std::string GetPhysicalFileNameFull(const std::string& path);
    static std::string GetPhysicalFileName(const std::string& path);
    static std::string GetPhysicalPath(const std::string& path);

    // --- removing, copying, moving and renaming
    static void RemoveFile(const std::string& path);
    static void ZynCopyFile(const std::string& source, const std::string& target, int move = 0);
    static void ZynCopyFileInWorkDir(const std::string& source, const std::string& target, int move = 0);
    static void CopyToOutFileDir(const std::string& path);
    static void CopyFiles(const std::map<std::string, std::string>& files, int move);
    static void RenameFile(const std::string& directory, const std::string& oldName,
                           const std::string& newName);

    // --- writing text files
    static void ZynAppendLine(const std::string& path, const std::string& line);
    // Creates the file anew (an existing file or a link of that name is refused); false with a warning
    // when it cannot be created or written.
    static bool WriteNewFile(const std::string& path, const std::string& content);
    static void WriteLines(const std::list<std::string>& lines, const std::string& path);
    static void WriteLines(const std::map<std::string, std::string>& lines, const std::string& path);
    static void AppendFile(const std::string& target, const std::string& source);
    static void ReplaceInFile(const std::string& path, const std::string& search,
                              const std::string& replacement);

    // --- output file names by output format
    static std::string GetStepFileName(const std::string& path);
    static std::string GetJtFileName(const std::string& path);
    static std::string AddOutFilePrefix(const std::string& name);
    static std::string GetFileNameForOutFormat(const std::string& path);
    static std::string GetModelOutFileName(const std::string& path);

    // --- read-only flag, locks and output streams
    static int IsReadOnly(const std::string& path);
    static void UnsetReadOnly(const std::string& path);
    // A file descriptor, or -1.
    static int OpenFileHandle(const std::string& fileName, int mode);
    static int LockFileRange(int handle, uint32_t offset, uint32_t length);
    static int UnlockFileRange(int handle, uint32_t offset, uint32_t length);
    static int CloseFileHandle(int handle);
    // An output stream owned by the caller, or null.
    static std::ofstream* OpenOutputStream(const std::string& path);

    // --- reading files
    static int AppendFileToLog(const std::string& path, const std::string& prefix = "",
                               int* lineLength = nullptr, const std::string& filter = "", int numbered = 0,
                               int taskSizes = 0);
    static std::list<std::string> ReadLines(const std::string& path);
    static std::map<std::string, std::string> ReadLinesAsMap(const std::string& path);
    static int CountMatchingLines(const std::string& path, const std::string& text, int prefix);
    static std::string ReadTextFile(const std::string& path);
    static ZynBinaryString ReadBinaryFile(const std::string& path);
    static ZynBinaryString* ReadBinaryFileNew(const std::string& path);
    static std::string SmarTeamCorrection(const std::string& name);
};
