/*
 * Wraps group and layer assignments as named member lists and hands them to the export module.
 * Register binds both entity types to CreateForInstance, AddMember fills the list, and Convert
 * writes it between OpenLayer and CloseLayer.
 */
#include "Structure.h"
#include "SdaiC.h"
#include "ZynExportFactory.h"
#include "ZynSpecExport.h"

Structure::Structure(SdaiInstance instance, int kind, const std::string& name)
    : Obj(instance), mKind(kind), mName(name)
{
}

Structure::~Structure() = default;

void Structure::Register()
{
    gSdai.RegisterHandler(17, "group_assignment", &Structure::CreateForInstance);
    gSdai.RegisterHandler(17, "presentation_layer_assignment", &Structure::CreateForInstance);
}

Obj* Structure::CreateForInstance(SdaiInstance instance)
{
    if (gSdai.IsKindOf(instance, "group_assignment"))
    {
        // A group's name sits on the assigned group, a layer's on the assignment itself. The
        // prefix keeps equal names apart: A becomes GROUP_A or LAYER_A.
        const SdaiInstance group = gSdai.GetInstAttr(instance, "assigned_group");
        return new Structure(instance, KIND_GROUP, "GROUP_" + gSdai.GetStringAttr(group, "name"));
    }
    return new Structure(instance, KIND_LAYER, "LAYER_" + gSdai.GetStringAttr(instance, "name"));
}

void Structure::ClearMembers()
{
    mMembers.reset();
}

void Structure::AddMember(const std::string& memberName)
{
    // The list is made with the first member, so GetMembers returns null while there is none.
    if (!mMembers)
        mMembers = std::make_unique<std::vector<std::string>>();
    mMembers->push_back(memberName);
}

void Structure::Convert()
{
    ZynSpecExport* module = ZynGetCurrentExport();
    if (module == nullptr)
        return;
    module->OpenLayer(mName);
    // Without members the layer is still opened and closed, empty.
    if (mMembers)
        for (const std::string& member : *mMembers)
            module->AddToGroup(member);
    module->CloseLayer();
}
