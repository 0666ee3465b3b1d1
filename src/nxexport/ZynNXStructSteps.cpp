/*
 * Forwards the structure passes to function pointers and, where a pointer is unset, judges from
 * the current data whether the pass has work to do. The hooks sit in one file-wide table.
 */
#include "ZynNXStructSteps.h"
#include "AsmStruct.h"
#include "ZynOptionList.h"
#include "ZynProcessorInfo.h"
#include "ZynRoxLumen.h"

namespace
{
ZynNXStructSteps::Steps gSteps;
} // namespace

void ZynNXStructSteps::Register(const Steps& steps)
{
    // The table is replaced as a whole: a second call with just some hooks filled clears the
    // others.
    gSteps = steps;
}

void ZynNXStructSteps::ResetForTests()
{
    gSteps = Steps();
}

void ZynNXStructSteps::NotAvailable(const std::string& what)
{
    gRoxLumen.Abort(what + " is not available in this build of " +
                    ZynProcessorInfo::GetInstance().GetProgramName());
}

void ZynNXStructSteps::MarkOrigRoots()
{
    // Without the hook, an empty main structure or one that already has an artificial root passes
    // silently.
    if (gSteps.markOrigRoots)
        gSteps.markOrigRoots();
    else if (!HasArtificialRoot() && AsmStruct::GetMainStruct()->GetNumNodes() > 0)
        NotAvailable("The marking of the original roots");
}

void ZynNXStructSteps::CreateArtificialRoot()
{
    if (gSteps.createArtificialRoot)
        gSteps.createArtificialRoot();
    else
        NotAvailable("The artificial root");
}

int ZynNXStructSteps::HasArtificialRoot()
{
    return AsmStruct::GetArtificialRoot() ? 1 : 0;
}

void ZynNXStructSteps::DeleteArtificialRoot()
{
    if (gSteps.deleteArtificialRoot)
        gSteps.deleteArtificialRoot();
    else if (HasArtificialRoot())
        NotAvailable("The removal of the artificial root");
}

void ZynNXStructSteps::CreateOrphansAsm(std::map<std::string, std::string>& geometry,
                                        std::map<std::string, std::string>& drawings)
{
    // Without the hook, entries in either map end the run if the option holds something other than
    // "No"; with "No" they are passed over silently.
    if (gSteps.createOrphansAsm)
        gSteps.createOrphansAsm(geometry, drawings);
    else if (ZynOptionList::Text("RoxLumenScanOrphans", "No") != "No" &&
             (!geometry.empty() || !drawings.empty()))
        NotAvailable("The orphan handling");
}

void ZynNXStructSteps::PrepareImported(AsmStruct& structure)
{
    if (gSteps.prepareImported)
        gSteps.prepareImported(structure);
    else if (structure.GetNumNodes() > 0)
        NotAvailable("The preparation of the scanned structure");
}
