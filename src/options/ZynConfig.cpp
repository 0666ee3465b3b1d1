/*
 * Holds the configuration variables as name and value texts, loaded once when GetInstance is first
 * called. Load fills the map in rising order of precedence: table defaults, then the INI file
 * named by ZYN_CONFIG_FILE, then the environment. Each source overwrites the one before through
 * Add, but empty values from the INI file or the environment are ignored and so cannot clear an
 * earlier one. GetValue afterwards reads only this map, so later changes to the environment go
 * unnoticed.
 */
#include "ZynConfig.h"
#include "ZynError.h"
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <fstream>

ZynConfig* ZynConfig::m_pInstance = nullptr;

namespace
{
struct ConfigRow
{
    const char* name;
    // Looked up in the environment only, and only while mAlternativeNames is set; empty when the
    // variable has no second name.
    const char* alternativeName;
    const char* defaultValue;
    // With 1, Load copies the final value into the environment, whichever source it came from.
    int exported;
};
const ConfigRow kConfigRows[] = {
    {"ZYN_TOOLKIT_CONFIG", "KORVAL_TOOLKIT_CONFIG", "", 0},
    {"ZYN_TOOLKIT_DIR", "KORVAL_TOOLKIT_DIR", "", 1},
    {"ZYN_STEPBIF_LIB", "KORVAL_STEPBIF_LIB", "", 0},
    {"ZYN_RESOURCE_FOLDER", "", "", 0},
    {"ZYN_LOGFILE_VIEWER", "", "", 0},
    {"ZYN_SHOW_LOCALE", "", "", 0},
    {"ZYN_EXECUTABLE", "", "", 0},
    {"ZYN_CATIAMACRO_CMD", "", "", 0},
    {"ZYN_CATIAMIGRATION_CMD", "", "", 0},
    {"ZYN_CATBATCH_CMD", "", "", 0},
    {"TEMP", "", "", 0},
    {"LOGNAME", "", "", 0},
    {"HOME", "", "", 0},
    {"USERPROFILE", "", "", 0},
    {"USERNAME", "", "", 0},
};

const char* const kWarningArt[] = {
    " __        __               _             ",      " \\ \\      / /_ _ _ __ _ __ (_)_ __   __ _ ",
    "  \\ \\ /\\ / / _` | '__| '_ \\| | '_ \\ / _` |", "   \\ V  V / (_| | |  | | | | | | | | (_| |",
    "    \\_/\\_/ \\__,_|_|  |_| |_|_|_| |_|\\__, |",  "                                    |___/ ",
};
} // namespace

ZynConfig::ZynConfig() = default;

ZynConfig::~ZynConfig() = default;

ZynConfig& ZynConfig::GetInstance()
{
    if (!m_pInstance)
    {
        m_pInstance = new ZynConfig;
        m_pInstance->Load();
    }
    return *m_pInstance;
}

// The next GetInstance loads everything anew. References obtained earlier are invalid after this
// call, and variables that Load exported stay in the environment.
void ZynConfig::ResetForTests()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

// An undefined name gives the same empty text as a defined variable without a value; only the
// logged banner tells the two apart.
std::string ZynConfig::GetValue(const std::string& name)
{
    auto found = mVariables.find(name);
    if (found != mVariables.end())
        return found->second;
    const std::string marker = "\n@@           ";
    std::string banner = std::string(62, '-');
    for (const char* line : kWarningArt)
        banner += marker + line;
    banner += marker + marker + " ZynConfig::GetValue is called with an undefined name! " + marker + " [" +
              name + "]" + marker + " is not defined as a configuration variable!" + marker +
              std::string(62, '-');
    gRoxLumen.Message("ZynConfig::GetValue is called with an undefined name [" + name + "]", banner);
    return "";
}

void ZynConfig::Add(const std::string& name, const std::string& value)
{
    // Removes one pair of enclosing quotes. The length check keeps a lone quote character as it
    // is, where it would otherwise count as both ends of a pair.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        mVariables[name] = value.substr(1, value.size() - 2);
    else
        mVariables[name] = value;
}

void ZynConfig::Add(const char* name, const char* value)
{
    Add(std::string(name ? name : ""), std::string(value ? value : ""));
}

void ZynConfig::Load()
{
    // Entering every table name, even with an empty default, keeps GetValue from reporting known
    // variables as undefined.
    for (const ConfigRow& row : kConfigRows)
        Add(row.name, row.defaultValue);
    const std::string iniFile = ZynSystemTools::GetEnvVar("ZYN_CONFIG_FILE");
    // No INI file is fine as long as none is named; one that is named but cannot be read ends the
    // loading with an exception.
    if (!iniFile.empty() && ReadIniFile(iniFile) != 0)
        throw ZynError("Could not read INI file [" + iniFile + "].");
    for (const ConfigRow& row : kConfigRows)
    {
        std::string value = ZynSystemTools::GetEnvVar(row.name);
        if (mAlternativeNames && row.alternativeName[0] != '\0')
        {
            // The alternative name wins when both are set.
            const std::string alternative = ZynSystemTools::GetEnvVar(row.alternativeName);
            if (!alternative.empty())
                value = alternative;
        }
        if (!value.empty())
            Add(row.name, value);
    }
    // An empty value is not exported: it would only blank out the variable for the children.
    for (const ConfigRow& row : kConfigRows)
        if (row.exported == 1 && !GetValue(row.name).empty())
            ZynSystemTools::SetEnvVar(row.name, GetValue(row.name));
}

int ZynConfig::ReadIniFile(const std::string& path)
{
    // A directory opens on some systems but holds no lines: it is no INI file.
    if (ZynFileTools::IsDirectory(path))
        return 1;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return 1;
    // Lines of any length are read whole; carriage returns are dropped.
    std::string line;
    while (std::getline(file, line))
    {
        std::erase(line, '\r');
        ProcessLine(line.c_str());
    }
    return 0;
}

// Splits at the first equals sign, so the value may contain more of them: HOME = "a=b" stores a=b
// under HOME. Lines without an equals sign are skipped. Names outside the table are stored too,
// but the environment cannot override them.
void ZynConfig::ProcessLine(const char* lineText)
{
    const std::string line = lineText ? lineText : "";
    const size_t equals = line.find('=');
    if (equals == std::string::npos)
        return;
    const std::string key = ZynStringTools::Strip(line.substr(0, equals), " ", 0);
    std::string value = ZynStringTools::Strip(line.substr(equals + 1), " ", 0);
    value = ZynStringTools::Strip(value, "\"", 0);
    if (!key.empty() && !value.empty())
        Add(key, value);
}
