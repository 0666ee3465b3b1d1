#pragma once
#include <string>

// Product labels may carry option settings; the checks switch them and answer the label's first word (or ""
// when the label names no option). They register the hook at start-up. Unregistered, a label that names an
// option is kept whole, switches nothing, and the log says so once.
class AsmLabelHookAccess
{
public:
    using Hook = std::string (*)(const std::string& label);

    // Null takes the registration back.
    static void Register(Hook hook);
    // The label as the node keeps it; taken by value, so that a label handed over is kept without a copy.
    static std::string Apply(std::string label);
};
