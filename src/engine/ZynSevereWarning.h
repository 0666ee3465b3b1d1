#pragma once
#include <string>

// One severe warning of the run, kept for the summary at the end of the run and handed from a child run
// to its parent through the sub-process info file.
struct ZynSevereWarning
{
    std::string mTimeStamp;
    std::string mMessage;
    std::string mDetail;
    std::string mConsoleLogPrefix;
};
