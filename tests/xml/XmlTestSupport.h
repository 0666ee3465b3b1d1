#pragma once
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "ZynError.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynXMLEntity.h"
#include "ZynXMLReaderGeneric.h"
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

// The log captured at verbosity Trace, a temporary folder, and the process-wide counters of the XML layer
// back at their start values.
class XmlTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        gRoxLumen.SetWorkingDir(folder.Path());
        ZynXMLEntity::ResetLineCounter();
        ZynXMLReaderGeneric::ResetTraceForTests();
    }

    // The message texts of the file log that carry the marker, in order, with the line prefix cut off.
    std::vector<std::string> Lines(const std::string& marker) const
    {
        std::vector<std::string> lines;
        std::istringstream in(file.str());
        for (std::string line; std::getline(in, line);)
        {
            const size_t pos = line.find(marker);
            if (pos != std::string::npos)
                lines.push_back(line.substr(pos + marker.size()));
        }
        return lines;
    }

    // The text of the error an operation ended the run with; "" when it returned.
    static std::string AbortText(const std::function<void()>& operation)
    {
        try
        {
            operation();
        }
        catch (const ZynError& error)
        {
            return error.GetMessage();
        }
        return "";
    }

    TempFolder folder{"morlex_xml_"};
};
