/*
 * Prints which files a run has renamed, as pairs of old and new name, and optionally appends the
 * same pairs to a list file. The map supplies the pairs sorted by old path, and pairs with equal
 * paths are left out. Output goes through gRoxLumen as forced information, framed by separators on
 * both exits.
 */
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenStats.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <fstream>

namespace
{
void Line(const std::string& text)
{
    gRoxLumen.ForcedInfo(text, "");
}

// The folder note of the first rename within one folder; none for the engine's own working folders.
std::string FolderNote(const std::string& directory)
{
    const std::string note =
        " [within ..." + ZynSystemTools::PathDelimStr() + ZynFileTools::GetLastPathElement(directory) + "]";
    // The note holds only the last path element, so a "tmp_" higher up in the path does not
    // suppress it.
    if (ZynStringTools::Contains(note, "subassy_") || ZynStringTools::Contains(note, "tmp_"))
        return "";
    return note;
}
} // namespace

void ZynRoxLumenStats::WriteRenameReport(const std::string& rootPath,
                                         std::map<std::string, std::string> names,
                                         const std::string& listFile, const std::string& excluded)
{
    // A list file that cannot be opened loses its lines without a message.
    std::ofstream list;
    // Append mode keeps the lines of earlier calls. The file is opened before the empty check, so
    // a call without renames can still create it.
    if (!listFile.empty())
        list.open(listFile, std::ios::app);
    const std::string root = ZynFileTools::GetFileNamePart(rootPath);
    const std::string method = ZynOptionList::Text("RoxLumenRenameMethod");

    gRoxLumen.ForcedInfoSeparator();
    if (names.empty())
    {
        Line(method + "(" + root + ") has renamed no files");
        gRoxLumen.ForcedInfoSeparator();
        return;
    }
    Line(method + "(" + root + ") processed the following file(s):");
    Line(" ");
    bool first = true;
    bool written = false;
    for (auto pair = names.begin(); pair != names.end(); ++pair)
    {
        const auto& [oldPath, newPath] = *pair;
        if (oldPath == newPath)
            continue;
        // The excluded path is missing from the list file only; the printed report still shows it.
        if (list.is_open() && oldPath != excluded)
            list << oldPath << "|" << newPath << "\n";
        const std::string oldDir = ZynFileTools::GetDirectoryPath(oldPath);
        const std::string newDir = ZynFileTools::GetDirectoryPath(newPath);
        // An empty directory on either side counts as the same folder, and then bare file names
        // are enough. Otherwise both full paths are printed.
        if (oldDir == newDir || oldDir.empty() || newDir.empty())
        {
            Line("    " + ZynFileTools::GetFileName(oldPath));
            Line(" -> " + ZynStringTools::FillUp(ZynFileTools::GetFileName(newPath), 27) +
                 (first ? FolderNote(oldDir) : ""));
        }
        else
        {
            Line("    " + oldPath);
            Line(" -> " + ZynStringTools::FillUp(newPath, 74, true));
        }
        if (std::next(pair) != names.end())
            Line(" ");
        written = true;
        // Any printed pair clears the flag, so the folder note can stand on the first printed pair
        // only.
        first = false;
    }
    // Reached with nothing written when the map holds only pairs whose old and new paths are
    // equal.
    if (!written)
        Line("  <none>");
    gRoxLumen.ForcedInfoSeparator();
}
