// The PLMXML reader and assembly builder (ZynPLMXMLReader::ParseFile on a .plmxml file, then
// ZynPLMXMLAsmBuilder::Build). Input: the file's bytes. Promised: the parse answers 0 or 1 and leaves no open
// element; a built structure (or a stop with the engine's error) has finite placements, links joined at both
// ends, no link of a node to itself, no cycle, and file names inside the input's folder.
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "FuzzSupport.h"
#include "ZynError.h"
#include "ZynFileTools.h"
#include "ZynPLMXMLAsmBuilder.h"
#include "ZynPLMXMLReader.h"
#include <cmath>
#include <unordered_set>

namespace
{
void CheckStructure(const std::string& detail)
{
    AsmStruct& main = *AsmStruct::GetMainStruct();
    std::unordered_set<const AsmNode*> nodes(main.GetNodes().begin(), main.GetNodes().end());
    for (AsmNode* node : main.GetNodes())
    {
        std::string joined;
        FUZZ_CHECK(ZynFileTools::SafeJoin(fuzz::ScratchDir(), node->GetExternalName(), joined),
                   fuzz::Show(node->GetExternalName()) + " " + detail);
        FUZZ_CHECK(node->GetVisited() == 0, detail);
        for (AsmLink* link : node->ChildLinks())
        {
            FUZZ_CHECK(link->GetFather() == node && link->GetChild() != node, detail);
            FUZZ_CHECK(nodes.count(link->GetChild()) == 1, detail);
            double rotation[3][3];
            double translation[3];
            double scale = 0;
            link->GetTransformation(rotation, translation, scale);
            for (const double* row : rotation)
                for (int j = 0; j < 3; ++j)
                    FUZZ_CHECK(std::isfinite(row[j]), detail);
            for (double value : translation)
                FUZZ_CHECK(std::isfinite(value), detail);
        }
    }
    for (AsmNode* node : main.GetNodes())
        if (node->GetNumFatherLinks() == 0)
            FUZZ_CHECK(!main.IsCyclic(node), detail);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Scope scope;
    AsmStruct::GetMainStruct()->Clear();
    const std::string text = fuzz::Text(data, size);
    const std::string detail = "file " + fuzz::Show(text);
    const std::string path = fuzz::WriteScratchFile("document.plmxml", text);

    ZynPLMXMLReader reader;
    const int result = reader.ParseFile(path);
    FUZZ_CHECK(result == 0 || result == 1, detail);
    if (result == 0)
        FUZZ_CHECK(reader.RecordCount() == 0, detail);
    for (const auto& instance : reader.GetInstances())
        for (double value : instance->placement)
            FUZZ_CHECK(std::isfinite(value), detail);
    if (result == 0)
    {
        try
        {
            ZynPLMXMLAsmBuilder builder(&reader);
            const int built = builder.Build();
            FUZZ_CHECK(built == 0 || built == 1, detail);
        }
        catch (const ZynError&)
        {
            // A file name of no NX kind stops the run; what was built so far must still hold together.
        }
        CheckStructure(detail);
    }
    AsmStruct::GetMainStruct()->Clear();
    return 0;
}
