#pragma once
#include "ZYNNXPartData.h"
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The job of the NX reference editor, read from its three list files:
//   input list       one part file per line: a path, or a name in the editor's directory
//   file references  "old==>new": references to the file old now name new
//   specref list  "old==>dir": references to the file old were saved in dir
// The editor runs in the directory of the first input and changes no file outside it.
class ZYNNXReferenceEdit
{
public:
    // False and the reason (with the list and the line) for a line the editor refuses: a part file
    // outside dir, a name with a directory, a line without "==>". Blank lines are skipped.
    bool Parse(std::string_view inFiles, std::string_view fileRefs, std::string_view specRefs,
               const std::string& dir, std::string& error);

    // The part files to change, normalised full paths in list order, each once.
    const std::vector<std::string>& Files() const { return mFiles; }

    // Renames the component, reference, WAVE source and drawing view files of a part; true when
    // something changed.
    bool Apply(ZYNNXPartData& data) const;

private:
    bool ParseList(std::string_view text, const char* list,
                   bool (ZYNNXReferenceEdit::*line)(std::string_view), std::string& error);
    bool AddFile(std::string_view line);
    bool AddName(std::string_view line);
    bool AddDir(std::string_view line);

    std::string mDir;
    std::string mLineError;
    std::vector<std::string> mFiles;
    std::map<std::string, std::string> mNames; // old file name -> new file name
    std::map<std::string, std::string> mDirs;  // old file name -> saved directory
};
