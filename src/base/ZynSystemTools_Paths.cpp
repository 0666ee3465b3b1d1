/*
 * Rewrites path texts, reads and sets environment variables, and composes names for temporary
 * folders. Path clean-up works on the text alone, so symbolic links are not resolved:
 * GetUniquePath splits a path into parts, drops the redundant ones and joins the rest with forward
 * slashes. ReplaceEnvVars takes two passes, first collecting the referenced names and their
 * values, then building the new text. The environment and the current directory belong to the
 * whole process, so a change made here is seen by all its threads.
 */
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <cstdlib>
#include <map>
#include <pwd.h>
#include <set>
#include <unistd.h>
#include <vector>

namespace
{
// The names of the "%NAME%" references in text, as the scan finds them: "%%" starts nothing, and the
// character after a closing '%' is not examined.
std::set<std::string> ReferencedNames(const std::string& text)
{
    std::set<std::string> names;
    // State 0 is outside a reference, 1 just after an opening '%', 2 inside a name and 3 just
    // after the closing '%'. In "100%% of %HOME%" the doubled sign leads back to 0, and only HOME
    // is collected.
    int state = 0;
    size_t nameStart = 0;
    for (size_t i = 0; i < text.size() || (i == text.size() && state == 3); ++i)
    {
        switch (state)
        {
        case 0:
            if (text[i] == '%')
                state = 1;
            break;
        case 1:
            if (text[i] == '%')
                state = 0;
            else
            {
                state = 2;
                // The name starts with the character just read, so a collected name is never
                // empty.
                nameStart = i;
            }
            break;
        case 2:
            if (text[i] == '%')
            {
                names.insert(text.substr(nameStart, i - nameStart));
                state = 3;
            }
            break;
        default:
            state = 0;
            break;
        }
    }
    return names;
}

bool IsDelim(char c)
{
    return c == '/' || c == '\\';
}

// The parts between delimiters, without empty and "." parts; a ".." takes back the part before it
// unless that is a ".." itself. Above the root there is nothing to climb to.
std::vector<std::string> NormalisedParts(const std::string& path, bool rooted)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // With <= the text behind the last delimiter is handled too, even when it is empty; start then
    // becomes size + 1, which ends the loop.
    while (start <= path.size())
    {
        size_t end = start;
        while (end < path.size() && !IsDelim(path[end]))
            ++end;
        const std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        // "a/./b//../c" gives a and c, since ".." takes back b. A relative "../../x" keeps both
        // "..", because the second finds ".." before it, while "/../x" gives just x.
        if (part == ".." && !parts.empty() && parts.back() != "..")
            parts.pop_back();
        else if (part == ".." && rooted && parts.empty())
            continue;
        else
            parts.push_back(part);
    }
    return parts;
}

std::string Join(const std::vector<std::string>& parts)
{
    std::string result;
    for (const std::string& part : parts)
    {
        // NormalisedParts delivers no empty parts, so an empty result means that the first part is
        // still to come.
        if (!result.empty())
            result += '/';
        result += part;
    }
    return result;
}

std::string FirstSetVariable(std::initializer_list<const char*> names)
{
    for (const char* name : names)
    {
        const char* value = std::getenv(name);
        // A variable set to the empty text counts as not set, and the search moves on to the next
        // name.
        if (value && *value)
            return value;
    }
    return "";
}
} // namespace

std::string ZynSystemTools::TrimPathDelim(const std::string& path)
{
    // A text made up of delimiters only, such as "/", becomes empty.
    size_t length = path.size();
    while (length > 0 && IsDelim(path[length - 1]))
        --length;
    return path.substr(0, length);
}

std::string ZynSystemTools::CorrectPathDelim(const std::string& path)
{
    std::string result = path;
    for (char& c : result)
        if (c == '\\')
            c = '/';
    return result;
}

std::string ZynSystemTools::GetUniquePath(const std::string& path,
                                          int /*shortName: the path is its own short form*/)
{
    // This switch bypasses the whole clean-up, so it has to be tested before the other cases.
    if (TestSwitchIsSetTo("OmitGetUniquePath"))
        return path;
    if (path.empty())
        return path;
    // Only the two leading characters go; the remainder is returned unchanged.
    if (path.size() >= 2 && path[0] == '.' && IsDelim(path[1]))
        return path.substr(2);
    if (path.find_first_of("/\\") == std::string::npos)
        return path;
    // A network path keeps its double delimiter in front.
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\')
        return "//" + Join(NormalisedParts(path.substr(2), true));
    // A leading delimiter is the root and stays.
    const bool rooted = IsDelim(path[0]);
    // Rooted "/a/./b/../c" gives "/a/c", and backslashes come out as forward slashes because Join
    // writes its own.
    const std::string joined = Join(NormalisedParts(path, rooted));
    return rooted ? "/" + joined : joined;
}

int ZynSystemTools::PathListContains(const std::string& path, const std::list<std::string>& paths)
{
    // ComparePaths returns 0 for a match, and the first matching entry ends the search.
    for (const std::string& entry : paths)
        if (ZynFileTools::ComparePaths(path, entry) == 0)
            return 1;
    return 0;
}

// An unset variable and an empty one both give the empty text; HasEnvVar tells them apart.
std::string ZynSystemTools::GetEnvVar(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    return value ? value : "";
}

int ZynSystemTools::SetEnvVar(const std::string& name, const std::string& value)
{
    // An empty value removes the variable.
    const int failed = value.empty() ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
    if (failed != 0)
        return 1;
    // Success is reported only after the value read back equals the one requested.
    const char* current = std::getenv(name.c_str());
    if (!current)
    {
        gRoxLumen.Message("Could not double-check setting of environment variable >" + name + "< to value >" +
                              value + "<",
                          "", ZynRoxLumen::MSG_WARNING);
        return 1;
    }
    if (value != current)
    {
        gRoxLumen.Message("Could not verify setting of environment variable >" + name + "< to value >" +
                              value + "<",
                          std::string("Current value is >") + current + "<", ZynRoxLumen::MSG_WARNING);
        return 1;
    }
    return 0;
}

std::string ZynSystemTools::ReplaceEnvVars(const std::string& text)
{
    // Only variables that exist get an entry, so references to unset ones stay in the text as
    // written. An entry with an empty value still counts and removes its reference.
    std::map<std::string, std::string> values;
    for (const std::string& name : ReferencedNames(text))
        if (const char* value = std::getenv(name.c_str()))
            values[name] = value;
    if (values.empty())
        return text;
    // Every reference of the text is replaced; inserted values are not read again, so a value that names
    // a variable (or itself) stays as it is.
    std::string result;
    size_t pos = 0;
    while (pos < text.size())
    {
        // A '%' that opens no known reference is copied as a plain character, and the scan resumes
        // right behind it. In "100%% of %HOME%" the names tried are the empty one, " of " and
        // HOME; only the last is in the map, so both signs of "%%" remain.
        const size_t close = text[pos] == '%' ? text.find('%', pos + 1) : std::string::npos;
        const auto value =
            close == std::string::npos ? values.end() : values.find(text.substr(pos + 1, close - pos - 1));
        if (value != values.end())
        {
            result += value->second;
            pos = close + 1;
        }
        else
            result += text[pos++];
    }
    return result;
}

std::string ZynSystemTools::GetCurrentWorkingDir()
{
    std::vector<char> buffer(4096);
    // ERANGE means the path does not fit, so the buffer doubles from 4096 to 8192 and so on;
    // another error ends with the empty text.
    while (getcwd(buffer.data(), buffer.size()) == nullptr)
    {
        if (errno != ERANGE)
            return "";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

void ZynSystemTools::SetCurrentWorkingDir(const std::string& dir)
{
    if (chdir(dir.c_str()) != 0)
        return;
}

// Returns 1 on success and 0 on failure, the reverse of SetEnvVar. The folder name is filled in
// either way.
int ZynSystemTools::GetOSTempFolder(std::string& folder)
{
    folder = FirstSetVariable({"TMPDIR", "TEMP", "TMP"});
    if (folder.empty())
        folder = "/tmp";
    if (!ZynFolderTools::CreateDirRec(folder))
    {
        gRoxLumen.SevereWarning(
            "Could not create temp. folder >" + folder +
                "<. Please check value of TEMP or TMP environment value and access rights.",
            "");
        return 0;
    }
    return 1;
}

// Composes the name without creating that folder. Prefix "job", login name "user" and process id
// 4711 end in "job_user_4711"; the id keeps processes running at the same time apart.
std::string ZynSystemTools::GetTempFolder(const std::string& prefix, const std::string& base)
{
    std::string osTemp;
    GetOSTempFolder(osTemp);
    const std::string folder = base.empty() || base == "Not specified" ? osTemp : base;
    return folder + PathDelimStr() + prefix + "_" + GetLoginName() + "_" + Itoa(GetPID());
}

std::string ZynSystemTools::GetLoginName()
{
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    // getpwuid_r also returns 0 when the user has no entry, and then found stays null, so both
    // need testing. The name lies in buffer and is copied into the result before buffer goes away.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
        *found->pw_name)
        return found->pw_name;
    // The variable goes into folder names: only a plain name is taken.
    const std::string user = FirstSetVariable({"USER", "LOGNAME"});
    if (user.empty() || user == "." || user == ".." || user.find_first_of("/\\") != std::string::npos)
        return "UNKNOWN_USER";
    return user;
}
