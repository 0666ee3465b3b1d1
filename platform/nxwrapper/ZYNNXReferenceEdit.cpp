/*
 * Turns three text lists into a set of files and two lookup tables, then applies the tables to a
 * part's data. ParseList cuts a text into lines and hands each to one of three add methods, which
 * check the line and store it or leave a reason in mLineError. Parse must succeed before Files and
 * Apply are of use. Apply changes only the data it is given and reads or writes no file.
 */
#include "ZYNNXReferenceEdit.h"
#include "ZYNNXPathTools.h"
#include <algorithm>
#include <optional>

namespace
{
constexpr std::string_view kArrow = "==>";

// old and new of an "old==>new" line.
bool Split(std::string_view line, std::string_view& left, std::string_view& right)
{
    // The first arrow splits the line, so "a==>b==>c" gives "a" and "b==>c".
    const auto arrow = line.find(kArrow);
    if (arrow == std::string_view::npos)
        return false;
    left = line.substr(0, arrow);
    right = line.substr(arrow + kArrow.size());
    return true;
}

constexpr std::string_view kJt = ".jt";
constexpr std::string_view kJtWrapper = "_jt.prt";

// The entry of a list for a referenced file. The lists name a JT file x.jt by its wrapper part x_jt.prt, as
// NX does; a component keeps naming the JT file, so its new name is the JT file of the new wrapper.
std::optional<std::string> ListEntry(const std::map<std::string, std::string>& list, const std::string& file)
{
    const std::string name = ZYNNXPathTools::FileName(file);
    // An entry under the file's own name wins over one for its JT wrapper.
    if (const auto found = list.find(name); found != list.end())
        return found->second;
    if (!name.ends_with(kJt))
        return std::nullopt;
    const auto wrapper = list.find(ZYNNXPathTools::BaseName(name) + std::string(kJtWrapper));
    if (wrapper == list.end())
        return std::nullopt;
    // With the entry "x_jt.prt==>y_jt.prt", x.jt finds "y_jt.prt", loses the 7 characters of the
    // suffix and becomes y.jt. A value without that suffix, such as a saved directory, is returned
    // as it stands.
    const std::string& to = wrapper->second;
    if (!to.ends_with(kJtWrapper))
        return to;
    return to.substr(0, to.size() - kJtWrapper.size()) + std::string(kJt);
}
} // namespace

bool ZYNNXReferenceEdit::Parse(std::string_view inFiles, std::string_view fileRefs, std::string_view specRefs,
                               const std::string& dir, std::string& error)
{
    // Set before the lists are read, because AddFile checks each input against it. The chain of
    // calls stops at the first list that fails, and entries stored up to then stay.
    mDir = ZYNNXPathTools::Normalize(dir);
    mFiles.clear();
    mNames.clear();
    mDirs.clear();
    return ParseList(inFiles, "input list", &ZYNNXReferenceEdit::AddFile, error) &&
           ParseList(fileRefs, "file references", &ZYNNXReferenceEdit::AddName, error) &&
           ParseList(specRefs, "specref list", &ZYNNXReferenceEdit::AddDir, error);
}

bool ZYNNXReferenceEdit::ParseList(std::string_view text, const char* list,
                                   bool (ZYNNXReferenceEdit::*add)(std::string_view), std::string& error)
{
    int number = 0;
    while (!text.empty())
    {
        // A last line without a newline runs to the end of the text, and the second min keeps
        // remove_prefix within bounds. For "a\nb" the first pass removes 2 characters and the
        // second removes 1.
        const auto end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // Blank lines count too, so the number in an error matches the line in the list file.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            continue;
        if (!(this->*add)(line))
        {
            error = std::string(list) + ", line " + std::to_string(number) + ": " + mLineError;
            return false;
        }
    }
    return true;
}

bool ZYNNXReferenceEdit::AddFile(std::string_view line)
{
    if (line.find('\0') != std::string_view::npos)
    {
        mLineError = "not a file name";
        return false;
    }
    // front() needs a non-empty line, which ParseList ensures by skipping blank ones.
    const bool absolute = line.front() == '/' || line.front() == '\\';
    const std::string full =
        ZYNNXPathTools::Normalize(absolute ? std::string(line) : ZYNNXPathTools::Join(mDir, line));
    if (ZYNNXPathTools::Directory(full) != mDir)
    {
        mLineError = ">" + std::string(line) + "< lies outside >" + mDir + "<";
        return false;
    }
    if (std::find(mFiles.begin(), mFiles.end(), full) == mFiles.end())
        mFiles.push_back(full);
    return true;
}

bool ZYNNXReferenceEdit::AddName(std::string_view line)
{
    std::string_view from, to;
    if (!Split(line, from, to) || !ZYNNXPathTools::IsBareName(from) || !ZYNNXPathTools::IsBareName(to))
    {
        mLineError = ">" + std::string(line) + "< is not \"old==>new\" with two file names";
        return false;
    }
    // A later line for the same old name replaces the earlier one.
    mNames[std::string(from)] = std::string(to);
    return true;
}

bool ZYNNXReferenceEdit::AddDir(std::string_view line)
{
    std::string_view from, dir;
    if (!Split(line, from, dir) || !ZYNNXPathTools::IsBareName(from) || dir.empty() ||
        dir.find('\0') != std::string_view::npos)
    {
        mLineError = ">" + std::string(line) + "< is not \"old==>directory\"";
        return false;
    }
    mDirs[std::string(from)] = std::string(dir);
    return true;
}

bool ZYNNXReferenceEdit::Apply(ZYNNXPartData& data) const
{
    bool changed = false;
    auto rename = [&](std::string& file)
    {
        const std::optional<std::string> name = ListEntry(mNames, file);
        // A file that already has its listed name does not count as a change, so Apply returns
        // true only for a real difference.
        if (!name || file == *name)
            return;
        file = *name;
        changed = true;
    };
    for (ZYNNXComponentData& component : data.components)
    {
        if (component.file.empty())
            continue;
        // The directory is looked up before the rename below, since both lists are keyed by the
        // old file name.
        const std::optional<std::string> dir = ListEntry(mDirs, component.file);
        if (dir && component.savedDir != *dir)
        {
            component.savedDir = *dir;
            changed = true;
        }
        rename(component.file);
    }
    ZYNNXVisitReferencedNames(data, rename);
    return changed;
}
