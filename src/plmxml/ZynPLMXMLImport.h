#pragma once
#include "ZynSpecImport.h"
#include <string>

// The import module for PLMXML files, import type 16: the reader parses the file, the builder fills the
// main assembly structure, and the preparation passes follow in a fixed order.
class ZynPLMXMLImport : public ZynSpecImport
{
public:
    static constexpr int TYPE = 16;

    static ZynSpecImport* Create();
    // True when the document element's local name contains "PLMXML".
    static bool IsPLMXMLFile(const std::string& path);

    int ReadFile(const std::string& path) override;
    int GetType() override { return TYPE; }

private:
    // Parse and build; 0 on success.
    static int ReadStructure(const std::string& path);
    static void RunPasses();
};
