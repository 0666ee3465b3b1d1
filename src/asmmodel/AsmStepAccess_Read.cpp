/*
 * Supplies the base versions of the STEP reading calls, each of which throws a ZynError through
 * NotAvailable. The message names what was asked for, so GetExtent of "product" reports "extent of
 * product".
 */
#include "AsmStepAccess.h"
#include "ZynError.h"

namespace
{
[[noreturn]] void NotAvailable(const std::string& what)
{
    throw ZynError("Reading STEP data (" + what + ") is not available in this build");
}
} // namespace

std::vector<uint64_t> AsmStepAccess::GetExtent(const std::string& typeName)
{
    NotAvailable("extent of " + typeName);
}

std::vector<uint64_t> AsmStepAccess::UsedIn(uint64_t, const std::string& typeName, const std::string&, bool)
{
    NotAvailable("users of type " + typeName);
}

uint64_t AsmStepAccess::GetInstAttr(uint64_t, const std::string& attribute)
{
    NotAvailable("attribute " + attribute);
}

std::string AsmStepAccess::GetStringAttr(uint64_t, const std::string& attribute)
{
    NotAvailable("attribute " + attribute);
}

std::vector<uint64_t> AsmStepAccess::GetAggrAttr(uint64_t, const std::string& attribute)
{
    NotAvailable("attribute " + attribute);
}

bool AsmStepAccess::IsKindOf(uint64_t, const std::string& typeName)
{
    NotAvailable("kind " + typeName);
}

// Throws rather than returning a default AsmStepFrame, whose identity axes and zero origin a
// caller could not tell from a real unmoved placement.
AsmStepFrame AsmStepAccess::ReadOperatorFrame(uint64_t, uint64_t)
{
    NotAvailable("transformation operator");
}

AsmStepFrame AsmStepAccess::ReadPlacementFrame(uint64_t, uint64_t)
{
    NotAvailable("placement");
}
