#pragma once
#include "AsmPooled.h"
#include <string>

// How the value text of a meta attribute is read.
enum ZYN_VALUE_TYPE
{
    ZYN_VALUE_TYPE_UNDEFINED = 0,
    ZYN_VALUE_TYPE_STRING_SPECIAL = 1,
    ZYN_VALUE_TYPE_STRING = 2,
    ZYN_VALUE_TYPE_INT = 3,
    ZYN_VALUE_TYPE_BOOLEAN = 4,
    ZYN_VALUE_TYPE_REAL = 5,
    ZYN_VALUE_TYPE_TIME = 6,
    ZYN_VALUE_TYPE_DATE = 7
};

// What kind of property a meta attribute stands for.
enum zyn_meta_type
{
    ZYN_META_TYPE_UNDEFINED = 0,
    ZYN_META_TYPE_DRAWING_PARAMETER = 1,
    ZYN_META_TYPE_PRODUCT_USER_PROPERTY = 2,
    ZYN_META_TYPE_PRODUCT_PHYS_PROPERTY = 3
};

// One typed, encoded name/value pair of a node. The value is kept as text. Its creator deletes it when it is
// not kept; a node that keeps it never deletes it. An import gives many nodes one each: it takes a block of
// the nodes' pool (see AsmPool), and its name, which repeats from node to node, is kept once per process.
class ZynMetaAttribute : public AsmPooled
{
public:
    ZynMetaAttribute(const std::string& name, const std::string& value, int encoding, int valueType,
                     int metaType);
    ~ZynMetaAttribute() = default;
    void Destroy() { delete this; }

    std::string GetName() const { return *mName; }
    // The one copy of the name the process keeps for every attribute of that name, for its life.
    static const std::string& KeptName(const std::string& name);
    int GetValueType() const { return mValueType; }
    int GetEncoding() const { return mEncoding; }
    int GetMetaType() const { return mMetaType; }
    std::string GetEncodingName() const { return EncodingAsString(mEncoding); }
    std::string GetAttrType() const { return *mAttrType; }
    void SetCategory(const std::string& category);
    std::string GetCategory() const { return *mCategory; }
    std::string GetCategoryPostfix() const { return MakeCategoryPostfix(*mCategory); }
    std::string GetMetaTypePrefix() const { return GetPrefixForMetaType(mMetaType); }
    int GetOrigin() const { return mOrigin; }
    void SetOrigin(int origin) { mOrigin = origin; }
    int IsHidden() const { return mIsHidden; }

    // The value for output: a REAL value gets a decimal point when the export locale is English.
    std::string GetValue() const;
    std::string GetValueUTF8() const;
    std::string GetValueISO8859() const;
    double GetRealValue() const;

    static std::string TypeAsPLMXMLSchemaType(int valueType);
    std::string GetPLMXMLSchemaType() const;
    static int TypeFromPLMXMLSchemaType(const std::string& text);
    static int TypeFromAttrType(const std::string& text);
    void SetAttrTypeForStringSpecial(const std::string& text);
    static std::string GetValueTypeName(int valueType);
    static std::string GetMetaTypeName(int metaType);
    static std::string EncodingAsString(int encoding);
    static std::string GetCreoTypeName(int type);

    static std::string GetPrefixForMetaType(int metaType);
    static std::string MakeCategoryPostfix(const std::string& category);
    static std::string GetCategoryFromName(const std::string& name);
    static std::string RemoveCategoryFromName(const std::string& name);
    static std::string GetBaseName(const std::string& name);
    // A PLMXML user-value title "name::USERCATEGORY::category" split; a title without the marker is the name.
    static std::string GetNameFromPLMXMLTitle(const std::string& title);
    static std::string GetCategoryFromPLMXMLTitle(const std::string& title);
    static bool IsDeleteRequest(const ZynMetaAttribute* attribute);

    // 1 when the value text fits the value type and encoding; else 0 after a warning and a dump.
    int Validate() const;
    void Dump(int indentation) const;
    void Print(int indentation) const;

    static constexpr const char* CATEGORY_MARKER = "::USERCATEGORY::";
    static constexpr const char* NO_CATEGORY = "<No Category>";
    static constexpr const char* DELETE_PREFIX = "USERPROP_DELETE::";

private:
    int Reject(const std::string& message, int type) const;

    // Kept for the life of the process, as every attribute of that name; the type text and the category
    // likewise, so that an attribute, mostly without either, takes no room for them.
    const std::string* mName;
    std::string mValue;
    const std::string* mAttrType;
    const std::string* mCategory;
    int mValueType;
    int mEncoding;
    int mMetaType;
    int mIsHidden = 0;
    int mOrigin = 0;
};

// "LV_TRUE" when both paths lie in the same directory, else "LV_FALSE".
std::string SameDirectoryFlag(const std::string& a, const std::string& b);
// The part after the first backslash, or the whole text without one.
std::string GetPartAfterFirstBackslash(const std::string& text);
bool HasAtMostOneBackslash(const std::string& text);
