#pragma once
#include "ZynSpecImport.h"
#include <functional>
#include <string>

class ZynCDAModel;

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

    // Makes the model of an external STEP file current, reading it on first use (once per run).
    static void SelectExternalModel(const std::string& fullPath, const std::string& modelName);

private:
    // Reads the file with the scanner's banners into the current model.
    static void ScanFile(const std::string& path);
    // Reads the file into a new model, wraps it, registers it under the path, prepares it and makes it
    // current; the first current model is closed first.
    static ZynCDAModel* ReadModel(const std::string& path, const std::string& modelName,
                                  const std::function<void()>& afterScan);
    static void BuildStructure(const std::string& path);
};
