#include "StepStructureAccess.h"
#include "P42Crtpnt.h"
#include "P42Crtrop.h"
#include "P42Plcmnt.h"
#include "P42Rprcnt.h"
#include "P42Shprpr.h"
#include "ProdDef.h"
#include "SdaiC.h"
#include "ZynCDAModel.h"
#include "ZynSdaiError.h"
#include <cstring>

namespace
{
std::vector<uint64_t> ToHandles(const std::vector<SdaiInstance>& instances)
{
    std::vector<uint64_t> handles;
    handles.reserve(instances.size());
    for (SdaiInstance instance : instances)
        handles.push_back(StepStructureAccess::ToHandle(instance));
    return handles;
}
} // namespace

// The handle is the identifier's 8 bytes as they lie in memory.
uint64_t StepStructureAccess::ToHandle(SdaiInstance instance)
{
    uint64_t handle = 0;
    std::memcpy(&handle, &instance, sizeof handle);
    return handle;
}

SdaiInstance StepStructureAccess::ToInstance(uint64_t handle)
{
    SdaiInstance instance{0, 0};
    std::memcpy(&instance, &handle, sizeof instance);
    return instance;
}

void StepStructureAccess::CreateDocumentRelationship(const std::string& fromName, const std::string& toName,
                                                     const std::string& description)
{
    SdaiInstance relating = SdaiC::NullInstance();
    SdaiInstance related = SdaiC::NullInstance();
    for (SdaiInstance document : gSdai.GetExtent("document_file"))
    {
        const std::string id = gSdai.GetStringAttr(document, "id");
        if (!SdaiC::IsValidInstance(relating) && id == fromName)
            relating = document;
        if (!SdaiC::IsValidInstance(related) && id == toName)
            related = document;
    }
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
    return SdaiC::IsValidInstance(ToInstance(instance)) ? 1 : 0;
}

int StepStructureAccess::IsInCurrentModel(uint64_t instance)
{
    ZynCDAModel* model = gSdai.GetModel();
    return model && SdaiC::IsValidInstance(ToInstance(instance)) &&
                   ToInstance(instance).model == model->GetModelId().model
               ? 1
               : 0;
}

uint64_t StepStructureAccess::CreateInstance(const std::string& entity)
{
    return ToHandle(gSdai.CreateInstance(entity.c_str()));
}

uint64_t StepStructureAccess::CreateComplexInstance(const std::vector<std::string>& entities)
{
    if (entities.empty() || entities.size() > 3)
        throw ZynSdaiError("A complex instance needs one to three entity types");
    const auto name = [&entities](size_t i) { return i < entities.size() ? entities[i].c_str() : nullptr; };
    return ToHandle(gSdai.CreateInstance(name(0), name(1), name(2)));
}

void StepStructureAccess::PutStringAttr(uint64_t instance, const std::string& attribute,
                                        const std::string& value)
{
    gSdai.PutStringAttr(ToInstance(instance), attribute.c_str(), value);
}

void StepStructureAccess::PutInstAttr(uint64_t instance, const std::string& attribute, uint64_t value)
{
    gSdai.PutInstAttr(ToInstance(instance), attribute.c_str(), ToInstance(value));
}

void StepStructureAccess::PutLogicalAttr(uint64_t instance, const std::string& attribute, int value)
{
    gSdai.PutLogAttr(ToInstance(instance), attribute.c_str(), value);
}

void StepStructureAccess::CreateAggrAttr(uint64_t instance, const std::string& attribute)
{
    gSdai.CreateAggrAttr(ToInstance(instance), attribute.c_str());
}

void StepStructureAccess::AppendToAggrAttr(uint64_t instance, const std::string& attribute, uint64_t value)
{
    gSdai.AppendToAggrAttr(ToInstance(instance), attribute.c_str(), ToInstance(value));
}

void StepStructureAccess::SetAttrTypePath(uint64_t instance, int attributeIndex, const std::string& typeName)
{
    gSdai.SetAttrTypePath(ToInstance(instance), attributeIndex, typeName);
}

uint64_t StepStructureAccess::CreateGeometricContext()
{
    return ToHandle(P42Rprcnt::CreateGeometricContext(nullptr, 1.0, 1, 0.001));
}

uint64_t StepStructureAccess::CreateShapeRepresentation(const std::string& name, uint64_t context)
{
    return ToHandle(P42Shprpr::CreateInstance(name, ToInstance(context)));
}

uint64_t StepStructureAccess::CreateIdentityPlacement()
{
    return ToHandle(P42Plcmnt::CreateIdentityPlacement());
}

uint64_t StepStructureAccess::CreateCartesianPoint(const std::string& name, const double coordinates[3])
{
    return ToHandle(P42Crtpnt::CreateInstance(name, coordinates, 3));
}

uint64_t StepStructureAccess::CreateDirection(const std::string& name, const double ratios[3])
{
    return ToHandle(P42Plcmnt::CreateDirection(name, ratios, 3));
}

uint64_t StepStructureAccess::CreateAxis2Placement3d(const std::string& name, uint64_t location,
                                                     uint64_t axis, uint64_t refDirection)
{
    return ToHandle(P42Plcmnt::CreateAxis2Placement3d(name, ToInstance(location), true, ToInstance(axis),
                                                      true, ToInstance(refDirection)));
}

uint64_t StepStructureAccess::CreateTransformationOperator3d(uint64_t axis1, uint64_t axis2, uint64_t axis3,
                                                             uint64_t origin, double scale)
{
    return ToHandle(P42Crtrop::CreateOperator3d("", "", true, ToInstance(axis1), true, ToInstance(axis2),
                                                ToInstance(origin), scale, true, ToInstance(axis3)));
}

uint64_t StepStructureAccess::CreateProductDefinition(int kind, uint64_t shapeRep,
                                                      const std::string& productId,
                                                      const std::string& productDefinitionId,
                                                      const std::string& description, const std::string& name,
                                                      const std::string& formationId, int withDocuments,
                                                      AsmNode* node)
{
    return ToHandle(ProdDef::CreateProductDefinition(kind, ToInstance(shapeRep), productId,
                                                     productDefinitionId, description, name, formationId,
                                                     withDocuments, node));
}

std::vector<uint64_t> StepStructureAccess::GetExtent(const std::string& typeName)
{
    return ToHandles(gSdai.GetExtent(typeName.c_str()));
}

std::vector<uint64_t> StepStructureAccess::UsedIn(uint64_t instance, const std::string& typeName,
                                                  const std::string& attribute, bool aggregate)
{
    return ToHandles(gSdai.UsedIn(ToInstance(instance), typeName.c_str(), attribute.c_str(), aggregate));
}

uint64_t StepStructureAccess::GetInstAttr(uint64_t instance, const std::string& attribute)
{
    return ToHandle(gSdai.GetInstAttr(ToInstance(instance), attribute.c_str()));
}

std::string StepStructureAccess::GetStringAttr(uint64_t instance, const std::string& attribute)
{
    return gSdai.GetStringAttr(ToInstance(instance), attribute.c_str());
}

std::vector<uint64_t> StepStructureAccess::GetAggrAttr(uint64_t instance, const std::string& attribute)
{
    return ToHandles(gSdai.GetAggrAttr(ToInstance(instance), attribute.c_str()));
}

bool StepStructureAccess::IsKindOf(uint64_t instance, const std::string& typeName)
{
    return gSdai.IsKindOf(ToInstance(instance), typeName.c_str());
}
