#include "TestOptionList.h"
#include "ZynOptionList.h"
#include "ZynOptionS.h"
#include "ZynSystemTools.h"
#include <map>
#include <memory>

namespace
{
// Interim list with the options the message output and the test switches read.
class TestOptionList : public ZynOptionListItf
{
public:
    TestOptionList()
    {
        Add("RoxLumenGenericTestSwitch", "rlts", ">void<");
        Add("RoxLumenVerbosity", "rlv", "Warning");
        Add("RoxLumenVerbosityStrictness", "", "Standard");
        Add("RoxLumenConsoleLogPrefix", "", "");
        Add("RoxLumenFileLogPrefix", "", "");
        Add("RoxLumenConsoleLogDelta", "", "0");
    }
    ZynOption* GetOption(const std::string& name) override
    {
        auto it = mOptions.find(name);
        if (it == mOptions.end() && name.rfind("RoxLumen", 0) != 0)
            it = mOptions.find("RoxLumen" + name);
        return it == mOptions.end() ? nullptr : it->second.get();
    }

private:
    void Add(const std::string& name, const std::string& shortName, const std::string& value)
    {
        mOptions[name] = std::make_unique<ZynOptionS>(name, shortName, name, true, false, 0xffffffffu, value, 1, 1);
    }
    std::map<std::string, std::unique_ptr<ZynOption>> mOptions;
};
} // namespace

void InstallTestOptionList()
{
    static TestOptionList list;
    ZynOptionList::Set(&list);
}

void SetTestSwitches(const std::string& text)
{
    ZynOptionList::Get()->GetOption("RoxLumenGenericTestSwitch")->SetValue(text);
    ZynSystemTools::ResetTestSwitchCache();
}
