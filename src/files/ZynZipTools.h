#pragma once
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

class ZynTSLEntity;
class ZynNXKinematics;

// Packs, unpacks and lists zip archives with the outside zip and unzip programs, each started with an
// argument vector. Entry maps hold entry names (a directory ends in "/") and their sizes as text.
class ZynZipTools
{
public:
    static int Unzip(const std::string& archive, const std::string& targetDir,
                     const std::map<std::string, std::string>* expected = nullptr);
    // Packs all of a directory; failures abort the run.
    static int Zip(const std::string& archive, const std::string& sourceDir);
    // Packs the files named by the keys side by side; failures abort the run.
    static int Zip(const std::string& archive, const std::map<std::string, std::string>& files);
    static int Read(const std::string& archive, std::map<std::string, std::string>* entries);
    static int ParseZipContents(const std::string& listing, std::map<std::string, std::string>* entries);

    // The entry names of an archive from its central directory, and which of them are symbolic links;
    // false when the archive cannot be read.
    static bool ListEntryNames(const std::string& archive, std::vector<std::string>& names,
                               std::vector<bool>& links);

    // Records the members of an archive in attribute "Containedfiles" of a file entity, one quoted name a
    // line. Defined with the TSL entities (src/tsl), which sit above the file tools.
    static void AddContainedFiles(ZynTSLEntity* entity, const std::list<std::string>& names);
    static void AddContainedFiles(ZynTSLEntity* entity, ZynNXKinematics* kinematics);

private:
    static bool DetailIsOn();
    static int RunTool(const std::vector<std::string>& words, const std::string& outputFile = "");
    // Checks the names of the archive's directory and the expected entries; fills the paths that may be
    // extracted (the names and the folders above them).
    static bool CheckEntries(const std::string& archive, const std::string& targetDir,
                             const std::map<std::string, std::string>* expected,
                             std::set<std::string>& checked);
    // Lists what the unzip program wrote into the staging folder, folders before what they hold; false,
    // with a severe warning, when anything there is a link, a special file or a path that was not checked.
    static bool CheckStaged(const std::string& archive, const std::string& targetDir,
                            const std::string& staging, const std::set<std::string>& checked,
                            std::vector<std::string>& dirs, std::vector<std::string>& files);
    // Moves the listed folders and files from the staging folder into the target; false when one fails.
    static bool MoveStaged(const std::string& staging, const std::string& targetDir,
                           const std::vector<std::string>& dirs, const std::vector<std::string>& files);
};
