#pragma once
#include "ZynOptionListItf.h"
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class ZynLog;

// The option list of the run, built from the six option tables.
class ZynOptionListImpl : public ZynOptionListItf
{
public:
    ZynOptionListImpl();
    ~ZynOptionListImpl() override;
    ZynOptionListImpl(const ZynOptionListImpl&) = delete;
    ZynOptionListImpl& operator=(const ZynOptionListImpl&) = delete;

    ZynOption* GetOption(const std::string& name) override;
    bool HasOption(const std::string& name) override;
    void SetLogStream(int target) override;
    void PrintHeader(const std::string& formatText) override;
    void PrintExit() override;
    void PrintOnlineHelp() override;
    void ProcessCmdLine(int argc, char** argv) override;
    void ProcessOptFile(const std::string& fileName, int lock) override;
    void PerformChecks(int mode) override;
    void SetInFileMustExist(bool mustExist) override { mInFileMustExist = mustExist; }
    // The run will refuse its input: the checks make nothing beside it, the log goes to the current folder.
    void SetInputRefused(bool refused) { mInputRefused = refused; }
    void SetInputFormatByImport(int importType) override;
    int ProcessWord(const char* word, int lock) override;
    void SwitchBackToDefaults() override;
    void SwitchAsmMap() override;
    void SwitchOutFormats(std::string& bannerFormat, std::string& mainFormat,
                          std::string& secondaryFormat) override;
    void WriteOptions(const std::string& title) override;
    void InsertOption(const std::string& name, ZynOption* option) override;
    ZynOption* GetFirstOption() override;
    ZynOption* GetNextOption() override;
    bool SwitchOption(const std::string& name, const std::string& value) override;
    void ReplaceOptionValues(const std::string& search, const std::string& replacement) override;

    int GetMaxGroup() const { return mMaxGroup; }
    uint32_t GetOutputFormats() const { return mOutputFormats; }
    uint32_t GetInputFormats() const { return mInputFormats; }

private:
    using OptionMap = std::map<std::string, std::unique_ptr<ZynOption>>;

    // Command line and option files.
    // The option a word names; several options may share a short name, then the first in name order.
    ZynOption* FindOptionForWord(const std::string& givenName);
    void ProcessVariableWord(const std::string& word, int lock);
    void NoteInFile(ZynOption* inFile);
    void ApplyEnvironmentOverrides();

    // Checks and log files.
    void CheckRequiredOptions();
    std::string SettleOutFileName(const std::string& format, const std::string& suffix);
    void ProbeOutFile(const std::string& name);
    std::string AdjustFileSuffix(const std::string& format, const std::string& fileName);
    // The format mask of InFile as the import factory recognises it.
    int GetInputFormat();
    static bool IsCatiaFormat(const std::string& path);
    static bool IsStepFormat(const std::string& path);
    static bool IsTslFormat(const std::string& path);
    static bool IsVdafsFormat(const std::string& path);
    static bool IsMstnFormat(const std::string& path);
    friend class InputFormatHelpers;
    void CheckLogFileOption(int mode);

    // Banners and listing.
    void PrintHeader(ZynLog* log);
    void printOptionGroup(const std::string& formatText, int group);

    std::string Value(const std::string& name);

    // Path helpers of the checks and the log files.
    static std::string JoinToDirectory(const std::string& directory, const std::string& name);
    static size_t SuffixDot(const std::string& path);
    static std::string BaseNameOf(const std::string& path);

    OptionMap mOptionMap;
    // Look-ups by name are asked for every log line: a hashed index over the map's own keys.
    std::unordered_map<std::string_view, ZynOption*> mOptionIndex;
    OptionMap::iterator mIterator;
    std::string mInFileErrorText;
    int32_t mWordCount = 0;
    int32_t mInFileCount = 0;
    bool mInFileMustExist = true;
    bool mInputRefused = false;
    int32_t mMaxGroup = 0;
    uint32_t mOutputFormats = 0x0000ffff;
    uint32_t mInputFormats = 0xffff0000;
};

// Removes one trailing path delimiter; a drive root such as "C:\" keeps it and gives false.
bool StripTrailingPathDelimiter(std::string& path);
