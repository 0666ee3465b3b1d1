#pragma once
#include <string>

class AsmLink;
class AsmNode;

// The run-wide rules that name a link's instance and read the instance number back from an NX instance
// name. They read the run engine's settings (option RoxLumenAssembleInstanceName, TSL version, customer
// mode); they live beside the link because the engine does not know the model's records.
class AsmInstanceNames
{
public:
    // The primary name (also stored in result); second receives the alternative name where there is one.
    static std::string AssembleInstanceName(std::string& result, int isProduct, const AsmNode* child,
                                            const AsmLink* link, std::string& second, int target);
    static void SetInstanceNumberFromName(AsmLink* link);
    // "_12" and "   7" give the number; anything else "-1".
    static std::string GetInstanceNumberFromSuffix(const std::string& text);
};
