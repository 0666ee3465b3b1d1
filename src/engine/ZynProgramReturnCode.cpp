/*
 * Keeps one current return code for the run and decides, by priority, whether a newly reported
 * code replaces it. The constant table supplies the starting rows, and the single instance works
 * on its own copy, because repeat counts and limits change during the run. Set looks up both the
 * new and the current row, and may call itself once more to move on to a follow-up code.
 */
#include "ZynProgramReturnCode.h"

namespace
{
struct InitialRow
{
    int code;
    int exitValue;
    int priority;
    int followUp;
    int repeatLimit;
    const char* text;
};

// A follow-up of 0 means there is none. A follow-up needs at least the priority of the code that
// leads to it, or Set would reject it: 5 (21) leads to 7 (23), and 6 (20) leads to 8 (22).
const InitialRow kTable[] = {
    {0, 0, 0, 0, 0, "Success"},
    {1, 8, 100, 0, 0, "Fatal error during processing"},
    {3, 10, 91, 0, 0, "CATIA session creation failed"},
    {4, 4, 1, 0, 0, "No geometry processed"},
    {5, 6, 21, 7, 5, "Failed to process some geometry elements"},
    {6, 5, 20, 8, 5, "Failed to process some PMI elements"},
    {7, 12, 23, 0, 0, "Failed to process more than RtcGeoLimit geometry elements"},
    {8, 11, 22, 0, 0, "Failed to process more than RtcPmiLimit PMI elements"},
    {9, 7, 30, 0, 0, "V4 to V5 migration error"},
    {10, 2, 2, 0, 0, "Unspecific error during processing"},
    {11, 3, 3, 0, 0, "Failed to process all assembly elements"},
};
} // namespace

ZynProgramReturnCode::ZynProgramReturnCode()
{
    ResetForTests();
}

ZynProgramReturnCode& ZynProgramReturnCode::GetInstance()
{
    static ZynProgramReturnCode instance;
    return instance;
}

ZynProgramReturnCode::Row* ZynProgramReturnCode::Find(int code)
{
    for (Row& row : mRows)
        if (row.code == code)
            return &row;
    return nullptr;
}

void ZynProgramReturnCode::Set(int code)
{
    Row* row = Find(code);
    const Row* current = Find(mCode);
    // An unknown code is ignored. Equal priority passes, which lets the same code come in again
    // and be counted; a code rejected here does not add to its repeat count.
    if (!row || (current && row->priority < current->priority))
        return;
    mCode = code;
    if (row->followUp == 0)
        return;
    // With limit 5, the first five accepted reports of code 5 leave it current and the sixth makes
    // 6 > 5, so code 7 takes over. Later reports of 5 then fail the priority test.
    if (++row->repeatCount > row->repeatLimit)
        Set(row->followUp);
}

void ZynProgramReturnCode::RaiseRepeatLimits()
{
    // Find's result is used without a null check, so both codes must stay in kTable. Counts
    // already reached are kept; ResetForTests brings the table's limits back.
    for (int code : {5, 6})
        Find(code)->repeatLimit = 100;
}

void ZynProgramReturnCode::PrintCodes(ZynLog&) const {}

void ZynProgramReturnCode::ResetForTests()
{
    mCode = 0;
    mRows.clear();
    // The literal 0 is the repeat count, which kTable does not hold; the order must match the
    // fields of Row.
    for (const InitialRow& row : kTable)
        mRows.push_back({row.code, row.exitValue, row.priority, row.followUp, row.repeatLimit, 0, row.text});
}
