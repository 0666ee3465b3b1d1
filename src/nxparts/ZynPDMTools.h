#pragma once
#include <string>

class AsmNode;

// The instance info lines of the sub-process info file, and the revision text written to NX parts.
class ZynPDMTools
{
public:
    static constexpr const char* INSTANCES_TAG = "<INSTANCES INFO>";

    static std::string MakeInstancesInfoLine(const std::string& fatherFile, const std::string& kind,
                                             const std::string& childType, const std::string& instanceName,
                                             const std::string& partNumber, const double placement[12],
                                             const std::string& tail);
    // 0 on success, 1 on failure (the outputs are then unchanged). A line from a Windows run may end in CR.
    static int ParseInstancesInfoLine(const std::string& line, std::string& fatherFile, std::string& kind,
                                      std::string& childType, std::string& instanceName,
                                      std::string& partNumber, std::string& tail);
    static void FindNodeByFileName(int useNewName, std::string& fileName, AsmNode*& node);
    static void GetInstancesFromFile();
    static std::string ConvertRevision(const std::string& revision);

    // Builds a father node's instance lists; registered by the master data.
    using InstanceLists = void (*)(AsmNode* node, bool isProduct, bool isBlackBoxRoot,
                                   const std::string& instanceName, const std::string& partNumber);
    static void RegisterInstanceLists(InstanceLists create);
    // Hands one instance to the registered builder; false (after a clear error) when none is registered.
    static bool CreateInstanceLists(AsmNode* node, bool isProduct, bool isBlackBoxRoot,
                                    const std::string& instanceName, const std::string& partNumber);
};
