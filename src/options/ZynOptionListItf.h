#pragma once
#include "ZynOption.h"
#include <string>

// What the program asks of the process-wide option list.
class ZynOptionListItf
{
public:
    virtual ~ZynOptionListItf();
    // The option filed under name, retrying with "RoxLumen" in front; null (after a warning) when there is
    // none.
    virtual ZynOption* GetOption(const std::string& name) = 0;
    // True when exactly this name is filed; no prefix rule, no message.
    virtual bool HasOption(const std::string& name) = 0;
    // Opens the log file for target ZynOptionList::LOGFILE; other targets are left alone.
    virtual void SetLogStream(int target) = 0;
    // Start banner and the listing of the options that apply to the run.
    virtual void PrintHeader(const std::string& formatText) = 0;
    // End banner with end time, elapsed time and memory usage.
    virtual void PrintExit() = 0;
    virtual void PrintOnlineHelp() = 0;
    // Option file as first argument, option words, then the "ROXLUMEN_" environment overrides.
    virtual void ProcessCmdLine(int argc, char** argv) = 0;
    // Reads an option file; with lock set the options it sets are locked.
    virtual void ProcessOptFile(const std::string& fileName, int lock) = 0;
    // Validates and completes the options; a refusal raises ZynOptError.
    virtual void PerformChecks(int mode) = 0;
    virtual void SetInFileMustExist(bool mustExist) = 0;
    // Takes the importer type (ZynImportType) of the run's input.
    virtual void SetInputFormatByImport(int importType) = 0;
    // One option word ("-" name "=" value) or variable word ("$" name "=" value); 1 when it named an option.
    virtual int ProcessWord(const char* word, int lock) = 0;
    virtual void SwitchBackToDefaults() = 0;
    virtual void SwitchAsmMap() = 0;
    // Checks OutFormat against SubordinateOutFormat; hands back banner text, main and secondary format.
    virtual void SwitchOutFormats(std::string& bannerFormat, std::string& mainFormat,
                                  std::string& secondaryFormat) = 0;
    // Echo of the options as option PrintOptions asks.
    virtual void WriteOptions(const std::string& title) = 0;
    // Files option under name; the list owns it from now on.
    virtual void InsertOption(const std::string& name, ZynOption* option) = 0;
    // One iteration in ascending name order; null at the end.
    virtual ZynOption* GetFirstOption() = 0;
    virtual ZynOption* GetNextOption() = 0;
    // Switches the named option for the rest of the run; false when there is none.
    virtual bool SwitchOption(const std::string& name, const std::string& value) = 0;
    // Switches every string option whose value contains search, replacing it by replacement.
    virtual void ReplaceOptionValues(const std::string& search, const std::string& replacement) = 0;
};
