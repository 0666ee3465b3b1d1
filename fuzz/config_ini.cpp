// The INI file named by ZYN_CONFIG_FILE, read by ZynConfig. Input: the file.
// Promised: a readable file never ends the run; every "NAME = value" line sets NAME to the value
// without the blanks around it and without its enclosing double quotes, the last line for a name wins;
// lines without "=" or with an empty name or value change nothing; the environment overrides the file
// for the configuration's own variables.
#include "FuzzSupport.h"
#include "ZynConfig.h"
#include "ZynError.h"
#include <map>

namespace
{
std::string Trim(const std::string& text, char c)
{
    const size_t begin = text.find_first_not_of(c);
    if (begin == std::string::npos)
        return "";
    return text.substr(begin, text.find_last_not_of(c) - begin + 1);
}

// What the lines of the file set, in file order, the last one winning.
std::map<std::string, std::string> ExpectedSettings(const std::string& content)
{
    std::map<std::string, std::string> settings;
    for (std::string line : fuzz::Split(content, '\n', std::string::npos))
    {
        std::erase(line, '\r');
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string name = Trim(line.substr(0, equals), ' ');
        const std::string value = Trim(Trim(line.substr(equals + 1), ' '), '"');
        if (!name.empty() && !value.empty())
            settings[name] = value;
    }
    return settings;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Scope scope;
    const std::string content = fuzz::Text(data, size);
    // A zero byte ends a line as getline reads it only at "\n"; a name holding one cannot be asked for.
    if (content.find('\0') != std::string::npos)
        return 0;
    const std::string path = fuzz::WriteScratchFile("config.ini", content);
    ::setenv("ZYN_CONFIG_FILE", path.c_str(), 1);
    ZynConfig::ResetForTests();
    try
    {
        ZynConfig& config = ZynConfig::GetInstance();
        for (const auto& [name, value] : ExpectedSettings(content))
        {
            // The environment wins over the file for the variables it sets.
            if (std::getenv(name.c_str()) && name != "ZYN_CONFIG_FILE")
                continue;
            FUZZ_CHECK(config.GetValue(name) == value,
                       "name " + fuzz::Show(name) + " expected " + fuzz::Show(value) + " got " +
                           fuzz::Show(config.GetValue(name)) + " file " + fuzz::Show(content));
        }
        FUZZ_CHECK(config.GetValue("HOME") == fuzz::ScratchDir(), "file " + fuzz::Show(content));
    }
    catch (const ZynError& error)
    {
        fuzz::Fail(__FILE__, __LINE__, "a readable INI file was refused", error.GetMessage());
    }
    ZynConfig::ResetForTests();
    return 0;
}
