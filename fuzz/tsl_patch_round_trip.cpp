// Round trip of the TSL patch write (ZynTSLFile::WriteOutFile): a file the reader accepts is patched with one
// changed value; the patched file reads again with the same entities, types, ids and values, the changed one
// included (the matrix kinds without their Class, which the element writer leaves out).
#include "FuzzSupport.h"
#include "TslEntityPicture.h"
#include "TslScanSupport.h"
#include "ZynError.h"
#include "ZynTSLEntity.h"
#include "ZynTSLFile.h"
#include "ZynTSLTypeUtils.h"
#include <sstream>

namespace
{
const std::string kMarkName = "Zynpatchmark";
// Holds all five characters that XML escapes (<, >, &, " and ') and a blank, so the value compares
// equal only if writing and reading handle each of them.
const std::string kMarkValue = "a<b>&\"c' d";

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Scope scope;
    ZynTSLFile::ResetModelForTests();
    ZynTSLTypeUtils::ResetForTests();
    ZynTSLTypeUtils::RegisterAllTypes();
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The path is the same for every input, so a file left by an earlier one is removed first;
    // otherwise it could be read back as this input's result.
    const std::string patched = fuzz::ScratchDir() + "/patched.tsl";
    ::unlink(patched.c_str());
    std::vector<ZynTSLEntity*> entities;
    if (!fuzz::ScanTslFile(fuzz::WriteScratchFile("in.tsl", text), entities, patched))
        return 0;
    std::vector<fuzz::TslEntityPicture> expected;
    bool marked = false;
    for (ZynTSLEntity* entity : entities)
    {
        // Entities get the mark until one of them writes a non-empty element: if the first writes
        // nothing and the second does, both carry it, but only the second is expected in the file.
        if (!marked)
            entity->SetAttrVal(kMarkName, kMarkValue);
        std::ostringstream element;
        entity->Serialize(element);
        // An entity that writes nothing gets no picture, which keeps the positions in expected in
        // step with the entities read back.
        if (element.str().empty())
            continue;
        marked = true;
        // Taken after the mark is set, so the changed value is part of the comparison, and before
        // the model is reset below.
        expected.push_back(fuzz::PictureOf(entity));
    }
    try
    {
        ZynTSLFile::GetInstance()->WriteOutFile();
    }
    catch (const ZynError& error)
    {
        FUZZ_CHECK(false, "patch write failed: " + error.GetMessage() + "\ninput " + fuzz::Show(text));
    }
    const std::string written = FileText(patched);

    ZynTSLFile::ResetModelForTests();
    std::vector<ZynTSLEntity*> again;
    const bool reread = fuzz::ScanTslFile(patched, again);
    FUZZ_CHECK(reread, "input " + fuzz::Show(text) + "\npatched " + fuzz::Show(written));
    // Equal counts also keep expected[i] in range in the loop below.
    FUZZ_CHECK(again.size() == expected.size(), std::to_string(again.size()) + " entities, not " +
                                                    std::to_string(expected.size()) + "\ninput " +
                                                    fuzz::Show(text) + "\npatched " + fuzz::Show(written));
    for (std::size_t i = 0; i < again.size(); ++i)
    {
        const fuzz::TslEntityPicture picture = fuzz::PictureOf(again[i]);
        const std::string where = "entity " + std::to_string(i) + "\ninput " + fuzz::Show(text) +
                                  "\npatched " + fuzz::Show(written);
        FUZZ_CHECK(picture.type == expected[i].type, where);
        // An entity without an id may come back with one; an id that was there must return
        // unchanged.
        FUZZ_CHECK(expected[i].id.empty() || picture.id == expected[i].id, where);
        FUZZ_CHECK(picture.values == expected[i].values, where);
    }
    ZynTSLFile::ResetModelForTests();
    return 0;
}
