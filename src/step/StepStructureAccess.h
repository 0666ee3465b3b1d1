#pragma once
#include "AsmStepAccess.h"
#include "StepToolkit.h"

// The STEP side of the calls with which nodes, links and connectors write the assembly structure into the
// current model of the data session. The read-side questions of the nodes are answered by a derived class.
class StepStructureAccess : public AsmStepAccess
{
public:
    static uint64_t ToHandle(SdaiInstance instance);
    static SdaiInstance ToInstance(uint64_t handle);

    void CreateDocumentRelationship(const std::string& fromName, const std::string& toName,
                                    const std::string& description) override;

    int IsValidInstance(uint64_t instance) override;
    int IsInCurrentModel(uint64_t instance) override;
    uint64_t CreateInstance(const std::string& entity) override;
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
    uint64_t CreateCartesianPoint(const std::string& name, const double coordinates[3]) override;
    uint64_t CreateDirection(const std::string& name, const double ratios[3]) override;
    uint64_t CreateAxis2Placement3d(const std::string& name, uint64_t location, uint64_t axis,
                                    uint64_t refDirection) override;
    uint64_t CreateTransformationOperator3d(uint64_t axis1, uint64_t axis2, uint64_t axis3, uint64_t origin,
                                            double scale) override;
    uint64_t CreateProductDefinition(int kind, uint64_t shapeRep, const std::string& productId,
                                     const std::string& productDefinitionId, const std::string& description,
                                     const std::string& name, const std::string& formationId,
                                     int withDocuments, AsmNode* node) override;

    // The reading calls the writers need as well.
    std::vector<uint64_t> GetExtent(const std::string& typeName) override;
    std::vector<uint64_t> UsedIn(uint64_t instance, const std::string& typeName, const std::string& attribute,
                                 bool aggregate) override;
    uint64_t GetInstAttr(uint64_t instance, const std::string& attribute) override;
    std::string GetStringAttr(uint64_t instance, const std::string& attribute) override;
    std::vector<uint64_t> GetAggrAttr(uint64_t instance, const std::string& attribute) override;
    bool IsKindOf(uint64_t instance, const std::string& typeName) override;

protected:
    ~StepStructureAccess() = default;
};
