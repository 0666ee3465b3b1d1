#pragma once
#include "StepToolkit.h"
#include <string>

// Registers every entity handler of the object model with the data session; once, before the input is
// read.
void RegisterStepEntityHandlers();

// The instance's name text: "#<NULL>" for the null instance, "<no CDA model present>" without a current
// model, else the toolkit's instance head (STEP) or the "name" attribute (CATIA).
std::string GetInstanceName(SdaiInstance instance);
// Stores the int in the toolkit's instance head; the code is not read.
void SetInstanceHeadValue(SdaiInstance instance, const int* value);
