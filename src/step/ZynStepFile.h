#pragma once
#include "ZynCaxFile.h"
#include <string>

// The output file of the STEP exporter: a name only; the data session writes the file itself.
class ZynStepFile : public ZynCaxFile
{
public:
    explicit ZynStepFile(const std::string& outFileName);
    ~ZynStepFile() override;

    void Close(bool flag) override;
    // Never open: nothing is written through this object.
    int IsOpen() override;
};
