#include "ZynFileTools.h"
#include "ZynLog.h"
#include "ZynOptError.h"
#include "ZynOptionList.h"
#include "ZynOptionListImpl.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <fstream>
#include <iostream>

namespace
{
const std::string kPrefix = "RoxLumen";
const std::string kEnvPrefix = "ROXLUMEN_";
const char kEnDash = static_cast<char>(0x96);

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    return ZynStringTools::ToUpper(a) == ZynStringTools::ToUpper(b);
}
} // namespace

void ZynOptionListImpl::ProcessCmdLine(int argc, char** argv)
{
    mInFileErrorText = "InFile option error:\n";
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (!argument.empty() && argument[0] == '-')
            ProcessWord(argv[i], 0);
        else if (i == 1)
        {
            gFileLog << ZynLog::Always << "@@ INFO    : Processing option file: " << argument << std::endl;
            ProcessOptFile(argument, 0);
        }
    }
    ApplyEnvironmentOverrides();
}

void ZynOptionListImpl::ApplyEnvironmentOverrides()
{
    for (const auto& entry : mOptionMap)
    {
        const std::string variable = kEnvPrefix + entry.first;
        const std::string value = ZynSystemTools::GetEnvVar(variable);
        if (value.empty())
            continue;
        gRoxLumen.Message("Envvar >" + variable + "< is set, reset the ROXLumen option >" + entry.first +
                          "< to value >" + value + "<");
        entry.second->SwitchValue(value);
    }
}

void ZynOptionListImpl::ProcessOptFile(const std::string& fileName, int lock)
{
    std::ifstream file(fileName);
    mWordCount = 0;
    if (!file)
        throw ZynOptError("option file cannot be read: " + fileName + ", execution stopped !");
    // Options read with the lock flag come from a settings file that others might be able to plant.
    if (lock && !ZynFileTools::IsTrustedSettingsFile(fileName))
    {
        gRoxLumen.Message("Option file >" + fileName +
                          "< is not used: it must belong to the running user and be writable by nobody else");
        return;
    }
    // Lines of any length are read whole.
    std::string line;
    while (std::getline(file, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        line = ZynStringTools::Strip(line, " ", 2);
        ProcessWord(line.c_str(), lock);
    }
}

int ZynOptionListImpl::ProcessWord(const char* wordText, int lock)
{
    const std::string word = wordText ? wordText : "";
    ++mWordCount;
    int result = 0;
    if (!word.empty() && word[0] == '$')
        ProcessVariableWord(word, lock);
    else if (!word.empty() && (word[0] == '-' || word[0] == kEnDash))
    {
        const size_t equals = word.find('=');
        if (equals == std::string::npos)
            return 0;
        if (word[0] == kEnDash)
            std::cout << "@@ WARNING : Suspicious leading character for option >" << word
                      << "<, please use it with the standard hyphen - (ASCII 45)" << std::endl;
        const std::string givenName = word.substr(1, equals - 1);
        bool ambiguous = false;
        ZynOption* option = FindOptionForWord(givenName, ambiguous);
        if (!option && !ambiguous)
            gConsoleLog << ZynLog::Error << "@@ INFO    : Option >>" << word << "<< unknown" << std::endl;
        if (option)
        {
            result = 1;
            std::string value = ZynSystemTools::ReplaceEnvVars(word.substr(equals + 1));
            value = ZynStringTools::Strip(value, "\"", 0);
            if (!option->SetValueAndSaved(value))
                gRoxLumen.ErrorMessage("Error while processing option >>" + option->GetName() +
                                       "<<, value >" + value + "< refused, the option keeps its value >" +
                                       option->GetValueString() + "<");
            if (lock)
                option->Lock();
            if (option->GetName() == "InFile")
                NoteInFile(option);
        }
    }
    else
        return 0;
    ZynSystemTools::ResetTestSwitchCache();
    return result;
}

ZynOption* ZynOptionListImpl::FindOptionForWord(const std::string& givenName, bool& ambiguous)
{
    ambiguous = false;
    std::vector<ZynOption*> byShortName;
    for (const auto& entry : mOptionMap)
    {
        if (EqualsIgnoringCase(givenName, entry.first) ||
            EqualsIgnoringCase(kPrefix + givenName, entry.first))
            return entry.second.get();
        if (EqualsIgnoringCase(givenName, entry.second->GetShortName()))
            byShortName.push_back(entry.second.get());
    }
    if (byShortName.size() == 1)
        return byShortName.front();
    if (byShortName.empty())
        return nullptr;
    // A short name that several options share names none of them.
    ambiguous = true;
    std::string candidates;
    for (ZynOption* option : byShortName)
        candidates += (candidates.empty() ? "" : ", ") + option->GetName();
    gRoxLumen.ErrorMessage("Option short name >>" + givenName + "<< is ambiguous, it stands for " +
                           candidates + "; please give the full option name");
    return nullptr;
}

void ZynOptionListImpl::ProcessVariableWord(const std::string& word, int)
{
    const std::vector<std::string> items = ZynStringTools::TokenizeToVector(word.substr(1), "=", 0);
    if (items.size() != 2)
    {
        gRoxLumen.Message("Unexpected syntax for envvar option line >" + word + "<");
        return;
    }
    if (ZynSystemTools::SetEnvVar(items[0], items[1]) != 0)
        gRoxLumen.Message("Could not (re)set environment variable >" + items[0] + "< to value >" + items[1] +
                          "<");
    else
        gRoxLumen.MinorWarning("(Re)Setting environment variable >" + items[0] + "< to value >" + items[1] +
                               "<");
}

void ZynOptionListImpl::NoteInFile(ZynOption* inFile)
{
    mInFileErrorText += inFile->GetValueString() + " (Line: " + std::to_string(mWordCount) + ")\n";
    ++mInFileCount;
    std::string value = inFile->GetValueString();
    // A directory given with a trailing delimiter loses it; a root keeps it.
    if (StripTrailingPathDelimiter(value) && value != inFile->GetValueString())
        inFile->SetValueAndSaved(value);
    if (mInFileCount > 1)
    {
        ZynSystemTools::ShowMessageEx(mInFileErrorText);
        throw ZynOptError("Option >> InFile << was set twice!");
    }
}
