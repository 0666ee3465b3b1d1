/*
 * Declares the concrete object behind the AsmStepAccess interface: reading is inherited from
 * StepReadAccess, writing is added here. Its methods exchange handles, strings and plain numbers,
 * so the structure code can hold on to instances without knowing the SDAI types. Handles returned
 * by one creator serve as arguments to the next.
 */
#pragma once
#include "StepReadAccess.h"
#include "StepToolkit.h"

// The STEP side of the calls with which nodes, links and connectors write the assembly structure into the
// current model of the data session; with the reading calls it is the object the nodes talk to.
class StepStructureAccess final : public StepReadAccess
{
public:
    // Leaves the model unchanged, and reports nothing, when one of the documents is not found.
    void CreateDocumentRelationship(const std::string& fromName, const std::string& toName,
                                    const std::string& description) override;

    int IsValidInstance(uint64_t instance) override;
    // Stricter than IsValidInstance: the instance must also carry the model part of the session's
    // current model.
    int IsInCurrentModel(uint64_t instance) override;
    uint64_t CreateInstance(const std::string& entity) override;
    // Takes one to three entity names; any other number raises ZynSdaiError.
    uint64_t CreateComplexInstance(const std::vector<std::string>& entities) override;
    void PutStringAttr(uint64_t instance, const std::string& attribute, const std::string& value) override;
    void PutInstAttr(uint64_t instance, const std::string& attribute, uint64_t value) override;
    void PutLogicalAttr(uint64_t instance, const std::string& attribute, int value) override;
    void CreateAggrAttr(uint64_t instance, const std::string& attribute) override;
    void AppendToAggrAttr(uint64_t instance, const std::string& attribute, uint64_t value) override;
    void SetAttrTypePath(uint64_t instance, int attributeIndex, const std::string& typeName) override;
    uint64_t CreateGeometricContext() override;
    uint64_t CreateShapeRepresentation(const std::string& name, uint64_t context) override;
    uint64_t CreateIdentityPlacement() override;
    // Reads exactly three coordinates from the pointer.
    uint64_t CreateCartesianPoint(const std::string& name, const double coordinates[3]) override;
    uint64_t CreateDirection(const std::string& name, const double ratios[3]) override;
    uint64_t CreateAxis2Placement3d(const std::string& name, uint64_t location, uint64_t axis,
                                    uint64_t refDirection) override;
    // The axes are given as handles of directions, the origin as the handle of a point.
    uint64_t CreateTransformationOperator3d(uint64_t axis1, uint64_t axis2, uint64_t axis3, uint64_t origin,
                                            double scale) override;
    uint64_t CreateProductDefinition(int kind, uint64_t shapeRep, const std::string& productId,
                                     const std::string& productDefinitionId, const std::string& description,
                                     const std::string& name, const std::string& formationId,
                                     int withDocuments, AsmNode* node) override;
};
