/*
 * Keeps the process's single XPDM document and fills it. Open stores the input name and the dump
 * name, so it has to run before Parse, which hands the stored name to a fresh reader and publishes
 * that reader's document and encoding. Each parse adds its reader to a list that lives as long as
 * the object, so entities from an earlier parse stay allocated after a later one.
 */
#include "ZynXPDMFile.h"
#include "ZynFileTools.h"
#include "ZynMessageCatalogue.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynXMLFileGeneric.h"
#include "ZynXMLReaderGeneric.h"

namespace
{
constexpr int MSG_XML_ERROR = 63;

// Hands out the pointer itself by reference, so GetInstance can fill it and ResetForTests can set
// it back to null.
ZynXPDMFile*& Instance()
{
    static ZynXPDMFile* instance = nullptr;
    return instance;
}

// The generic reader, except that a document type declaration stops the parse: an XPDM file never needs
// one, and refusing it keeps entity definitions out of the document.
class XPDMReader final : public ZynXMLReaderGeneric
{
public:
    bool RefusedDoctype() const { return mRefusedDoctype; }

protected:
    void SetHandlers(XML_Parser parser) override
    {
        ZynXMLReaderGeneric::SetHandlers(parser);
        mParser = parser;
        XML_SetStartDoctypeDeclHandler(parser, &XPDMReader::OnDoctype);
    }

private:
    static void XMLCALL OnDoctype(void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        auto* reader = static_cast<XPDMReader*>(userData);
        reader->mRefusedDoctype = true;
        // XML_FALSE makes the stop final, not a pause to resume; the flag set just before tells
        // Parse the cause.
        XML_StopParser(reader->mParser, XML_FALSE);
    }

    XML_Parser mParser = nullptr;
    bool mRefusedDoctype = false;
};
} // namespace

ZynXPDMFile* ZynXPDMFile::GetInstance()
{
    if (!Instance())
        Instance() = new ZynXPDMFile();
    return Instance();
}

void ZynXPDMFile::ResetForTests()
{
    delete Instance();
    Instance() = nullptr;
}

ZynXPDMFile::~ZynXPDMFile() = default;

void ZynXPDMFile::Open(const std::string& inputName, const std::string& dumpName)
{
    mDumpFlag = ZynSystemTools::TestSwitchIsSetTo("ZynXPDMFile") ? 1 : 0;
    if (!ZynFileTools::Exists(inputName))
    {
        gRoxLumen.Abort("ZynXPDMFile (ctor): File " + inputName + " does not exist", 1);
        return;
    }
    mInputName = inputName;
    if (!dumpName.empty())
        mDumpName = dumpName;
}

bool ZynXPDMFile::Parse()
{
    auto reader = std::make_unique<XPDMReader>();
    const bool parsed = reader->ParseFile(mInputName) == 0;
    if (!parsed)
    {
        if (reader->RefusedDoctype())
            ZynMessageCatalogue::Report(
                gMessageCatalogue, MSG_XML_ERROR,
                ("XML document " + mInputName + " refused: it holds a document type declaration").c_str());
        // Nothing of a broken document is read: no half-built structure comes from it.
        reader->Clear();
    }
    mEncoding = reader->GetEncoding() == ZynXMLReader::ENCODING_UTF8 ? ZynXMLReader::ENCODING_UTF8
                                                                     : ZynXMLReader::ENCODING_ISO8859;
    mDocument = reader->GetXMLFile();
    // mDocument points into the reader, so the reader is kept even after a failed parse;
    // destroying it here would leave that pointer dangling.
    mReaders.push_back(std::move(reader));
    if (mDumpFlag)
        mDocument->WriteEntities(mDumpName, 0);
    return parsed;
}
