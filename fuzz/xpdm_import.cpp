// The XPDM importer up to the built structure (ZynXPDMFile::Parse, then ZynXPDMImport::CreateAsmStruct:
// products, files, representations, product instances and direct links). Input: the XPDM file.
// Promised: a document the importer refuses ends the run with the engine's error; one it accepts gives
// nodes with plain file names (no path parts, nothing that climbs out of the working directory) and links
// that join nodes of the structure, with finite placements at scale 1.
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "FuzzSupport.h"
#include "ZynError.h"
#include "ZynXPDMFile.h"
#include "ZynXPDMImport.h"
#include <cmath>
#include <unordered_set>

namespace
{
void ResetModel()
{
    AsmStruct::GetMainStruct()->Clear();
    AsmStruct::SetArtificialRoot(nullptr);
    ZynXPDMImport::ResetForTests();
    ZynXPDMFile::ResetForTests();
}

bool IsPlainFileName(const std::string& name)
{
    return name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Scope scope;
    ResetModel();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string detail = "file " + fuzz::Show(text);
    const std::string path = fuzz::WriteScratchFile("in.xpdm", text);
    gRoxLumen.SetWorkingDir(fuzz::ScratchDir());
    bool refused = false;
    try
    {
        ZynXPDMFile* file = ZynXPDMFile::GetInstance();
        file->Open(path, "");
        file->Parse();
        ZynXPDMImport importer;
        importer.SetDocument(file->GetEntityList(), file->GetEncoding());
        importer.CreateAsmStruct();
    }
    catch (const ZynError&)
    {
        refused = true;
    }
    if (!refused)
    {
        const std::vector<AsmNode*>& nodes = AsmStruct::GetMainStruct()->GetNodes();
        const std::unordered_set<const AsmNode*> known(nodes.begin(), nodes.end());
        for (const AsmNode* node : nodes)
        {
            FUZZ_CHECK(node->GetExternalName().empty() || IsPlainFileName(node->GetExternalName()),
                       detail + " node " + fuzz::Show(node->GetExternalName()));
            for (const AsmLink* link : node->ChildLinks())
            {
                FUZZ_CHECK(link->GetFather() == node && known.count(link->GetChild()) == 1, detail);
                double rotation[3][3];
                double translation[3];
                double scale = 0;
                link->GetTransformation(rotation, translation, scale);
                FUZZ_CHECK(scale == 1.0, detail);
                for (int i = 0; i < 3; ++i)
                {
                    FUZZ_CHECK(std::isfinite(translation[i]), detail);
                    for (int j = 0; j < 3; ++j)
                        FUZZ_CHECK(std::isfinite(rotation[i][j]), detail);
                }
            }
        }
    }
    ResetModel();
    return 0;
}
