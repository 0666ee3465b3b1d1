#pragma once
#include <map>
#include <string>

class AsmNode;
class AsmStruct;
class ZynNXKinematics;

// Kinematics sets in the order they were made, so that scans and their warnings are the same every run.
struct ZynNXKinOrder
{
    bool operator()(const ZynNXKinematics* left, const ZynNXKinematics* right) const;
};
// A collection of kinematics sets (every value 1); it does not own the sets.
using ZynNXKinMap = std::map<ZynNXKinematics*, int, ZynNXKinOrder>;

// Finding the NX kinematics sets of a directory, unzipped and zipped, and hanging them into a structure.
class ZynNXKinTools
{
public:
    ZynNXKinTools() = delete;

    // Selection: 0 unzipped sets only, 1 zipped sets only, 2 both.
    static ZynNXKinMap FindAllKinematics(const std::string& directory, int onlyValid, int selection);
    // One kind's scan (0 zipped simple, 1 zipped exact, 2 unzipped).
    static ZynNXKinMap FindAllKinematicsSub(const std::string& directory, int onlyValid, int kind);
    // A copy without sets found twice: unzipped beats zipped exact beats zipped simple.
    static ZynNXKinMap FilterDups(const ZynNXKinMap& kinematics);
    // Logs the subdirectories of the sets found.
    static void DumpAllKinematics(const std::string& directory, int onlyValid, int selection);

    // The kind of the zipped scan for a value of option RoxLumenKinScanMode; 2 means no zipped scan.
    static int GetKinScanMode(const std::string& optionValue);
    static std::string GetKinTypeText(int kind);
    static std::string GetValidityText(int code);

    // A kinematics archive node for the set, hung below the root node; returns the new node.
    static AsmNode* AddKinAsmNode(AsmStruct& structure, AsmNode* rootNode, int useNewNames,
                                  ZynNXKinematics* kinematics);
    // The node of the set's root part (external name, any case); aborts without one.
    static AsmNode* GetKinAsmRootNode(ZynNXKinematics* kinematics, AsmStruct& structure);
    // The base names of the root part node's external name and new external name.
    static void GetKinRootNames(ZynNXKinematics* kinematics, AsmStruct& structure, std::string& oldName,
                                std::string& newName);
    // The subdirectory of a root part: its directory and base name.
    static std::string GetKinSubDir(const std::string& rootPartPath);
    // Sets attribute "Containedfiles" of the node's TSL file entity inactive.
    static void DeactivateContainedFiles(AsmNode* node);

    // Forgets the scan cache and the dump memory; used only by tests.
    static void ResetForTests();
};
