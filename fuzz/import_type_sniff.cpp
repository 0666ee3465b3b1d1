// The import factory's recognition of an input file (ZynImportFactory::FindImportType), which reads the
// first line of a file to find STEP exchange files. Input: the file. Promised: the answer is one of the
// import types of the table, whatever the file holds; a first line naming the STEP format within the
// first 998 characters makes it a STEP file.
#include "FuzzSupport.h"
#include "ZynImportFactory.h"
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Scope scope;
    const std::string content(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::WriteScratchFile("input.dat", content);
    const int type = ZynImportFactory::GetInstance().FindImportType(path);
    if (type != 0 && type != 1)
        fuzz::Fail(__FILE__, __LINE__, "type is 0 or 1 for a file named .dat", std::to_string(type));
    const std::string firstLine = content.substr(0, std::min(content.find('\n'), std::size_t{998}));
    if (firstLine.find("ISO-10303-21") != std::string::npos && type != 1)
        fuzz::Fail(__FILE__, __LINE__, "a STEP first line is recognised", fuzz::Show(firstLine));
    return 0;
}
