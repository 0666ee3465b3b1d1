#pragma once
#include <cstdint>
#include <string>

// What the nodes ask of the STEP data layer above them; handles are plain 64-bit instance identifiers.
// The STEP layer registers its object at start-up; until then every question answers "none".
class AsmStepAccess
{
public:
    // The kind's "document format" representation in the current model, cached in the cell.
    virtual uint64_t GetDataFormatRep(uint64_t* cell, const char* typeName) = 0;
    // The geometry item count of a product definition's wrapper object; 0 without one.
    virtual int GetProdDefGeometryCount(uint64_t prodDef) = 0;
    // The label text of an instance for the dumps.
    virtual std::string GetInstanceName(uint64_t instance) = 0;
    // Dumps the wrapper object of a product definition when there is one.
    virtual void DumpProdDef(uint64_t prodDef) = 0;
    // A "document_relationship" between the first "document_file" instances whose ids are the two names.
    virtual void CreateDocumentRelationship(const std::string& fromName, const std::string& toName,
                                            const std::string& description) = 0;

    static void Register(AsmStepAccess* access) { smAccess = access; }
    static AsmStepAccess* Get() { return smAccess; }

protected:
    ~AsmStepAccess() = default;

private:
    static inline AsmStepAccess* smAccess = nullptr;
};
