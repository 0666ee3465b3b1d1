/*
 * Runs a product label through the registered hook and returns the text to keep: the hook's
 * answer, or the whole label when the answer is empty or no hook is set.
 */
#include "AsmLabelHookAccess.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"

namespace
{
AsmLabelHookAccess::Hook gHook = nullptr;
bool gReported = false;
} // namespace

void AsmLabelHookAccess::Register(Hook hook)
{
    gHook = hook;
}

std::string AsmLabelHookAccess::Apply(std::string label)
{
    if (gHook)
    {
        std::string firstWord = gHook(label);
        if (firstWord.empty())
            return label;
        return firstWord;
    }
    if (!gReported && ZynStringTools::Contains(label, "-RoxLumen"))
    {
        // Stays set for the process, so registering and withdrawing a hook later brings no second
        // message.
        gReported = true;
        gRoxLumen.DebugMessage("AsmLabelHookAccess",
                               "Options in product labels: none, not available in this build");
    }
    return label;
}
