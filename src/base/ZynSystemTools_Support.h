#pragma once
#include <string>

// Helpers shared by the system tools and the file-owning classes of the base tools.
namespace ZynSystemToolsSupport
{
// folder + "/" + name, or name alone when folder is empty, normalised: the one join of a folder and a name.
// An empty folder is the current one; a delimiter in front of the name would name the root instead.
std::string JoinPath(const std::string& folder, const std::string& name);

// Appends line and a line break to the file (created when missing); false when any step failed.
bool AppendLineChecked(const std::string& path, const std::string& line);

// Writes text to a new file beside path and renames it over path; false when any step failed.
bool ReplaceFileChecked(const std::string& path, const std::string& text);

// Removes the file or directory tree at path without following symbolic links; false on failure.
bool RemoveTreeNoFollow(const std::string& path);
} // namespace ZynSystemToolsSupport
