/*
 * Answers the structure's reading calls by turning 64-bit handles into SDAI identifiers, asking
 * the global session gSdai and turning the results back into handles. Extent, usage and attribute
 * queries are plain forwards. The two frame readers go through wrapper objects instead and need
 * the context of the representation pushed first, so that lengths are read in its units.
 * GetDataFormatRep is the one call that also writes: it creates a representation on demand and
 * leaves its handle in the caller's cell.
 */
#include "StepReadAccess.h"
#include "Obj.h"
#include "P42CrtropEx.h"
#include "P42Plcmnt.h"
#include "P42Rprcnt.h"
#include "P42Shprpr.h"
#include "SdaiC.h"
#include "StepEntityHandlers.h"
#include "StepHandles.h"
#include "ZynSdaiError.h"

namespace
{
// Order and length are kept, so duplicates and null instances in the input come through as they
// are.
std::vector<uint64_t> ToHandles(const std::vector<SdaiInstance>& instances)
{
    std::vector<uint64_t> handles;
    handles.reserve(instances.size());
    for (const SdaiInstance& instance : instances)
        handles.push_back(ToStepHandle(instance));
    return handles;
}

// The wrapper of an instance as the expected class; the STEP access error when it is of another kind.
template <typename Wrapper> Wrapper& WrapperOf(uint64_t handle, const char* what)
{
    const SdaiInstance instance = FromStepHandle(handle);
    // The cast gives null both for a missing wrapper and for one of another class, so both cases
    // end in the same error.
    auto* wrapper = dynamic_cast<Wrapper*>(gSdai.GetObj(instance));
    if (!wrapper)
        throw ZynSdaiError(std::string(what) + " expected at instance " + gSdai.GetInstanceLabel(instance));
    return *wrapper;
}

// The representation's context holds the units while its items are read.
class ContextScope
{
public:
    // Constructor and destructor pair the push with the pop, which keeps the context stack
    // balanced even when WrapperOf throws in between. Copying is deleted because a copy would pop
    // a second time.
    explicit ContextScope(uint64_t representation)
    {
        const SdaiInstance context = gSdai.GetInstAttr(FromStepHandle(representation), "context_of_items");
        P42Rprcnt::PushContext(dynamic_cast<P42Rprcnt*>(gSdai.GetObj(context)));
    }
    ~ContextScope() { P42Rprcnt::PopContext(); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;
};
} // namespace

// The cell is the caller's cache: while it holds a valid handle, that handle is returned and
// nothing is created, so typeName matters only on the call that fills it.
uint64_t StepReadAccess::GetDataFormatRep(uint64_t* cell, const char* typeName)
{
    if (SdaiC::IsValidInstance(FromStepHandle(*cell)))
        return *cell;
    const SdaiInstance item = gSdai.CreateInstance("descriptive_representation_item");
    gSdai.PutStringAttr(item, "name", "data format");
    gSdai.PutStringAttr(item, "description", typeName);
    const SdaiInstance representation = P42Shprpr::CreateInstance(
        "document format", P42Rprcnt::GetDocumentParametersContext(), nullptr, P42Shprpr::kRepresentation);
    *cell = ToStepHandle(representation);
    gSdai.AppendToAggrAttr(representation, "items", item);
    return *cell;
}

int StepReadAccess::GetProdDefGeometryCount(uint64_t prodDef)
{
    const SdaiInstance instance = FromStepHandle(prodDef);
    Obj* wrapper = gSdai.GetObj(instance);
    if (!wrapper)
        return 0;
    // The count must be fetched before DeleteObj, since the wrapper that answers it is released
    // there.
    const int count = wrapper->GetItemCount();
    gSdai.DeleteObj(instance, true);
    return count;
}

std::string StepReadAccess::GetInstanceName(uint64_t instance)
{
    // The leading colons select the free function; the bare name would find this member, which
    // takes a handle.
    return ::GetInstanceName(FromStepHandle(instance));
}

void StepReadAccess::DumpProdDef(uint64_t prodDef)
{
    // A product definition's wrapper writes nothing of its own; only the wrapper is released.
    const SdaiInstance instance = FromStepHandle(prodDef);
    if (gSdai.FindObj(instance))
        gSdai.DeleteObj(instance, true);
}

std::vector<uint64_t> StepReadAccess::GetExtent(const std::string& typeName)
{
    return ToHandles(gSdai.GetExtent(typeName.c_str()));
}

std::vector<uint64_t> StepReadAccess::UsedIn(uint64_t instance, const std::string& typeName,
                                             const std::string& attribute, bool aggregate)
{
    return ToHandles(gSdai.UsedIn(FromStepHandle(instance), typeName.c_str(), attribute.c_str(), aggregate));
}

uint64_t StepReadAccess::GetInstAttr(uint64_t instance, const std::string& attribute)
{
    return ToStepHandle(gSdai.GetInstAttr(FromStepHandle(instance), attribute.c_str()));
}

std::string StepReadAccess::GetStringAttr(uint64_t instance, const std::string& attribute)
{
    return gSdai.GetStringAttr(FromStepHandle(instance), attribute.c_str());
}

std::vector<uint64_t> StepReadAccess::GetAggrAttr(uint64_t instance, const std::string& attribute)
{
    return ToHandles(gSdai.GetAggrAttr(FromStepHandle(instance), attribute.c_str()));
}

bool StepReadAccess::IsKindOf(uint64_t instance, const std::string& typeName)
{
    // Handle 0 is answered with false without asking the session.
    return instance != 0 && gSdai.IsKindOf(FromStepHandle(instance), typeName.c_str());
}

AsmStepFrame StepReadAccess::ReadOperatorFrame(uint64_t representation, uint64_t transformationOperator)
{
    // The scope has to stand before WrapperOf and live until the frame is filled, so that the
    // operator is read with this representation's context in force.
    ContextScope scope(representation);
    P42CrtropEx composed;
    composed.Compose(WrapperOf<P42Crtrop>(transformationOperator, "cartesian_transformation_operator"));
    AsmStepFrame frame;
    double matrix[3][3];
    // The matrix is transposed on the way into the frame: axes[0] receives matrix[0][0],
    // matrix[1][0] and matrix[2][0], so that axes[axis] is one whole axis vector.
    composed.GetTransformation(frame.origin, matrix, frame.scale);
    // The matrix holds the axes as columns.
    for (int axis = 0; axis < 3; ++axis)
        for (int i = 0; i < 3; ++i)
            frame.axes[axis][i] = matrix[i][axis];
    return frame;
}

// Fills origin and axes only; a placement brings no scale, so frame.scale keeps the value an
// AsmStepFrame starts with.
AsmStepFrame StepReadAccess::ReadPlacementFrame(uint64_t representation, uint64_t placement)
{
    ContextScope scope(representation);
    const P42Plcmnt& wrapper = WrapperOf<P42Plcmnt>(placement, "axis placement");
    AsmStepFrame frame;
    for (int i = 0; i < 3; ++i)
        frame.origin[i] = wrapper.GetLocation()[i];
    const GeoVector axes[3] = {wrapper.GetXAxis(), wrapper.GetYAxis(), wrapper.GetZAxis()};
    for (int axis = 0; axis < 3; ++axis)
    {
        // Same layout as in ReadOperatorFrame: the first index picks the axis, the second its
        // coordinate.
        frame.axes[axis][0] = axes[axis].x;
        frame.axes[axis][1] = axes[axis].y;
        frame.axes[axis][2] = axes[axis].z;
    }
    return frame;
}
