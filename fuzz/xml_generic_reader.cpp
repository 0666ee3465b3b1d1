// The generic XML reader (ZynXMLReaderGeneric::ParseFile on a file). Input: the file's bytes.
// Promised: no crash; the result is 0 or 1; a parsed document leaves one root, no open element and no
// current entity; every entity of the store hangs in its father's children and its tree can be written.
#include "FuzzSupport.h"
#include "ZynXMLEntity.h"
#include "ZynXMLReaderGeneric.h"
#include <algorithm>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Scope scope;
    const std::string text = fuzz::Text(data, size);
    const std::string detail = "file " + fuzz::Show(text);
    const std::string path = fuzz::WriteScratchFile("document.xml", text);
    ZynXMLEntity::ResetLineCounter();

    ZynXMLReaderGeneric reader;
    const int result = reader.ParseFile(path);
    FUZZ_CHECK(result == 0 || result == 1, detail);
    ZynXMLFileGeneric* store = reader.GetXMLFile();
    if (result == 0)
    {
        FUZZ_CHECK(store->GetRoots().size() == 1, detail);
        FUZZ_CHECK(reader.RecordCount() == 0, detail);
        FUZZ_CHECK(reader.GetCurrentEntity() == nullptr, detail);
    }
    for (const ZynXMLEntity* entity : store->GetAllEntities())
    {
        const ZynXMLEntity* father = entity->GetFather();
        if (!father)
            continue;
        const auto& siblings = father->GetChildren();
        FUZZ_CHECK(std::find(siblings.begin(), siblings.end(), entity) != siblings.end(), detail);
    }
    std::ostringstream listing;
    for (ZynXMLEntity* root : store->GetRoots())
        root->WriteToStream(&listing, 0, 1);
    return 0;
}
