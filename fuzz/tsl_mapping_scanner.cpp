// The scanner of the TSL mapping configuration file (ZynTSLMappingUtils::ScanStream). Input: the file's
// bytes. Promised: no crash and no end of the run; every kept entry is of a kept type, its items are numbered
// 1, 2, ... at their level, every aggregate's items one level deeper; look-ups of every item and the
// categorisation of part numbers against the entries answer without fault.
#include "FuzzSupport.h"
#include "ZynError.h"
#include "ZynTSLMappingUtils.h"
#include "ZynTSLMappingUtilsSpec.h"
#include <sstream>

namespace
{
// Checks the numbering of a list and walks every item by its access code.
void CheckItems(const std::string& hashval, const std::list<ZynTSLMapItem>& items, int level,
                const std::string& code)
{
    int position = 0;
    for (const ZynTSLMapItem& item : items)
    {
        FUZZ_CHECK(item.position == ++position, hashval + " " + code);
        FUZZ_CHECK(item.level == level, hashval + " " + code);
        const std::string itemCode = code + std::to_string(position) + "p";
        int size = -1;
        const std::string text = ZynTSLMappingUtils::GetTslMapItem(hashval, itemCode, size);
        if (item.IsAggregate())
        {
            FUZZ_CHECK(size == static_cast<int>(item.subList->size()), hashval + " " + itemCode);
            CheckItems(hashval, *item.subList, level + 1, itemCode);
        }
        else
            FUZZ_CHECK(size == -1 && text == item.text, hashval + " " + itemCode + " " + fuzz::Show(text));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Scope scope;
    ZynTSLMappingUtils::ResetForTests();
    ZynTSLMappingUtilsSpec::ResetForTests();
    try
    {
        std::istringstream in(fuzz::Text(data, size));
        ZynTSLMappingUtils::ScanStream(in);
        for (const auto& [hashval, entity] : ZynTSLMappingUtils::GetItemMap())
        {
            FUZZ_CHECK(entity.type >= ZynTSLMappingUtils::PART_INFO &&
                           entity.type <= ZynTSLMappingUtils::ASSMSTRC_INFO,
                       hashval);
            CheckItems(hashval, entity.items, 1, "");
        }
        std::string domain;
        for (const char* partNumber : {"ARR4711", "A1", "", "N*1"})
            ZynTSLMappingUtilsSpec::GetBestPartInfoMatch(partNumber, domain);
    }
    catch (const ZynError&)
    {
        fuzz::Fail(__FILE__, __LINE__, "the scan ended the run", fuzz::Show(fuzz::Text(data, size)));
    }
    return 0;
}
