#pragma once
#include <cstdint>
#include <string>
#include <vector>

class AsmNode;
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

    // --- writing the structure: what the node and link output create in the current model. Every call
    // raises the STEP layer's error on failure; a layer that does not offer them raises ZynError.
    using Handles = std::vector<uint64_t>;
    virtual int IsValidInstance(uint64_t instance);
    virtual int IsInCurrentModel(uint64_t instance);
    virtual uint64_t CreateInstance(const std::string& entity);
    // One complex instance whose records are the named entity types.
    virtual uint64_t CreateComplexInstance(const std::vector<std::string>& entities);
    virtual void PutStringAttr(uint64_t instance, const std::string& attribute, const std::string& value);
    virtual void PutInstAttr(uint64_t instance, const std::string& attribute, uint64_t value);
    virtual void PutLogicalAttr(uint64_t instance, const std::string& attribute, int value);
    virtual void CreateAggrAttr(uint64_t instance, const std::string& attribute);
    virtual void AppendToAggrAttr(uint64_t instance, const std::string& attribute, uint64_t value);
    // Names the select type of the attribute of that index (from 0).
    virtual void SetAttrTypePath(uint64_t instance, int attributeIndex, const std::string& typeName);
    // A geometric context in millimetres and radians with the uncertainty 0.001.
    virtual uint64_t CreateGeometricContext();
    // A plain shape_representation with an empty "items" aggregate.
    virtual uint64_t CreateShapeRepresentation(const std::string& name, uint64_t context);
    virtual uint64_t CreateIdentityPlacement();
    virtual uint64_t CreateCartesianPoint(const std::string& name, const double coordinates[3]);
    virtual uint64_t CreateDirection(const std::string& name, const double ratios[3]);
    virtual uint64_t CreateAxis2Placement3d(const std::string& name, uint64_t location, uint64_t axis,
                                            uint64_t refDirection);
    // A cartesian_transformation_operator_3d; the scale is written only when it is not 1.
    virtual uint64_t CreateTransformationOperator3d(uint64_t axis1, uint64_t axis2, uint64_t axis3,
                                                    uint64_t origin, double scale);
    // A product with its formation and definition of that kind (0 detail, 1 assembly, 2-4 documents).
    virtual uint64_t CreateProductDefinition(int kind, uint64_t shapeRep, const std::string& productId,
                                             const std::string& productDefinitionId,
                                             const std::string& description, const std::string& name,
                                             const std::string& formationId, int withDocuments,
                                             AsmNode* node);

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
    // The registered layer for writing; raises ZynError when none is registered.
    static AsmStepAccess& GetForWriting();

protected:
    ~AsmStepAccess() = default;

private:
    static inline AsmStepAccess* smAccess = nullptr;
};
