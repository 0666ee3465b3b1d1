#pragma once
#include "ZynOptionS.h"
#include <vector>

// A string option whose value is a list separated by semicolons.
class ZynOptionMS : public ZynOptionS
{
public:
    ZynOptionMS(const std::string& name, const std::string& shortName, const std::string& description,
                bool optional, bool listed, uint32_t mask, const std::string& defaultText, int group,
                int position);
    ~ZynOptionMS() override;
    std::string GetValueHint() override { return ">Any multi-string a;b;c, separated by semicolons<"; }
    bool SetValue(const std::string& text) override;
    // Empty until the first SetValue.
    const std::vector<std::string>& GetParts() const { return mParts; }
    bool Contains(const std::string& part) const;

private:
    std::vector<std::string> mParts;
};
