#pragma once
#include "ZynOption.h"
#include <vector>

// An option whose value is one keyword of a fixed list.
class ZynOptionE : public ZynOption
{
public:
    static constexpr size_t MAX_VALUES = 20;

    ZynOptionE(const std::string& name, const std::string& shortName, const std::string& description,
               bool optional, bool listed, uint32_t mask, const std::string& defaultText, int group,
               int position);
    ~ZynOptionE() override;
    std::string GetValueHint() override;
    bool SetValue(const std::string& text) override;
    std::string GetValue() const { return mValue; }
    // Appends an allowed value; a full list raises ZynOptError.
    void AddValue(const std::string& value);
    const std::vector<std::string>& GetValues() const { return mValues; }

private:
    std::string mValue;
    std::vector<std::string> mValues;
};
