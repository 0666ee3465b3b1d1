/*
 * Supplies the base answers of the STEP writing interface, used where a registered layer does not
 * override a call. The two questions about an instance answer plainly, while the calls that create
 * or fill instances throw a ZynError naming themselves. Writers fetch the layer through
 * GetForWriting, which throws as well when none is registered, so that output cannot silently go
 * nowhere.
 */
#include "AsmStepAccess.h"
#include "ZynError.h"

// Without the STEP data layer nothing can be written into a model: each writing call says so.
namespace
{
// Being noreturn, it lets the callers that have a result type end without a return statement.
// CreateInstance, for example, ends in "The STEP data layer does not offer CreateInstance".
[[noreturn]] void NotOffered(const char* call)
{
    throw ZynError(std::string("The STEP data layer does not offer ") + call);
}
} // namespace

// Unlike Get, which may hand back null, this yields a usable reference or throws. The pointer is
// read at each call, so a layer registered later is found.
AsmStepAccess& AsmStepAccess::GetForWriting()
{
    if (!smAccess)
        throw ZynError("No STEP data layer to write the assembly structure into");
    return *smAccess;
}

// Tests the handle alone: 0 means no instance, and any other number passes without a look at a
// model.
int AsmStepAccess::IsValidInstance(uint64_t instance)
{
    return instance != 0 ? 1 : 0;
}

// Answers 0 instead of throwing, so a caller may ask it of a layer without writing support.
int AsmStepAccess::IsInCurrentModel(uint64_t)
{
    return 0;
}

uint64_t AsmStepAccess::CreateInstance(const std::string&)
{
    NotOffered("CreateInstance");
}

uint64_t AsmStepAccess::CreateComplexInstance(const std::vector<std::string>&)
{
    NotOffered("CreateComplexInstance");
}

void AsmStepAccess::PutStringAttr(uint64_t, const std::string&, const std::string&)
{
    NotOffered("PutStringAttr");
}

void AsmStepAccess::PutInstAttr(uint64_t, const std::string&, uint64_t)
{
    NotOffered("PutInstAttr");
}

void AsmStepAccess::PutLogicalAttr(uint64_t, const std::string&, int)
{
    NotOffered("PutLogicalAttr");
}

void AsmStepAccess::CreateAggrAttr(uint64_t, const std::string&)
{
    NotOffered("CreateAggrAttr");
}

void AsmStepAccess::AppendToAggrAttr(uint64_t, const std::string&, uint64_t)
{
    NotOffered("AppendToAggrAttr");
}

void AsmStepAccess::SetAttrTypePath(uint64_t, int, const std::string&)
{
    NotOffered("SetAttrTypePath");
}

uint64_t AsmStepAccess::CreateGeometricContext()
{
    NotOffered("CreateGeometricContext");
}

uint64_t AsmStepAccess::CreateShapeRepresentation(const std::string&, uint64_t)
{
    NotOffered("CreateShapeRepresentation");
}

uint64_t AsmStepAccess::CreateIdentityPlacement()
{
    NotOffered("CreateIdentityPlacement");
}

uint64_t AsmStepAccess::CreateCartesianPoint(const std::string&, const double[3])
{
    NotOffered("CreateCartesianPoint");
}

uint64_t AsmStepAccess::CreateDirection(const std::string&, const double[3])
{
    NotOffered("CreateDirection");
}

uint64_t AsmStepAccess::CreateAxis2Placement3d(const std::string&, uint64_t, uint64_t, uint64_t)
{
    NotOffered("CreateAxis2Placement3d");
}

uint64_t AsmStepAccess::CreateTransformationOperator3d(uint64_t, uint64_t, uint64_t, uint64_t, double)
{
    NotOffered("CreateTransformationOperator3d");
}

uint64_t AsmStepAccess::CreateProductDefinition(int, uint64_t, const std::string&, const std::string&,
                                                const std::string&, const std::string&, const std::string&,
                                                int, AsmNode*)
{
    NotOffered("CreateProductDefinition");
}
