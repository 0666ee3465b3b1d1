#pragma once
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "TslExchangeTestSupport.h"
#include "ZynEffObidMgr.h"
#include "ZynMDAccess.h"
#include "ZynOption.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynTSLEntity.h"
#include "ZynTSLEntityGrid.h"
#include "ZynTSLFile.h"
#include "ZynTSLIdAccess.h"
#include "ZynTSLImport.h"
#include "ZynTSLImportServices.h"
#include "ZynTSLTypeUtils.h"
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

// The main structure, the TSL registers and the importer start empty, besides what the exchange tests reset;
// the options the import tests touch go back to their table values.
class TslImportTest : public TslExchangeTest
{
protected:
    void SetUp() override
    {
        TslExchangeTest::SetUp();
        ResetModel();
        for (const char* name : kImportOptions)
            ResetOption(name);
    }
    void TearDown() override
    {
        ResetModel();
        for (const char* name : kImportOptions)
            ResetOption(name);
        TslExchangeTest::TearDown();
    }
    static void ResetModel()
    {
        AsmStruct::GetMainStruct()->Clear();
        AsmStruct::GetMainStruct()->ForgetCycleForTests();
        AsmStruct::SetArtificialRoot(nullptr);
        ZynTSLFile::ResetModelForTests();
        ZynTSLTypeUtils::ResetForTests();
        ZynTSLImport::ResetForTests();
        ZynTSLImportServices::ResetForTests();
        ZynTSLTypeUtils::RegisterAllTypes();
    }

    static std::string ImportFixture(const std::string& name) { return Fixture("import/" + name); }

    // A fixture copied into the temporary folder, so that nothing is written beside the sources.
    std::string Copy(const std::string& name)
    {
        std::ifstream in(ImportFixture(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return folder.Write(name, text.str());
    }

    // Reads a fixture through the importer; the abort text, "" when the read returned.
    std::string Import(const std::string& name)
    {
        const std::string path = Copy(name);
        return AbortText([&path] { ZynTSLImport().ReadFile(path); });
    }

    // Reads a fixture into the structure as the import does, without the preparation that follows.
    std::string SetUpOnly(const std::string& name) { return SetUpPath(Copy(name)); }
    static std::string SetUpPath(const std::string& path)
    {
        return AbortText(
            [&path]
            {
                ZynTSLFile* file = ZynTSLFile::GetInstance();
                file->Init(path, "");
                file->ScanInFile();
                ZynTSLEntityGrid::GetInstance()->Complete();
                ZynTSLImport::CreateAsmStruct(path, file->GetEntities());
            });
    }

    static AsmStruct& Main() { return *AsmStruct::GetMainStruct(); }
    static AsmNode* Node(const std::string& id) { return Main().GetNodeById(id); }

    static constexpr const char* kImportOptions[] = {
        "RoxLumenUseTslDia2PartNumFor", "RoxLumenWriteTslFile",      "RoxLumenWriteTslFileExtended",
        "RoxLumenSubProcLevel",         "RoxLumenTslExport",         "RoxLumenDropExpColl",
        "RoxLumenCatalogExpColl",       "RoxLumenMDProcessing",      "RoxLumenSubAssHandling",
        "RoxLumenActivateMetaDataOnly", "RoxLumenMetaDataProcessing"};
};
