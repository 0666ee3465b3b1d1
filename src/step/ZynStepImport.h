#pragma once
#include "ZynSpecImport.h"
#include <string>

// The import module for STEP exchange files (ISO 10303-21), import type 1: the toolkit reads the file into
// a new model of the data session, the model is wrapped, registered and made current, and an empty main
// structure is built from it and prepared with the passes every import runs.
class ZynStepImport : public ZynSpecImport
{
public:
    static constexpr int TYPE = 1;

    static ZynSpecImport* Create();
    // True when the first line of the file (its first 998 characters) holds "ISO-10303-21".
    static bool IsStepFile(const std::string& path);

    int ReadFile(const std::string& path) override;
    int GetType() override { return TYPE; }
    bool IsInputFile(const std::string& path) const { return IsStepFile(path); }

private:
    // Reads the file into a new model, wraps, registers and prepares it and makes it current.
    static void ScanFile(const std::string& path);
    static void BuildStructure(const std::string& path);
};
