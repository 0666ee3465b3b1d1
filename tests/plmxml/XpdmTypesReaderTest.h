#pragma once
// A fixture for the readers of the XPDM importer: documents written into a temporary folder, parsed by the
// XPDM file object and handed to a fresh importer, with the main structure and the importer's process-wide
// state empty before and after each test.
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "ZynOption.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynXMLEntity.h"
#include "ZynXMLFileGeneric.h"
#include "ZynXPDMFile.h"
#include "ZynXPDMImport.h"
#include <memory>
#include <string>
#include <vector>

class XpdmReaderTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ResetModel();
        gRoxLumen.SetWorkingDir(folder.Path());
    }
    void TearDown() override
    {
        ResetModel();
        for (const char* name : {"RoxLumenIgnoreMissingRep3DFile", "RoxLumenIgnoreFilteredXPDMObjects"})
            SetOption(name, "No");
        LogCaptureTest::TearDown();
    }
    static void ResetModel()
    {
        AsmStruct::GetMainStruct()->Clear();
        AsmStruct::SetArtificialRoot(nullptr);
        ZynXPDMImport::ResetForTests();
        ZynXPDMFile::ResetForTests();
    }

    // An XPDM document of the given <File> elements and <ProductStructure> content.
    static std::string Document(const std::string& files, const std::string& structure,
                                const std::string& rootRefs = "P1")
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XPDMXML>\n" + files +
               "\n<ProductStructure rootRefs=\"" + rootRefs + "\">\n" + structure +
               "\n</ProductStructure>\n</XPDMXML>\n";
    }

    // Parses the text and gives it to a new importer.
    ZynXPDMImport& Load(const std::string& text)
    {
        const std::string path = folder.Write("input.xpdm", text);
        ZynXPDMFile* file = ZynXPDMFile::GetInstance();
        file->Open(path, "");
        file->Parse();
        importer = std::make_unique<ZynXPDMImport>();
        importer->SetDocument(file->GetEntityList(), file->GetEncoding());
        return *importer;
    }

    // The first element of that name in document order, or none.
    ZynXMLEntity* Element(const std::string& name) const
    {
        for (ZynXMLEntity* entity : importer->GetDocument()->GetAllEntities())
            if (entity->GetName() == name)
                return entity;
        return nullptr;
    }

    static AsmNode* Node(const std::string& id) { return AsmStruct::GetMainStruct()->GetNodeById(id); }
    static int NodeCount() { return AsmStruct::GetMainStruct()->GetNumNodes(); }
    static std::string Marker(const AsmNode* node, const std::string& name)
    {
        std::string value = "<none>";
        if (node && node->HasMarker(name))
            node->GetMarker(name, value);
        return value;
    }

    // The abort's own text: what follows the engine's "... due to the following fact [RC = n] : ".
    static std::string Reason(const std::string& abortText)
    {
        const std::string lead = "] : ";
        const size_t at = abortText.find(lead);
        return at == std::string::npos ? abortText : abortText.substr(at + lead.size());
    }

    // The internal error of the operation with that detail, whatever line raised it.
    static bool IsInternalError(const std::string& abortText, const std::string& operation,
                                const std::string& detail)
    {
        const std::string text = Reason(abortText);
        const std::string head = "Internal error in " + operation + ", line ";
        const std::string tail = " of file >ZynXPDMImport< --- " + detail;
        return text.size() > head.size() + tail.size() && text.compare(0, head.size(), head) == 0 &&
               text.compare(text.size() - tail.size(), tail.size(), tail) == 0 &&
               text.find_first_not_of("0123456789", head.size()) == text.size() - tail.size();
    }

    TempFolder folder{"morlex_xpdm_"};
    std::unique_ptr<ZynXPDMImport> importer;
};
