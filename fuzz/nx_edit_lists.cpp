// The three list files of the NX reference editor stand-in (ZYNNXReferenceEdit). Input: the input list,
// the file references and the specref list, separated by form feeds.
// Promised: accepted lists name only part files directly in the editor's folder; applying them to a part
// gives a part file that writes and reads again; a refused list says which list and line.
#include "FuzzSupport.h"
#include "ZYNNXPartFile.h"
#include "ZYNNXPathTools.h"
#include "ZYNNXReferenceEdit.h"
#include <string_view>

namespace
{
std::string_view Next(std::string_view& text)
{
    const auto end = std::min(text.find('\f'), text.size());
    std::string_view part = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    return part;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view inFiles = Next(input);
    const std::string_view fileRefs = Next(input);
    const std::string_view specRefs = input;
    const std::string dir = "/fuzz/editor";

    ZYNNXReferenceEdit edit;
    std::string error;
    if (!edit.Parse(inFiles, fileRefs, specRefs, dir, error))
    {
        FUZZ_CHECK(error.find("line ") != std::string::npos,
                   "a refused list names the line; lists " + fuzz::Show(fuzz::Text(data, size)));
        return 0;
    }
    for (const std::string& file : edit.Files())
        FUZZ_CHECK(ZYNNXPathTools::Directory(file) == dir,
                   "part files lie in the editor's folder; lists " + fuzz::Show(fuzz::Text(data, size)));

    ZYNNXPartData part;
    part.kind = ZYNNX_KIND_PRODUCT;
    for (const char* name : {"a.prt", "b.prt", "c_jt.prt", "motion.sim"})
    {
        ZYNNXComponentData component;
        component.id = static_cast<int>(part.components.size()) + 1;
        component.file = name;
        part.components.push_back(component);
        part.RecordsForWrite().references.push_back({8, name});
    }
    edit.Apply(part);
    const std::string written = ZYNNXPartFile::Format(part);
    ZYNNXPartData reread;
    FUZZ_CHECK(ZYNNXPartFile::Parse(written, reread).status == ZYNNXPartFile::OK,
               "the edited part reads again; lists " + fuzz::Show(fuzz::Text(data, size)));
    FUZZ_CHECK(ZYNNXPartFile::Format(reread) == written,
               "the edited part reads back the same; lists " + fuzz::Show(fuzz::Text(data, size)));
    return 0;
}
