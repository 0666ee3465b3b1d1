#pragma once
#include <string>

// Part-number categorisation: the PART_INFO entry of the mapping configuration whose pattern fits a part
// number best gives its master entity type and responsible domain.
class ZynTSLMappingUtilsSpec
{
public:
    static constexpr const char* DEFAULT_MASTER_TYPE = "j0PrtMst";
    // The priority of an entry without a usable one: the lowest.
    static constexpr int LOWEST_PRIORITY = 99999;

    ZynTSLMappingUtilsSpec() = delete;

    // The master type; the responsible domain is "" unless the chosen entry names one.
    static std::string GetBestPartInfoMatch(const std::string& partNumber, std::string& responsibleDomain);
    // 1 when the part number matches the pattern (quotes already removed), else 0.
    static int CheckPartNumMatch(const std::string& partNumber, const std::string& pattern);
    // Diagnostics: the items of one PART_INFO entry, then the categorisation of sample part numbers.
    static void GetPartInfo(const std::string& hashval);
    static void GetAllPartInfos();

    // Sets the empty-map warning flag again and forgets the debug flag and the entries' index. Used only by
    // tests.
    static void ResetForTests();

private:
    static bool IsDebugOn();
    static int OldStyleMatch(const std::string& partNumber, const std::string& pattern, bool debug);
};
