#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class AsmNode;
class AsmStruct;

// Multi-model links between NX part files, recorded as connectors of type MML between the file nodes of the
// structure. A child run appends its links as token lines of the sub-process info file; the run that
// processes the complete assembly reads them back, has the unverified ones verified by further child runs
// and turns the verified ones into connectors.
class ZynMMLTools
{
public:
    // The values that mark an unknown end of a link.
    static const std::string UnknownLinkSource; // "<unknown link source>"
    static const std::string UnknownLinkTarget; // "<unknown link target>"

    // --- analysis into connectors
    static void AddAllMMLConnectors(AsmStruct* structure, int useNewNames);
    static void AddConnectorsOfType(AsmStruct* structure, AsmNode* node, int useNewNames, int linkType,
                                    std::ostream* infoFile);
    // Adds one connector unless a contextuality-equivalent one joins the two nodes already.
    static void AddConnector(AsmStruct* structure, AsmNode* from, AsmNode* to, int linkType, int synchStatus);
    static std::string GetLinkTypeText(int linkType);
    static std::string GetSynchStatusText(int synchStatus);
    static bool IsRefToRefLinkType(int linkType);
    static bool IsInContextLinkType(int linkType);
    // 1 same class, 0 different classes, -1 when one of them is unclassified.
    static int CompareLinkContextuality(int linkTypeA, int linkTypeB);

    // --- info token lines
    static std::string GetMMLInfoLine(const std::string& host, const std::string& from, const std::string& to,
                                      int synchStatus, int constant, int linkType,
                                      const std::string& verificationFlag);
    // 0 on success, 1 on failure (outputs unchanged).
    static int ParseMMLInfoLine(const std::string& line, std::string& host, std::string& from,
                                std::string& to, int& synchStatus, int& constant, int& linkType,
                                std::string& verificationFlag);
    static std::string GetMirrorMMLInfoLine(const std::string& partFileName, const std::string& mirrorSource);
    static int ParseMirrorMMLInfoLine(const std::string& line, std::string& partFileName,
                                      std::string& mirrorSource);
    // "LV_TRUE" when both files lie in the same directory, else "LV_FALSE".
    static std::string GetLinkVerification(const std::string& to, const std::string& from);
    // A path inside a child run's work directory, named where the complete-assembly run finds the file.
    static std::string GetBaseDirPath(const std::string& path);

    // --- read-back in the complete-assembly run
    static void GetMMLFromFile(AsmStruct* structure, int useNewNames);
    static void GetMirrorMMLFromFile(AsmStruct* structure, int useNewNames);
    static void GetUnverifiedMMLFromFile(const std::string& infoFile, std::vector<std::string>& targets,
                                         std::vector<std::string>& sources);
    static void ProcessUnverifiedMMLs(const std::string& infoFile, const std::vector<std::string>& targets);

    // One batch of target files for a verification child run.
    struct Batch
    {
        std::string first;
        std::string last;
        uint64_t size = 0;
    };
    // Consecutive existing target files of the working directory, each batch closed when its size reaches
    // the threshold or the list ends; a missing file is reported and left out.
    static std::vector<Batch> FormVerificationBatches(const std::vector<std::string>& targets,
                                                      uint64_t threshold);
};
