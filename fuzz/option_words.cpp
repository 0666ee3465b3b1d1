// The option file, the command-line words and the ROXLUMEN_<option> environment overrides, read by
// ZynOptionListImpl::ProcessCmdLine. Input: lines; "@arg <word>" is a command-line word,
// "@env <option>=<value>" sets ROXLUMEN_<option>, every other line is a line of the option file.
// Promised: only the documented option errors (ZynOptError, an abort's ZynError) leave the reader; a
// word "-<option>=<value>" gives the option the value that setting it directly gives, or the
// refused-value error and the option keeps its value; an environment override does the same.
#include "FuzzSupport.h"
#include "ZynError.h"
#include "ZynOptError.h"
#include "ZynStringTools.h"
#include <memory>
#include <sstream>

namespace
{
const std::string kArg = "@arg ";
const std::string kEnv = "@env ";
// Options whose change would make the run write outside the scratch folder; locked for the input.
const char* const kLocked[] = {"RoxLumenWriteErrorFile", "RoxLumenErrorFile"};

struct Word
{
    std::string givenName;
    std::string value;
};

// The words as ProcessWord sees them, in the order it sees them; only "-name=value" words.
struct Input
{
    std::string optionFile;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> overrides;
    std::vector<Word> words;
};

void NoteWord(const std::string& word, std::vector<Word>& words)
{
    const size_t equals = word.find('=');
    if (word.empty() || word[0] != '-' || equals == std::string::npos)
        return;
    words.push_back({word.substr(1, equals - 1), word.substr(equals + 1)});
}

Input ReadInput(const std::string& data)
{
    Input input;
    std::vector<Word> argumentWords;
    for (const std::string& line : fuzz::Split(data, '\n', std::string::npos))
    {
        if (line.compare(0, kArg.size(), kArg) == 0)
        {
            input.arguments.push_back(line.substr(kArg.size()));
            NoteWord(input.arguments.back(), argumentWords);
        }
        else if (line.compare(0, kEnv.size(), kEnv) == 0)
        {
            const std::string setting = line.substr(kEnv.size());
            const size_t equals = setting.find('=');
            if (equals != std::string::npos && equals > 0)
                input.overrides.emplace_back(setting.substr(0, equals), setting.substr(equals + 1));
        }
        else
        {
            input.optionFile += line + "\n";
            std::string word = line;
            if (!word.empty() && word.back() == '\r')
                word.pop_back();
            NoteWord(ZynStringTools::Strip(word, " ", 2), input.words);
        }
    }
    input.words.insert(input.words.end(), argumentWords.begin(), argumentWords.end());
    return input;
}

std::string Upper(const std::string& text)
{
    return ZynStringTools::ToUpper(text);
}

// Whether a word's name may stand for the option: its name, its name without the prefix, its short name.
bool MayName(const std::string& givenName, ZynOption& option)
{
    const std::string given = Upper(givenName);
    return given == Upper(option.GetName()) || Upper("RoxLumen" + givenName) == Upper(option.GetName()) ||
           given == Upper(option.GetShortName());
}

bool Checked(const std::string& name)
{
    for (const char* locked : kLocked)
        if (name == locked)
            return false;
    // The input file's name loses a trailing delimiter on the way.
    return name != "InFile";
}

// The options a fresh list starts with, and one whose options are set directly for comparison.
ZynOptionListImpl& Defaults()
{
    static ZynOptionListImpl list;
    static const bool quiet = (fuzz::QuietOptions(list), true);
    (void)quiet;
    return list;
}

ZynOptionListImpl& Probe()
{
    static ZynOptionListImpl list;
    return list;
}

// The value text the option takes when it is set to text directly; false when it refuses text.
bool DirectValue(const std::string& name, const std::string& text, std::string& valueText)
{
    ZynOption* probe = Probe().GetOption(name);
    probe->SetValue(Defaults().GetOption(name)->GetValueString());
    try
    {
        const bool accepted = probe->SetValue(text);
        valueText = probe->GetValueString();
        return accepted;
    }
    catch (const ZynError&)
    {
        return false;
    }
}

// keepsDefault: nothing else named the option, so a refused value leaves the default.
void CheckOption(ZynOptionListImpl& list, const std::string& name, const std::string& value,
                 bool keepsDefault, const std::string& log, const std::string& detail)
{
    ZynOption* option = list.GetOption(name);
    std::string direct;
    if (DirectValue(name, value, direct))
    {
        FUZZ_CHECK(option->GetValueString() == direct, detail + "option " + name + " has " +
                                                           fuzz::Show(option->GetValueString()) +
                                                           ", set directly " + fuzz::Show(direct));
        return;
    }
    FUZZ_CHECK(log.find("value >" + value + "< refused") != std::string::npos,
               detail + "option " + name + " refused " + fuzz::Show(value) + " without an error");
    if (keepsDefault)
        FUZZ_CHECK(option->GetValueString() == Defaults().GetOption(name)->GetValueString(),
                   detail + "option " + name + " refused " + fuzz::Show(value) + " but changed to " +
                       fuzz::Show(option->GetValueString()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const fuzz::Scope scope;
    const std::string text = fuzz::Text(data, size);
    if (text.find('\0') != std::string::npos)
        return 0;
    const Input input = ReadInput(text);
    const std::string detail = "input " + fuzz::Show(text) + "\n";

    auto list = std::make_unique<ZynOptionListImpl>();
    fuzz::QuietOptions(*list);
    for (const char* name : kLocked)
        list->GetOption(name)->Lock();
    ZynOptionList::Set(list.get());
    std::ostringstream log;
    gConsoleLog.SetStream(&log);
    gFileLog.SetStream(&log);

    for (const auto& [name, value] : input.overrides)
        ::setenv(("ROXLUMEN_" + name).c_str(), value.c_str(), 1);
    std::vector<std::string> words{"morlex", fuzz::WriteScratchFile("words.opt", input.optionFile)};
    words.insert(words.end(), input.arguments.begin(), input.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    bool ended = false;
    try
    {
        list->ProcessCmdLine(static_cast<int>(words.size()), argv.data());
    }
    catch (const ZynError&)
    {
        // An option error or an abort: documented ends of reading.
        ended = true;
    }

    if (!ended)
    {
        // Each option named by exactly one word and not overridden gets what direct setting gives.
        for (const Word& word : input.words)
        {
            ZynOption* option = list->GetOption(word.givenName);
            if (!option || option->GetName() != word.givenName || !Checked(word.givenName) ||
                word.value.find_first_of("%\"") != std::string::npos ||
                !ZynSystemTools::GetEnvVar("ROXLUMEN_" + word.givenName).empty())
                continue;
            int naming = 0;
            for (const Word& other : input.words)
                naming += MayName(other.givenName, *option) ? 1 : 0;
            if (naming == 1)
                CheckOption(*list, word.givenName, word.value, true, log.str(), detail);
        }
        // An override with a value is applied, or refused with the error, like a word.
        for (const auto& [name, value] : input.overrides)
        {
            ZynOption* option = list->GetOption(name);
            if (!option || option->GetName() != name || !Checked(name) || value.empty() ||
                ZynSystemTools::GetEnvVar("ROXLUMEN_" + name) != value)
                continue;
            bool named = false;
            for (const Word& word : input.words)
                named = named || MayName(word.givenName, *option);
            CheckOption(*list, name, value, !named, log.str(), detail);
        }
    }

    gConsoleLog.SetStream(nullptr);
    gFileLog.SetStream(nullptr);
    ZynOptionList::Set(&fuzz::OptionList());
    list.reset();
    return 0;
}
