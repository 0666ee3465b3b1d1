#pragma once
#include <memory>
#include <string>
#include <vector>

class ZynXMLFileGeneric;
class ZynXMLReaderGeneric;

// The one XPDM document of the process: the input it was read from, the parsed entities and the encoding
// the XML reader found. Created on first use and kept to process end, since the importer's entity pointers
// refer into it.
class ZynXPDMFile
{
public:
    static ZynXPDMFile* GetInstance();
    // Deletes the one object with its documents, so that the next GetInstance starts empty. Used only by
    // tests.
    static void ResetForTests();

    virtual ~ZynXPDMFile();
    ZynXPDMFile(const ZynXPDMFile&) = delete;
    ZynXPDMFile& operator=(const ZynXPDMFile&) = delete;

    // Ends the run when the input does not exist; an empty dump name keeps the one stored before.
    void Open(const std::string& inputName, const std::string& dumpName);
    // Reads the input into a new document; a file that cannot be read, is not well-formed or carries a
    // document type declaration leaves the document empty (the reader reports why).
    // False when the file is no well-formed XML document: nothing of it is read.
    bool Parse();

    // The parsed document; null before Parse.
    ZynXMLFileGeneric* GetEntityList() const { return mDocument; }
    // 1 ISO 8859-1, 2 UTF-8.
    int GetEncoding() const { return mEncoding; }
    int GetDumpFlag() const { return mDumpFlag; }
    const std::string& GetInputName() const { return mInputName; }
    const std::string& GetDumpName() const { return mDumpName; }

private:
    ZynXPDMFile() = default;

    int mDumpFlag = 0;
    int mEncoding = 1;
    ZynXMLFileGeneric* mDocument = nullptr;
    std::string mInputName;
    std::string mDumpName;
    // Every reader made by Parse: each owns the entities of its document.
    std::vector<std::unique_ptr<ZynXMLReaderGeneric>> mReaders;
};
