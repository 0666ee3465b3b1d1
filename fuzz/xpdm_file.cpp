// The XPDM file object (ZynXPDMFile::Open and Parse on a file). Input: the file's bytes.
// Promised: no crash; the encoding is 1 or 2; a document is either empty or one whole tree (never the part
// read before a parse error); a document with a document type declaration is never read.
#include "FuzzSupport.h"
#include "ZynXMLEntity.h"
#include "ZynXMLFileGeneric.h"
#include "ZynXPDMFile.h"
#include "ZynXPDMImport.h"
#include <expat.h>

namespace
{
// What expat alone says of the text: well-formed, and whether it declares a document type.
struct PlainParse
{
    bool wellFormed = false;
    bool doctype = false;
};

void XMLCALL OnDoctype(void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    static_cast<PlainParse*>(userData)->doctype = true;
}

PlainParse ParsePlain(const std::string& text)
{
    PlainParse result;
    XML_Parser parser = XML_ParserCreateNS(nullptr, '>');
    XML_SetUserData(parser, &result);
    XML_SetStartDoctypeDeclHandler(parser, OnDoctype);
    result.wellFormed = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return result;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Scope scope;
    const std::string text = fuzz::Text(data, size);
    const std::string detail = "file " + fuzz::Show(text);
    const std::string path = fuzz::WriteScratchFile("document.xpdm", text);
    ZynXPDMImport::ResetForTests();

    ZynXPDMFile* file = ZynXPDMFile::GetInstance();
    file->Open(path, "");
    file->Parse();
    FUZZ_CHECK(file->GetEncoding() == 1 || file->GetEncoding() == 2, detail);
    const ZynXMLFileGeneric* document = file->GetEntityList();
    FUZZ_CHECK(document != nullptr, detail);
    const size_t roots = document->GetRoots().size();
    const size_t entities = document->GetAllEntities().size();
    FUZZ_CHECK(roots <= 1, detail);
    FUZZ_CHECK((roots == 0) == (entities == 0), detail);

    const PlainParse plain = ParsePlain(text);
    if (plain.doctype || !plain.wellFormed)
        FUZZ_CHECK(entities == 0, detail);
    ZynXPDMImport::ResetForTests();
    return 0;
}
