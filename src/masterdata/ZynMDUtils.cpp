/*
 * Turns attribute-list option strings such as "(name,code)(name,code)" into maps and holds the
 * process-wide state of the master-data helpers. One character loop does the parsing; the public
 * variants then rework its map, either by passing the names through Tslify or by picking the code
 * character of one TSL mode. The mode variant also records which raw name each Tslify form came
 * from, and RevertAttrName depends on that record, so it has to run first.
 */
#include "ZynMDUtils.h"

#include "ZynMDUtilsState.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLTypeUtils.h"

namespace ZynMDUtilsState
{
State& Get()
{
    // Built on the first call, so callers that run during static initialization get a constructed
    // object too.
    static State state;
    return state;
}
} // namespace ZynMDUtilsState

namespace
{
using ZynMDUtilsState::Get;

void Debug(const std::string& op, const std::string& text, const std::string& detail = "")
{
    if (ZynMDUtils::DetailedLog())
        gRoxLumen.DebugMessage("ZynMDUtils::" + op, text, detail);
}

void Warn(const std::string& text, const std::string& detail = "")
{
    gRoxLumen.Message(text, detail, ZynRoxLumen::MSG_WARNING);
}
} // namespace

bool ZynMDUtils::DetailedLog()
{
    auto& state = Get();
    if (!state.logDecided)
    {
        // The switches are read once per process; changing them later has no effect until
        // ResetForTests clears this flag.
        state.logDecided = true;
        state.detailedLog = ZynSystemTools::TestSwitchIsSetTo("ZynMDUtils") ||
                            ZynSystemTools::TestSwitchIsSetTo("ZYNTSLDEBUG2");
    }
    return state.detailedLog;
}

void ZynMDUtils::ResetForTests()
{
    Get() = ZynMDUtilsState::State{};
}

std::string ZynMDUtils::CurrentSeparator()
{
    // Read from the option list on each call, so a changed option takes effect at once, with ":"
    // as the default.
    Get().separator = ZynOptionList::Text("RoxLumenMDStringSep", ":");
    return Get().separator;
}

ZynMDUtils::AttrMap ZynMDUtils::GetAttrsFromOptStringInternal(const std::string& text)
{
    AttrMap result;
    std::string token, name;
    bool inGroup = false;
    for (char c : text)
    {
        if (c == '\0')
            break;
        if (c == '(')
        {
            token.clear();
            inGroup = true;
        }
        else if (c == ',')
        {
            name = token;
            token.clear();
        }
        else if (c == ')')
        {
            // The group is stored at its closing bracket: "(Mass,10203)" gives result["Mass"] =
            // "10203". A name that occurs twice keeps its last value.
            result[name] = token;
            token.clear();
            inGroup = false;
        }
        else if (inGroup)
            token += c;
    }
    if (DetailedLog())
    {
        Debug("GetAttrsFromOptStringInternal", "input = " + text);
        for (const auto& [key, value] : result)
            Debug("GetAttrsFromOptStringInternal", "prodattr code " + value + " for: " + key);
    }
    return result;
}

ZynMDUtils::AttrMap ZynMDUtils::GetAttrMapFromOptString(const std::string& text)
{
    AttrMap result;
    for (const auto& [name, value] : GetAttrsFromOptStringInternal(text))
        result[ZynTSLTypeUtils::Tslify(name)] = value;
    if (DetailedLog())
        for (const auto& [key, value] : result)
            Debug("GetAttrMapFromOptString", "map[" + key + "] = " + value);
    return result;
}

ZynMDUtils::AttrMap ZynMDUtils::GetAttrsFromOptString(const std::string& text, int tslMode)
{
    AttrMap result;
    if (tslMode < 1 || tslMode > 5)
    {
        if (gRoxLumen.GetCustMode() == 1)
            gRoxLumen.DebugMessage("ZynMDUtils::GetAttrsFromOptString",
                                   "[DBGWARNING] Unknown mode, no attributes will be synched");
        return result;
    }
    // Modes 1 to 5 read code characters 0 to 4: with code "10203", mode 3 yields "2" while mode 4
    // finds '0' and drops the attribute.
    const size_t pos = static_cast<size_t>(tslMode - 1);
    Debug("GetAttrsFromOptString", "ZynMDUtils::GetAttrsFromOptString() : codepos = " + std::to_string(pos));
    for (const auto& [name, code] : GetAttrsFromOptStringInternal(text))
    {
        const std::string tslName = ZynTSLTypeUtils::Tslify(name);
        // Recorded before the code is looked at, so names that this mode leaves out can still be
        // reverted.
        Get().optionNames[tslName] = name;
        // A code that ends right before the position reads as its terminating NUL (value 0); one that ends
        // earlier has no character there at all and keeps the attribute out.
        if (pos > code.size())
            continue;
        // Code "10" in mode 3 has pos 2 equal to its size and reads as NUL, which differs from '0'
        // and keeps the attribute; in mode 4 the check above has already skipped it.
        const char c = pos < code.size() ? code[pos] : '\0';
        Debug("GetAttrsFromOptString", tslName + "/" + code + "/" + std::string(1, c));
        if (c != '0')
        {
            Debug("GetAttrsFromOptString", tslName + " gets appended");
            result[tslName] = std::string(1, c);
        }
    }
    if (DetailedLog())
        for (const auto& [key, value] : result)
            Debug("GetAttrsFromOptString", "attr[" + key + "] = " + value);
    return result;
}

std::string ZynMDUtils::RevertAttrName(const std::string& tslName)
{
    const auto& names = Get().optionNames;
    if (auto it = names.find(tslName); it != names.end())
        return it->second;
    // An unrecorded name comes back unchanged after the warning, so the caller still has a usable
    // key.
    Warn("Cannot revert attr name >" + tslName + "<");
    return tslName;
}
