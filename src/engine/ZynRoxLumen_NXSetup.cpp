/*
 * Connects the run to the NX wrapper library and turns option texts into state for later steps.
 * Free functions answer the library's callbacks and hand them on to gRoxLumen, the file tools or
 * the statistics service. The Init methods read their options at the moment of the call, so those
 * options must be settled by then; the results go into members, engine options or the
 * ZYNNXObjectManager singleton. An empty list option leaves its target as it was, while a value
 * outside the accepted codes leads to an abort.
 */
#include "ZYNNXObjectManager.h"
#include "ZYNNXPartClassificator.h"
#include "ZYNNXSysUtils.h"
#include "ZynEngineOptions.h"
#include "ZynEngineServices.h"
#include "ZynError.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <map>

namespace
{
// Building a std::string from a null pointer is undefined, so null from the library becomes an
// empty text here, before a callback uses it.
std::string Text(const char* text)
{
    return text ? text : "";
}

int FileExistsCallback(const char* path)
{
    return ZynFileTools::Exists(Text(path)) ? 1 : 0;
}

int FileIsDirectoryCallback(const char* path)
{
    return ZynFileTools::IsDirectory(Text(path));
}

unsigned long FileSizeCallback(const char* path)
{
    return static_cast<unsigned long>(ZynFileTools::GetFileSize(Text(path)));
}

void DeltaWriteTachometerFileCallback()
{
    // The progress file is written by the measured tasks, which this build does not hold yet.
}

void AfterDumpCallback(int lineNumber)
{
    gRoxLumen.ProcessAfterLineDump(lineNumber);
}

void StatsCallback(const char* file, int value)
{
    // The library calls in from C: an error must end here, logged, and never unwind through it.
    try
    {
        ZynEngineServices::AddStats(Text(file), value);
    }
    catch (const ZynError& error)
    {
        gRoxLumen.Message("Cannot record a statistics value of the NX wrapper library",
                          ">" + Text(file) + "< " + std::to_string(value) + ": " + error.GetMessage());
    }
}

void AbortCallback(const char* reason, int code)
{
    // The library gives the reason first and the code second; AbortWithCode takes them the other
    // way round.
    gRoxLumen.AbortWithCode(code, Text(reason), 1);
}

void ErrorMsgCallback(const char* message, const char* detail)
{
    gRoxLumen.AddSevereWarning(Text(message), Text(detail));
}

// The value without its first and last character when it has more than two, else empty.
std::string Inner(const std::string& value)
{
    return value.size() > 2 ? value.substr(1, value.size() - 2) : std::string();
}
} // namespace

void ZynRoxLumen::RegisterWrapperCallbacks()
{
    // The setters get plain function pointers, which carry no object with them. That is why the
    // callbacks are free functions that reach the run through gRoxLumen.
    ZYNNXSysUtils_SetFileExists(FileExistsCallback);
    ZYNNXSysUtils_SetFileIsDirectory(FileIsDirectoryCallback);
    ZYNNXSysUtils_SetFileSize(FileSizeCallback);
    ZYNNXSysUtils_SetDeltaWriteTachometerFile(DeltaWriteTachometerFileCallback);
    ZYNNXSysUtils_SetAfterDumpCallbackMethod(AfterDumpCallback);
    ZYNNXSysUtils_SetStatsCallbackMethod(StatsCallback);
    ZYNNXSysUtils_SetAbortCallbackMethod(AbortCallback);
    ZYNNXSysUtils_SetErrorMsgCallbackMethod(ErrorMsgCallback);
    // The monitor callbacks are registered only while the function monitor is on; this build has none.
}

void ZynRoxLumen::InitConsoleLogPrefix()
{
    // Only a run at level 0 puts the environment text before the prefix; any other level keeps the
    // prefix it was given.
    if (ZynOptionList::Int("RoxLumenSubProcLevel") != 0)
        return;
    const std::string extra = ZynSystemTools::GetEnvVar("RoxLumenConsoleLogPrefixVar");
    if (!extra.empty())
        ZynEngineOptions::Switch("RoxLumenConsoleLogPrefix",
                                 extra + " " + ZynOptionList::Text("RoxLumenConsoleLogPrefix"));
}

// Splits the option by character: a comma ends an item, a closing bracket ends the item and its
// entry. "(a,b_c)(d,e)" gives the entries {"a", "b c"} and {"d", "e"}. Entries are appended, so a
// second call would add them again.
void ZynRoxLumen::InitCatProductPRPCs()
{
    const std::string value = ZynOptionList::Text("RoxLumenCatProductPRPCs");
    std::string item;
    std::vector<std::string> entry;
    for (char c : value)
    {
        if (c == '(')
            continue;
        if (c == ')' || c == ',')
        {
            // An underscore in the option stands for a blank in the category name, so names have
            // to be compared with blanks.
            entry.push_back(ZynStringTools::ReplaceSubString(item, "_", " "));
            item.clear();
            if (c == ')')
            {
                smCatProductPRPCs.push_back(entry);
                entry.clear();
            }
            continue;
        }
        item += c;
    }
}

void ZynRoxLumen::InitOptMap()
{
    // Taking off the outer brackets turns "(a,b),(c,d)" into "a,b),(c,d", which is why the pairs
    // are split at "),(" and then at the comma. "()" leaves nothing and counts as unset.
    const std::string value = Inner(ZynOptionList::Text("RoxLumenTSLFileOptMap"));
    if (value.empty())
        return;
    DebugMessage("InitOptMap", "optmapstr = >" + value + "<");
    smTslFileOptMap = ZynStringTools::DblTokenize(value, "),(", ",", 1);
    for (const auto& [name, option] : smTslFileOptMap)
        DebugMessage("InitOptMap", "OPT(" + name + ") = >" + option + "<");
}

void ZynRoxLumen::InitJTInstantiation()
{
    const std::string value = ZynOptionList::Text("RoxLumenJTInstantiation");
    int type = 0;
    if (value == "JtAsJt")
        type = 3;
    else if (value == "JtAsWrapper" || value == "JtAsWrapperOnly")
        type = 1;
    else
    {
        // Any other text, an empty one included, ends here; the return keeps the initial 0 from
        // reaching the object manager.
        Abort(InternalErrorText("InitJTInstantiation", __LINE__, __FILE__, "Invalid value " + value), 1);
        return;
    }
    ZYNNXObjectManager::GetInstance().SetJtInstantiation(type);
}

void ZynRoxLumen::InitTransienceSwitches()
{
    // With the outer brackets gone, "(X:TPO)(Y:*)" is "X:TPO)(Y:*" and yields X with TPO, code 2,
    // and Y with *, code 1.
    const std::string value = Inner(ZynOptionList::Text("RoxLumenTransienceSwitchPermission"));
    if (value.empty())
        return;
    static const std::map<std::string, int> permissions = {{"*", 1}, {"TPO", 2}, {"PTO", 3}};
    for (const auto& [partTypeName, code] : ZynStringTools::DblTokenize(value, ")(", ":", 1))
    {
        DebugMessage("InitTransienceSwitches", "TSP(" + partTypeName + ") = >" + code + "<");
        const int partType = ZYNNXPartClassificator::GetPartTypeFromString(partTypeName.c_str());
        auto permission = permissions.find(code);
        if (permission == permissions.end())
        {
            // No permission was found, so the iterator must not be read; the continue skips this
            // part type should Abort return.
            Abort(InternalErrorText("InitTransienceSwitches", __LINE__, __FILE__,
                                    "Disallowed TSP value >" + code + "<"),
                  1);
            continue;
        }
        ZYNNXObjectManager::GetInstance().SetTransienceSwitchPermission(partType, permission->second);
    }
}

void ZynRoxLumen::InitWrapperPermissions()
{
    // One of the three conditions is enough to add the permission.
    if (IsReverse() || ZynOptionList::Bool("RoxLumenTslExport") ||
        ZynEngineOptions::TestSwitch("ZYN_NX_PERMISSION_FOR_WRAPPERS"))
        ZYNNXObjectManager::GetInstance().AddPermission(1);
}
