#pragma once
#include <string>

// Base of the import modules: what the run asks of the module that reads its input.
class ZynSpecImport
{
public:
    ZynSpecImport() = default;
    virtual ~ZynSpecImport() = default;

    // Reads the file into the main assembly structure.
    virtual int ReadFile(const std::string& fileName) = 0;
    virtual int GetType() = 0;
    // Called right before ReadFile.
    virtual void SwitchOptions() {}
};
