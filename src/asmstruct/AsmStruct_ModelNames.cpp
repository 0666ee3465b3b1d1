#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZynError.h"
#include "ZynMessageCatalogue.h"
#include "ZynStringTools.h"
#include <set>

namespace
{
bool EndsWithNoCase(const std::string& name, const char* suffix)
{
    return ZynStringTools::EndsWith(name, suffix, false);
}

// Only these names can collide in a way the check reports or repairs.
bool CheckedName(const std::string& name)
{
    return EndsWithNoCase(name, "CATPart") || EndsWithNoCase(name, "model") || EndsWithNoCase(name, "cgr");
}
} // namespace

// The scan over all names checks each name once, in the order the names first occur: a repair wraps only
// nodes of the repaired name, so a scan started again from the first node would find the earlier names clean.
int AsmStruct::ResolveExtModelNameAmbiguities(const std::string& name)
{
    ResetWrapCounter();
    if (name.empty())
    {
        std::set<std::string> checked;
        for (AsmNode* node : std::vector<AsmNode*>(GetNodes()))
        {
            const std::string external = node && Contains(node) ? node->GetExternalName() : "";
            if (external.empty() || EndsWithNoCase(external, "CATProduct") || !CheckedName(external) ||
                !checked.insert(external).second)
                continue;
            ResolveExtModelNameAmbiguities(external);
        }
        return 0;
    }
    int result = 0;
    AsmNode* shared = nullptr;
    for (bool repaired = true; repaired;)
    {
        repaired = false;
        std::vector<AsmNode*> named;
        for (AsmNode* node : GetNodes())
            if (node && node->GetExternalName() == name)
                named.push_back(node);
        for (size_t i = named.size(); i-- > 0 && !repaired;)
            for (size_t j = i; j-- > 0 && !repaired;)
            {
                if (named[i]->GetExternalPath() != named[j]->GetExternalPath())
                    continue;
                const std::string text = "A node with external name " + name + " exists multiple times !";
                if (EndsWithNoCase(name, "CATPart"))
                    throw ZynError(text + " This is not supported for CATPart nodes.");
                if (!EndsWithNoCase(name, "model") && !EndsWithNoCase(name, "cgr"))
                    continue;
                const std::string report = text + " Taking corrective action.";
                ZynMessageCatalogue::Report(gMessageCatalogue, 52, report.c_str());
                if (!shared)
                {
                    shared = named[i]->Create(false);
                    WrapLeafInProduct(1, shared, named[i]);
                }
                WrapLeafInProduct(0, shared, named[j]);
                repaired = true;
                result = 1;
            }
    }
    return result;
}
