#include "AsmConnector.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "ZynEffObidMgr.h"
#include "ZynMDAccess.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLExport.h"
#include "ZynTSLExportServices.h"
#include "ZynTSLExportUtils.h"
#include "ZynTSLOutputFile.h"
#include "ZynTSLTypeUtils.h"
#include "ZynTSLXml.h"
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

namespace
{
const char* const kNodeModule = "ZynTSLExport::OutTslNode";
// Named in a debug message of every relation written without its original entity: made once.
const std::string kRelModule = "ZynTSLExport::OutTslRel";
const char* const kUnknownItemId = "<unknown tsl item id>";
// Asked of every node entity written: made once.
const std::string kIsLu = "Zyn_is_lu";

// entity.HasAttr(kIsLu), found as the attributes are found for reading when reads are not traced.
bool HasIsLu(const ZynTSLEntity& entity)
{
    if (ZynTSLEntity::TracesAttrAccess())
        return entity.HasAttr(kIsLu) != 0;
    const ZynTSLAttrValue* value = nullptr;
    entity.FindAttrVals(std::span<const std::string>(&kIsLu, 1),
                        std::span<const ZynTSLAttrValue*>(&value, 1));
    return value != nullptr;
}
const int kUnknownTypeCode = 299;
// Room a placement relation's element most likely fits in: found once per element.
constexpr std::size_t kRelationElementRoom = 2048;

bool FolderMode()
{
    return ZynMDAccess::Get().GetTslFolderWriteMode() == 1;
}

// The node's carried entity for a node entity type of the kinds given; false for a type of no known kind.
bool CarriedEntity(bool master, bool version, bool folder, bool file, const AsmNode* node,
                   const ZynTSLExport::NodeOutInfo* info, ZynTSLEntity*& entity)
{
    if (master)
        entity = node->GetTslMasterEntity();
    else if (version)
        entity = node->GetTslVersionEntity();
    else if (folder)
        entity =
            info && info->isSecondFolder ? node->GetTslSecFolderEntity() : node->GetTslPrimFolderEntity();
    else if (file)
        entity = node->GetTslFileEntity();
    else
        return false;
    return true;
}

// A number part of the placement matrix, formatted as "%5.16f" would, whatever the locale.
void AppendCell(std::string& text, double value)
{
    ZynTSLExportUtils::AppendPlacementCell(text, value);
}

std::string Cell(double value)
{
    std::string text;
    AppendCell(text, value);
    return text;
}

// A link's placement as it holds it: the rotation's rows, the translation and the scale.
struct Placement
{
    double rotation[3][3];
    double translation[3];
    double scale;
};
constexpr Placement kUnitPlacement = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}, 1};

// The unit placement without a link. Asked for every relation with a placement: in place.
Placement PlacementOf(const AsmLink* link)
{
    Placement placement;
    if (link)
        link->GetTransformation(placement.rotation, placement.translation, placement.scale);
    else
        placement = kUnitPlacement;
    return placement;
}

// The file's sixteen cells hold the values row by row, each rotation row closed by a zero.
double CellValue(const Placement& placement, std::size_t cell)
{
    if (cell < 12)
        return cell % 4 == 3 ? 0.0 : placement.rotation[cell / 4][cell % 4];
    return cell == 15 ? placement.scale : placement.translation[cell - 12];
}

// The sixteen cell names, made once, row by row.
const std::array<std::string, 16>& PlacementCellNames()
{
    static const auto names = []
    {
        std::array<std::string, 16> cells;
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                cells[4 * row + column] = "Tmatrix" + std::to_string(row + 1) + std::to_string(column + 1);
        return cells;
    }();
    return names;
}

void SetPlacement(ZynTSLEntity& entity, const AsmLink* link)
{
    const Placement placement = PlacementOf(link);
    std::array<std::string, 16> cells;
    for (std::size_t cell = 0; cell < cells.size(); ++cell)
        cells[cell] = Cell(CellValue(placement, cell));
    entity.SetAttrVals(PlacementCellNames(), cells);
}

// Only links of these instance names have a find number. Asked for every link: in place.
bool MayHaveFindNumber(const AsmLink* link)
{
    const std::string_view instance = link->InstanceName();
    return instance.starts_with("BZB_") || instance.starts_with("BET_");
}

std::string FindNumber(const AsmLink* link)
{
    if (!MayHaveFindNumber(link))
        return {};
    const std::string description = link->GetProductDescription();
    return description.empty() ? std::string() : AsmLink::ExtractEFNumber(description);
}

void SetEnds(ZynTSLEntity& entity, const std::string& left, const std::string& right,
             const std::string& leftClass, const std::string& rightClass)
{
    entity.SetLeftId("ID" + left);
    entity.SetRightId("ID" + right);
    entity.SetLeftClass(leftClass);
    entity.SetRightClass(rightClass);
}

// The debug note of a relation written without the original entity it could have been copied from; the
// text is made only when the note is shown.
void NoOriginalEntity(std::string_view id)
{
    gRoxLumen.LazyDebugMessage(kRelModule,
                               [id]
                               {
                                   std::string text =
                                       "[INFOWARNING] No original entity for serialized entity >";
                                   text.append(id).append("<");
                                   return text;
                               });
}

bool IsPlacementType(const std::string& type)
{
    return ZynTSLTypeUtils::IsRegisteredAssmStrcType(type) || (type == "j2Attach" && FolderMode()) ||
           (type == "j2PbiDti" && !FolderMode());
}
} // namespace

void ZynTSLExport::StartFile()
{
    mWrittenNodes.Clear();
    mWrittenIds.Clear();
    mRelTypes.clear();
    mNodeTypes.clear();
    mFileTypeNode = nullptr;
    mLeafWritten = nullptr;
}

ZynTSLExport::RelType& ZynTSLExport::RelTypeInfo(const std::string& type)
{
    auto [it, added] = mRelTypes.try_emplace(type);
    RelType& info = it->second;
    if (added)
    {
        info.itemRev = type == "ItemRev";
        info.versionToFolder = type == "j2PProDc";
        info.versionToFile = type == "j2PbiDti";
        info.registered = ZynTSLTypeUtils::IsRegisteredRelType(type);
        info.assembly = info.registered && ZynTSLTypeUtils::IsAssemblyRelType(type);
        if (info.registered)
        {
            info.tslType = ZynTSLTypeUtils::GetRegisteredRelType(type, 0);
            info.prototype = std::make_unique<ZynTSLEntity>(info.tslType, TSL_ENTITY_SOURCE_INTERNAL);
        }
    }
    return info;
}

bool ZynTSLExport::IsPlacement(RelType& info, const std::string& type)
{
    if (info.placement < 0)
        info.placement = IsPlacementType(type) ? 1 : 0;
    return info.placement == 1;
}

ZynTSLExport::NodeType ZynTSLExport::NodeTypeInfo(const std::string& type)
{
    auto found = mNodeTypes.find(type);
    if (found != mNodeTypes.end())
        return found->second;
    NodeType info;
    info.master = ZynTSLTypeUtils::IsMasterType(type);
    info.version = ZynTSLTypeUtils::IsVersionType(type);
    info.folder = ZynTSLTypeUtils::IsFolderType(type);
    info.file = ZynTSLTypeUtils::IsFileType(type);
    info.registered = ZynTSLTypeUtils::IsRegisteredNodeType(type);
    // A type not known yet may be registered later: only a registered one is kept.
    if (info.registered)
        mNodeTypes.emplace(type, info);
    return info;
}

std::string ZynTSLExport::GetTslMasterID(AsmNode* node)
{
    return ZynTSLExportUtils::GetIntTSLID(ZynTSLExportUtils::IdOf::Master, node->GetSerial());
}

std::string ZynTSLExport::GetTslVersionID(AsmNode* node, int withPrefix)
{
    const std::string id =
        ZynTSLExportUtils::GetIntTSLID(ZynTSLExportUtils::IdOf::Version, node->GetSerial());
    return withPrefix ? "ID" + id : id;
}

std::string ZynTSLExport::GetTslPrimFolderID(AsmNode* node)
{
    return ZynTSLExportUtils::GetIntTSLID(ZynTSLExportUtils::IdOf::PrimFolder, node->GetSerial());
}

std::string ZynTSLExport::GetTslSecFolderID(AsmNode* node)
{
    return ZynTSLExportUtils::GetIntTSLID(ZynTSLExportUtils::IdOf::SecFolder, node->GetSerial());
}

std::string ZynTSLExport::GetTslFileID(AsmNode* node)
{
    return ZynTSLExportUtils::GetIntTSLID(ZynTSLExportUtils::IdOf::File, node->GetSerial());
}

std::string ZynTSLExport::GetTslLinkID(AsmLink* link)
{
    return ZynTSLExportUtils::GetIntTSLID(ZynTSLExportUtils::IdOf::Link, link->GetSerial());
}

std::string ZynTSLExport::GetTslNodeID(const std::string& type, AsmNode* node, NodeOutInfo* info)
{
    return NodeID(NodeTypeInfo(type), node, info);
}

std::string ZynTSLExport::NodeID(const NodeType& kind, AsmNode* node, const NodeOutInfo* info)
{
    if (kind.master)
        return GetTslMasterID(node);
    if (kind.version)
        return GetTslVersionID(node, 0);
    if (kind.folder)
        return info && info->isSecondFolder ? GetTslSecFolderID(node) : GetTslPrimFolderID(node);
    if (kind.file)
        return GetTslFileID(node);
    gRoxLumen.AbortWithCode(kUnknownTypeCode, "Cannot handle this tslNodeType in GetTslNodeID");
    return kUnknownItemId;
}

void ZynTSLExport::WriteEntity(ZynTSLEntity& entity, const std::string& id)
{
    // An entity switched off for this output is not in the file, so nothing may point at it.
    if (entity.GetOutputActivation() == 10 || entity.EffectivelySerialize())
        mWrittenIds.Insert(id);
    entity.SerializeConsumed(*ClassicStream());
}

bool ZynTSLExport::EndsWritten(const std::string& relationId, const std::string& left,
                               const std::string& right)
{
    for (const std::string* end : {&left, &right})
        if (!mWrittenIds.Contains(*end))
        {
            gRoxLumen.Message("Relation >" + relationId + "< is not written: its end >" + *end +
                                  "< is not in the file",
                              "", ZynRoxLumen::MSG_WARNING);
            return false;
        }
    return true;
}

std::string ZynTSLExport::OutTslNode(const std::string& type, AsmNode* node, NodeOutInfo* info)
{
    std::string room;
    return std::string(WriteTslNode(type, node, info, room));
}

std::string_view ZynTSLExport::WriteTslNode(const std::string& type, AsmNode* node, NodeOutInfo* info,
                                            std::string& id)
{
    if (IsDebug() && node)
        gRoxLumen.DebugMessage(kNodeModule, "Entering for >" + node->GetAddressString() + "< >" +
                                                node->GetProductIdentifier() + "<");
    // The folder mode is asked once for the node: nothing the node's write does changes it.
    const bool folders = FolderMode();
    if (!folders && ZynTSLTypeUtils::IsFolderType(type))
    {
        gRoxLumen.Abort(std::string("Internal error in ") + kNodeModule +
                        ", trying to write a folder entity");
        return kUnknownItemId;
    }
    CountNode(50, " assembly nodes");
    if (!node)
        return kUnknownItemId;
    const NodeType kind = NodeTypeInfo(type);
    if (!kind.registered)
    {
        gRoxLumen.Message("Try to output unknown node type : " + type, "", ZynRoxLumen::MSG_WARNING);
        return kUnknownItemId;
    }
    ZynTSLEntity* carried = nullptr;
    if (!CarriedEntity(kind.master, kind.version, kind.folder, kind.file, node, info, carried))
    {
        gRoxLumen.AbortWithCode(kUnknownTypeCode, std::string("Unknown input type in ") + kNodeModule +
                                                      ", tslNodeType = " + type);
        return kUnknownItemId;
    }
    if (!carried)
    {
        node->DumpInfo();
        gRoxLumen.Abort("Internal error in OutTslNode, addr = " + node->GetAddressString() +
                        ", tslNodeType = " + type);
        return kUnknownItemId;
    }
    id.clear();
    return WriteNodeCopy(kind, node, info, *carried, id);
}

std::string_view ZynTSLExport::WriteNodeCopy(const NodeType& kind, AsmNode* node, NodeOutInfo* info,
                                             ZynTSLEntity& carried, std::string& id)
{
    ZynTSLEntity copy(carried);
    if (id.empty())
        id = NodeID(kind, node, info);
    copy.SetId(id, 1);
    copy.SetObid(id);
    const bool isFile = kind.file;
    const bool isVersion = kind.version;
    if (isFile)
    {
        static const std::string obidAttribute = "AsmNodeGenAttr_DCMFL_OBID";
        const std::string obid = node->GetGeneralAttribute(obidAttribute);
        if (!obid.empty())
            ZynEffObidMgr::GetInstance()->SetEffObid(&copy, obid, 1);
    }
    if ((isFile || isVersion) && gRoxLumen.GetTslExportForSubProc() == 1)
    {
        copy.SetAttrVal("Zyn_is_lu", std::to_string(node->GetIsLU()));
        if (node->HasMarker("ZYN_NXPART_TURNS_TRANSIENT"))
            copy.SetAttrVal("ZYN_NXPART_TURNS_TRANSIENT", "1");
        if (ZynEffObidMgr::GetInstance()->WillBeDeleted(node))
            copy.SetAttrVal("Zyn_will_be_deleted", "1");
    }
    ZynTSLExportServices::Get().RevertJtCloneChanges(node, &copy);
    if (info && !info->respDomain.empty() && (isVersion || kind.master))
    {
        gRoxLumen.DebugMessage(kNodeModule, "Setting new J0respdomain = >" + info->respDomain + "<");
        copy.SetAttrVal("J0respdomain", info->respDomain);
    }
    if (IsDebug())
    {
        gRoxLumen.DebugMessage(kNodeModule, "To be serialized Entity in OutTslNode ");
        copy.Dump();
    }
    if (!ClassicStream())
    {
        gRoxLumen.Abort(std::string("internal error in ") + kNodeModule);
        return id;
    }
    WriteEntity(copy, id);
    if (HasIsLu(carried))
        carried.SetActivationAttr(kIsLu, 0);
    if (IsDebug())
        gRoxLumen.DebugMessage(kNodeModule, "Exiting for " + node->GetAddressString());
    return id;
}

std::string ZynTSLExport::OutTslRel(const std::string& type, AsmNode* node, AsmLink* link,
                                    const std::string& left, const std::string& right,
                                    const std::string& leftClass, const std::string& rightClass)
{
    if (IsDebug())
        gRoxLumen.DebugMessage(kRelModule, "Entering for " + type);
    if (!FolderMode() && ZynTSLTypeUtils::IsFolderRelType(type))
    {
        gRoxLumen.Abort(std::string("Internal error in ") + kRelModule +
                        ", trying to write a relation to a folder entity");
        return "";
    }
    std::string id = ZynTSLExportUtils::GetIntTSLIDOfPair(left, right);
    RelType& relType = RelTypeInfo(type);
    if (!relType.registered)
    {
        gRoxLumen.Message("Try to output unknown rel type : " + type, "", ZynRoxLumen::MSG_WARNING);
        return id;
    }
    if (link)
        id = GetTslLinkID(link);
    const std::string& tslType = relType.tslType;
    const bool forward = !gRoxLumen.IsReverse();
    const ZynTSLEntity* original = nullptr;
    if (forward && link && link->GetTslEntity())
        original = link->GetTslEntity();
    else if (forward && relType.itemRev && node && node->GetTslItemrevEntity())
        original = node->GetTslItemrevEntity();
    else if (forward && relType.versionToFile && node && node->GetTslFolderToFileEntity())
        original = node->GetTslFolderToFileEntity();
    const std::string class1 = ZynTSLTypeUtils::GetRegisteredNodeType(leftClass, 1);
    const std::string class2 = ZynTSLTypeUtils::GetRegisteredNodeType(rightClass, 1);
    std::unique_ptr<ZynTSLEntity> entity =
        original ? std::make_unique<ZynTSLEntity>(*original)
                 : std::make_unique<ZynTSLEntity>(tslType, TSL_ENTITY_SOURCE_INTERNAL);
    if (!original && forward && (type == "ItemRev" || type == "j2PbiDti"))
        NoOriginalEntity(id);

    entity->SetId(id, 0);
    entity->SetObid(id);
    entity->SetType(tslType);
    if (type == "ItemRev" || type == "j2PProDc")
    {
        ZynEffObidMgr::GetInstance()->SetEffObid(entity.get(), "", 0);
        SetEnds(*entity, left, right, class1, class2);
        if (!forward && type == "ItemRev" && node && node->GetTslItemrevEntity())
            ZynTSLExportServices::Get().SynchEntities(node->GetTslItemrevEntity(), entity.get());
    }
    else if (IsPlacement(relType, type))
    {
        SetEnds(*entity, left, right, class1, class2);
        SetPlacement(*entity, link);
        const std::string relCount = link ? link->GetRelCountString() : "";
        if (!relCount.empty())
            entity->SetAttrVal("J0relcount", relCount);
        const std::string findNumber = link ? FindNumber(link) : "";
        if (!findNumber.empty())
            entity->SetAttrVal("Findnumber", findNumber);
        if (type == "j2PbiDti" && !FolderMode())
            entity->SetAttrVal("J0documenttype", "j0BTBP");
    }
    else
    {
        gRoxLumen.Abort(std::string("Unknown input type in ") + kRelModule + ": tslRelType");
        return id;
    }
    if (!ClassicStream())
    {
        gRoxLumen.Abort(std::string("internal error in ") + kRelModule);
        return id;
    }
    if (EndsWritten(id, left, right))
        WriteEntity(*entity, id);
    if (IsDebug())
        gRoxLumen.DebugMessage(kRelModule, "Exiting for " + type);
    return id;
}

void ZynTSLExport::OutLinkRel(const std::string& type, AsmLink* link, int left, int right,
                              const std::string& leftClass, const std::string& rightClass)
{
    OutTslRel(type, nullptr, link, std::to_string(left), std::to_string(right), leftClass, rightClass);
}

void ZynTSLExport::OutNodeRel(const std::string& type, AsmNode* node, const std::string& left,
                              const std::string& right, const std::string& leftClass,
                              const std::string& rightClass)
{
    OutTslRel(type, node, nullptr, left, right, leftClass, rightClass);
}

std::string ZynTSLExport::OutTslRel(const std::string& type, AsmConnector*, const std::string& left,
                                    const std::string& right, const std::string& leftClass,
                                    const std::string& rightClass)
{
    if (IsDebug())
        gRoxLumen.DebugMessage(kRelModule, "Entering for " + type);
    const std::string id = ZynTSLExportUtils::GetIntTSLID(left + "_connector_" + right);
    const RelType& relType = RelTypeInfo(type);
    if (!relType.registered)
    {
        gRoxLumen.Message("Try to output unknown rel type : " + type, "", ZynRoxLumen::MSG_WARNING);
        return id;
    }
    const std::string& tslType = relType.tslType;
    ZynTSLEntity entity(*relType.prototype);
    entity.SetId(id, 0);
    entity.SetObid(id);
    entity.SetType(tslType);
    if (type != "j2CCPLnk")
    {
        gRoxLumen.Abort(std::string("Unknown input type in ") + kRelModule + ": tslRelType");
        return id;
    }
    ZynEffObidMgr::GetInstance()->SetEffObid(&entity, "", 0);
    SetEnds(entity, left, right, ZynTSLTypeUtils::GetRegisteredNodeType(leftClass, 1),
            ZynTSLTypeUtils::GetRegisteredNodeType(rightClass, 1));
    if (!ClassicStream())
    {
        gRoxLumen.Abort(std::string("internal error in ") + kRelModule);
        return id;
    }
    if (EndsWritten(id, left, right))
        WriteEntity(entity, id);
    if (IsDebug())
        gRoxLumen.DebugMessage(kRelModule, "Exiting for " + type);
    return id;
}
