#include "AsmConnector.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "ZynEffObidMgr.h"
#include "ZynMDAccess.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLElementWriter.h"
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
constexpr std::size_t kPlacementValues = 13;
static_assert(sizeof(Placement) == kPlacementValues * sizeof(double));
constexpr Placement kUnitPlacement = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}, 1};

// The unit placement without a link. Asked for every relation with a placement: in place.
inline Placement PlacementOf(const AsmLink* link)
{
    Placement placement;
    if (link)
        link->GetTransformation(placement.rotation, placement.translation, placement.scale);
    else
        placement = kUnitPlacement;
    return placement;
}

// The file's sixteen cells hold the values row by row, each rotation row closed by a zero: the cell of each
// value in the order the placement holds them, and the value of each cell.
constexpr std::array<unsigned, kPlacementValues> kCellOfValue = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15};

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

const std::string& PlacementCellName(int cell)
{
    return PlacementCellNames()[static_cast<std::size_t>(cell)];
}

void SetPlacement(ZynTSLEntity& entity, const AsmLink* link)
{
    const Placement placement = PlacementOf(link);
    std::array<std::string, 16> cells;
    for (std::size_t cell = 0; cell < cells.size(); ++cell)
        cells[cell] = Cell(CellValue(placement, cell));
    entity.SetAttrVals(PlacementCellNames(), cells);
}

// A single value as the entity writes it: as it is when plain, else escaped, and an ISO-8859 value that is
// not ASCII becomes UTF-8 when the run writes UTF-8.
std::string ValueText(const std::string& value, bool utf8)
{
    if (ZynTSLXml::IsPlain(value))
        return value;
    const std::string escaped = ZynTSLXml::Escape(value);
    const bool ascii = std::all_of(escaped.begin(), escaped.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return utf8 && !ascii ? ZynStringTools::ConvertToUTF8(escaped) : escaped;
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

// The id with its "ID" prefix in the room kept for it: asked a few times per link, the prefix stays and
// only the digits are copied.
const std::string& Prefixed(std::string& room, std::string_view id)
{
    if (!room.starts_with("ID"))
        room.assign("ID");
    room.resize(2 + id.size());
    std::memcpy(room.data() + 2, id.data(), id.size());
    return room;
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

// The number of an id as the map hands it out, within int.
bool IdNumberOf(const std::string& id, int& number)
{
    uint64_t value = 0;
    if (!ZynTSLExportUtils::ParseIdNumber(id, value) ||
        value > static_cast<uint64_t>(std::numeric_limits<int>::max()))
        return false;
    number = static_cast<int>(value);
    return true;
}

bool IsPlacementType(const std::string& type)
{
    return ZynTSLTypeUtils::IsRegisteredAssmStrcType(type) || (type == "j2Attach" && FolderMode()) ||
           (type == "j2PbiDti" && !FolderMode());
}
// The cells of the link's placement (the unit placement without a link) in the shape's kept texts: only the
// cells whose value changed, bit for bit, are made again.
void UpdateCells(ZynTSLRelationShape::Cells& cells, const AsmLink* link)
{
    static_assert(sizeof cells.bits == sizeof(Placement));
    const Placement placement = PlacementOf(link);
    std::array<uint64_t, kPlacementValues> bits{};
    std::memcpy(bits.data(), &placement, sizeof bits);
    const auto set = [&cells](std::size_t cell, double value)
    {
        char digits[ZynTSLExportUtils::kPlacementCellRoom];
        cells.texts[cell].assign(digits, ZynTSLExportUtils::WritePlacementCell(digits, value));
    };
    if (!cells.made)
        for (std::size_t cell = 3; cell < 12; cell += 4)
            set(cell, 0.0);
    for (std::size_t value = 0; value < kPlacementValues; ++value)
        if (!cells.made || bits[value] != cells.bits[value])
            set(kCellOfValue[value], std::bit_cast<double>(bits[value]));
    cells.bits = bits;
    cells.made = true;
}
} // namespace

void ZynTSLExport::StartFile()
{
    mWrittenNodes.Clear();
    mWrittenIds.Clear();
    mTypes.Clear();
    mRelationShapes.clear();
    mLastShape = 0;
    mEscapeTraced = -1;
    mEncodingTraced = -1;
    mTracesWrite = {-1, -1};
    mFileTypeNode = nullptr;
    mUnknownPrefixedId.clear();
    mUnknownIdFree = UnknownIdFree();
    mCopyWritten = false;
    mSettlesEffObid = -1;
    mLeftEnd = FoundEnd();
    mLeafWritten = nullptr;
    mKeptNumbers = {};
}

int ZynTSLExport::AskNodeEndNumber(ZynTSLExportUtils::IdOf what, uint64_t serial)
{
    const int number = ZynTSLExportUtils::GetIntTSLNumber(what, serial);
    // The trace of a traced id map shows every question: nothing is kept then.
    if (!ZynTSLExportUtils::IsDebug())
        mKeptNumbers[static_cast<std::size_t>(what)] = {true, serial, number};
    return number;
}

bool ZynTSLExport::IsPlacement(RelType& info, const std::string& type)
{
    if (info.placement < 0)
        info.placement = IsPlacementType(type) ? 1 : 0;
    return info.placement == 1;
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

inline int ZynTSLExport::NodeNumber(const NodeType& kind, AsmNode* node, const NodeOutInfo* info)
{
    using IdOf = ZynTSLExportUtils::IdOf;
    IdOf what = IdOf::File;
    if (kind.master)
        what = IdOf::Master;
    else if (kind.version)
        what = IdOf::Version;
    else if (kind.folder)
        what = info && info->isSecondFolder ? IdOf::SecFolder : IdOf::PrimFolder;
    return NodeEndNumber(what, node->GetSerial());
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

bool ZynTSLExport::EndsWrittenAsTexts(int relationId, int left, int right)
{
    return EndsWritten(std::to_string(relationId), std::to_string(left), std::to_string(right));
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
    // An untraced copy says nothing when made, so its id may be asked first.
    id.clear();
    if (carried->GetDebugLevel() == 0)
    {
        const int number = NodeNumber(kind, node, info);
        const std::string_view digits = mNodeDigits.Keep(number);
        int isLu = -1;
        if (WriteCarriedEntity(kind, node, *carried, digits, number, info, folders, isLu))
        {
            if (isLu == 1 || (isLu < 0 && HasIsLu(*carried)))
                carried->SetActivationAttr(kIsLu, 0);
            return digits;
        }
        id = digits;
    }
    return WriteNodeCopy(kind, node, info, *carried, id);
}

std::string_view ZynTSLExport::WriteNodeCopy(const NodeType& kind, AsmNode* node, NodeOutInfo* info,
                                             ZynTSLEntity& carried, std::string& id)
{
    ZynTSLEntity copy(carried);
    ZynTSLExportUtils::RestoreContainers(copy);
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
    // What the preparation of a copy asks once has been asked in this file.
    const int activation = copy.GetOutputActivation();
    if (activation == 10 ||
        (activation == 1 && ZynTSLEntity::GetSerializationMode() == TSL_SERIALIZATION_SUBPROC_INFILE))
        mCopyWritten = true;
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
    const bool placement = !relType.itemRev && !relType.versionToFolder && IsPlacement(relType, type);
    const bool ends = !link && (relType.itemRev || relType.versionToFolder);
    if (!original && ends && WriteEndsRelation(type, relType, node, id, left, right, leftClass, rightClass))
        return id;
    if (!original && placement)
    {
        RelationShape* shape = FindRelationShape(type, leftClass, rightClass);
        if (shape && shape->direct && CanWriteWithoutEntity(id, *relType.prototype))
        {
            if (forward && relType.versionToFile)
                NoOriginalEntity(id);
            const std::string relCount = link ? link->GetRelCountString() : "";
            const std::string findNumber = link ? FindNumber(link) : "";
            // The entity would take a serial number when made and another when prepared for the file.
            ZynTSLEntity::SkipSerials(1);
            if (!ClassicStream())
            {
                gRoxLumen.Abort(std::string("internal error in ") + kRelModule);
                return id;
            }
            if (!EndsWritten(id, left, right))
                return id;
            mWrittenIds.Insert(id);
            if (SerializesById(left) && SerializesById(right))
            {
                ZynTSLEntity::SkipSerials(1);
                WriteRelationElement(*shape, id, left, right, link, relCount, findNumber,
                                     relType.versionToFile && !FolderMode());
            }
            return id;
        }
    }
    // Both end classes of a shape written without an entity are registered: naming them warns of nothing.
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
    {
        const bool shaped =
            !original && (placement || ends) && !FindRelationShape(type, leftClass, rightClass) &&
            ZynTSLEntity::SerializesById("ID" + left) && ZynTSLEntity::SerializesById("ID" + right);
        WriteEntity(*entity, id);
        if (shaped && placement)
            NoteRelationShape(type, leftClass, rightClass, *entity);
        else if (shaped)
            NoteEndsRelationShape(type, leftClass, rightClass, *entity);
    }
    if (IsDebug())
        gRoxLumen.DebugMessage(kRelModule, "Exiting for " + type);
    return id;
}

void ZynTSLExport::OutLinkRel(const std::string& type, AsmLink* link, int left, int right,
                              const std::string& leftClass, const std::string& rightClass)
{
    // Only a placement written from its shape goes without texts; the general writer asks the same ids
    // again, which then exist, and traces of the id map would show that.
    bool straight = !IsDebug() && !ZynTSLExportUtils::IsDebug() && left >= 0 && right >= 0 &&
                    ClassicStream() && (FolderMode() || !ZynTSLTypeUtils::IsFolderRelType(type));
    RelType* relType = nullptr;
    RelationShape* shape = nullptr;
    bool forward = true;
    if (straight)
    {
        relType = &RelTypeInfo(type);
        forward = !gRoxLumen.IsReverse();
        straight = relType->registered && !(forward && link->GetTslEntity()) && !relType->itemRev &&
                   !relType->versionToFolder && IsPlacement(*relType, type) && !TracesWrite();
        shape = straight ? FindRelationShape(type, leftClass, rightClass) : nullptr;
        straight = shape && shape->direct;
    }
    if (!straight)
    {
        OutLinkRelByTexts(type, link, left, right, leftClass, rightClass);
        return;
    }
    // The pair takes its id as the general writer asks it, then the link's own replaces it.
    ZynTSLExportUtils::GetIntTSLNumberOfPair(static_cast<uint64_t>(left), static_cast<uint64_t>(right));
    const int idNumber = ZynTSLExportUtils::GetIntTSLNumber(ZynTSLExportUtils::IdOf::Link, link->GetSerial());
    const std::string_view id = mLinkDigits.Keep(idNumber);
    const std::string_view leftId = mLeftDigits.Keep(left);
    const std::string_view rightId = mNodeDigits.Keep(right);
    if (idNumber < 0 || !PassesWithoutTrace(idNumber, *relType->prototype))
    {
        OutLinkRelByTexts(type, link, left, right, leftClass, rightClass);
        return;
    }
    if (forward && relType->versionToFile)
        NoOriginalEntity(id);
    // A link without a relation count has none to write, nor a find number without its instance name.
    const std::string relCount = link->GetRelCount() >= 0 ? link->GetRelCountString() : std::string();
    const std::string findNumber = MayHaveFindNumber(link) ? FindNumber(link) : std::string();
    // The entity would take a serial number when made and another when prepared for the file.
    ZynTSLEntity::SkipSerials(1);
    if (!EndsWritten(idNumber, left, right))
        return;
    mWrittenIds.Insert(idNumber);
    if (LeftEndSerializes(left) && SerializesById(right))
    {
        ZynTSLEntity::SkipSerials(1);
        WriteRelationElement(*shape, id, leftId, rightId, link, relCount, findNumber,
                             relType->versionToFile && !FolderMode(), true);
    }
}

void ZynTSLExport::OutLinkRelByTexts(const std::string& type, AsmLink* link, int left, int right,
                                     const std::string& leftClass, const std::string& rightClass)
{
    OutTslRel(type, nullptr, link, IdDigits(left).String(), IdDigits(right).String(), leftClass, rightClass);
}

ZynTSLExport::RelationShape* ZynTSLExport::SearchRelationShape(const std::string& type,
                                                               const std::string& leftClass,
                                                               const std::string& rightClass)
{
    for (std::size_t i = 0; i < mRelationShapes.size(); ++i)
        if (mRelationShapes[i].Matches(type, leftClass, rightClass))
        {
            mLastShape = i;
            return &mRelationShapes[i];
        }
    return nullptr;
}

ZynTSLExport::RelationShape& ZynTSLExport::AddRelationShape(const std::string& type,
                                                            const std::string& leftClass,
                                                            const std::string& rightClass,
                                                            const ZynTSLEntity& written)
{
    RelationShape& shape = mRelationShapes.emplace_back();
    shape.type = type;
    shape.leftClass = leftClass;
    shape.rightClass = rightClass;
    shape.elementType = written.GetType();
    shape.className = written.GetOptAttrVal("Class");
    shape.class1 = written.GetOptAttrVal("Class1");
    shape.class2 = written.GetOptAttrVal("Class2");
    return shape;
}

bool ZynTSLExport::ClassChecksWarn(const RelationShape& shape, ZynTSLEntity& written)
{
    // The class checks of the write warn the same way for every relation of the kind.
    return !FolderMode() && (!ZynStringTools::Matches(shape.className, shape.elementType, 2) ||
                             !written.Has121StyleRelClass());
}

void ZynTSLExport::NoteRelationShape(const std::string& type, const std::string& leftClass,
                                     const std::string& rightClass, ZynTSLEntity& written)
{
    RelationShape& shape = AddRelationShape(type, leftClass, rightClass, written);
    // The element holds these single values in this order, then the link's values.
    static const std::array<const char*, 6> kHead = {"Class",   "Obid",   "Left-r",
                                                     "Right-r", "Class1", "Class2"};
    static const std::array<const char*, 3> kTail = {"J0relcount", "Findnumber", "J0documenttype"};
    bool expected =
        written.GetNumAttrs() >= 22 && written.GetNumAttrs() <= 22 + static_cast<int>(kTail.size());
    // Walked in place: the names are all different, so each one's attribute is the one at its position.
    std::size_t position = 0;
    std::array<bool, kTail.size()> tailSeen{};
    written.VisitAttrs(
        [&](const ZynTSLEntity::AttrView& attr)
        {
            if (!expected)
                return;
            const std::string& name = attr.name;
            if (position < 6)
                expected = name == kHead[position];
            else if (position < 22)
                expected = name == PlacementCellName(static_cast<int>(position) - 6);
            else
            {
                const auto tail = std::find(kTail.begin(), kTail.end(), name);
                expected = tail != kTail.end() && !std::exchange(tailSeen[tail - kTail.begin()], true);
            }
            expected = expected && attr.active && attr.valueType == TSL_ATTR_SINGLE;
            ++position;
        });
    const bool warns = ClassChecksWarn(shape, written);
    shape.direct = expected && !warns && written.IsRelEntity() && written.GetDebugLevel() == 0 &&
                   ZynTSLTypeUtils::IsRegisteredNodeType(leftClass) &&
                   ZynTSLTypeUtils::IsRegisteredNodeType(rightClass);
}

bool ZynTSLExport::DecideTracesWrite()
{
    static const std::string escapeTrace = "ReplaceSpecialXMLChars";
    static const std::string encodingTrace = "ZynStringTools::ConvertToUTF8";
    const bool utf8 = gRoxLumen.GetTSLOutEncoding() == TSL_ENCODING_UTF8;
    // The test switches stay as they are while a file is written, and the debug flags once decided: asked
    // once per file, for each encoding.
    int& traces = mTracesWrite[utf8 ? 1 : 0];
    if (traces >= 0)
        return traces == 1;
    if (mEscapeTraced < 0)
        mEscapeTraced = ZynSystemTools::TestSwitchIsSetTo(escapeTrace) ? 1 : 0;
    if (utf8 && mEncodingTraced < 0)
        mEncodingTraced = ZynSystemTools::TestSwitchIsSetTo(encodingTrace) ? 1 : 0;
    // Traces that show values as they are escaped and encoded, or the entity's steps, need the entity.
    const bool traced = IsDebug() || ZynStringTools::IsDebugOn() || mEscapeTraced == 1 ||
                        (utf8 && mEncodingTraced == 1) || ZynEffObidMgr::IsDebug();
    traces = traced ? 1 : 0;
    return traced;
}

bool ZynTSLExport::CanWriteWithoutEntity(const std::string& id, const ZynTSLEntity& prototype)
{
    if (TracesWrite())
        return false;
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           PassesWithoutTrace(id, prototype);
}

bool ZynTSLExport::LeftEndSerializes(int number)
{
    const uint64_t changes = ZynTSLEntity::GetPrefixedIdChanges();
    if (mLeftEnd.number != number || mLeftEnd.changes != changes)
        mLeftEnd = {number, changes, ZynTSLEntity::FindRegisteredNumberedId(static_cast<uint64_t>(number))};
    return mLeftEnd.entity ? mLeftEnd.entity->EffectivelySerialize() : true;
}

bool ZynTSLExport::SerializesById(const std::string& id)
{
    return ZynTSLEntity::SerializesById(Prefixed(mPrefixedId, id));
}

bool ZynTSLExport::PassesUnknownId(const ZynTSLEntity& prototype)
{
    // What the entity's own test answers, with its test switches asked once per file: a shape is direct only
    // when the entity it was noted from, made in this file, had no trace level, and the switches that set
    // the level of new entities stay as they are while a file is written. A new entity enters the look-up
    // under the unknown id (the id the type's prototype still has) and then under its own, and leaves it
    // when it is dropped: taking out whatever another entity had put there.
    if (ZynTSLEntity::TracesAttrAccess())
        return false;
    if (mUnknownPrefixedId.empty())
        mUnknownPrefixedId = prototype.GetPrefixedId();
    // Links write no entity between them: the answer stays while the look-up does not change.
    const uint64_t changes = ZynTSLEntity::GetPrefixedIdChanges();
    if (!mUnknownIdFree.asked || mUnknownIdFree.changes != changes)
        mUnknownIdFree = {true, changes, !ZynTSLEntity::FindRegisteredPrefixedId(mUnknownPrefixedId)};
    return mUnknownIdFree.free;
}

bool ZynTSLExport::PassesWithoutTrace(std::string_view id, const ZynTSLEntity& prototype)
{
    return PassesUnknownId(prototype) && !ZynTSLEntity::FindRegisteredPrefixedId(Prefixed(mPrefixedId, id));
}

bool ZynTSLExport::PassesWithoutTrace(int number, const ZynTSLEntity& prototype)
{
    return PassesUnknownId(prototype) &&
           !ZynTSLEntity::FindRegisteredNumberedId(static_cast<uint64_t>(number));
}

void ZynTSLExport::WriteRelationElement(RelationShape& shape, std::string_view id, std::string_view left,
                                        std::string_view right, const AsmLink* link,
                                        const std::string& relCount, const std::string& findNumber,
                                        bool documentType, bool numberedEnds)
{
    const bool utf8 = gRoxLumen.GetTSLOutEncoding() == TSL_ENCODING_UTF8;
    PrepareShapeTexts(shape);
    UpdateCells(shape.cells, link);
    // The element is put together straight in the file's room and joins the file at once.
    ZynTSLOutputFile::Element line(*mClassicFile, kRelationElementRoom);
    ZynTSLElementWriter writer(line);
    writer.Open(shape.elementType, "ID", id);
    writer.Attribute("Class", shape.classText);
    writer.Attribute("Obid", "#", id);
    // A written id is digits only: plain. An end id is digits but for an odd input: then it is escaped as the
    // entity would.
    if (numberedEnds || (ZynTSLXml::IsPlain(left) && ZynTSLXml::IsPlain(right)))
    {
        writer.Attribute("Left-r", "ID", left);
        writer.Attribute("Right-r", "ID", right);
    }
    else
    {
        writer.Attribute("Left-r", "ID", ValueText(std::string(left), utf8));
        writer.Attribute("Right-r", "ID", ValueText(std::string(right), utf8));
    }
    writer.Attribute("Class1", shape.class1Text);
    writer.Attribute("Class2", shape.class2Text);
    for (std::size_t cell = 0; cell < shape.cells.texts.size(); ++cell)
        writer.Attribute(PlacementCellName(static_cast<int>(cell)), shape.cells.texts[cell]);
    if (!relCount.empty())
        writer.Attribute("J0relcount", ValueText(relCount, utf8));
    if (!findNumber.empty())
        writer.Attribute("Findnumber", ValueText(findNumber, utf8));
    if (documentType)
        writer.Attribute("J0documenttype", "j0BTBP");
    writer.Close();
    line.Finish();
}

void ZynTSLExport::MakeShapeTexts(RelationShape& shape)
{
    const bool utf8 = gRoxLumen.GetTSLOutEncoding() == TSL_ENCODING_UTF8;
    shape.textsUtf8 = utf8;
    shape.textsMade = true;
    shape.classText = ValueText(shape.className, utf8);
    shape.class1Text = ValueText(shape.class1, utf8);
    shape.class2Text = ValueText(shape.class2, utf8);
}

bool ZynTSLExport::SettlesEffObid()
{
    if (mSettlesEffObid < 0)
        mSettlesEffObid =
            ZynMDAccess::Get().GetTslMode() == 1 && ZynOptionList::Int("RoxLumenSubProcLevel") <= 0 ? 1 : 0;
    return mSettlesEffObid == 1;
}

void ZynTSLExport::NoteEndsRelationShape(const std::string& type, const std::string& leftClass,
                                         const std::string& rightClass, ZynTSLEntity& written)
{
    RelationShape& shape = AddRelationShape(type, leftClass, rightClass, written);
    shape.ends = true;
    // The element holds these single values in this order; the effective-OBID code is empty.
    static const std::array<const char*, 7> kNames = {"Class",   "Obid",   "Effectiveobid", "Left-r",
                                                      "Right-r", "Class1", "Class2"};
    shape.effObid = written.GetNumAttrs() == static_cast<int>(kNames.size());
    bool expected = shape.effObid || written.GetNumAttrs() == static_cast<int>(kNames.size()) - 1;
    // Walked in place: the names are all different, so each one's attribute is the one at its position.
    std::size_t name = 0;
    written.VisitAttrs(
        [&](const ZynTSLEntity::AttrView& attr)
        {
            if (!expected)
                return;
            if (!shape.effObid && name == 2)
                ++name;
            expected = attr.name == kNames[name] && attr.active && attr.valueType == TSL_ATTR_SINGLE;
            ++name;
        });
    expected = expected && (!shape.effObid || written.GetOptAttrVal("Effectiveobid").empty());
    const bool warns = ClassChecksWarn(shape, written);
    shape.direct = expected && !warns && written.IsRelEntity() && !written.IsFileEntity() &&
                   written.GetDebugLevel() == 0 && ZynTSLTypeUtils::IsRegisteredNodeType(leftClass) &&
                   ZynTSLTypeUtils::IsRegisteredNodeType(rightClass);
}

bool ZynTSLExport::WriteEndsRelation(const std::string& type, const RelType& relType, AsmNode* node,
                                     const std::string& id, const std::string& left, const std::string& right,
                                     const std::string& leftClass, const std::string& rightClass)
{
    const bool forward = !gRoxLumen.IsReverse();
    // A reverse run brings the node's own master-to-version relation up to date with the one made.
    if (!forward && relType.itemRev && node && node->GetTslItemrevEntity())
        return false;
    if (!ClassicStream() || ZynTSLExportUtils::IsDebug())
        return false;
    RelationShape* shape = FindRelationShape(type, leftClass, rightClass);
    if (!shape || !shape->direct || !shape->ends || !CanWriteWithoutEntity(id, *relType.prototype))
        return false;
    const auto digits = [](const std::string& text)
    {
        return !text.empty() &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(left) || !digits(right))
        return false;
    // The effective-OBID step of the write names every relation that has a code (a relation has no part
    // number, and the register of entities with a missing file holds none that is empty).
    const bool settles = shape->effObid && SettlesEffObid();
    WriteEndsRelationOfShape(*shape, settles, forward && relType.itemRev, id, id, left, right);
    return true;
}

template <typename Id, typename End>
void ZynTSLExport::WriteEndsRelationOfShape(RelationShape& shape, bool settles, bool noteOriginal,
                                            const Id& id, std::string_view idText, const End& left,
                                            const End& right)
{
    if (noteOriginal)
        NoOriginalEntity(idText);
    // The entity would take a serial number when made and another when prepared for the file.
    ZynTSLEntity::SkipSerials(1);
    if (!EndsWritten(id, left, right))
        return;
    mWrittenIds.Insert(id);
    if (!SerializesById(left) || !SerializesById(right))
        return;
    ZynTSLEntity::SkipSerials(1);
    if constexpr (std::is_same_v<End, int>)
        WriteEndsElement(shape, settles, idText, IdDigits(left).View(), IdDigits(right).View());
    else
        WriteEndsElement(shape, settles, idText, left, right);
}

void ZynTSLExport::WriteEndsElement(RelationShape& shape, bool settles, std::string_view id,
                                    std::string_view left, std::string_view right)
{
    if (settles)
    {
        static const std::string kNoModule;
        gRoxLumen.LazyDebugMessage(kNoModule,
                                   [&]
                                   {
                                       std::string text =
                                           "Detected Effectiveobid=>< on non-file tsl entity ID";
                                       return text.append(id).append(" | ").append(shape.elementType);
                                   });
    }
    PrepareShapeTexts(shape);
    ZynTSLOutputFile::Element line(*mClassicFile, kRelationElementRoom);
    ZynTSLElementWriter writer(line);
    writer.Open(shape.elementType, "ID", id);
    writer.Attribute("Class", shape.classText);
    writer.Attribute("Obid", "#", id);
    if (shape.effObid)
        writer.Attribute("Effectiveobid");
    writer.Attribute("Left-r", "ID", left);
    writer.Attribute("Right-r", "ID", right);
    writer.Attribute("Class1", shape.class1Text);
    writer.Attribute("Class2", shape.class2Text);
    writer.Close();
    line.Finish();
}

void ZynTSLExport::OutNodeRel(const std::string& type, AsmNode* node, const std::string& left,
                              const std::string& right, const std::string& leftClass,
                              const std::string& rightClass)
{
    int leftNumber = 0;
    int rightNumber = 0;
    // Only an untraced write goes without texts: the general writer asks the same ids again, which then
    // exist, and traces of the id map would show that.
    const bool straight = !IsDebug() && !ZynTSLExportUtils::IsDebug() && ClassicStream() &&
                          IdNumberOf(left, leftNumber) && IdNumberOf(right, rightNumber) &&
                          (FolderMode() || !ZynTSLTypeUtils::IsFolderRelType(type));
    const bool ends = type == "ItemRev" || type == "j2PProDc";
    if (!straight ||
        !(ends ? WriteEndsRelationByNumbers(type, node, leftNumber, rightNumber, leftClass, rightClass)
               : WriteFileRelationByNumbers(type, node, leftNumber, rightNumber, leftClass, rightClass)))
        OutTslRel(type, node, nullptr, left, right, leftClass, rightClass);
}

bool ZynTSLExport::WriteFileRelationByNumbers(const std::string& type, AsmNode* node, int left, int right,
                                              const std::string& leftClass, const std::string& rightClass)
{
    // The relation takes the id of its pair of ends first, as the general writer asks it.
    const int idNumber =
        ZynTSLExportUtils::GetIntTSLNumberOfPair(static_cast<uint64_t>(left), static_cast<uint64_t>(right));
    RelType& relType = RelTypeInfo(type);
    const bool forward = !gRoxLumen.IsReverse();
    // A file relation the node carries is copied as an entity.
    if (!relType.registered || relType.itemRev || relType.versionToFolder ||
        (forward && relType.versionToFile && node && node->GetTslFolderToFileEntity()) ||
        !IsPlacement(relType, type))
        return false;
    RelationShape* shape = FindRelationShape(type, leftClass, rightClass);
    if (!shape || !shape->direct || TracesWrite() || idNumber < 0 ||
        !PassesWithoutTrace(idNumber, *relType.prototype))
        return false;
    const std::string_view id = mEndsDigits.Keep(idNumber);
    if (forward && relType.versionToFile)
        NoOriginalEntity(id);
    // The entity would take a serial number when made and another when prepared for the file.
    ZynTSLEntity::SkipSerials(1);
    if (!EndsWritten(idNumber, left, right))
        return true;
    mWrittenIds.Insert(idNumber);
    if (SerializesById(left) && SerializesById(right))
    {
        ZynTSLEntity::SkipSerials(1);
        static const std::string kNoValue;
        WriteRelationElement(*shape, id, IdDigits(left).View(), IdDigits(right).View(), nullptr, kNoValue,
                             kNoValue, relType.versionToFile && !FolderMode(), true);
    }
    return true;
}

bool ZynTSLExport::WriteEndsRelationByNumbers(const std::string& type, AsmNode* node, int left, int right,
                                              const std::string& leftClass, const std::string& rightClass)
{
    // The relation takes the id of its pair of ends first, as the general writer asks it.
    const int idNumber =
        ZynTSLExportUtils::GetIntTSLNumberOfPair(static_cast<uint64_t>(left), static_cast<uint64_t>(right));
    const RelType& relType = RelTypeInfo(type);
    // A relation with the node's own entity to copy or bring up to date is made as an entity.
    if (!relType.registered || !(relType.itemRev || relType.versionToFolder) ||
        (relType.itemRev && node && node->GetTslItemrevEntity()))
        return false;
    RelationShape* shape = FindRelationShape(type, leftClass, rightClass);
    if (!shape || !shape->direct || !shape->ends || TracesWrite() || idNumber < 0 ||
        !PassesWithoutTrace(idNumber, *relType.prototype))
        return false;
    const bool settles = shape->effObid && SettlesEffObid();
    WriteEndsRelationOfShape(*shape, settles, !gRoxLumen.IsReverse() && relType.itemRev, idNumber,
                             mEndsDigits.Keep(idNumber), left, right);
    return true;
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
