#pragma once
#include <map>
#include <string>

// The library's mirror of the program's options, by name.
class ZYNNXOptionManager
{
public:
    static ZYNNXOptionManager& GetInstance();
    void SetC(const char* name, const char* value);
    // Null when the name is unknown.
    const char* GetC(const char* name) const;

private:
    std::map<std::string, std::string> mValues;
};
