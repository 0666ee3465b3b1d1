#pragma once
#include "AsmStepAccess.h"

// What the structure reads of the current STEP model through the data session: instances, attributes,
// placements in their representation's units, and the node kinds' data-format representations. The writing
// calls of the node output derive from it; the object registered at start-up is of the derived class.
class StepReadAccess : public AsmStepAccess
{
public:
    uint64_t GetDataFormatRep(uint64_t* cell, const char* typeName) override;
    int GetProdDefGeometryCount(uint64_t prodDef) override;
    std::string GetInstanceName(uint64_t instance) override;
    void DumpProdDef(uint64_t prodDef) override;

    std::vector<uint64_t> GetExtent(const std::string& typeName) override;
    std::vector<uint64_t> UsedIn(uint64_t instance, const std::string& typeName, const std::string& attribute,
                                 bool aggregate) override;
    uint64_t GetInstAttr(uint64_t instance, const std::string& attribute) override;
    std::string GetStringAttr(uint64_t instance, const std::string& attribute) override;
    std::vector<uint64_t> GetAggrAttr(uint64_t instance, const std::string& attribute) override;
    bool IsKindOf(uint64_t instance, const std::string& typeName) override;
    AsmStepFrame ReadOperatorFrame(uint64_t representation, uint64_t transformationOperator) override;
    AsmStepFrame ReadPlacementFrame(uint64_t representation, uint64_t placement) override;

protected:
    ~StepReadAccess() = default;
};
