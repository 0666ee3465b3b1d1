// Stand-in of the NX reference editor: nx_edit_references -edit <infiles> <fileref> <specref>.
// Run in the directory of the first input, it renames the file references inside the listed part files.
// Every list line is checked and every part file read before the first file is written.
#include "ZYNNXPartFile.h"
#include "ZYNNXPathTools.h"
#include "ZYNNXReferenceEdit.h"
#include "ZYNNXStandInTool.h"
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
constexpr const char* kProgram = "nx_edit_references";
using Tool = ZYNNXStandInTool;

std::string CurrentDirectory()
{
    std::vector<char> buffer(4096);
    return ::getcwd(buffer.data(), buffer.size()) ? buffer.data() : "";
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 5 || std::string(argv[1]) != "-edit")
        return Tool::Usage(std::string(kProgram) +
                           " -edit <file>.infiles.txt <file>.fileref.txt <file>.specref.txt");
    if (int code = Tool::Misbehave(kProgram); code >= 0)
        return code;

    std::string lists[3];
    std::string error;
    for (int i = 0; i < 3; ++i)
        if (!Tool::ReadFile(argv[i + 2], lists[i], error))
            return Tool::Fail(kProgram, error);
    ZYNNXReferenceEdit edit;
    if (!edit.Parse(lists[0], lists[1], lists[2], CurrentDirectory(), error))
        return Tool::Fail(kProgram, "refused: " + error, Tool::EXIT_REFUSED);

    std::vector<std::pair<std::string, std::string>> changed; // path, new content
    for (const std::string& path : edit.Files())
    {
        ZYNNXPartData data;
        const ZYNNXPartFile::Result result = ZYNNXPartFile::Read(path, data);
        if (result.status != ZYNNXPartFile::OK)
            return Tool::Fail(kProgram, "cannot read the part file >" + path + "<, line " +
                                            std::to_string(result.line) + ": " + result.message);
        if (edit.Apply(data))
            changed.emplace_back(path, ZYNNXPartFile::Format(data));
    }
    for (const auto& [path, text] : changed)
        if (!Tool::WriteFile(path, text, error))
            return Tool::Fail(kProgram, error);
    return Tool::EXIT_OK;
}
