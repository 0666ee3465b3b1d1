// The TSL importer (ZynTSLImport::ReadFile: file -> entities -> structure, with the preparation it runs).
// Input: the TSL file. Promised: a file the importer refuses ends the run with the engine's error; a file it
// accepts gives a structure with a root whose nodes all name files inside the TSL file's folder (the
// program's artificial root aside) and whose links join nodes of the structure.
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "FuzzSupport.h"
#include "InternalFileSupport.h"
#include "ZynEffObidMgr.h"
#include "ZynError.h"
#include "ZynMDAccess.h"
#include "ZynTSLEntity.h"
#include "ZynTSLEntityGrid.h"
#include "ZynTSLFile.h"
#include "ZynTSLIdAccess.h"
#include "ZynTSLImport.h"
#include "ZynTSLImportServices.h"
#include "ZynTSLTypeUtils.h"
#include <unordered_set>

namespace
{
bool Inside(const std::string& path, const std::string& folder)
{
    if (path.compare(0, folder.size() + 1, folder + "/") != 0)
        return false;
    for (size_t start = folder.size() + 1; start <= path.size();)
    {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Scope scope;
    fuzz::ResetStructureModel();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::WriteScratchFile("in.tsl", text);
    try
    {
        ZynTSLImport().ReadFile(path);
    }
    catch (const ZynError&)
    {
        fuzz::ResetStructureModel();
        return 0;
    }
    AsmStruct& main = *AsmStruct::GetMainStruct();
    FUZZ_CHECK(main.GetFirstRootNode() != nullptr, "an accepted file has a root");
    std::unordered_set<const AsmNode*> nodes(main.GetNodes().begin(), main.GetNodes().end());
    for (AsmNode* node : main.GetNodes())
    {
        // The artificial root above several roots is the program's own node, in the run's working folder.
        FUZZ_CHECK(node->IsArtificialRoot() || Inside(node->GetFilename(), fuzz::ScratchDir()),
                   fuzz::Show(node->GetFilename()));
        for (AsmLink* link : node->ChildLinks())
            FUZZ_CHECK(link->GetFather() == node && nodes.count(link->GetChild()) == 1, node->GetId());
    }
    fuzz::ResetStructureModel();
    return 0;
}
