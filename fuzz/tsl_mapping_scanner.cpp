// The scanner of the TSL mapping configuration file (ZynTSLMappingUtils::ScanStream). Input: the file's
// bytes. Promised: no crash and no end of the run; every kept entry is of a kept type, its items are numbered
// 1, 2, ... at their level, every aggregate's items one level deeper; look-ups of every item and the
// categorisation of part numbers against the entries answer without fault.
#include "ZynError.h"
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynOptionListImpl.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynTSLMappingUtils.h"
#include "ZynTSLMappingUtilsSpec.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace
{
[[noreturn]] void Fail(const char* condition)
{
    std::fprintf(stderr, "property does not hold: %s\n", condition);
    std::abort();
}

#define MAPPING_FUZZ_CHECK(condition)                                                                        \
    do                                                                                                       \
    {                                                                                                        \
        if (!(condition))                                                                                    \
            Fail(#condition);                                                                                \
    } while (0)

void QuietEngine()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    static ZynOptionListImpl options;
    ZynOptionList::Set(&options);
    options.GetOption("RoxLumenWriteErrorFile")->SetValue("No");
    gConsoleLog.SetStream(nullptr);
    gFileLog.SetStream(nullptr);
    gCompressedLog.SetStream(nullptr);
}

// Checks the numbering of a list and walks every item by its access code.
void CheckItems(const std::string& hashval, const std::list<ZynTSLMapItem>& items, int level,
                const std::string& code)
{
    int position = 0;
    for (const ZynTSLMapItem& item : items)
    {
        MAPPING_FUZZ_CHECK(item.position == ++position);
        MAPPING_FUZZ_CHECK(item.level == level);
        const std::string itemCode = code + std::to_string(position) + "p";
        int size = -1;
        const std::string text = ZynTSLMappingUtils::GetTslMapItem(hashval, itemCode, size);
        if (item.IsAggregate())
        {
            MAPPING_FUZZ_CHECK(size == static_cast<int>(item.subList->size()));
            CheckItems(hashval, *item.subList, level + 1, itemCode);
        }
        else
            MAPPING_FUZZ_CHECK(size == -1 && text == item.text);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietEngine();
    ZynSystemTools::ResetTestSwitchCache();
    gRoxLumen.ResetForTests();
    ZynTSLMappingUtils::ResetForTests();
    ZynTSLMappingUtilsSpec::ResetForTests();
    try
    {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        ZynTSLMappingUtils::ScanStream(in);
        for (const auto& [hashval, entity] : ZynTSLMappingUtils::GetItemMap())
        {
            MAPPING_FUZZ_CHECK(entity.type >= ZynTSLMappingUtils::PART_INFO &&
                               entity.type <= ZynTSLMappingUtils::ASSMSTRC_INFO);
            CheckItems(hashval, entity.items, 1, "");
        }
        std::string domain;
        for (const char* partNumber : {"ARR4711", "A1", "", "N*1"})
            ZynTSLMappingUtilsSpec::GetBestPartInfoMatch(partNumber, domain);
    }
    catch (const ZynError&)
    {
        Fail("the scan ended the run");
    }
    return 0;
}
