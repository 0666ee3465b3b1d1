/*
 * Holds one named attribute value with its type, encoding and category, and converts, checks and
 * prints it. Names, type texts and categories are stored once in shared sets and attributes keep
 * pointers to them, while the value is each attribute's own. Static helpers translate between type
 * numbers and their texts, and build or take apart names that carry prefixes and a category behind
 * a marker. Validate decides by the value type which form the stored text must have, and reports a
 * failure through Reject.
 */
#include "ZynMetaAttribute.h"
#include "ZynFileTools.h"
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <algorithm>
#include <cstdlib>
#include <unordered_set>

namespace
{
// Optional sign, digits, at most one decimal separator ('.' or ','), at most one "e+" or "e-".
bool IsDoubleText(const std::string& text)
{
    // "-1,5e+3" passes. "1e5" fails, as the exponent needs a sign, and so does "1e+2.5", as no
    // separator may follow the exponent.
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    bool digits = false, separator = false, exponent = false;
    for (; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            digits = true;
        else if ((c == '.' || c == ',') && !separator && !exponent)
            separator = true;
        else if (c == 'e' && !exponent && i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-'))
        {
            exponent = true;
            // Steps over the sign that was just checked, which the loop would otherwise refuse as
            // a stray character.
            ++i;
        }
        else
            return false;
    }
    // An empty text or a lone sign reaches this point without a digit and is refused.
    return digits;
}

// The one copy of a text for every attribute that has it; a set of nodes keeps its texts where they are.
class KeptTexts
{
public:
    // The returned pointer holds as long as the set does, since no text is ever removed. Equal
    // texts give the same pointer.
    const std::string* Keep(const std::string& text)
    {
        // An import gives node after node an attribute of one name: the text kept last is compared before the
        // set is searched. The set's elements stay where they are as it grows.
        if (!mLast || *mLast != text)
            mLast = &*mTexts.insert(text).first;
        return mLast;
    }

private:
    std::unordered_set<std::string> mTexts;
    const std::string* mLast = nullptr;
};

// Made on first use, so attributes built during static initialisation find it ready.
KeptTexts& Names()
{
    static KeptTexts names;
    return names;
}

// Type texts and categories, which few attributes have.
KeptTexts& Details()
{
    // Kept apart from the names, so that a category set between two attributes does not displace
    // the name kept last.
    static KeptTexts details;
    return details;
}

// Stands for "no type text", so that mAttrType starts as a pointer that Dump and Print can follow
// without a null test.
const std::string* NoText()
{
    static const std::string none;
    return &none;
}

const std::string* NoCategory()
{
    static const std::string none = ZynMetaAttribute::NO_CATEGORY;
    return &none;
}
} // namespace

ZynMetaAttribute::ZynMetaAttribute(const std::string& name, const std::string& value, int encoding,
                                   int valueType, int metaType)
    : mName(&KeptName(name)), mValue(value), mAttrType(NoText()), mCategory(NoCategory()),
      mValueType(valueType), mEncoding(encoding), mMetaType(metaType)
{
    // Only the type is replaced; the value stays as given, whatever it looks like.
    if (valueType == ZYN_VALUE_TYPE_UNDEFINED)
    {
        gRoxLumen.Message("Attribute >" + name + "< = >" + value +
                              "< has an undefined value type, assume 'string type'",
                          "", ZynRoxLumen::MSG_WARNING);
        mValueType = ZYN_VALUE_TYPE_STRING;
    }
}

const std::string& ZynMetaAttribute::KeptName(const std::string& name)
{
    return *Names().Keep(name);
}

void ZynMetaAttribute::SetCategory(const std::string& category)
{
    mCategory = Details().Keep(category);
}

// Changes only the returned copy: with the English export locale a REAL held as "1,5" comes out as
// "1.5", while mValue keeps its comma.
std::string ZynMetaAttribute::GetValue() const
{
    if (mValueType == ZYN_VALUE_TYPE_REAL && ZynOptionList::Text("RoxLumenExportLocale") == "English")
        return ZynStringTools::ReplaceSubString(mValue, ",", ".");
    return mValue;
}

// Converts only from encoding 1, ISO8859. Text in UTF-8 or of undefined encoding is returned as it
// is.
std::string ZynMetaAttribute::GetValueUTF8() const
{
    return mEncoding == 1 ? ZynStringTools::ConvertToUTF8(GetValue()) : GetValue();
}

// The mirror of GetValueUTF8: only encoding 2, UTF-8, is converted.
std::string ZynMetaAttribute::GetValueISO8859() const
{
    return mEncoding == 2 ? ZynStringTools::ConvertFromUTF8(GetValue()) : GetValue();
}

double ZynMetaAttribute::GetRealValue() const
{
    // Read once, at the first call; switches changed later have no effect here.
    static const bool log = ZynSystemTools::TestSwitchIsSetTo("ZynMetaAttribute") ||
                            ZynSystemTools::TestSwitchIsSetTo("ZYNROXLDEBUG");
    const std::string text = ZynStringTools::ReplaceSubString(mValue, ",", ".");
    // strtod takes its decimal separator from the C locale. Under one with a decimal comma, "1.5"
    // would be read as 1, so the locale is switched just around the conversion. Text that does not
    // start with a number gives 0.
    ZynSystemTools::SetLocaleToEnglish();
    const double result = std::strtod(text.c_str(), nullptr);
    ZynSystemTools::ResetLocale();
    if (log)
        gRoxLumen.DebugMessage("ZynMetaAttribute::GetRealValue", *mName + " = [" + mValue +
                                                                     "], FTOA(ret) = >" +
                                                                     ZynSystemTools::Ftoa(result) + "<");
    return result;
}

std::string ZynMetaAttribute::TypeAsPLMXMLSchemaType(int valueType)
{
    switch (valueType)
    {
    // The schema type of a special string is the attribute's own text, which a static method
    // cannot reach; GetPLMXMLSchemaType handles that case before calling here.
    case ZYN_VALUE_TYPE_STRING_SPECIAL:
        gRoxLumen.Message("Should not be in TypeAsPLMXMLSchemaType for ZYN_VALUE_TYPE_STRING_SPECIAL");
        return "string";
    case ZYN_VALUE_TYPE_INT:
        return "int";
    case ZYN_VALUE_TYPE_BOOLEAN:
        return "boolean";
    case ZYN_VALUE_TYPE_REAL:
        return "real";
    case ZYN_VALUE_TYPE_TIME:
        return "time";
    case ZYN_VALUE_TYPE_DATE:
        return "date";
    default:
        return "string";
    }
}

std::string ZynMetaAttribute::GetPLMXMLSchemaType() const
{
    return mValueType == ZYN_VALUE_TYPE_STRING_SPECIAL ? *mAttrType : TypeAsPLMXMLSchemaType(mValueType);
}

int ZynMetaAttribute::TypeFromPLMXMLSchemaType(const std::string& text)
{
    // The numbers are the value types as GetValueTypeName lists them, 5 being REAL. The match is
    // exact and case counts: "Real" falls through to the warning and becomes a string.
    static const std::pair<const char*, int> types[] = {{"string", 2}, {"int", 3},  {"boolean", 4},
                                                        {"real", 5},   {"date", 7}, {"time", 6}};
    for (const auto& [name, type] : types)
        if (text == name)
            return type;
    gRoxLumen.SevereWarning("Unsupported PLMXML type >" + text + "<");
    return ZYN_VALUE_TYPE_STRING;
}

int ZynMetaAttribute::TypeFromAttrType(const std::string& text)
{
    // These are other spellings than the PLMXML ones, "double" for "real" and "bool" for
    // "boolean", so the two tables cannot stand in for each other. "<unknown>" is accepted without
    // a message and gives 0, UNDEFINED.
    static const std::pair<const char*, int> types[] = {{"string", 2}, {"int", 3},       {"bool", 4},
                                                        {"double", 5}, {"<unknown>", 0}, {"time", 6}};
    for (const auto& [name, type] : types)
        if (text == name)
            return type;
    gRoxLumen.Message("Unsupported attr type >" + text + "<");
    return ZYN_VALUE_TYPE_STRING;
}

void ZynMetaAttribute::SetAttrTypeForStringSpecial(const std::string& text)
{
    // A wrong value type is reported but does not stop the text from being stored.
    // GetPLMXMLSchemaType still ignores it then, while Print shows it.
    if (mValueType != ZYN_VALUE_TYPE_STRING_SPECIAL)
    {
        gRoxLumen.Message("SetAttrTypeForStringSpecial - Setting valtype >" + text +
                          "< on ZynMetaAttribute with unexpected ZYN_VALUE_TYPE:");
        Dump(2);
    }
    mAttrType = Details().Keep(text);
}

std::string ZynMetaAttribute::GetValueTypeName(int valueType)
{
    // Position is the type number, so a new type needs its name at the matching place and a higher
    // bound below.
    static const char* names[] = {"UNDEFINED", "STRING (SPECIAL)", "STRING", "INT", "BOOLEAN", "REAL", "TIME",
                                  "DATE"};
    return valueType >= 0 && valueType <= 7 ? names[valueType] : "<unknown>";
}

std::string ZynMetaAttribute::GetMetaTypeName(int metaType)
{
    static const char* names[] = {"UNDEFINED", "DRAWING_PARAMETER", "PRODUCT_USER_PROPERTY",
                                  "PRODUCT_PHYS_PROPERTY"};
    return metaType >= 0 && metaType <= 3 ? names[metaType] : "<unknown>";
}

std::string ZynMetaAttribute::EncodingAsString(int encoding)
{
    static const char* names[] = {"[UNDEFINED]", "[ISO8859]", "[UTF-8]"};
    return encoding >= 0 && encoding <= 2 ? names[encoding] : "unknown";
}

std::string ZynMetaAttribute::GetCreoTypeName(int)
{
    return "<unknown CREO type>";
}

// Meta types 1 and 2 share a prefix, so the type cannot be told back from the prefixed name alone.
std::string ZynMetaAttribute::GetPrefixForMetaType(int metaType)
{
    if (metaType == 1 || metaType == 2)
        return "USERPROP::";
    if (metaType == 3)
        return "PHYSPROP::";
    return "";
}

// Meant to be put behind a name. NO_CATEGORY is treated like an empty category, so such names
// carry no marker.
std::string ZynMetaAttribute::MakeCategoryPostfix(const std::string& category)
{
    if (category.empty() || category == NO_CATEGORY)
        return "";
    return CATEGORY_MARKER + category;
}

std::string ZynMetaAttribute::GetCategoryFromName(const std::string& name)
{
    if (name.find(CATEGORY_MARKER) == std::string::npos)
        return "";
    const size_t last = name.rfind("::");
    return name.substr(last + 2);
}

std::string ZynMetaAttribute::RemoveCategoryFromName(const std::string& name)
{
    // Cut at the marker itself, so that a category holding "::" leaves the base name whole.
    const size_t marker = name.find(CATEGORY_MARKER);
    return marker == std::string::npos ? name : name.substr(0, marker);
}

std::string ZynMetaAttribute::GetCategoryFromPLMXMLTitle(const std::string& title)
{
    // The category is all that follows the last marker: it may hold colons of its own.
    const size_t marker = title.rfind(CATEGORY_MARKER);
    return marker == std::string::npos ? std::string()
                                       : title.substr(marker + std::string(CATEGORY_MARKER).size());
}

std::string ZynMetaAttribute::GetNameFromPLMXMLTitle(const std::string& title)
{
    if (title.find(CATEGORY_MARKER) == std::string::npos)
        return title;
    // Counts back from the end, so the cut falls at the last marker, the same one
    // GetCategoryFromPLMXMLTitle uses. For "Mass", the marker and "Phys" it is the marker's length
    // plus 4, which leaves "Mass".
    const size_t cut = std::string(CATEGORY_MARKER).size() + GetCategoryFromPLMXMLTitle(title).size();
    return title.substr(0, title.size() - std::min(cut, title.size()));
}

std::string ZynMetaAttribute::GetBaseName(const std::string& name)
{
    std::string base = name;
    // Has to come off first: a delete prefix behind "USERPROP::" is at the start of the text only
    // afterwards.
    if (ZynStringTools::StartsWith(base, "USERPROP::"))
        base = base.substr(10);
    // The cut is a fixed 17 characters, so a change to DELETE_PREFIX needs a change here too.
    if (ZynStringTools::StartsWith(base, DELETE_PREFIX))
        base = base.substr(17);
    return RemoveCategoryFromName(base);
}

bool ZynMetaAttribute::IsDeleteRequest(const ZynMetaAttribute* attribute)
{
    // A name with the delete prefix counts as a request only in customer modes 6 and 8; elsewhere
    // it is an ordinary name. A null attribute is no request.
    const int mode = gRoxLumen.GetCustMode();
    return attribute && (mode == 6 || mode == 8) &&
           ZynStringTools::StartsWith(*attribute->mName, DELETE_PREFIX);
}

// Returns 0 in each case, so that Validate can report and fail in one return statement.
// MSG_WARNING gives a plain message, other types a severe one.
int ZynMetaAttribute::Reject(const std::string& message, int type) const
{
    if (type == ZynRoxLumen::MSG_WARNING)
        gRoxLumen.Message(message);
    else
        gRoxLumen.SevereWarning(message);
    Dump(2);
    return 0;
}

// Returns 1 for a usable attribute and 0 after a report. The value itself is left unchanged.
int ZynMetaAttribute::Validate() const
{
    const std::string on = "< on meta attribute >" + *mName + "<, attribute will not by synched";
    switch (mValueType)
    {
    case ZYN_VALUE_TYPE_UNDEFINED:
        return Reject("Undefined type on meta attribute >" + *mName + "<", ZynRoxLumen::MSG_WARNING);
    case ZYN_VALUE_TYPE_STRING:
    case ZYN_VALUE_TYPE_STRING_SPECIAL:
    case ZYN_VALUE_TYPE_TIME:
        // For text the content is not looked at, so an empty value passes; only a known encoding
        // is required, as the conversions depend on it.
        if (mEncoding == 0)
            return Reject("Invalid encoding on string meta attribute >" + *mName + "<", 1);
        return 1;
    case ZYN_VALUE_TYPE_INT:
        return ZynSystemTools::IsInteger(mValue) ? 1
                                                 : Reject("Invalid integer string value >" + mValue + on, 1);
    case ZYN_VALUE_TYPE_BOOLEAN:
        return ZynStringTools::IsBoolean(mValue) ? 1
                                                 : Reject("Invalid boolean string value >" + mValue + on, 1);
    case ZYN_VALUE_TYPE_REAL:
        // A decimal comma is valid here, matching GetRealValue, which turns it into a point before
        // reading.
        return IsDoubleText(mValue) ? 1 : Reject("Invalid double string value >" + mValue + on, 1);
    default:
        return Reject("Validate is NYI on this type on meta attribute >" + *mName + "<", 1);
    }
}

void ZynMetaAttribute::Dump(int indentation) const
{
    // A negative indentation is taken as 0: converted to the unsigned length of a string it would
    // become a huge number.
    const std::string pad(indentation > 0 ? indentation : 0, ' ');
    gRoxLumen.ForcedInfo(pad + "Name        = >" + *mName + "<");
    // Shows the stored text, whereas Print goes through GetValue and may show a REAL with its
    // comma replaced.
    gRoxLumen.ForcedInfo(pad + "StringValue = >" + mValue + "<");
    gRoxLumen.ForcedInfo(pad + "StringEnc   = >" + EncodingAsString(mEncoding) + "<");
    gRoxLumen.ForcedInfo(pad + "Type        = >" + GetValueTypeName(mValueType) + "<");
    gRoxLumen.ForcedInfo(pad + "Type (spec) = >" + *mAttrType + "<");
    gRoxLumen.ForcedInfo(pad + "MetaType    = >" + GetMetaTypeName(mMetaType) + "<");
    if (mIsHidden)
        gRoxLumen.ForcedInfo(pad + "IsHidden !");
}

void ZynMetaAttribute::Print(int indentation) const
{
    std::string line(indentation > 0 ? indentation : 0, ' ');
    line += ZynStringTools::FillUp(">" + *mName + "<", 30) + " ";
    line += ZynStringTools::FillUp(">" + GetValue() + "<", 50) + " ";
    line += ZynStringTools::FillUp(">" + GetValueTypeName(mValueType) + "<", 9);
    if (!mAttrType->empty())
        line += " " + ZynStringTools::FillUp(">" + *mAttrType + "<", 15);
    if (mIsHidden)
        line += " [HIDDEN]";
    if (mValueType == ZYN_VALUE_TYPE_STRING || mValueType == ZYN_VALUE_TYPE_STRING_SPECIAL)
        line += mEncoding == 2 ? "[UTF-8]" : " [ISO-8859]";
    // Goes to the file log as one line, and endl flushes it at once.
    gFileLog << line << std::endl;
}

// Compares the directory parts as text and returns a flag word, not a bool, for callers to write
// out.
std::string SameDirectoryFlag(const std::string& a, const std::string& b)
{
    return ZynFileTools::GetDirectoryPath(a) == ZynFileTools::GetDirectoryPath(b) ? "LV_TRUE" : "LV_FALSE";
}

std::string GetPartAfterFirstBackslash(const std::string& text)
{
    const size_t pos = text.find('\\');
    // "a\b\c" gives "b\c", a text without a backslash comes back whole, and one ending in its only
    // backslash gives an empty text.
    return pos == std::string::npos ? text : text.substr(pos + 1);
}

bool HasAtMostOneBackslash(const std::string& text)
{
    // "a\b" leaves "b" and passes, while "a\b\c" leaves "b\c" and fails. Without any backslash the
    // whole text is searched again and passes.
    return GetPartAfterFirstBackslash(text).find('\\') == std::string::npos;
}
