#pragma once
#include "StepModel.h"

#include <string>

// Writes a model as an ISO 10303-21 exchange file: to a temporary file beside the target, renamed over
// it once complete, so a failed write leaves the old file or none.
class StepP21Writer
{
public:
    // Answers FM_OK or FM_WRITE_FAILED.
    static int Write(StepModel& model, const std::string& targetPath);

    // The shortest text that reads back to the same double, always with a '.'.
    static void AppendReal(double value, std::string& out);
};
