/*
 * Reads options from the command line, an option file and the environment. ProcessCmdLine hands
 * each hyphenated argument to ProcessWord, and so does ProcessOptFile with each line of its file;
 * the environment overrides come last and so act on top of both. ProcessWord finds the option,
 * sets its value and passes InFile on to NoteInFile, which ends the run on a second setting.
 * mWordCount and mInFileErrorText carry the positions for that message from one call to the next.
 */
#include "ZynFileTools.h"
#include "ZynLog.h"
#include "ZynOptError.h"
#include "ZynOptionList.h"
#include "ZynOptionListImpl.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace
{
const std::string kPrefix = "RoxLumen";
const std::string kEnvPrefix = "ROXLUMEN_";
// The en dash as one byte of Windows code page 1252. In UTF-8 it takes three bytes, the first
// being 0xE2, and is not matched here.
const char kEnDash = static_cast<char>(0x96);

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    return ZynStringTools::ToUpper(a) == ZynStringTools::ToUpper(b);
}
// Sets an option with setter; a refused value is reported and the option keeps its value.
void ApplyValue(ZynOption& option, const std::string& value, bool (ZynOption::*setter)(const std::string&))
{
    if (!(option.*setter)(value))
        gRoxLumen.ErrorMessage("Error while processing option >>" + option.GetName() + "<<, value >" + value +
                               "< refused, the option keeps its value >" + option.GetValueString() + "<");
}
} // namespace

// Only the first argument may name an option file; later ones without a hyphen are ignored.
// Arguments take effect in their order, so an option after the file is applied on top of it.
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

// The variable is the full option name behind the prefix, for example ROXLUMEN_OutFormat. Values
// set here bypass NoteInFile, so an InFile from the environment does not count as a second
// setting.
void ZynOptionListImpl::ApplyEnvironmentOverrides()
{
    for (const auto& entry : mOptionMap)
    {
        const std::string variable = kEnvPrefix + entry.first;
        // A variable set to the empty text is set all the same.
        const char* value = std::getenv(variable.c_str());
        if (!value)
            continue;
        gRoxLumen.Message("Envvar >" + variable + "< is set, reset the ROXLumen option >" + entry.first +
                          "< to value >" + value + "<");
        ApplyValue(*entry.second, value, &ZynOption::SwitchValue);
    }
}

void ZynOptionListImpl::ProcessOptFile(const std::string& fileName, int lock)
{
    std::ifstream file(fileName);
    // Restarted for each file so that the count equals the line number: every line, even an empty
    // one, goes through ProcessWord once.
    mWordCount = 0;
    // On some systems a directory can be opened as a stream and fails only on reading, hence the
    // separate test.
    if (!file || ZynFileTools::IsDirectory(fileName))
        throw ZynOptError("option file cannot be read: " + fileName + ", execution stopped !");
    // Options read with the lock flag come from a settings file that others might be able to plant.
    if (lock && !ZynFileTools::IsTrustedSettingsFile(fileName))
    {
        gRoxLumen.Message("Option file >" + fileName +
                          "< is not used: it must belong to the running user and be writable by nobody else");
        // Skips the file and lets the run go on, whereas an unreadable file ends it above.
        return;
    }
    // Lines of any length are read whole.
    std::string line;
    while (std::getline(file, line))
    {
        // Where the stream does not translate line ends, getline leaves the carriage return of a
        // CRLF file, and it would become part of the value.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        line = ZynStringTools::Strip(line, " ", 2);
        ProcessWord(line.c_str(), lock);
    }
}

// Returns 1 only if the word named a known option, even when the value was then refused; variable
// words, unknown options and other text give 0. Text without a leading $ or hyphen is passed over,
// so an option file may hold remarks. A null word counts as empty.
int ZynOptionListImpl::ProcessWord(const char* wordText, int lock)
{
    const std::string word = wordText ? wordText : "";
    ++mWordCount;
    int result = 0;
    if (!word.empty() && word[0] == '$')
        ProcessVariableWord(word, lock);
    else if (!word.empty() && (word[0] == '-' || word[0] == kEnDash))
    {
        if (word[0] == kEnDash)
            std::cout << "@@ WARNING : Suspicious leading character for option >" << word
                      << "<, please use it with the standard hyphen - (ASCII 45)" << std::endl;
        // The first equals sign splits the word, so a value may contain more: -OutFile=a=b.stp
        // gives OutFile and a=b.stp.
        const size_t equals = word.find('=');
        if (equals == std::string::npos)
            return 0;
        const std::string givenName = word.substr(1, equals - 1);
        ZynOption* option = FindOptionForWord(givenName);
        if (!option)
            gConsoleLog << ZynLog::Error << "@@ INFO    : Option >>" << word << "<< unknown" << std::endl;
        if (option)
        {
            result = 1;
            std::string value = ZynSystemTools::ReplaceEnvVars(word.substr(equals + 1));
            value = ZynStringTools::Strip(value, "\"", 0);
            ApplyValue(*option, value, &ZynOption::SetValueAndSaved);
            if (lock)
                option->Lock();
            // Compares the option's own name and not the word, so a short name or another letter
            // case is counted as well.
            if (option->GetName() == "InFile")
                NoteInFile(option);
        }
    }
    else
        return 0;
    ZynSystemTools::ResetTestSwitchCache();
    return result;
}

// Ignores case and accepts the full name, the name without its prefix or the short name:
// patchtslfile finds RoxLumenPatchTslFile. An exact full name has no precedence over an earlier
// option whose short name matches.
ZynOption* ZynOptionListImpl::FindOptionForWord(const std::string& givenName)
{
    std::vector<ZynOption*> candidates;
    for (const auto& entry : mOptionMap)
        if (EqualsIgnoringCase(givenName, entry.first) ||
            EqualsIgnoringCase(kPrefix + givenName, entry.first) ||
            EqualsIgnoringCase(givenName, entry.second->GetShortName()))
            candidates.push_back(entry.second.get());
    if (candidates.empty())
        return nullptr;
    // Short names are not unique: the first option in name order takes the word, as it always has.
    if (candidates.size() > 1)
    {
        std::string others;
        for (size_t i = 1; i < candidates.size(); ++i)
            others += (others.empty() ? "" : ", ") + candidates[i]->GetName();
        gRoxLumen.InfoMessage("Option >>" + givenName + "<< is taken as >>" + candidates.front()->GetName() +
                              "<<; it also names " + others);
    }
    return candidates.front();
}

void ZynOptionListImpl::ProcessVariableWord(const std::string& word, int)
{
    const std::vector<std::string> items = ZynStringTools::TokenizeToVector(word.substr(1), "=", 0);
    // Anything but exactly two pieces, a name and a value, is reported and leaves the environment
    // unchanged.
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

// Collects each InFile setting with its position, so that the message on the second one shows
// both. The count is not restarted per file, so one InFile on the command line and one in the
// option file also collide.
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
