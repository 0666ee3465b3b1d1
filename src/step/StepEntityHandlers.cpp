/*
 * Registers the entity handlers, and gives other code the name text of an instance and a way to
 * write its head value. The name depends on the kind of the current model in gSdai, so the same
 * instance can read differently after a switch of models.
 */
#include "StepEntityHandlers.h"
#include "Group.h"
#include "P42Crtpnt.h"
#include "P42Crtrop.h"
#include "P42Plcmnt.h"
#include "P42Rprcnt.h"
#include "P46Styitm.h"
#include "SdaiC.h"
#include "Structure.h"
#include "ZynCDAModel.h"
#include "ZynSdaiError.h"

void RegisterStepEntityHandlers()
{
    P42Rprcnt::Register();
    P42Crtrop::Register();
    P42Crtpnt::Register();
    P42Plcmnt::Register();
    // The shape representations, then the product definitions.
    Group::Register();
    P46Styitm::Register();
    Structure::Register();
}

std::string GetInstanceName(SdaiInstance instance)
{
    if (!SdaiC::IsValidInstance(instance))
        return "#<NULL>";
    ZynCDAModel* model = gSdai.GetModel();
    if (model == nullptr)
        return "<no CDA model present>";
    if (model->GetKind() == ZynCDAModel::KIND_VDAFS)
        return "#<NULL>";
    // These models carry names in an attribute. If it cannot be read, a fixed text stands in, so
    // this branch throws nothing; GetInstanceRef looks for "#unknown" and then asks for the
    // instance head instead.
    if (model->GetKind() == ZynCDAModel::KIND_CATIA)
    {
        try
        {
            return gSdai.GetStringAttr(instance, "name");
        }
        catch (const ZynSdaiError&)
        {
            return "#catia";
        }
        catch (...)
        {
            return "#unknown";
        }
    }
    // The toolkit's instance head; an instance the model lacks has no name.
    const std::string head = gSdai.GetInstanceHead(instance);
    return head == "#<undefined>" ? "#<NULL>" : head;
}

void SetInstanceHeadValue(SdaiInstance instance, const int* value)
{
    CD_Key modelKey = 0;
    CD_Key instanceKey = 0;
    CD_SplitId(instance, &modelKey, &instanceKey);
    CD_074(&modelKey, &instanceKey, value);
}
