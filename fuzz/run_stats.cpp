// The run statistics fed with what the NX wrapper library reports through its callback: lines of
// value "|" file name ["|" detail]. Promised: a query lists each carrying key once, ascending; a detail list
// holds exactly the details passed with its value; the reports and the error-file text are written without
// an error of their own.
#include "FuzzSupport.h"
#include "ZynError.h"
#include "ZynFileTools.h"
#include "ZynRoxLumenStats.h"
#include "ZynStringTools.h"
#include <algorithm>
#include <charconv>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Scope scope;
    ZynRoxLumenStats::ResetForTests();
    fuzz::OptionList().SwitchOption("InFile", fuzz::ScratchDir() + "/in.tsl");
    std::map<std::pair<std::string, int>, size_t> passed;
    try
    {
        for (const std::string& line : ZynStringTools::TokenizeToVector(fuzz::Text(data, size), "\n", 1))
        {
            const std::vector<std::string> fields = ZynStringTools::TokenizeToVector(line, "|", 0);
            int value = 0;
            if (fields.size() < 2 ||
                std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), value).ec !=
                    std::errc())
                continue;
            const std::string* detail = fields.size() > 2 ? &fields[2] : nullptr;
            gRoxLumenStats.AddStats(fields[1], static_cast<ROXL_STATS_VAL>(value), detail);
            if (detail && ZynRoxLumenStats::GetSublistType(value) > 0)
                ++passed[{ZynFileTools::GetFileName(fields[1]), value}];
        }
        for (int value = 0; value <= 90; ++value)
        {
            const ZynRoxLumenStats::StringList keys =
                gRoxLumenStats.MatchStats(static_cast<ROXL_STATS_VAL>(value));
            FUZZ_CHECK(std::is_sorted(keys.begin(), keys.end()), std::to_string(value));
            FUZZ_CHECK(std::adjacent_find(keys.begin(), keys.end()) == keys.end(), std::to_string(value));
        }
        // Files of one name share the record of that name.
        for (const auto& [keyAndValue, count] : passed)
        {
            const std::string& key = keyAndValue.first;
            const size_t stored =
                gRoxLumenStats.GetDetails(key, static_cast<ROXL_STATS_VAL>(keyAndValue.second)).size();
            FUZZ_CHECK(stored == count, fuzz::Show(key));
        }
        gRoxLumenStats.WriteProcessedFilesReport();
        (void)gRoxLumenStats.GetErrorFileText();
    }
    catch (const ZynError&)
    {
        // Only the input folder that cannot be determined ends a recording.
    }
    ZynRoxLumenStats::ResetForTests();
    return 0;
}
