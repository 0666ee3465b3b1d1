#pragma once
#include "ZynError.h"
#include <string>

// The exception of the STEP data layer: a toolkit failure with its text.
class ZynSdaiError : public ZynError
{
public:
    explicit ZynSdaiError(const char* message);
    explicit ZynSdaiError(const std::string& message);
    // The text of an SDAI error code.
    explicit ZynSdaiError(int sdaiErrorCode);

    // Reports the text as catalogue message 2 ("SDAI error: %s"); the run goes on.
    void Report() const;
};
