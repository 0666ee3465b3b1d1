/*
 * Converts between an attribute map and the master-data string that NX products carry. Each
 * attribute starts a line of name, separator and value; further lines of the same value begin with
 * the separator, so an empty name marks a continuation. Writing restores the raw attribute names
 * through RevertAttrName, and reading turns them back with Tslify. Both directions need the same
 * separator option, otherwise lines cannot be split again.
 */
#include "ZynMDUtils.h"

#include "ZynMDUtilsState.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynTSLTypeUtils.h"

namespace
{
void Debug(const std::string& op, const std::string& text, const std::string& detail = "")
{
    if (ZynMDUtils::DetailedLog())
        gRoxLumen.DebugMessage("ZynMDUtils::" + op, text, detail);
}

std::string Escape(const std::string& value, const std::string& sep)
{
    std::string out;
    out.reserve(value.size());
    for (char c : value)
    {
        out += c;
        // With ":" the value "a\nb" is written as "a\n:b"; without the separator, "b" would be
        // read as a line of its own.
        if (c == '\n')
            out += sep;
    }
    return out;
}

// Text of a line from a position; empty when the position lies past the end (a separator of several
// characters cut short by the line end).
std::string From(const std::string& line, size_t pos)
{
    return pos < line.size() ? line.substr(pos) : std::string();
}
} // namespace

std::string ZynMDUtils::EscapeMDValue(const std::string& value)
{
    return Escape(value, CurrentSeparator());
}

std::pair<std::string, std::string> ZynMDUtils::SplitNomenclature(const std::string& value)
{
    const size_t p = value.find('/');
    // Only the first slash is examined, and it needs a blank on both sides: "Bolt / Screw" splits
    // into "Bolt" and "Screw", while "A/B / C" stays whole. The tests on p come first because they
    // keep the neighbour accesses within the string.
    if (p == std::string::npos || p == 0 || p + 1 >= value.size() || value[p - 1] != ' ' ||
        value[p + 1] != ' ')
        return {value, ""};
    return {value.substr(0, p - 1), From(value, p + 2)};
}

std::string ZynMDUtils::AddNomenclature13(const std::string& text, const std::string& value)
{
    const auto [first, second] = SplitNomenclature(value);
    const std::string sep = CurrentSeparator();
    // Both lines are written even when there is no second part; Nomenclature_3 is then empty.
    std::string ret =
        text + "\nNomenclature_1" + sep + Escape(first, sep) + "\nNomenclature_3" + sep + Escape(second, sep);
    Debug("AddNomenclature13", "nomenval = >" + value + "<");
    Debug("AddNomenclature13", "n1val    = >" + first + "<");
    Debug("AddNomenclature13", "n3val    = >" + second + "<");
    Debug("AddNomenclature13", "ret = ", ret);
    return ret;
}

std::string ZynMDUtils::AddNomenclature2(const std::string& text, const std::string& value)
{
    // Only the first part goes into the string; the second one is just logged.
    const auto [first, second] = SplitNomenclature(value);
    const std::string sep = CurrentSeparator();
    std::string ret = text + "\nNomenclature_2" + sep + Escape(first, sep);
    Debug("AddNomenclature2", "nomenval = >" + value + "<");
    Debug("AddNomenclature2", "n2val    = >" + first + "<");
    Debug("AddNomenclature2", "n3val    = >" + second + "<");
    Debug("AddNomenclature2", "ret = ", ret);
    return ret;
}

std::string ZynMDUtils::AssembleMDString(const AttrMap& attrs)
{
    const std::string sep = CurrentSeparator();
    std::string ret;
    for (const auto& [key, value] : attrs)
    {
        // Names are known only from an earlier GetAttrsFromOptString call; without one the key
        // itself is written, with a warning.
        const std::string name = RevertAttrName(key);
        if (!ret.empty())
            ret += '\n';
        ret += name + sep + Escape(value, sep);
        // Tests the map key, which is in Tslify form, not the reverted name. The derived lines
        // follow their source attribute directly.
        if (key == "Nomenclature")
            ret = AddNomenclature13(ret, value);
        else if (key == "J0nomenclature_en_us")
            ret = AddNomenclature2(ret, value);
        Debug("AssembleMDString", "ret : " + ret);
    }
    Debug("AssembleMDString", "ret (final) : ", ret);
    return ret;
}

ZynMDUtils::AttrMap ZynMDUtils::DeAssembleMDString(const std::string& text)
{
    Debug("DeAssembleMDString", "mdstring : " + text);
    const std::string sep = CurrentSeparator();
    const size_t len = sep.size();
    AttrMap result;
    std::string name, value;
    auto endLine = [&](const std::string& line)
    {
        // Searches for the first character of the separator and then skips its full length: with
        // "::", "Mass::12" gives e = 4 and the value from position 6.
        const size_t e = sep.empty() ? std::string::npos : line.find(sep[0]);
        if (e == std::string::npos)
        {
            gRoxLumen.Message("A line within the master data attribute does not contaion the delimiter " +
                              sep);
            return;
        }
        if (e > 0)
        {
            name = ZynTSLTypeUtils::Tslify(line.substr(0, e));
            value = From(line, e + len);
            result[name] = value;
            Debug("DeAssembleMDString", "new attrname = " + name);
            Debug("DeAssembleMDString", "    attrval  = " + value);
            return;
        }
        if (name.empty())
        {
            gRoxLumen.Message("Internal error: changing the value of an empty attrname");
            return;
        }
        // An empty name continues the attribute read last, so name and value live outside the
        // lambda and carry over from line to line.
        value += "\n" + From(line, len);
        result[name] = value;
        Debug("DeAssembleMDString", "ex. attrname = " + name);
        Debug("DeAssembleMDString", "    attrval  = " + value);
    };
    std::string line;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\n')
        {
            endLine(line);
            line.clear();
            continue;
        }
        line += text[i];
        // The last line may have no line feed behind it and is finished here; after a trailing
        // line feed there is nothing left to flush.
        if (i + 1 == text.size())
            endLine(line);
    }
    if (DetailedLog())
    {
        Debug("DeAssembleMDString", "ret (final)");
        for (const auto& [key, val] : result)
        {
            Debug("DeAssembleMDString", "ret[" + ZynStringTools::FillUp(key + "] ", 30) + "= " + val);
            if (IsMatrixVal(val))
                DumpMatrixVal(val);
        }
    }
    return result;
}
