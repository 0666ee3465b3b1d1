/*
 * Passes the output name to the base class; closing does nothing.
 */
#include "ZynStepFile.h"

ZynStepFile::ZynStepFile(const std::string& outFileName) : ZynCaxFile(outFileName) {}

ZynStepFile::~ZynStepFile() = default;

void ZynStepFile::Close(bool) {}

int ZynStepFile::IsOpen()
{
    return 0;
}
