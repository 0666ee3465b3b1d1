#pragma once
#include "AsmLink.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "TslSynthetic.h"
#include "ZynEffObidMgr.h"
#include "ZynError.h"
#include "ZynMDAccess.h"
#include "ZynOption.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynTSLEntity.h"
#include "ZynTSLEntityGrid.h"
#include "ZynTSLExport.h"
#include "ZynTSLExportServices.h"
#include "ZynTSLExportUtils.h"
#include "ZynTSLFile.h"
#include "ZynTSLIdAccess.h"
#include "ZynTSLMappingUtils.h"
#include "ZynTSLMappingUtilsSpec.h"
#include "ZynTSLTypeUtils.h"
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The TSL registries, the id map, the exporter's counters and the main structure start empty; the log is
// captured; the options the exporter reads are back at their table values afterwards.
class TslExportTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ResetAll();
        gRoxLumen.SetWorkingDir(folder.Path());
    }
    void TearDown() override
    {
        AsmStruct::GetMainStruct()->Clear();
        ResetAll();
        LogCaptureTest::TearDown();
    }

    void ResetAll()
    {
        for (const char* name : kTouchedOptions)
        {
            ZynOption* option = ZynOptionList::Find(name);
            ASSERT_NE(option, nullptr) << name;
            option->SwitchBack();
            option->SetValue(option->GetSavedValueString());
            option->ResetSpecified();
        }
        AsmStruct::GetMainStruct()->Clear();
        ZynTSLFile::ResetModelForTests();
        ZynTSLTypeUtils::ResetForTests();
        ZynTSLMappingUtils::ResetForTests();
        ZynTSLMappingUtilsSpec::ResetForTests();
        ZynTSLExportUtils::ResetForTests();
        ZynTSLExportUtils::RegisterIdMap();
        ZynTSLExport::ResetForTests();
        ZynTSLExportServices::ResetForTests();
        ZynTSLTypeUtils::RegisterAllTypes();
        // Files hang on their versions unless a test asks for document folders.
        ZynMDAccess::Get().SetTslFolderWriteMode(2);
    }

    // The fact an operation ended the run with, without the exit line's prefix; "" when it returned.
    static std::string AbortFact(const std::function<void()>& operation)
    {
        const std::string text = AbortText(operation);
        const size_t at = text.find("] : ");
        return at == std::string::npos ? text : text.substr(at + 4);
    }

    static AsmStruct& Main() { return *AsmStruct::GetMainStruct(); }

    // A node of the main structure with its entities, as TslSynthetic makes them.
    static AsmNode* Product(const std::string& partNumber)
    {
        return TslSynthetic::Node<AsmNodeNXProd>(Main(), partNumber, true);
    }
    static AsmNode* Part(const std::string& partNumber)
    {
        return TslSynthetic::Node<AsmLeafNXPart>(Main(), partNumber, false);
    }
    static AsmLink* Link(AsmNode* father, AsmNode* child, const double translation[3] = nullptr)
    {
        const double rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        const double none[3] = {0, 0, 0};
        return new AsmLink(father, child, rotation, translation ? translation : none, 1.0, 1);
    }

    // Writes the main structure as a classic file (and in mode 2 or 3 the internal structure file).
    std::string Write(const std::string& name, int mode = 1)
    {
        ZynTSLExport exporter;
        exporter.SetWriteAsmFile(mode);
        const std::string path = folder.File(name);
        exporter.OutOpen(nullptr, path);
        exporter.WriteAllFiles();
        return exporter.GetClassicFileName();
    }

    // The lines of a file, split at "\n" (a "\r" stays in its line).
    static std::vector<std::string> Lines(const std::string& path)
    {
        std::vector<std::string> lines;
        const std::string text = ReadWholeFile(path);
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        if (start < text.size())
            lines.push_back(text.substr(start));
        return lines;
    }

    // The lines of a file but its time stamp, which differs between two writes.
    static std::vector<std::string> LinesButTimeStamp(const std::string& path)
    {
        std::vector<std::string> lines = Lines(path);
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const std::string& line)
                                   { return line.find("<time_stamp>") != std::string::npos; }),
                    lines.end());
        return lines;
    }

    // One write made straight and again through its entities (the test switch that writes every value through
    // its entity) gives the same lines, line for line. Returns the straight write's lines.
    static std::vector<std::string> SameStraightAndThroughEntities(
        const std::function<std::vector<std::string>(const std::string&)>& write, const std::string& switches = "")
    {
        const std::vector<std::string> direct = write(switches);
        const std::vector<std::string> entities =
            write(switches.empty() ? "ReplaceSpecialXMLChars" : switches + ",ReplaceSpecialXMLChars");
        SetTestSwitches("");
        EXPECT_EQ(direct.size(), entities.size());
        for (std::size_t line = 0; line < std::min(direct.size(), entities.size()); ++line)
            EXPECT_EQ(direct[line], entities[line]) << "line " << line + 1;
        return direct;
    }

    static constexpr const char* kTouchedOptions[] = {"OutFile", "RoxLumenWriteTslFile",
                                                      "RoxLumenTslValidation", "RoxLumenTslExport"};

    TempFolder folder{"morlex_tslexport_"};
};
