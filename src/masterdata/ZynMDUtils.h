#pragma once
#include <map>
#include <string>

class ZynTSLEntity;

// Master-data helpers without an object: attribute-list option strings, the master-data string that NX
// products carry, matrix values, and the special and default values of master-data attributes.
class ZynMDUtils
{
public:
    using AttrMap = std::map<std::string, std::string>;

    // Attribute-list option strings: groups "(name,value)".
    static AttrMap GetAttrsFromOptStringInternal(const std::string& text);
    static AttrMap GetAttrMapFromOptString(const std::string& text);
    // One code character per attribute for the given TSL mode; empty for a mode outside 1 to 5.
    static AttrMap GetAttrsFromOptString(const std::string& text, int tslMode);
    static std::string RevertAttrName(const std::string& tslName);

    // The master-data string: lines of name, separator and value.
    static std::string AssembleMDString(const AttrMap& attrs);
    static AttrMap DeAssembleMDString(const std::string& text);
    static std::string EscapeMDValue(const std::string& value);
    static std::string AddNomenclature13(const std::string& text, const std::string& value);
    static std::string AddNomenclature2(const std::string& text, const std::string& value);
    // First and second part of a nomenclature "first / second".
    static std::pair<std::string, std::string> SplitNomenclature(const std::string& value);

    // Matrix values: rows split by line feeds, cells by TABs.
    static int IsMatrixVal(const std::string& value);
    static int GetMatrixRows(const std::string& value);
    static int GetMatrixCols(const std::string& value);
    static std::string GetMatrixVal(const std::string& value, int col, int row);
    static std::string GetMatrixColName(const std::string& value, int col);
    static void DumpMatrixVal(const std::string& value);

    // Special and default values.
    static std::string GetGenericAttrName(const std::string& name);
    static std::string GetDefaultValueAsStr(const std::string& name);
    static int GetSpecialValue(const std::string& name, int tslMode, ZynTSLEntity* entity, int isPart,
                               std::string& value, std::string& outName);
    static int OmitSpecialAttr(const std::string& tslName, ZynTSLEntity* entity);
    static std::string GetBlankedPartNum(const std::string& partNumber);
    static std::string GetFolderDescription(int secondary, const std::string& partNumber,
                                            const std::string& nomenclature);

    static bool DetailedLog();
    // Back to the state at process start; used only by tests.
    static void ResetForTests();

private:
    static std::string CurrentSeparator();
};
