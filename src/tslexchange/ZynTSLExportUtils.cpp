#include "ZynTSLExportUtils.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynFileTools.h"
#include "ZynMDAccess.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLExportServices.h"
#include "ZynTSLFile.h"
#include "ZynTSLIdAccess.h"
#include "ZynTSLMappingUtilsSpec.h"
#include "ZynTSLTypeUtils.h"
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <memory>
#include <memory_resource>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{
// Asked for every node: made once.
const std::string kCollectorMarker = "ASM-NODE-IS-COLLECTOR";

// A key that names a node's or link's entity, or a pair of ids, by its numbers: most keys of a write are of
// these forms, and numbers are found without spelling and hashing texts.
struct NumberedKey
{
    // 0 to 5: the node ends and the link of ZynTSLExportUtils::IdOf; 6: a pair of ids.
    uint8_t kind = 0;
    uint64_t first = 0;
    uint64_t second = 0;
    bool operator==(const NumberedKey&) const = default;
};

constexpr uint8_t kPairKind = 6;
// 7: a part of an entity with a numbered id, "<id>_<part>", with the number of the kept part.
constexpr uint8_t kEntityPartKind = 7;
constexpr std::array<std::string_view, 5> kNodeEndSuffixes = {"_MstID", "_VsnID", "_1FdID", "_2FdID",
                                                              "_FilID"};

struct NumberedKeyHash
{
    std::size_t operator()(const NumberedKey& key) const noexcept
    {
        const uint64_t mixed =
            (key.first * 0x9E3779B97F4A7C15ull) ^ (key.second + 0x632BE59BD9B4E019ull * key.kind);
        return static_cast<std::size_t>(mixed ^ (mixed >> 29));
    }
};

// A number as UItoa writes it: digits only, no leading zero but for "0" itself, within 64 bits.
bool ParseNumber(std::string_view text, uint64_t& value)
{
    if (text.empty() || (text[0] == '0' && text.size() > 1))
        return false;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

// The numbers of a key of one of the numbered forms; false for any other text.
bool ParseKey(std::string_view text, NumberedKey& key)
{
    if (text.size() > 1 && text[0] == 'L' && ParseNumber(text.substr(1), key.first))
    {
        key.kind = static_cast<uint8_t>(ZynTSLExportUtils::IdOf::Link);
        return true;
    }
    if (text.size() > 1 && text[0] == 'N')
    {
        for (std::size_t kind = 0; kind < kNodeEndSuffixes.size(); ++kind)
        {
            const std::string_view suffix = kNodeEndSuffixes[kind];
            if (text.size() > suffix.size() + 1 && text.substr(text.size() - suffix.size()) == suffix)
            {
                key.kind = static_cast<uint8_t>(kind);
                return ParseNumber(text.substr(1, text.size() - suffix.size() - 1), key.first);
            }
        }
        return false;
    }
    const std::size_t separator = text.find('_');
    key.kind = kPairKind;
    return separator != std::string_view::npos && ParseNumber(text.substr(0, separator), key.first) &&
           ParseNumber(text.substr(separator + 1), key.second);
}

// The key's text, for the trace.
std::string KeyText(const NumberedKey& key)
{
    if (key.kind == kPairKind)
        return std::to_string(key.first) + "_" + std::to_string(key.second);
    if (key.kind == static_cast<uint8_t>(ZynTSLExportUtils::IdOf::Link))
        return "L" + std::to_string(key.first);
    return "N" + std::to_string(key.first) + std::string(kNodeEndSuffixes[key.kind]);
}

// An id as the map keeps it: the entity number it was made from.
using IdNumber = int;
constexpr IdNumber kNoId = std::numeric_limits<IdNumber>::min();

struct IdMap : ZynTSLIdAccess
{
    // Keys of no numbered form, with the number of their id.
    std::unordered_map<std::string, IdNumber> ids;
    // The parts after an entity's number in the keys of its list and matrix ids ("listID_" and the list's
    // name, with an item's number; "matrixID"), kept once each: the same few for every entity.
    std::unordered_map<std::string, uint64_t> entityParts;
    // Keys of the numbered forms, by their numbers: a write adds one for nearly every relation, and they lie
    // side by side in the blocks of one pool.
    std::pmr::unsynchronized_pool_resource pool;
    std::pmr::unordered_map<NumberedKey, IdNumber, NumberedKeyHash> numbered{&pool};
    // The ids of nodes' and links' serials, a vector for each kind of IdOf from the first serial asked on: a
    // structure numbers its objects on from those made before it. A serial before it or far past it is in
    // the numbered map.
    struct SerialIds
    {
        bool based = false;
        uint64_t base = 0;
        std::vector<IdNumber> ids;
    };
    std::array<SerialIds, kPairKind> bySerial;
    std::string GetIntTSLID(const std::string& key) override { return ZynTSLExportUtils::GetIntTSLID(key); }
};

IdMap& Ids()
{
    static IdMap map;
    return map;
}

// The numbers of a key that names a part of an entity with a numbered id, "<id>_<part>", as the keys of list
// and matrix ids are; false for any other text. A part met for the first time is kept.
bool ParseEntityPartKey(std::string_view text, NumberedKey& key)
{
    const std::size_t separator = text.find('_');
    if (separator == std::string_view::npos || !ParseNumber(text.substr(0, separator), key.first))
        return false;
    auto& parts = Ids().entityParts;
    const auto [it, added] = parts.try_emplace(std::string(text.substr(separator + 1)), parts.size());
    key.kind = kEntityPartKind;
    key.second = it->second;
    return true;
}

// The default relations made for the artificial root's links live as long as the run.
std::vector<std::unique_ptr<ZynTSLEntity>>& ArtRootRelations()
{
    static std::vector<std::unique_ptr<ZynTSLEntity>> relations;
    return relations;
}

void RefuseReadFromNode(int flag, const std::string& text = "TSL Export : readFromNode is NYI")
{
    if (flag)
        gRoxLumen.Abort(text);
}

void RefuseReadFromLink(int flag)
{
    if (flag)
        gRoxLumen.Abort("TSL Export : readFromLink is NYI");
}

bool Is46LU(const AsmNode* node)
{
    return node->GetIsLU() == 2 || node->GetIsLU() == 3;
}

// std::toupper of the run's character classes, which stay the C ones (the program sets no other): only
// ASCII letters change. Asked for every character of a name's end, so no library call is made.
char Capital(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The node's name ends with the suffix, letter case aside, as NodeIsA(node, suffix, false) answers for the
// file suffixes asked here; a file type asks up to eleven, so no text is made for them.
bool HasSuffix(const AsmNode* node, std::string_view suffix)
{
    if (!node)
        return false;
    const std::string& name = node->ExternalName();
    return name.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) { return Capital(a) == Capital(b); });
}

// The file suffixes a file type asks after "CATProduct", in the order it asks them.
struct SuffixRow
{
    std::string_view suffix;
    const char* type;
};
constexpr SuffixRow kSuffixRows[] = {
    {"CATPART", "j0CatPrt"}, {"CATDRAWING", "j0CatDrw"}, {"MODEL", "j0CTMod"}, {"CGR", "j0CatCgr"},
    {"TXT", "j0CatTxt"},     {"XML", "j0TBPar"},         {"TIF", "TIFF"},      {"TIFF", "TIFF"},
    {"STP", "j0STEP"},       {"STEP", "j0STEP"}};

bool IsType(const AsmNode* node, asmnode_type type)
{
    // A node of the NX part class is an NX part by the rule NodeIsA asks first: asked for every part, so
    // the class is told in place.
    if (type == ASMNODE_TYPE_NX_PART && node && node->GetClassId() == AsmNode::ASMNODE_LEAF_NXPART)
        return true;
    return AsmStructUtils::NodeIsA(node, type) != 0;
}

// A ZGS number part: an integer, filled up with zeros on the left.
bool FillNumber(std::string& part, int width)
{
    if (!ZynSystemTools::IsInteger(part))
        return false;
    part = ZynStringTools::FillUp(part, width, true, '0');
    return true;
}
} // namespace

bool ZynTSLExportUtils::DecideDebug()
{
    sDebugDecided = true;
    sDebug = ZynSystemTools::TestSwitchIsSetTo("ZynTSLExportUtils") ||
             ZynSystemTools::TestSwitchIsSetTo("ZYNTSLDEBUG");
    return sDebug;
}

int ZynTSLExportUtils::SplitZGS(const std::string& text, std::string& mainPart, std::string& subPart,
                                std::string& rest)
{
    mainPart.clear();
    subPart.clear();
    rest.clear();
    std::string number = text;
    if (text.find("ZGS") != std::string::npos)
    {
        const size_t blank = text.find(' ');
        if (blank == std::string::npos)
            return 1;
        number = text.substr(0, blank);
        rest = text.substr(blank + 1);
    }
    size_t separator = number.find(',');
    if (separator == std::string::npos)
        separator = number.find('.');
    if (separator == std::string::npos)
        subPart = number;
    else
    {
        mainPart = number.substr(0, separator);
        subPart = number.substr(separator + 1);
        if (!FillNumber(mainPart, 4))
            return 1;
    }
    return FillNumber(subPart, 3) ? 0 : 1;
}

std::string ZynTSLExportUtils::GetZGSMainPart(const std::string& text)
{
    std::string mainPart, subPart, rest;
    return SplitZGS(text, mainPart, subPart, rest) ? text : mainPart;
}

std::string ZynTSLExportUtils::GetZGSSubPart(const std::string& text)
{
    std::string mainPart, subPart, rest;
    return SplitZGS(text, mainPart, subPart, rest) ? "" : subPart;
}

std::string ZynTSLExportUtils::GetNodeMasterType(AsmNode* node, int readFromNode,
                                                 std::string& responsibleDomain)
{
    RefuseReadFromNode(readFromNode);
    const std::string type =
        ZynTSLMappingUtilsSpec::GetBestPartInfoMatch(node->GetProductIdentifier(), responsibleDomain);
    return node->HasMarker(kCollectorMarker) ? "j0PrtMst" : type;
}

std::string ZynTSLExportUtils::GetNodeVersionType(AsmNode* node, int readFromNode)
{
    RefuseReadFromNode(readFromNode);
    if (node->HasMarker(kCollectorMarker))
        return "j0PrtVer";
    std::string domain;
    return ZynTSLTypeUtils::GetVersionTypeForMaster(GetNodeMasterType(node, 0, domain));
}

namespace
{
const char* const kFileTypeModule = "ZynTSLExportUtils::GetNodeFileType";

// A node of no known file type warns. Rare beside the files written: kept apart from them.
const char* UnknownFileType(const AsmNode* node)
{
    gRoxLumen.Message(std::string(kFileTypeModule) + " does not yet support this type of node : ",
                      node->GetExternalFullPath(), ZynRoxLumen::MSG_WARNING);
    return "<unknown node file type (missing extension?)>";
}
} // namespace

std::string ZynTSLExportUtils::GetNodeFileType(AsmNode* node, int readFromNode)
{
    if (readFromNode)
        RefuseReadFromNode(readFromNode, std::string(kFileTypeModule) + " - readFromNode is NYI");
    return NodeFileTypeText(node);
}

const char* ZynTSLExportUtils::NodeFileTypeText(AsmNode* node, int nxProduct)
{
    // Asked for every file and link: texts are made only for a message.
    if (HasSuffix(node, "CATPRODUCT") && !Is46LU(node))
        return "j0CatPrd";
    for (const SuffixRow& row : kSuffixRows)
        if (HasSuffix(node, row.suffix))
            return row.type;
    if (HasSuffix(node, "VXRARCHIVE") || Is46LU(node))
        return "j0CatArc";
    struct TypeRow
    {
        asmnode_type type;
        const char* fileType;
    };
    static const TypeRow types[] = {{ASMNODE_TYPE_NX_PRODUCT, "j0NXAsm"},
                                    {ASMNODE_TYPE_NX_PART, "j0NXPrt"},
                                    {ASMNODE_TYPE_NX_DRAWING, "j0NXDrw"},
                                    {ASMNODE_TYPE_NX_JT, "JT"},
                                    {ASMNODE_TYPE_NX_KIN_ARCHIVE, "j0NXKin"}};
    for (const TypeRow& row : types)
        if (row.type == ASMNODE_TYPE_NX_PRODUCT && nxProduct >= 0 ? nxProduct == 1 : IsType(node, row.type))
            return row.fileType;
    if (HasSuffix(node, "ZIP"))
        return "j0CatArc";
    if (ZynFileTools::IsXLSNode(node))
        return "j0NXDt";
    return UnknownFileType(node);
}

bool ZynTSLExportUtils::IsAssemblyLink(AsmLink* link)
{
    const AsmNode* child = link->GetChild();
    const int lu = child->GetIsLU();
    const bool assembly = child->GetIsComp() || HasSuffix(child, "CATProduct") ||
                          IsType(child, ASMNODE_TYPE_NX_PRODUCT) || StandsForProduct(child);
    return assembly && (lu == 0 || lu == 4 || lu == 5);
}

bool ZynTSLExportUtils::StandsForProduct(const AsmNode* node)
{
    if (!node)
        return false;
    if (node->GetNumChildLinks() > 0)
        return HasSuffix(node, ".stp") || HasSuffix(node, ".step");
    const AsmStruct* main = AsmStruct::GetMainStruct();
    return node->GetNumFatherLinks() == 0 && main && main->GetNumNodes() == 1 && main->GetNode(0) == node;
}

std::string ZynTSLExportUtils::GetLinkRelType(AsmLink* link, int readFromLink)
{
    RefuseReadFromLink(readFromLink);
    if (IsAssemblyLink(link))
    {
        std::string domain;
        const std::string relType = ZynTSLTypeUtils::GetAssmStrcFromVersionMaster(
            GetNodeVersionType(link->GetFather(), 0), GetNodeMasterType(link->GetChild(), 0, domain));
        return relType.empty() ? "<unknown assmstrc>" : relType;
    }
    return ZynMDAccess::Get().GetTslFolderWriteMode() == 1 ? "j2Attach" : "j2PbiDti";
}

void ZynTSLExportUtils::GetLinkEndTypes(AsmLink* link, std::string& left, std::string& right,
                                        int readFromLink)
{
    RefuseReadFromLink(readFromLink);
    if (IsAssemblyLink(link))
    {
        std::string domain;
        left = GetNodeVersionType(link->GetFather(), 0);
        right = GetNodeMasterType(link->GetChild(), 0, domain);
        return;
    }
    left = "j0ProDoc";
    right = GetNodeFileType(link->GetChild(), 0);
}

std::string ZynTSLExportUtils::GetRegisteredNodeFileType(AsmNode* node, int keep, int readFromNode)
{
    return ZynTSLTypeUtils::GetRegisteredNodeType(GetNodeFileType(node, readFromNode), keep);
}

std::string ZynTSLExportUtils::GetRegisteredLinkRelType(AsmLink* link, int keep, int readFromLink)
{
    return ZynTSLTypeUtils::GetRegisteredRelType(GetLinkRelType(link, readFromLink), keep);
}

std::string ZynTSLExportUtils::GetJ0dataitemproctype(AsmNode* node, int readFromNode)
{
    RefuseReadFromNode(readFromNode);
    if (HasSuffix(node, "CATProduct") || HasSuffix(node, "CATPart"))
        return "j03D";
    if (HasSuffix(node, "CATDrawing"))
        return "j0DRAW";
    if (HasSuffix(node, "model") || HasSuffix(node, "cgr") || IsType(node, ASMNODE_TYPE_NX_PRODUCT) ||
        IsType(node, ASMNODE_TYPE_NX_PART))
        return "j03D";
    if (IsType(node, ASMNODE_TYPE_NX_DRAWING))
        return "j0DRAW";
    if (IsType(node, ASMNODE_TYPE_NX_JT))
        return "j03D";
    gRoxLumen.DebugMessage("ZynTSLExportUtils::GetJ0dataitemproctype",
                           "[OMIT-IN-DIFF] type of node not (yet) supported : ", node->GetExternalName());
    return "";
}

namespace
{
const char* const kIdModule = "ZynTSLExportUtils::GetIntTSLID";

std::string IdText(IdNumber id)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, id).ptr;
    return std::string(digits, end);
}

// The id of a key: made from the next free entity number when the key is new. text makes the key's text,
// only for the trace.
template <typename Text> IdNumber& IdFor(IdNumber& slot, bool debug, const Text& text)
{
    if (slot != kNoId)
    {
        if (debug)
            gRoxLumen.DebugMessage(kIdModule, "mapping already exists ", text());
    }
    else
        slot = ZynTSLFile::GetInstance()->TakeNextEntityId();
    if (debug)
        gRoxLumen.DebugMessage(kIdModule, "IN/OUT = " + text() + " / " + std::to_string(slot));
    return slot;
}

// The id of the key, kNoId while it has none.
IdNumber& Slot(const NumberedKey& key)
{
    // A vector of ids reaches this many serials past the first at most.
    constexpr uint64_t kMostSerials = uint64_t{1} << 22;
    if (key.kind < kPairKind)
    {
        IdMap::SerialIds& serials = Ids().bySerial[key.kind];
        if (!serials.based)
        {
            serials.based = true;
            serials.base = key.first;
        }
        if (key.first >= serials.base && key.first - serials.base < kMostSerials)
        {
            const auto index = static_cast<std::size_t>(key.first - serials.base);
            if (index >= serials.ids.size())
                serials.ids.resize(std::max(index + 1, 2 * serials.ids.size()), kNoId);
            return serials.ids[index];
        }
    }
    return Ids().numbered.try_emplace(key, kNoId).first->second;
}

IdNumber NumberOf(const NumberedKey& key)
{
    return IdFor(Slot(key), ZynTSLExportUtils::IsDebug(), [&key] { return KeyText(key); });
}
} // namespace

std::string ZynTSLExportUtils::GetIntTSLID(const std::string& key)
{
    const auto text = [&key] { return key; };
    NumberedKey numbered;
    // The list and matrix ids of entities are kept by numbers, the key's text only once for all entities.
    if (ParseKey(key, numbered) || ParseEntityPartKey(key, numbered))
        return IdText(IdFor(Slot(numbered), IsDebug(), text));
    auto [it, added] = Ids().ids.try_emplace(key, kNoId);
    return IdText(IdFor(it->second, IsDebug(), text));
}

std::string ZynTSLExportUtils::GetIntTSLIDOfPair(const std::string& left, const std::string& right)
{
    NumberedKey key;
    key.kind = kPairKind;
    if (!ParseNumber(left, key.first) || !ParseNumber(right, key.second))
        return GetIntTSLID(left + "_" + right);
    return IdText(IdFor(Slot(key), IsDebug(), [&] { return left + "_" + right; }));
}

bool ZynTSLExportUtils::ParseIdNumber(std::string_view text, uint64_t& number)
{
    return ParseNumber(text, number);
}

int ZynTSLExportUtils::GetIntTSLNumberOfPair(uint64_t left, uint64_t right)
{
    return NumberOf(NumberedKey{kPairKind, left, right});
}

std::string ZynTSLExportUtils::GetIntTSLID(IdOf what, uint64_t serial)
{
    return IdText(GetIntTSLNumber(what, serial));
}

int ZynTSLExportUtils::GetIntTSLNumber(IdOf what, uint64_t serial)
{
    return NumberOf(NumberedKey{static_cast<uint8_t>(what), serial, 0});
}

void ZynTSLExportUtils::RegisterIdMap()
{
    ZynTSLIdAccess::Register(&Ids());
}

int ZynTSLExportUtils::KeepArtRootInTslFile()
{
    if (!ZynOptionList::Bool("RoxLumenTslExport") && !ZynSystemTools::TestSwitchIsSetTo("AddArtRootInTsl"))
        return 0;
    if (ZynSystemTools::TestSwitchIsSetTo("OmitArtRootInTsl"))
        return 0;
    AsmStruct* structure = AsmStruct::GetMainStruct();
    const AsmNode* root = structure->GetRootNode();
    if (!root || !root->IsArtificialRoot())
        return 0;
    return structure->GetNumOrigRootFlaggedNodes() > 1 ? 1 : 0;
}

void ZynTSLExportUtils::AddArtRootToTslFile()
{
    if (!KeepArtRootInTslFile())
        return;
    AsmNode* root = AsmStruct::GetMainStruct()->GetRootNode();
    const std::string path = root->GetExternalFullPath();
    if (!ZynFileTools::Exists(path))
    {
        gRoxLumen.SevereWarning("Artificial root file does not exist : " + path);
        return;
    }
    gRoxLumen.InfoMessage("Let the artificial root node be part of the written tsl file");
    root->SetIsNewFile(1);
    ZynTSLFile* file = ZynTSLFile::GetInstance();
    file->AddAddtlEntities(root);
    for (AsmLink* link : root->ChildLinks())
    {
        ZynTSLEntity* relation = ZynTSLExportServices::Get().CreateDefaultRelEntity(link);
        if (!relation)
            continue;
        ArtRootRelations().emplace_back(relation);
        file->AddAddtlEntity(relation);
    }
}

void ZynTSLExportUtils::ResetForTests()
{
    Ids().ids.clear();
    Ids().entityParts.clear();
    Ids().numbered.clear();
    for (IdMap::SerialIds& serials : Ids().bySerial)
        serials = IdMap::SerialIds();
    sDebugDecided = false;
    sDebug = false;
}
