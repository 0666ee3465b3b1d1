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

    TempFolder folder{"morlex_xml_"};
};
