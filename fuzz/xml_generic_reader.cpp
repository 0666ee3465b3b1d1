// The generic XML reader (ZynXMLReaderGeneric::ParseFile on a file). Input: the file's bytes.
// Promised: no crash; the result is 0 or 1; a parsed document leaves one root, no open element and no
// current entity; every entity of the store hangs in its father's children and its tree can be written.
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynOptionListImpl.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynXMLEntity.h"
#include "ZynXMLReaderGeneric.h"
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
[[noreturn]] void Fail(const char* condition)
{
    std::fprintf(stderr, "property does not hold: %s\n", condition);
    std::abort();
}

#define XML_FUZZ_CHECK(condition)                                                                            \
    do                                                                                                       \
    {                                                                                                        \
        if (!(condition))                                                                                    \
            Fail(#condition);                                                                                \
    } while (0)

// A quiet engine and a file name of this process, once.
const std::string& DocumentPath()
{
    static const std::string path = []
    {
        static ZynOptionListImpl options;
        ZynOptionList::Set(&options);
        options.GetOption("RoxLumenWriteErrorFile")->SetValue("No");
        gConsoleLog.SetStream(nullptr);
        gFileLog.SetStream(nullptr);
        gCompressedLog.SetStream(nullptr);
        return (std::filesystem::temp_directory_path() /
                ("morlex_fuzz_xml_generic_reader_" + std::to_string(::getpid()) + ".xml"))
            .string();
    }();
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = DocumentPath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ZynSystemTools::ResetTestSwitchCache();
    gRoxLumen.ResetForTests();
    ZynXMLEntity::ResetLineCounter();
    {
        ZynXMLReaderGeneric reader;
        const int result = reader.ParseFile(path);
        XML_FUZZ_CHECK(result == 0 || result == 1);
        ZynXMLFileGeneric* store = reader.GetXMLFile();
        if (result == 0)
        {
            XML_FUZZ_CHECK(store->GetRoots().size() == 1);
            XML_FUZZ_CHECK(reader.RecordCount() == 0);
            XML_FUZZ_CHECK(reader.GetCurrentEntity() == nullptr);
        }
        for (const ZynXMLEntity* entity : store->GetAllEntities())
        {
            const ZynXMLEntity* father = entity->GetFather();
            if (!father)
                continue;
            const auto& siblings = father->GetChildren();
            XML_FUZZ_CHECK(std::find(siblings.begin(), siblings.end(), entity) != siblings.end());
        }
        std::ostringstream listing;
        for (ZynXMLEntity* root : store->GetRoots())
            root->WriteToStream(&listing, 0, 1);
    }
    std::filesystem::remove(path);
    return 0;
}
