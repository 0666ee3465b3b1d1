#pragma once
#include "ZYNNXPartData.h"
#include "ZYNNXPartFile.h"
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Stand-in part files for the scanner tests, written with the stand-in's own format.
namespace nxscan
{
struct Comp
{
    Comp(std::string f, std::string instance = "", double px = 0, std::string dirSaved = "",
         bool isSuppressed = false, bool isDrafting = false, int loadFailureCause = 0)
        : file(std::move(f)), instanceName(std::move(instance)), x(px), savedDir(std::move(dirSaved)),
          suppressed(isSuppressed), drafting(isDrafting), cause(loadFailureCause)
    {
    }
    std::string file;
    std::string instanceName;
    double x = 0;
    std::string savedDir;
    bool suppressed = false;
    bool drafting = false;
    int cause = 0;
};

inline std::string WritePart(const std::string& path, const std::string& kind,
                             const std::vector<Comp>& comps = {},
                             const std::vector<std::pair<std::string, std::string>>& attributes = {})
{
    ZYNNXPartData data;
    data.kind = kind;
    for (const auto& [name, value] : attributes)
        data.attributes.Set(name, value, "USER");
    int id = 0;
    for (const Comp& comp : comps)
    {
        ZYNNXComponentData c;
        c.id = ++id;
        c.name = "COMP" + std::to_string(id);
        c.file = comp.file;
        c.savedDir = comp.savedDir;
        const double t[3] = {comp.x, 2.5, -1};
        ZYNNXTransform placement;
        placement.SetTransform(t);
        c.placement = placement;
        c.suppressed = comp.suppressed;
        c.drafting = comp.drafting;
        c.loadFailureCause = comp.cause;
        if (!comp.instanceName.empty())
            c.attributes.Set("VEK_INSTANCENAME", comp.instanceName, "VEK");
        data.components.push_back(c);
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::string error;
    if (!ZYNNXPartFile::Write(path, ZYNNXPartFile::Format(data), error))
        throw std::runtime_error(error);
    return path;
}

// The fixture assembly in folder asm: A uses B twice and C; B uses C; A also has a broken component (a
// missing gone.prt), a suppressed one (S), a drafting one (D) and one in the sibling folder other (E).
// Placements differ by their x translation. Answers the path of A.
inline std::string WriteFixtureAssembly(const std::string& asmDir, const std::string& otherDir)
{
    WritePart(asmDir + "/C.prt", "part");
    WritePart(asmDir + "/S.prt", "part");
    WritePart(asmDir + "/D.prt", "part");
    WritePart(otherDir + "/E.prt", "part");
    WritePart(asmDir + "/B.prt", "product", {{"C.prt", "c in b", 5}});
    return WritePart(asmDir + "/A.prt", "product",
                     {{"B.prt", "b one", 10},
                      {"B.prt", "b two", 20},
                      {"C.prt", "c in a", 30},
                      {"gone.prt", "g", 40},
                      {"S.prt", "s", 50, "", true},
                      {"D.prt", "d", 60, "", false, true},
                      {"E.prt", "e", 70, otherDir}});
}
} // namespace nxscan
