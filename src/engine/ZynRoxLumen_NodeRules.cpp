/*
 * Decides whether category names count as a part and which PRPC a part number gets, and passes
 * file name and SNR queries on to the engine services. The category check relies on the entries
 * that InitCatProductPRPCs has filled in from its option.
 */
#include "ZynEngineServices.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"

int ZynRoxLumen::MatchesCatProductPRPCs(const std::vector<std::string>& categoryNames)
{
    // A lone "part" matches whatever the option holds; with further names beside it, the entries
    // decide.
    if (categoryNames.size() == 1 && categoryNames.front() == "part")
        return 1;
    for (const std::vector<std::string>& entry : smCatProductPRPCs)
        if (MatchesPRPCEntry(entry, categoryNames))
            return 1;
    return 0;
}

int ZynRoxLumen::MatchesPRPCEntry(const std::vector<std::string>& entry,
                                  const std::vector<std::string>& categoryNames)
{
    // An entry such as "(a)" has one item only, and entry[1] below would read past its end.
    if (entry.size() < 2)
    {
        AbortWithCode(ABORT_DISALLOWED, "Malformed option RoxLumenCatProductPRPCs, sizeof(entry) < 2");
        return 0;
    }
    // The first item names the entry; only the second is compared.
    for (const std::string& name : categoryNames)
        if (name == entry[1])
            return 1;
    return 0;
}

std::string ZynRoxLumen::GetPRPCForPartNumber(const std::string& partNumber)
{
    std::string prpc = "part";
    // These prefixes win over the option: with "B" listed there, "B123" becomes tool but "BZB_1"
    // stays part.
    for (const char* prefix : {"BZB_", "BVB_", "BET_"})
        if (ZynStringTools::StartsWith(partNumber, prefix, true))
            return prpc;
    // Calling front() on an empty string is undefined, so this test must stay before the loop.
    if (partNumber.empty())
        return prpc;
    for (char first : ZynOptionList::Text("RoxLumenToolSNRPrefix"))
        if (first == partNumber.front())
        {
            DebugMessage("", "SNR " + partNumber + " is recognized to define a prpc=tool");
            prpc = "tool";
        }
    return prpc;
}

void ZynRoxLumen::CheckDuplicateFileNames(AsmStruct* structure)
{
    ZynEngineServices::CheckDuplicateFileNames(structure);
}

std::vector<std::string> ZynRoxLumen::GetSNRList(AsmNode* node)
{
    return ZynEngineServices::GetSNRList(node);
}

std::vector<std::string> ZynRoxLumen::GetSNRList(const std::string& fileName)
{
    return ZynEngineServices::GetSNRListForFile(fileName);
}

ZynRoxLumen& ZynRoxLumen::SetTslExportForSubProc(int value)
{
    DebugMessage("SetTslExportForSubProc", "Setting flag >" + std::to_string(value) + "<");
    mTslExportForSubProc = value;
    // Returning the object lets calls be chained.
    return *this;
}
