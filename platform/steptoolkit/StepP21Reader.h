#pragma once
#include "StepModel.h"

#include <string_view>

// Reads an ISO 10303-21 exchange file into a model: header and data sections, simple and complex
// instances, forward references. Malformed input gives a scanner code, never a read past the end.
class StepP21Reader
{
public:
    static constexpr int kMaxDepth = 64; // nesting of lists and typed values

    // Reads text into model (empty before); answers a scanner code (SC_OK, SC_ILLEGAL_CHARACTER, ...).
    static int Read(std::string_view text, StepModel& model);
};
