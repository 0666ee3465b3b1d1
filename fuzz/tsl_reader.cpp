// The TSL exchange file reader (ZynTSLFile::ScanInFile, with the element line parser). Input: the file.
// Promised: a file the reader refuses ends the run with the engine's error; a file it accepts gives entities
// that, written by the element writer into a new file and read again, come back with the same types, ids and
// attribute values (the matrix kinds without their Class, which the writer leaves out).
#include "FuzzSupport.h"
#include "TslEntityPicture.h"
#include "TslScanSupport.h"
#include "ZynEffObidMgr.h"
#include "ZynError.h"
#include "ZynMDAccess.h"
#include "ZynTSLEntity.h"
#include "ZynTSLEntityGrid.h"
#include "ZynTSLFile.h"
#include "ZynTSLIdAccess.h"
#include "ZynTSLTypeUtils.h"
#include <sstream>

namespace
{
void ResetTsl()
{
    ZynTSLFile::ResetModelForTests();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Scope scope;
    ResetTsl();
    ZynTSLTypeUtils::ResetForTests();
    ZynTSLTypeUtils::RegisterAllTypes();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ZynTSLEntity*> entities;
    if (!fuzz::ScanTslFile(fuzz::WriteScratchFile("in.tsl", text), entities))
        return 0;

    // Written as the final file is, without class mapping.
    ZynMDAccess::Get().SetTslFolderWriteMode(1);
    const bool utf8 = gRoxLumen.GetTSLOutEncoding() == 2;
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"" << (utf8 ? "utf-8" : "ISO-8859-1") << "\"?>\n"
        << "<iso_10303_28 representation_category=\"OSEB\" version=\"TS-1\">\n<express_data "
           "id=\"DS1\">\n<osb:uos>\n";
    std::vector<fuzz::TslEntityPicture> expected;
    for (ZynTSLEntity* entity : entities)
    {
        std::ostringstream element;
        entity->Serialize(element);
        if (element.str().empty())
            continue;
        out << element.str();
        expected.push_back(fuzz::PictureOf(entity));
    }
    out << "</osb:uos>\n</express_data>\n</iso_10303_28>\n";
    const std::string written = out.str();

    ResetTsl();
    std::vector<ZynTSLEntity*> again;
    const bool reread = fuzz::ScanTslFile(fuzz::WriteScratchFile("out.tsl", written), again);
    FUZZ_CHECK(reread, "written " + fuzz::Show(written));
    FUZZ_CHECK(again.size() == expected.size(), "written " + fuzz::Show(written));
    for (std::size_t i = 0; i < again.size(); ++i)
    {
        const fuzz::TslEntityPicture picture = fuzz::PictureOf(again[i]);
        FUZZ_CHECK(picture.type == expected[i].type,
                   "entity " + std::to_string(i) + " " + fuzz::Show(written));
        FUZZ_CHECK(expected[i].id.empty() || picture.id == expected[i].id,
                   "entity " + std::to_string(i) + " " + fuzz::Show(written));
        FUZZ_CHECK(picture.values == expected[i].values,
                   "entity " + std::to_string(i) + " " + fuzz::Show(written));
    }
    ResetTsl();
    return 0;
}
