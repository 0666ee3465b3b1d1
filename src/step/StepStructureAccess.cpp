/*
 * Carries out the writing calls of the structure: handles become SDAI identifiers, the work goes
 * to gSdai or to the static creators of the P42 classes and ProdDef, and new instances come back
 * as handles. Callers have to build from the bottom up, because each creator takes the handles of
 * finished parts: points and directions before placements and operators, a context before the
 * shape representation, and that before the product definition. Apart from the document lookup and
 * a few checks, no decisions are taken here.
 */
#include "StepStructureAccess.h"
#include "P42Crtpnt.h"
#include "P42Crtrop.h"
#include "P42Plcmnt.h"
#include "P42Rprcnt.h"
#include "P42Shprpr.h"
#include "ProdDef.h"
#include "SdaiC.h"
#include "StepHandles.h"
#include "ZynCDAModel.h"
#include "ZynSdaiError.h"

// One pass over the document files looks for both ends by id, and the first match wins for each.
// With ids a, b, a and the names a and b, the first document becomes the relating one and the
// second the related one. Equal names give the same document at both ends.
void StepStructureAccess::CreateDocumentRelationship(const std::string& fromName, const std::string& toName,
                                                     const std::string& description)
{
    SdaiInstance relating = SdaiC::NullInstance();
    SdaiInstance related = SdaiC::NullInstance();
    for (SdaiInstance document : gSdai.GetExtent("document_file"))
    {
        const std::string id = gSdai.GetStringAttr(document, "id");
        // The validity test keeps the first match; without it a later document with the same id
        // would replace it.
        if (!SdaiC::IsValidInstance(relating) && id == fromName)
            relating = document;
        if (!SdaiC::IsValidInstance(related) && id == toName)
            related = document;
    }
    // Both ends are checked before anything is created, so the model gets no relationship with an
    // empty end.
    if (!SdaiC::IsValidInstance(relating) || !SdaiC::IsValidInstance(related))
        return;
    const SdaiInstance relationship = gSdai.CreateInstance("document_relationship");
    gSdai.PutStringAttr(relationship, "description", description);
    gSdai.PutStringAttr(relationship, "name", "reference");
    gSdai.PutInstAttr(relationship, "relating_document", relating);
    gSdai.PutInstAttr(relationship, "related_document", related);
}

int StepStructureAccess::IsValidInstance(uint64_t instance)
{
    return SdaiC::IsValidInstance(FromStepHandle(instance)) ? 1 : 0;
}

int StepStructureAccess::IsInCurrentModel(uint64_t instance)
{
    ZynCDAModel* model = gSdai.GetModel();
    // The model pointer is tested first because GetModelId is called on it; without a current
    // model the answer is 0.
    return model && SdaiC::IsValidInstance(FromStepHandle(instance)) &&
                   FromStepHandle(instance).model == model->GetModelId().model
               ? 1
               : 0;
}

uint64_t StepStructureAccess::CreateInstance(const std::string& entity)
{
    return ToStepHandle(gSdai.CreateInstance(entity.c_str()));
}

uint64_t StepStructureAccess::CreateComplexInstance(const std::vector<std::string>& entities)
{
    // The session call below takes three names, which sets the upper limit. The check comes first,
    // so a wrong number of types throws before the model is changed.
    if (entities.empty() || entities.size() > 3)
        throw ZynSdaiError("A complex instance needs one to three entity types");
    // Unused places are filled with null: two entities a and b are passed on as a, b, nullptr. The
    // pointers refer to the caller's strings, which outlive the call.
    const auto name = [&entities](size_t i) { return i < entities.size() ? entities[i].c_str() : nullptr; };
    return ToStepHandle(gSdai.CreateInstance(name(0), name(1), name(2)));
}

void StepStructureAccess::PutStringAttr(uint64_t instance, const std::string& attribute,
                                        const std::string& value)
{
    gSdai.PutStringAttr(FromStepHandle(instance), attribute.c_str(), value);
}

void StepStructureAccess::PutInstAttr(uint64_t instance, const std::string& attribute, uint64_t value)
{
    gSdai.PutInstAttr(FromStepHandle(instance), attribute.c_str(), FromStepHandle(value));
}

void StepStructureAccess::PutLogicalAttr(uint64_t instance, const std::string& attribute, int value)
{
    // The number is handed on unchanged, so the caller must use the coding that PutLogAttr
    // expects.
    gSdai.PutLogAttr(FromStepHandle(instance), attribute.c_str(), value);
}

void StepStructureAccess::CreateAggrAttr(uint64_t instance, const std::string& attribute)
{
    gSdai.CreateAggrAttr(FromStepHandle(instance), attribute.c_str());
}

void StepStructureAccess::AppendToAggrAttr(uint64_t instance, const std::string& attribute, uint64_t value)
{
    gSdai.AppendToAggrAttr(FromStepHandle(instance), attribute.c_str(), FromStepHandle(value));
}

void StepStructureAccess::SetAttrTypePath(uint64_t instance, int attributeIndex, const std::string& typeName)
{
    // This attribute is addressed by its index, unlike in the other calls, which use the name.
    gSdai.SetAttrTypePath(FromStepHandle(instance), attributeIndex, typeName);
}

uint64_t StepStructureAccess::CreateGeometricContext()
{
    // All arguments are fixed here, so a caller cannot vary the context it gets.
    return ToStepHandle(P42Rprcnt::CreateGeometricContext(nullptr, 1.0, 1, 0.001));
}

uint64_t StepStructureAccess::CreateShapeRepresentation(const std::string& name, uint64_t context)
{
    return ToStepHandle(P42Shprpr::CreateInstance(name, FromStepHandle(context)));
}

uint64_t StepStructureAccess::CreateIdentityPlacement()
{
    return ToStepHandle(P42Plcmnt::CreateIdentityPlacement());
}

uint64_t StepStructureAccess::CreateCartesianPoint(const std::string& name, const double coordinates[3])
{
    // The parameter is really a pointer, so the compiler does not check its length: the caller
    // must supply three doubles, as the count 3 promises.
    return ToStepHandle(P42Crtpnt::CreateInstance(name, coordinates, 3));
}

uint64_t StepStructureAccess::CreateDirection(const std::string& name, const double ratios[3])
{
    // The ratios are passed on as given and are not normalised here.
    return ToStepHandle(P42Plcmnt::CreateDirection(name, ratios, 3));
}

uint64_t StepStructureAccess::CreateAxis2Placement3d(const std::string& name, uint64_t location,
                                                     uint64_t axis, uint64_t refDirection)
{
    // Both flags are constant: a handle of 0 reaches the creator as the null instance with its
    // flag still true.
    return ToStepHandle(P42Plcmnt::CreateAxis2Placement3d(
        name, FromStepHandle(location), true, FromStepHandle(axis), true, FromStepHandle(refDirection)));
}

uint64_t StepStructureAccess::CreateTransformationOperator3d(uint64_t axis1, uint64_t axis2, uint64_t axis3,
                                                             uint64_t origin, double scale)
{
    // The creator's order differs from this method's: the third axis comes last, after origin and
    // scale. The handles share one type, so a mix-up would compile.
    return ToStepHandle(P42Crtrop::CreateOperator3d("", "", true, FromStepHandle(axis1), true,
                                                    FromStepHandle(axis2), FromStepHandle(origin), scale,
                                                    true, FromStepHandle(axis3)));
}

uint64_t StepStructureAccess::CreateProductDefinition(int kind, uint64_t shapeRep,
                                                      const std::string& productId,
                                                      const std::string& productDefinitionId,
                                                      const std::string& description, const std::string& name,
                                                      const std::string& formationId, int withDocuments,
                                                      AsmNode* node)
{
    // Only the shape representation needs converting; kind, withDocuments and node go through
    // untouched.
    return ToStepHandle(ProdDef::CreateProductDefinition(kind, FromStepHandle(shapeRep), productId,
                                                         productDefinitionId, description, name, formationId,
                                                         withDocuments, node));
}
