#pragma once
// The generated inputs of the NX roads, shared by their benchmarks and the road guard (roads.cpp).
#include "ZYNNXPart.h"
#include "ZYNNXPartData.h"
#include "ZYNNXPartFile.h"
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace nxroad
{
namespace fs = std::filesystem;

inline void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The main road's input: a TSL file ("big.tsl") of a root product with sub-assemblies of `perSub` parts
// each, and the stand-in part files of every node, the products still without components. Written into a
// fresh folder; returns the part files.
inline std::vector<fs::path> WriteMainRoad(const fs::path& dir, int nodes, int perSub = 99)
{
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<fs::path> parts;
    int id = 0;
    // A product: master, version and their item revision; the version's id is returned.
    auto product = [&id](std::string& tsl, const std::string& number)
    {
        const std::string master = "ID" + std::to_string(++id);
        const std::string version = "ID" + std::to_string(++id);
        tsl += "<J0prtmst x-id=\"" + master + "\" Class=\"j0PrtMst\" Partnumber=\"" + number + "\"/>\n";
        tsl += "<J0prtver x-id=\"" + version + "\" Class=\"j0PrtVer\" Partnumber=\"" + number +
               "\" Nomenclature=\"" + number + "\" Revision=\"A\" Sequence=\"1\"/>\n";
        tsl += "<Itemrev x-id=\"ID" + std::to_string(++id) + "\" Class=\"ItemRev\" Left-r=\"" + master +
               "\" Right-r=\"" + version + "\" Class1=\"j0PrtMst\" Class2=\"j0PrtVer\"/>\n";
        return version;
    };
    std::string tsl =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<iso_10303_28 representation_category=\"OSEB\" "
        "version=\"TS-1\">\n<iso_10303_28_header>\n  <document_name>big.tsl</document_name>\n"
        "</iso_10303_28_header>\n<express_data id=\"DS1\">\n<osb:uos\n"
        "  xmlns=\"urn:iso10303-28:oseb/Tessal_pdm_schema\"\n  xmlns:osb=\"urn:iso10303-28:oseb\"\n"
        "  schema_name=\"Tessal_pdm_schema\"\n  schema_identifier=\"tessal_pdm_schema\"\n  c=\"\">\n";
    const std::string root = product(tsl, "TOP");
    parts.push_back(dir / "TOP.prt");
    const int subs = std::max(1, nodes / (perSub + 1));
    for (int s = 0; s < subs; ++s)
    {
        const std::string number = "SUB" + std::to_string(s);
        const std::string master = "ID" + std::to_string(id + 1);
        const std::string version = product(tsl, number);
        parts.push_back(dir / (number + ".prt"));
        const std::string link = "ID" + std::to_string(++id);
        tsl +=
            "<J2pprdst x-id=\"" + link + "\" Class=\"j2pPrdSt\" Left-r=\"" + root + "\" Right-r=\"" + master +
            "\" Class1=\"j0PrtVer\" Class2=\"j0PrtMst\" Tmatrix11=\"0\" Tmatrix12=\"-1\" Tmatrix13=\"0\" "
            "Tmatrix21=\"1\" Tmatrix22=\"0\" Tmatrix23=\"0\" Tmatrix31=\"0\" Tmatrix32=\"0\" Tmatrix33=\"1\" "
            "Tmatrix41=\"" +
            std::to_string(s * 10) +
            "\" Tmatrix42=\"5\" Tmatrix43=\"0\" Tmatrix44=\"1\" J0relcount=\"1\"/>\n";
        for (int p = 0; p < perSub; ++p)
        {
            const std::string file = "p" + std::to_string(s) + "_" + std::to_string(p) + ".prt";
            const std::string fileId = "ID" + std::to_string(++id);
            tsl += "<J0nxprt x-id=\"" + fileId + "\" Class=\"j0NXPrt\" Relativepath=\"" + file +
                   "\" Dataitemdesc=\"Geometry\" Sequence=\"1\"/>\n";
            tsl += "<J2pbidti x-id=\"ID" + std::to_string(++id) + "\" Class=\"j2PbiDti\" Left-r=\"" +
                   version + "\" Right-r=\"" + fileId + "\" Class1=\"j0PrtVer\" Class2=\"j0NXPrt\"/>\n";
            parts.push_back(dir / file);
        }
    }
    tsl += "</osb:uos>\n</express_data>\n</iso_10303_28>\n";
    WriteText(dir / "big.tsl", tsl);
    for (const fs::path& part : parts)
    {
        const char* kind = part.filename().string().rfind("p", 0) == 0 ? "part" : "product";
        WriteText(part,
                  std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"") +
                      kind + "\">\n</ZynNXPart>\n");
    }
    return parts;
}

// The main road's anchor: the stand-in opens every part file and saves each once. False when any fails.
inline bool OpenAndSaveAll(const std::vector<fs::path>& parts)
{
    std::vector<ZYNNXPart*> opened;
    for (const fs::path& path : parts)
        opened.push_back(ZYNNXPart::Open(path.c_str(), nullptr, 0, 0, 1, nullptr, 0));
    int failed = 0;
    for (ZYNNXPart* part : opened)
    {
        if (!part)
        {
            ++failed;
            continue;
        }
        part->MarkModified();
        failed += part->Save() != 0 ? 1 : 0;
    }
    return failed == 0;
}

inline ZYNNXComponentData Component(int id, const std::string& file)
{
    ZYNNXComponentData component;
    component.id = id;
    component.file = file;
    component.placement.Set(0, 3, id * 10.0);
    component.attributes.Add({"VEK_INSTANCENAME", "string", "VEK", false, "instance " + std::to_string(id)});
    return component;
}

// The reverse road's input: stand-in part files of a root ("root.prt"), sub-assemblies of `perSub` parts
// each and the parts, the components placed and named, each part with `attributes` attributes of its own.
// Returns the part files, the root first, then each sub-assembly's parts followed by the sub-assembly.
inline std::vector<fs::path> WriteAssembly(const fs::path& dir, int files, int perSub = 100,
                                           int attributes = 0)
{
    fs::remove_all(dir);
    fs::create_directories(dir);
    const int subs = std::max(1, files / (perSub + 1));
    std::vector<fs::path> written{dir / "root.prt"};
    ZYNNXPartData root;
    root.kind = ZYNNX_KIND_PRODUCT;
    for (int s = 0; s < subs; ++s)
    {
        const std::string subName = "sub_" + std::to_string(s) + ".prt";
        root.components.push_back(Component(s + 1, subName));
        ZYNNXPartData sub;
        sub.kind = ZYNNX_KIND_PRODUCT;
        for (int p = 0; p < perSub; ++p)
        {
            const std::string partName = "part_" + std::to_string(s) + "_" + std::to_string(p) + ".prt";
            sub.components.push_back(Component(p + 1, partName));
            ZYNNXPartData part;
            part.kind = ZYNNX_KIND_PART;
            for (int a = 0; a < attributes; ++a)
                part.attributes.Add(
                    {"ATTRIBUTE_" + std::to_string(a), "string", "", false, "value " + std::to_string(a)});
            written.push_back(dir / partName);
            WriteText(written.back(), ZYNNXPartFile::Format(part));
        }
        written.push_back(dir / subName);
        WriteText(written.back(), ZYNNXPartFile::Format(sub));
    }
    WriteText(dir / "root.prt", ZYNNXPartFile::Format(root));
    return written;
}
} // namespace nxroad
