#pragma once
#include <string>

struct ZYNNXInvalidationData;

// Part type names, classify/validate and invalidation modes.
class ZYNNXPartClassificator
{
public:
    // The part type of a name such as "PRODUCT", "JT-PRT" or "JT-ASM"; 0 when unknown.
    static int GetPartTypeFromString(const char* name);
    // The name (below 64 characters) into buf; 1 for a known type, 0 otherwise.
    static int GetPartTypeAsStringC(int partType, char* buf);
    static std::string GetPartTypeAsString(int partType);
    static void SetClassifyValidateMode(int mode);
    static int GetClassifyValidateModeAsStringC(int mode, char* buf);
    static void SetInvalidationMode(int mode);
    static void DumpInvalidationData(ZYNNXInvalidationData* record, int indent);

    // Library side.
    static int GetClassifyValidateMode();
    static int GetInvalidationMode();
};
