/*
 * Gives tests a folder of their own that disappears with the object, and reads files and whole
 * folders into memory for comparison. A test takes a picture of a folder with ReadFolderFiles
 * before a run and hands it to ChangedFiles afterwards, which reads the folder again. The walks
 * use error codes, so a folder that cannot be opened yields an empty map.
 */
#include "TempFolder.h"
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& prefix)
{
    std::string pattern = (fs::temp_directory_path() / (prefix + "XXXXXX")).string();
    // mkdtemp replaces the six X in place, so pattern holds the real path afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(),
                                "cannot make the temporary folder " + pattern);
    mPath = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // Read-only entries must not keep the folder from going; links are left as they are, their targets
    // are not ours.
    fs::permissions(mPath, fs::perms::owner_all, fs::perm_options::add, ignored);
    std::error_code walk;
    // An entry gets its rights before the step that enters it, so a folder closed to its owner can
    // still be walked.
    for (auto it = fs::recursive_directory_iterator(mPath, walk); !walk && it != fs::end(it);
         it.increment(walk))
        if (!it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    // The error code keeps this from throwing inside a destructor.
    fs::remove_all(mPath, ignored);
}

std::string TempFolder::File(const std::string& name) const
{
    return mPath + "/" + name;
}

std::string TempFolder::Write(const std::string& name, const std::string& content) const
{
    const std::string path = File(name);
    std::error_code ignored;
    fs::create_directories(fs::path(path).parent_path(), ignored);
    // The stream is a temporary that closes at the end of this statement, so the content is in the
    // file when the path is returned. Existing content is replaced.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// A link to a regular file counts as a file here and is read through to its target; linked folders
// are not entered.
std::map<std::string, std::string> ReadFolderFiles(const std::string& folder)
{
    std::map<std::string, std::string> files;
    std::error_code walk;
    for (auto it = fs::recursive_directory_iterator(folder, walk); !walk && it != fs::end(it);
         it.increment(walk))
        if (it->is_regular_file())
            files[fs::relative(it->path(), folder).string()] = ReadWholeFile(it->path().string());
    return files;
}

// The link test comes first because the other tests follow links and would report the target
// instead.
std::map<std::string, std::string> ReadFolderEntries(const std::string& folder)
{
    std::map<std::string, std::string> entries;
    std::error_code walk;
    for (auto it = fs::recursive_directory_iterator(folder, walk); !walk && it != fs::end(it);
         it.increment(walk))
        entries[fs::relative(it->path(), folder).string()] = it->is_symlink() ? std::string("<special>")
                                                             : it->is_regular_file()
                                                                 ? ReadWholeFile(it->path().string())
                                                             : it->is_directory() ? std::string("<dir>")
                                                                                  : std::string("<special>");
    return entries;
}

std::vector<std::string> ChangedFiles(const std::map<std::string, std::string>& before,
                                      const std::string& folder)
{
    const std::map<std::string, std::string> now = ReadFolderFiles(folder);
    std::vector<std::string> changed;
    // With a and b before, and now a unchanged, b different and c new, the answer is b alone.
    for (const auto& [name, bytes] : before)
        if (const auto found = now.find(name); found == now.end() || found->second != bytes)
            changed.push_back(name);
    return changed;
}
