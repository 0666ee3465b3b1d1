#pragma once
#include <map>
#include <string>

// Configuration variables: built-in defaults, then the INI file named by ZYN_CONFIG_FILE, then the
// environment, each overriding the one before.
class ZynConfig
{
public:
    // The single instance, loaded on the first call; a missing INI file raises ZynError once.
    static ZynConfig& GetInstance();
    // The value of a variable; an undefined name gives "" after a warning banner.
    std::string GetValue(const std::string& name);
    // Sets or creates a variable; one pair of enclosing double quotes is dropped from the value.
    void Add(const std::string& name, const std::string& value);
    void Add(const char* name, const char* value);

    ZynConfig(const ZynConfig&) = default;
    ZynConfig(ZynConfig&&) = default;
    ZynConfig& operator=(const ZynConfig&) = default;
    ZynConfig& operator=(ZynConfig&&) = default;
    ~ZynConfig();

    // Forgets the instance so that the next GetInstance loads anew; used only by tests.
    static void ResetForTests();

protected:
    void Load();
    // 0 when the file was read, 1 when it did not open.
    int ReadIniFile(const std::string& path);
    void ProcessLine(const char* line);

private:
    ZynConfig();

    std::map<std::string, std::string> mVariables;
    bool mAlternativeNames = true;
    static ZynConfig* m_pInstance;
};
