#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A frame read from a STEP placement or transformation operator, lengths in millimetres: axes[k] is the
// k-th axis (x, y, z) as a row, so a point p of the placed item lies at p * axes * scale + origin.
struct AsmStepFrame
{
    double origin[3] = {0, 0, 0};
    double axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double scale = 1;
};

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

    // --- Reading the current model: the master-structure reader and the external STEP assemblies.
    // Failures of the STEP layer (a missing mandatory attribute) raise its error, a ZynError. The defaults
    // raise a ZynError saying the STEP layer is not available.
    // Instances of a type (subtypes included) in model order; empty when the schema lacks the type.
    virtual std::vector<uint64_t> GetExtent(const std::string& typeName);
    // Instances of a type that reference the instance through the attribute (an aggregate one or not).
    virtual std::vector<uint64_t> UsedIn(uint64_t instance, const std::string& typeName,
                                         const std::string& attribute, bool aggregate);
    virtual uint64_t GetInstAttr(uint64_t instance, const std::string& attribute);
    virtual std::string GetStringAttr(uint64_t instance, const std::string& attribute);
    virtual std::vector<uint64_t> GetAggrAttr(uint64_t instance, const std::string& attribute);
    virtual bool IsKindOf(uint64_t instance, const std::string& typeName);
    // A cartesian_transformation_operator, or an axis placement, read in the context of a representation.
    virtual AsmStepFrame ReadOperatorFrame(uint64_t representation, uint64_t transformationOperator);
    virtual AsmStepFrame ReadPlacementFrame(uint64_t representation, uint64_t placement);

    static void Register(AsmStepAccess* access) { smAccess = access; }
    static AsmStepAccess* Get() { return smAccess; }

protected:
    ~AsmStepAccess() = default;

private:
    static inline AsmStepAccess* smAccess = nullptr;
};
