#pragma once
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

// Runs a test with console and log file captured at verbosity Trace and no test switches.
using SystemToolsLog = LogCaptureTest;
