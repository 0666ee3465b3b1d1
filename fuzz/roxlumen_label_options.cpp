// Product labels from the input with their option settings (ZynRoxLumenUtils::OptionHook), and the texts of
// the additional-property and part-number options (GetAddtlProps, RefreshPartNumber). Input: first byte
// chooses the reader, the rest is the text.
// Promised: no error leaves the hook; its answer is the label's first word or ""; options an input may not
// set keep their values; the property map holds no key with ":" or brackets; a refreshed part number is a
// prefix of the given one.
#include "FuzzSupport.h"
#include "ZynOptionList.h"
#include "ZynRoxLumenUtils.h"
#include "ZynStringTools.h"

namespace
{
void CheckHook(const std::string& label)
{
    const std::string logFile = ZynOptionList::Text("LogFile");
    const std::string switches = ZynOptionList::Text("RoxLumenGenericTestSwitch");
    const std::string answer = ZynRoxLumenUtils::OptionHook(label);
    const std::vector<std::string> words = ZynStringTools::TokenizeToVector(label, " ", 1);
    const std::string detail = "label " + fuzz::Show(label) + " answer " + fuzz::Show(answer);
    if (label.find("-RoxLumen") == std::string::npos)
        FUZZ_CHECK(answer.empty(), detail);
    else
        FUZZ_CHECK(answer == (words.empty() ? "" : words.front()), detail);
    FUZZ_CHECK(ZynOptionList::Text("LogFile") == logFile, detail);
    FUZZ_CHECK(ZynOptionList::Text("RoxLumenGenericTestSwitch") == switches, detail);
}

void CheckProperties(const std::string& value)
{
    fuzz::OptionList().GetOption("RoxLumenMetaDataAddtlPropsPart")->SetValue(value);
    for (const auto& [name, mapped] : ZynRoxLumenUtils::GetAddtlProps("x.CATPart"))
        FUZZ_CHECK(name.find(':') == std::string::npos && mapped.find(':') == std::string::npos,
                   "value " + fuzz::Show(value));
}

void CheckPartNumber(const std::string& text)
{
    const size_t cut = text.find('\n');
    const std::string chars = text.substr(0, cut);
    const std::string partNumber = cut == std::string::npos ? "" : text.substr(cut + 1);
    fuzz::OptionList().GetOption("RoxLumenTruncSNRChars")->SetValue(chars);
    const std::string result = ZynRoxLumenUtils::RefreshPartNumber(partNumber);
    FUZZ_CHECK(partNumber.compare(0, result.size(), result) == 0,
               "chars " + fuzz::Show(chars) + " part number " + fuzz::Show(partNumber));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Scope scope;
    if (size == 0)
        return 0;
    const std::string text = fuzz::Text(data, size, 1);
    switch (data[0] % 3)
    {
    case 0:
        CheckHook(text);
        break;
    case 1:
        CheckProperties(text);
        break;
    default:
        CheckPartNumber(text);
        break;
    }
    return 0;
}
