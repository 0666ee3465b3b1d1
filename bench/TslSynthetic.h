#pragma once
// A synthetic assembly for the TSL benchmarks and tests: one NX product on top, sub-assemblies of fifty NX
// parts each below it, every node carrying the TSL entities an import would have given it. Written by the
// program's own TSL exporter, so the files read back are the files the program writes.
#include "AsmLink.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "ZynMDAccess.h"
#include "ZynTSLEntity.h"
#include "ZynTSLExport.h"
#include "ZynTSLTypeUtils.h"
#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>

namespace TslSynthetic
{
// Parts below each sub-assembly.
constexpr std::size_t kPartsPerAssembly = 50;
// Entities written for one sub-assembly: master, version, item revision, file and its relation, the link
// from the top (with document folders also the folder and its relation), and a file and a link relation for
// each part.
inline std::size_t EntitiesPerAssembly()
{
    return (ZynMDAccess::Get().GetTslFolderWriteMode() == 1 ? 8 : 6) + 2 * kPartsPerAssembly;
}

inline ZynTSLEntity* Entity(const std::string& type,
                            std::initializer_list<std::pair<const char*, std::string>> attributes)
{
    auto* entity = new ZynTSLEntity(ZynTSLTypeUtils::Tslify(type), TSL_ENTITY_SOURCE_INFILE);
    entity->SetArtificialIDs();
    for (const auto& [name, value] : attributes)
        entity->SetAttrVal(name, value);
    return entity;
}

// The node with its entities: master, version and document folder for a product, the file entity for every
// node.
template <typename Kind> AsmNode* Node(AsmStruct& structure, const std::string& partNumber, bool product)
{
    auto* node = new Kind("/synthetic/" + partNumber + ".prt");
    node->SetProductIdentifier(partNumber);
    node->SetOwnsTslEntities(1);
    if (product)
    {
        node->SetTslMasterEntity(Entity("j0PrtMst", {{"Partnumber", partNumber}}), 1);
        node->SetTslVersionEntity(Entity("j0PrtVer", {{"Partnumber", partNumber},
                                                      {"Nomenclature", "Synthetic " + partNumber},
                                                      {"Revision", "A"},
                                                      {"Sequence", "001"}}),
                                  1);
        node->SetTslPrimFolderEntity(Entity("j0ProDoc", {{"Dataitemdesc", "Folder " + partNumber}}), 1);
    }
    node->SetTslFileEntity(
        Entity(product ? "j0NXAsm" : "j0NXPrt", {{"Relativepath", partNumber + ".prt"},
                                                 {"Dataitemdesc", "Synthetic " + partNumber},
                                                 {"Sequence", "001"}}),
        1);
    structure.AddNode(node);
    return node;
}

inline void Link(AsmNode* father, AsmNode* child, std::size_t index)
{
    const double rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double translation[3] = {static_cast<double>(index) * 10.5, -2.25, 0.125};
    new AsmLink(father, child, rotation, translation, 1.0, 1);
}

// Empties the structure and fills it with about the given number of written entities (at least one
// sub-assembly); returns the number the classic file will hold between its header and footer.
inline std::size_t Build(AsmStruct& structure, std::size_t entities)
{
    structure.Clear();
    ZynTSLTypeUtils::RegisterAllTypes();
    const std::size_t perAssembly = EntitiesPerAssembly();
    const std::size_t assemblies = entities > perAssembly ? entities / perAssembly : 1;
    AsmNode* top = Node<AsmNodeNXProd>(structure, "SYN-TOP", true);
    for (std::size_t a = 0; a < assemblies; ++a)
    {
        const std::string assembly = "SYN-A" + std::to_string(a);
        AsmNode* sub = Node<AsmNodeNXProd>(structure, assembly, true);
        Link(top, sub, a);
        for (std::size_t p = 0; p < kPartsPerAssembly; ++p)
            Link(sub, Node<AsmLeafNXPart>(structure, assembly + "-P" + std::to_string(p), false), p);
    }
    return perAssembly - 2 * kPartsPerAssembly - 1 + assemblies * perAssembly;
}

// Builds the synthetic structure as the run's main structure and writes it as a classic TSL file. Needs the
// option list installed (QuietEngine in the benchmarks, the test fixtures in the tests).
inline std::size_t WriteTslFile(const std::string& path, std::size_t entities)
{
    const std::size_t written = Build(*AsmStruct::GetMainStruct(), entities);
    ZynTSLExport exporter;
    exporter.SetWriteAsmFile(1);
    exporter.OutOpen(nullptr, path);
    exporter.WriteAllFiles();
    return written;
}
} // namespace TslSynthetic
