#pragma once
#include "ZynOptionListItf.h"
#include <cstdint>
#include <map>
#include <memory>
#include <string>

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

    OptionMap mOptionMap;
    OptionMap::iterator mIterator;
    std::string mInFileErrorText;
    int32_t mWordCount = 0;
    int32_t mInFileCount = 0;
    bool mInFileMustExist = true;
    int32_t mMaxGroup = 0;
    uint32_t mOutputFormats = 0x0000ffff;
    uint32_t mInputFormats = 0xffff0000;
};

// Removes one trailing path delimiter; a drive root such as "C:\" keeps it and gives false.
bool StripTrailingPathDelimiter(std::string& path);
