/*
 * Walks through the assembly structure and gives each NX product, and on request each NX part, a
 * fresh TSL entity. For products the entity is filled with the master data read from the NX part,
 * and the title-block and DS/DZ texts go to their own subsystems when those are registered.
 * ReadPRTFtrExt selects the nodes and ReadNode does the work for one of them. Entities found on
 * the selected nodes are deleted, so anything that must last, such as the lists from
 * CreateInstanceLists, has to be added after this run.
 */
#include "ZynMDDsdzAccess.h"
#include "ZynMDManager.h"
#include "ZynMDTitleBlockAccess.h"

#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZYNNXPart.h"
#include "ZynFileTools.h"
#include "ZynNXObjectUtils.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLTypeUtils.h"

namespace
{
constexpr const char* kModule = "ZynMDManager::ReadPRTFtrExt";
constexpr const char* kWhat = "master/drw/dsdz";

void DumpStructure(AsmStruct& structure, const std::string& text)
{
    if (!ZynMDManager::DetailedLog())
        return;
    // An empty text leaves out the heading line but still dumps the structure.
    if (!text.empty())
        gRoxLumen.DebugMessage(kModule, text);
    structure.Dump(1);
}

// The title block and the DS/DZ assignments go to subsystems this build does not hold: with such data on a
// product, the run says that it is not taken over.
void ReportUnservedText(ZYNNXPart* part, const char* style, const std::string& what)
{
    // The text is read only to find out whether there is any; its content is dropped.
    if (!ZynMDManager::GetPRTProductFtrExtString(part, style).empty())
        gRoxLumen.DebugMessage(kModule,
                               what + " of the product is not taken over: not available in this build");
}

// The product's DS/DZ text goes to the DS/DZ manager, unless the input TSL file had DS/DZ data of its own.
void ReadDsdzText(AsmNode* node, ZYNNXPart* part)
{
    ZynMDDsdzAccess* dsdz = ZynMDDsdzAccess::Get();
    if (!dsdz)
        ReportUnservedText(part, "NXFTREXT_STYLE_DSDZDATA", "The DS/DZ data");
    else if (dsdz->GetPropagationMode() != 0)
        gRoxLumen.DebugMessage(kModule, "ZynDSDZManager is not setup to read DSDZ data from CAD");
    else
    {
        const std::string text = ZynMDManager::GetPRTProductFtrExtString(part, "NXFTREXT_STYLE_DSDZDATA");
        // The text is converted from UTF-8 before it is handed over, whereas the title-block text
        // is passed on as read.
        if (!text.empty())
            dsdz->ProcessTslWrite(node, ZynStringTools::ConvertFromUTF8(text));
    }
}

void ReadNode(AsmNode* node, ZYNNXPart* part, bool product)
{
    gRoxLumen.DebugMessage(kModule, "for node : " + node->GetExternalName());
    if (ZynTSLEntity* old = node->GetTslV5FileEntity())
    {
        gRoxLumen.Message("Node already has an entity attached, overwrite it :");
        old->Dump();
        // The node lets go of the old entity before it is deleted, so that it never points to
        // freed memory.
        node->SetTslV5FileEntity(nullptr, 1);
        delete old;
    }
    const std::string type =
        ZynTSLTypeUtils::GetTslNodeTypeForExt(ZynFileTools::GetSuffix(node->GetExternalName()),
                                              product ? ASMNODE_TYPE_NX_PRODUCT : ASMNODE_TYPE_NX_PART);
    auto* entity = new ZynTSLEntity(ZynTSLTypeUtils::Tslify(type), TSL_ENTITY_SOURCE_INTERNAL);
    // Only products carry values into the entity. A part gets an entity with just its type and
    // leaves the function right after it is attached.
    if (product)
        for (const auto& [name, value] : ZynMDManager::GetPRTMDData(part, 1))
            entity->SetAttrVal(name, value, TSL_ENCODING_UTF8);
    // The entity is attached before the node goes to the title-block and DS/DZ subsystems, so they
    // see the new one. The local pointer is used again for the revision text, so the entity has to
    // survive those calls.
    node->SetTslV5FileEntity(entity, 1);
    if (!product)
        return;
    if (ZynMDTitleBlockAccess* titleBlocks = ZynMDTitleBlockAccess::Get())
    {
        const std::string tbsv = ZynMDManager::GetPRTProductFtrExtString(part, "NXFTREXT_STYLE_TBSVDATA");
        if (!tbsv.empty())
            titleBlocks->AddProductTitleBlock(node, tbsv);
    }
    else
        ReportUnservedText(part, "NXFTREXT_STYLE_TBSVDATA", "The title-block data");
    ReadDsdzText(node, part);
    std::string revision;
    // The part is fetched and checked again after the subsystems have run. The result 1 means the
    // property was read; an empty text is skipped, so it cannot blank a j0CPRevText that came with
    // the master data.
    if (ZYNNXPart* again = node->GetNXPart())
        if (ZynNXObjectUtils::GetProperty(again, "j0CPRevText", revision) == 1 && !revision.empty())
            entity->SetAttrVal("j0CPRevText", revision, TSL_ENCODING_UTF8);
}
} // namespace

void ZynMDManager::ReadPRTFtrExt(AsmStruct& structure)
{
    if (DetailedLog())
        gRoxLumen.DebugMessage(kModule, std::string("Start    reading NX ") + kWhat +
                                            " data , and writing to the internal AsmStruct");
    DumpStructure(structure, "Asm before :");
    const std::string parsing = ZynOptionList::Text("RoxLumenMDParsing");
    // "None" ends the run before any node is touched. "All" takes products and parts; any other
    // text, an empty one included, takes products only. The comparison is exact, so "all" counts
    // as products only.
    if (parsing == "None")
    {
        gRoxLumen.DebugMessage(kModule, std::string("Do not scan NX ") + kWhat +
                                            " data as per option RoxLumenMDParsing = >" + parsing + "<");
        return;
    }
    const bool parts = parsing == "All";
    for (int i = 0; i < structure.GetNumNodes(); ++i)
    {
        // Zero is handled first because 0 % 50 is also 0. The progress line comes before the node
        // is processed: at i = 50, nodes 0 to 49 are done, which makes "the first 50" correct.
        // Skipped nodes count as well.
        if (i == 0)
            gRoxLumen.ForcedInfo(std::string("Start    scanning all ") +
                                     (parts ? "Products/Parts" : "Products") + " for " + kWhat + " data",
                                 "");
        else if (i % 50 == 0)
            gRoxLumen.ForcedInfo("Finished scanning  the first " +
                                     ZynStringTools::FillUp(std::to_string(i), 3, true) +
                                     " nodes for master/drwg/dsdz data",
                                 "");
        AsmNode* node = structure.GetNode(i);
        if (!AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PRT) || node->HasMarker("ASM-NODE-IS-COLLECTOR"))
            continue;
        ZYNNXPart* part = node->GetNXPart();
        // Without an NX part both flags are false and the node is passed over, so ReadNode can
        // rely on a part that is not null.
        const bool product = part && part->IsProduct();
        const bool piece = part && part->IsPart();
        if (product || (parts && piece))
            ReadNode(node, part, product);
    }
    gRoxLumen.ForcedInfo("Finished scanning all PRTs for master data", "");
    DumpStructure(structure, "");
}
