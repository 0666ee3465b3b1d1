#pragma once
#include "ZynDSDZData.h"
#include <string>

// Reads one "AssignedFeatures" text back into DS/DZ items: the assignments that refer to the document's
// owning part. Defects of the document are severe warnings; the offending part is left out.
class ZynDSDZXMLScanner
{
public:
    explicit ZynDSDZXMLScanner(const std::string& text);
    ~ZynDSDZXMLScanner();

    // New items, owned by the caller; every call is a new scan.
    ZynDSDZDataMap GetResult();
    ZynDSDZDataMap GetResultInternally();
    void Dump(int indent) const;

    // Back to the first scan number; used only by tests.
    static void ResetForTests();

private:
    std::string mXMLText;
};
