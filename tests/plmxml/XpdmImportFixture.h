#pragma once
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "ZynRoxLumen.h"
#include "ZynXMLReaderGeneric.h"
#include "ZynXPDMImport.h"
#include <memory>
#include <string>

// The importer with the state its tests set directly.
class XpdmTestImporter : public ZynXPDMImport
{
public:
    using ZynXPDMImport::mCurrentInstanceName;
};

// An XPDM importer over a document given as text, the main structure empty and the working folder a fresh
// temporary folder; the importer's process-wide counters start from zero.
class XpdmImportFixture : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynXPDMImport::ResetForTests();
        AsmStruct::GetMainStruct()->Clear();
        gRoxLumen.SetWorkingDir(folder.Path());
    }
    void TearDown() override
    {
        gRoxLumen.SetWorkingDir("");
        LogCaptureTest::TearDown();
    }

    // The document <XPDMXML> + body + </XPDMXML>, parsed and handed to the importer.
    void Load(const std::string& body, int encoding = 1)
    {
        reader = std::make_unique<ZynXMLReaderGeneric>();
        reader->SetEncoding(encoding);
        ASSERT_EQ(reader->ParseString("<XPDMXML>" + body + "</XPDMXML>"), 0);
        importer.SetDocument(reader->GetXMLFile(), encoding);
    }

    // A product with its ID and further child elements.
    static std::string Product(const std::string& id, const std::string& ID, const std::string& more = "")
    {
        return "<Product id=\"" + id + "\">" + (ID.empty() ? "" : "<ID>" + ID + "</ID>") + more +
               "</Product>";
    }
    static std::string Structure(const std::string& rootRefs, const std::string& body)
    {
        return "<ProductStructure rootRefs=\"" + rootRefs + "\">" + body + "</ProductStructure>";
    }

    static AsmNode* Node(const std::string& id) { return AsmStruct::GetMainStruct()->GetNodeById(id); }
    static int NodeCount() { return AsmStruct::GetMainStruct()->GetNumNodes(); }

    TempFolder folder{"morlex_xpdm_"};
    std::unique_ptr<ZynXMLReaderGeneric> reader;
    XpdmTestImporter importer;
};
