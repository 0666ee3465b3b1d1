/*
 * Computes master-data values that need more than a plain attribute copy, supplies default values,
 * and decides which attributes an entity class must not carry. GetSpecialValue reduces the name to
 * its generic form and hands it to one helper per attribute; a result of 1 means the value is to
 * be used, even if it is empty, and 0 means there is no special value. Names are compared in
 * Tslify form throughout, so both sides of a comparison have to go through it. Defaults are cached
 * in the shared state on first use.
 */
#include "ZynMDUtils.h"

#include "ZynMDManager.h"
#include "ZynMDUtilsState.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLFile.h"
#include "ZynTSLTypeUtils.h"

#include <vector>

namespace
{
const char* const kModule = "ZynMDUtils::GetSpecialValue";

void Debug(const std::string& op, const std::string& text, const std::string& detail = "")
{
    if (ZynMDUtils::DetailedLog())
        gRoxLumen.DebugMessage("ZynMDUtils::" + op, text, detail);
}

void Warn(const std::string& text, const std::string& detail = "")
{
    gRoxLumen.Message(text, detail, ZynRoxLumen::MSG_WARNING);
}

int CannotHandle(const std::string& name)
{
    // Returns 0 so that a helper can warn and decline in a single return statement.
    Warn(std::string("Internal error in ") + kModule + ", cannot handle " + name);
    return 0;
}

int NoValue(const std::string& attr, const std::string& name)
{
    Debug("GetSpecialValue", "no value for " + attr + " , do not handle " + name);
    return 0;
}

bool Is(const std::string& generic, const char* attr)
{
    // The generic name comes out of GetGenericAttrName in Tslify form, so the literal is brought
    // into the same form before comparing.
    return generic == ZynTSLTypeUtils::Tslify(attr);
}

int StandardsMatrix(const std::string& name, ZynTSLEntity* entity, std::string& value)
{
    if (!entity)
        return CannotHandle(name);
    // The attribute with "-r" appended holds the ID of a container entity, whose numbered
    // attributes in turn hold the IDs of the row entities.
    const std::string ref = name + "-r";
    if (!entity->HasAttr(ref))
        return NoValue(ref, name);
    const std::string containerId = entity->GetAttrVal(ref);
    ZynTSLFile* file = ZynTSLFile::GetInstance();
    // The IDs are resolved against the entities of the scanned TSL file, so that file has to be
    // read before a matrix can be built.
    if (!file || !file->IsScanned())
    {
        Warn(std::string("Internal error in ") + kModule + ", tsl file has not been read");
        return 0;
    }
    const auto& entities = file->GetEntities();
    ZynTSLEntity* container = ZynTSLEntity::GetEntityByPrefixedId(entities, containerId);
    if (!container)
    {
        Warn(std::string(kModule) + " - cannot get input entity with ID " + containerId,
             "This is a known (yet accepted) open issue for osb entities in subprocs");
        return 0;
    }
    static const std::vector<std::string> columns = {"j0CSStdNumber", "j0CSStdTitle", "j0StdSuffix",
                                                     "j0CSStdItemNum"};
    // Rows are the container attributes "1", "2", "3" and so on, in that order; the first missing
    // number ends the matrix.
    for (int k = 1; container->HasAttr(std::to_string(k)); ++k)
    {
        const std::string rowId = container->GetAttrVal(std::to_string(k));
        ZynTSLEntity* row = ZynTSLEntity::GetEntityByPrefixedId(entities, rowId);
        if (!row)
        {
            Warn(std::string("Internal error in ") + kModule + ", cannot get input entity with ID " + rowId);
            return 0;
        }
        for (size_t c = 0; c < columns.size(); ++c)
        {
            if (!row->HasAttr(columns[c]))
            {
                Warn(std::string("Internal error in ") + kModule + ", cannot get attribute " + columns[c] +
                     " from entity with ID " + rowId);
                // Rows handled earlier are already in value at this point, so a caller must go by
                // the result and not by whether value is empty.
                return 0;
            }
            const std::string cell = row->GetAttrValDecoded(columns[c]);
            if (cell != row->GetAttrVal(columns[c]))
                Debug("GetSpecialValue", "FromUTF-8 Conversion : Attribute value for >" + columns[c] +
                                             "< changed to >" + cell + "<");
            // Writes the layout that the matrix helpers read: TABs between the four cells and a
            // line feed after the last.
            value += cell + (c + 1 < columns.size() ? "\t" : "\n");
        }
    }
    // Drops the line feed behind the last row, which would otherwise count as one more row. Even a
    // row of four empty cells has three TABs and a line feed, so the test fails only when the
    // container has no rows; value is then empty and the result still 1.
    if (value.size() > 2)
        value.pop_back();
    return 1;
}

int Weight(const std::string& name, ZynTSLEntity* entity, std::string& value)
{
    // Without an entity there is no real weight to hand on.
    if (!entity || !entity->HasAttr("j0WeightReal"))
        return NoValue("j0WeightReal", name);
    value = entity->GetAttrVal("j0WeightReal");
    // Compared as text, with either decimal mark. For a zero weight value is already filled
    // although the result is 0.
    return (value.empty() || value == "0" || value == "0.0" || value == "0,0") ? 0 : 1;
}

int ZDate(const std::string& name, ZynTSLEntity* entity, int isPart, std::string& value)
{
    if (!isPart)
    {
        Debug("GetSpecialValue", "not a CATPart, do not handle " + name);
        return 0;
    }
    if (!entity)
        return CannotHandle(name);
    if (!entity->HasAttr("j0CPZDate"))
        return NoValue("j0CPZDate", name);
    const std::string d = entity->GetAttrVal("j0CPZDate");
    // Two layouts are accepted, yy-mm-dd and yyyy-mm-dd; the length and the positions of the
    // dashes are checked, not the digits.
    const bool shortForm = d.size() == 8 && d[2] == '-' && d[5] == '-';
    const bool longForm = d.size() == 10 && d[4] == '-' && d[7] == '-';
    if (!shortForm && !longForm)
    {
        // An empty date is an ordinary case and raises no warning. Both cases report 1 with an
        // empty value, so the malformed text is not handed on.
        if (!d.empty())
            Warn(std::string(kModule) + " : unexpected value : j0CPZDate = >" + d + "<",
                 "Returning empty string as special value for MD attribute " + name);
        value.clear();
        return 1;
    }
    // A long form keeps its own century; a short one is taken as 20xx.
    const size_t o = shortForm ? 0 : 2;
    const std::string year = shortForm ? "20" + d.substr(0, 2) : d.substr(0, 4);
    // The offset skips the century digits, so month and day are found alike in both layouts:
    // "24-03-15" and "2024-03-15" both become "15.03.2024".
    value = d.substr(o + 6, 2) + "." + d.substr(o + 3, 2) + "." + year;
    return 1;
}

int RevSeq(const std::string& name, ZynTSLEntity* entity, std::string& value)
{
    if (!entity)
        return CannotHandle(name);
    // A stored j0RevSeq wins; only without it is the value put together from Revision and
    // Sequence.
    if (entity->HasAttr("j0RevSeq"))
    {
        value = entity->GetAttrVal("j0RevSeq");
        return 1;
    }
    const std::string id = entity->GetPrefixedId();
    Debug("GetSpecialValue",
          "no value for >j0RevSeq< in entity >" + id + "< , setup the value via Revision/Sequence ");
    if (entity->HasAttr("Revision") && entity->HasAttr("Sequence"))
    {
        const std::string rev = entity->GetAttrVal("Revision");
        const std::string seq = entity->GetAttrVal("Sequence");
        // Pads to four and three digits: "2" and "15" give "0002.015". Longer texts stay whole,
        // and the size test keeps the unsigned subtraction from wrapping round to a huge count.
        value = std::string(rev.size() < 4 ? 4 - rev.size() : 0, '0') + rev + "." +
                std::string(seq.size() < 3 ? 3 - seq.size() : 0, '0') + seq;
        return 1;
    }
    Warn("Cannot inquire Revision/Sequence string from tsl entity " + id, "Assume revseq := 0001.001");
    value = "0001.001";
    return 1;
}

int EsdCode(const std::string& name, ZynTSLEntity* entity, int isPart, std::string& value)
{
    if (!entity)
        return CannotHandle(name);
    if (!isPart)
        return 0;
    // For a part, a missing code is handled like an explicit "no": result 1 with an empty value.
    if (!entity->HasAttr("j0ESDCode"))
    {
        value.clear();
        return 1;
    }
    const std::string v = entity->GetAttrVal("j0ESDCode");
    if (v == "+" || v == "1")
    {
        value = "J";
        return 1;
    }
    if (v == "-" || v == "0" || v.empty())
    {
        value.clear();
        return 1;
    }
    // Codes other than the plus, minus, 1, 0 and empty forms above are not translated and leave
    // value empty.
    return 0;
}

std::string Now()
{
    char date[16] = {};
    char time[16] = {};
    ZynSystemTools::Datim(date, time, 1);
    return std::string(date) + " " + time;
}
} // namespace

std::string ZynMDUtils::GetGenericAttrName(const std::string& name)
{
    const std::string first = ZynTSLTypeUtils::Tslify(name);
    Debug("GetGenericAttrName", "locattrname 1 = [" + first + "]");
    // Cutting out "Nta::" changes the name, so Tslify runs again to bring the remainder into the
    // form that Is and the default cache compare with.
    const std::string result = ZynTSLTypeUtils::Tslify(ZynStringTools::ReplaceSubString(first, "Nta::", ""));
    Debug("GetGenericAttrName", "locattrname 2 = [" + result + "]");
    return result;
}

std::string ZynMDUtils::GetDefaultValueAsStr(const std::string& name)
{
    Debug("GetDefaultValueAsStr", "Entering for [" + name + "]");
    auto& cache = ZynMDUtilsState::Get().genericDefaults;
    // Filled on the first request with generic names as keys, so a lookup works with or without
    // the "Nta::" part. Later changes to the manager's map are not seen while the cache holds
    // entries.
    if (cache.empty())
        for (const auto& [key, value] : ZynMDManager::GetPartDefaultValueMap())
            cache[GetGenericAttrName(key)] = value;
    const std::string generic = GetGenericAttrName(name);
    if (auto it = cache.find(generic); it != cache.end())
        return it->second;
    Warn("Cannot find default value for MD attribute >" + generic + "< (" + name + ")");
    return "";
}

int ZynMDUtils::GetSpecialValue(const std::string& name, int tslMode, ZynTSLEntity* entity, int isPart,
                                std::string& value, std::string& outName)
{
    Debug("GetSpecialValue", "Entering for [" + name + "]");
    Debug("GetSpecialValue", std::string("export mode ? ") + (tslMode == 1 ? "YES" : "NO"));
    Debug("GetSpecialValue", std::string("import mode ? ") + (tslMode == 4 ? "YES" : "NO"));
    // StandardsMatrix appends to value and relies on it being empty here. Because name is read
    // again afterwards, a caller must not pass the same string for both.
    value.clear();
    outName = name;
    int result = 0;
    const std::string g = GetGenericAttrName(name);
    if (tslMode == 1)
    {
        // The five names with a helper of their own return directly, past the part number and ZGS
        // rules and the closing log line; the fixed values further down run on through them.
        if (Is(g, "j0StandardsMatrix"))
            return StandardsMatrix(name, entity, value);
        if (Is(g, "Weight"))
            return Weight(name, entity, value);
        if (Is(g, "j0CPZDate"))
            return ZDate(name, entity, isPart, value);
        if (Is(g, "j0RevSeq"))
            return RevSeq(name, entity, value);
        if (Is(g, "j0ESDCode"))
            return EsdCode(name, entity, isPart, value);
        if (Is(g, "EDCode"))
            value = Now(), result = 1;
        else if (Is(g, "CAD"))
            value = "G", result = 1;
        else if (Is(g, "HasMasterData"))
            value = "+", result = 1;
    }
    else if (tslMode == 4 && Is(g, "Lifecyclestate"))
        value = "Modified", result = 1;
    // This rule and the next one do not look at tslMode, so they also apply outside export and
    // import.
    if (entity && Is(g, "Partnumber"))
    {
        // A missing part number has no special form; the placeholder text must not pass for one.
        if (entity->HasAttr(g))
            value = GetBlankedPartNum(entity->GetAttrVal(g)), result = 1;
    }
    if (entity && Is(g, "j0ZGSNumber"))
    {
        const std::string v = entity->GetOptAttrVal(g);
        // Only a four-character number with a leading zero is shortened: "0012" becomes "012",
        // while "1234" and "012" report no special value.
        if (v.size() == 4 && v[0] == '0')
            value = v.substr(1), result = 1;
    }
    if (result == 1)
        Debug("GetSpecialValue", "setting special attrval [" + name + "] = >" + value + "< ? ret = YES");
    return result;
}

int ZynMDUtils::OmitSpecialAttr(const std::string& tslName, ZynTSLEntity* entity)
{
    Debug("OmitSpecialAttr", "Entering for [" + tslName + "]");
    // Without an entity there is no class to judge by, and the switch turns the omission off
    // altogether; both keep the attribute.
    if (!entity || ZynSystemTools::TestSwitchIsSetTo("DontOmitSpecialAttrs"))
        return 0;
    const std::string cls = entity->GetClass();
    Debug("OmitSpecialAttr",
          "Entering for [" + tslName + "] and entity [" + entity->GetPrefixedId() + "|" + cls + "]");
    struct Row
    {
        std::vector<const char*> attrs;
        std::vector<const char*> classes;
    };
    // Each row lists attributes and the classes that may carry them. j0Strength, for example,
    // stays on a j0Trami entity and is omitted on a j0CarCmp one.
    static const std::vector<Row> rows = {
        {{"j0PartNumberAlias", "j0CPSupplier", "j0NominalSize"}, {"j0PrdFac", "j0RawPrt"}},
        {{"j0Strength", "j0HeatTreatment"}, {"j0PrdFac", "j0RawPrt", "j0Trami"}},
        {{"j0RespDomain", "j0ShrPartNoQX"},
         {"j0CarCmp", "j0PrtVer", "j0StdPrt", "j0BrePrt", "j0CCmMst", "j0PrtMst", "j0StdMst", "j0BreMMst"}},
    };
    int result = 0;
    for (const auto& row : rows)
        for (const char* attr : row.attrs)
            if (tslName == ZynTSLTypeUtils::Tslify(attr))
            {
                // A listed attribute is omitted unless the class is found in its row; one that no
                // row lists keeps result 0. The name has to arrive in Tslify form to match.
                result = 1;
                for (const char* c : row.classes)
                    if (cls == c)
                        result = 0;
            }
    Debug("OmitSpecialAttr", "Exiting  for [" + tslName + "], ret = " + std::to_string(result));
    return result;
}

std::string ZynMDUtils::GetBlankedPartNum(const std::string& partNumber)
{
    Debug("GetBlankedPartNum", "Entering with [" + partNumber + "]");
    if (partNumber.empty())
        return partNumber;
    auto digitAt = [&](size_t i)
    { return i < partNumber.size() && partNumber[i] >= '0' && partNumber[i] <= '9'; };
    // Length of the prefix before the digit groups: 1 if index 1 holds a digit, else 2 if index 2
    // does, else 3 without a further check.
    const size_t p = digitAt(1) ? 1 : digitAt(2) ? 2 : 3;
    const size_t len = partNumber.size();
    std::string text = partNumber;
    // The positions already count the blanks put in before them, so they must be applied in
    // ascending order. "A1234567890" (p = 1) becomes "A 123 456 78 90", and "AB12345678901" (p =
    // 2) becomes "AB 123 456 789 01". Other combinations of length and prefix get no blanks.
    if ((len == 11 && p == 1) || (len == 13 && (p == 2 || p == 3)))
        for (size_t pos : {p, p + 4, p + 8, p == 2 ? p + 12 : p + 11})
            text.insert(pos, 1, ' ');
    text = ZynStringTools::Strip(text, " ", 2);
    Debug("GetBlankedPartNum", "Returning with [" + text + "]");
    return text;
}

std::string ZynMDUtils::GetFolderDescription(int secondary, const std::string& partNumber,
                                             const std::string& nomenclature)
{
    // The placeholder for a broken instance counts as no nomenclature, so such a folder gets the
    // generated text with its part number.
    if (nomenclature.empty() ||
        ZynStringTools::Contains(nomenclature, "unknown nomenclature for broken instance"))
        return std::string(secondary ? "Secondary" : "Primary") + " Tessal Folder for " + partNumber;
    return nomenclature;
}
