#pragma once
#include "TopoGroup.h"
#include <string>
#include <vector>

class AsmNode;
class P42Crtrop;

// The wrapper of a product_definition: its items are the shape representations that carry the product's
// geometry. The static part creates product structure (contexts, categories, products with their
// definitions and shapes, additional properties) in the current model of the data session.
class ProdDef : public TopoGroup
{
public:
    // Product kinds of CreateProductDefinition and AssignCategories; any other number counts as a detail.
    enum Kind
    {
        KIND_DETAIL = 0,
        KIND_ASSEMBLY = 1,
        KIND_DOCUMENT = 2,
        KIND_PRIMARY_DOCUMENT = 3,
        KIND_SECONDARY_DOCUMENT = 4
    };

    explicit ProdDef(SDAI_NSP::sdaid_stru productDefinition);
    ~ProdDef() override;

    SDAI_NSP::sdaid_stru TransformedCopy(P42Crtrop* op) override;
    const std::vector<SDAI_NSP::sdaid_stru>& GetRepresentations() const { return mRepresentations; }

    static void Register();
    static Obj* CreateForInstance(SDAI_NSP::sdaid_stru productDefinition);
    static void CollectRepresentations(std::vector<SDAI_NSP::sdaid_stru>& list, SDAI_NSP::sdaid_stru rep);
    static SDAI_NSP::sdaid_stru GetApplicationContext();
    static SDAI_NSP::sdaid_stru GetProductContext();
    static void AssignCategories(SDAI_NSP::sdaid_stru product, int kind, const std::string& productId);
    static SDAI_NSP::sdaid_stru
    CreateProductDefinition(int kind, SDAI_NSP::sdaid_stru shapeRep, const std::string& productId,
                            const std::string& productDefinitionId, const std::string& description,
                            const std::string& name, const std::string& formationId, int withDocuments,
                            AsmNode* node);
    static void AddAddtlProperties(SDAI_NSP::sdaid_stru productDefinition, AsmNode* node);
    static void ResetCachedInstances();

private:
    static SDAI_NSP::sdaid_stru Category(int which);
    static void AddToCategory(int which, SDAI_NSP::sdaid_stru product);

    std::vector<SDAI_NSP::sdaid_stru> mRepresentations;
};
