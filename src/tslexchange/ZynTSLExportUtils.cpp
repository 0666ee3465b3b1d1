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
#include <atomic>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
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
    std::size_t operator()(const NumberedKey& key) const
    {
        const uint64_t mixed =
            (key.first * 0x9E3779B97F4A7C15ull) ^ (key.second + 0x632BE59BD9B4E019ull * key.kind);
        return static_cast<std::size_t>(mixed ^ (mixed >> 29));
    }
};

// A number as UItoa writes it: digits only, no leading zero but for "0" itself, within 64 bits.
bool ParseNumber(std::string_view text, uint64_t& value)
{
    if (text.empty() || text.size() > 19 || (text[0] == '0' && text.size() > 1))
        return false;
    // Nineteen digits stay within 64 bits.
    uint64_t number = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + static_cast<uint64_t>(c - '0');
    }
    value = number;
    return true;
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

// Node and link keys of serials this far from the first one asked are found by indexing; others go to the
// hashed map, so that one odd serial cannot make the table large.
constexpr uint64_t kDenseSerials = uint64_t{1} << 22;

// The ids of one kind of IdOf, indexed by serial from the first serial asked: serials of a structure are
// numbered on from those of the objects made before it.
struct DenseIds
{
    bool based = false;
    uint64_t base = 0;
    // The id of the key, or kNoId.
    std::vector<IdNumber> ids;
};

// Ids of keys of two 32-bit numbers, kept in the order of their keys: 12 bytes a key, without the free room
// of a hashed or an indexed table. The keys of a write come mostly in rising order (a relation pairs its ends
// right after the right end got its id; an entity's list items follow its list), so a new key is mostly
// appended. A new key below the last one kept is not kept here: the caller keeps it in its hashed map, and
// since the last key only rises, it is never kept here later.
class OrderedIds
{
public:
    // The id of the key, found or appended unset (kNoId) when the key is above every kept one; null when the
    // key is not kept here. The slot stays in place while keys are added.
    IdNumber* Slot(uint32_t high, uint32_t low)
    {
        const uint64_t key = Key(high, low);
        if (key > mLastKey || mEntries.empty())
        {
            mLastKey = key;
            return &mEntries.emplace_back(Entry{high, low, kNoId}).id;
        }
        return Find(key);
    }
    void Clear()
    {
        mEntries.clear();
        mLastKey = 0;
    }

private:
    struct Entry
    {
        uint32_t high;
        uint32_t low;
        IdNumber id;
    };
    static constexpr std::size_t kRecent = 16;
    static uint64_t Key(uint32_t high, uint32_t low) { return uint64_t{high} << 32 | low; }
    static uint64_t Key(const Entry& entry) { return Key(entry.high, entry.low); }
    // The slot of a key not above the last one kept; apart from the appending of new keys, most questions.
    [[gnu::noinline]] IdNumber* Find(uint64_t key)
    {
        // A key asked again, or one below the last that is not kept here, mostly lies among the last ones
        // kept: the search starts with the last few and takes twice as many back each time it goes on.
        std::size_t back = kRecent;
        while (back < mEntries.size() && Key(mEntries[mEntries.size() - back]) > key)
            back *= 2;
        const auto first =
            back < mEntries.size() ? mEntries.end() - static_cast<std::ptrdiff_t>(back) : mEntries.begin();
        const auto it =
            std::lower_bound(first, mEntries.end(), key,
                             [](const Entry& entry, uint64_t wanted) { return Key(entry) < wanted; });
        return it != mEntries.end() && Key(*it) == key ? &it->id : nullptr;
    }
    // A deque grows without copying what it holds and without room held free for growing.
    std::deque<Entry> mEntries;
    uint64_t mLastKey = 0;
};

struct IdMap : ZynTSLIdAccess
{
    // Made once: kept apart, so that asking for the map every time stays a test of whether it is made.
    [[gnu::noinline]] IdMap() {}
    // Keys of no numbered form, with the number of their id.
    std::unordered_map<std::string, IdNumber> ids;
    // The parts after an entity's number in the keys of its list and matrix ids ("listID_" and the list's
    // name, with an item's number; "matrixID"), kept once each: the same few for every entity.
    std::unordered_map<std::string, uint64_t> entityParts;
    // The ids of entity parts, by the entity's number and the part's; those not kept in order by both
    // numbers packed, the entity's in the high half.
    OrderedIds entityPartsInOrder;
    std::unordered_map<uint64_t, IdNumber> entityPartIds;
    std::unordered_map<NumberedKey, IdNumber, NumberedKeyHash> numbered;
    std::array<DenseIds, 6> dense;
    // The ids of pairs of ids within 32 bits, by the right id's number and the left one's; other pairs and
    // those not kept in order are in the numbered map.
    OrderedIds pairs;
    std::string GetIntTSLID(const std::string& key) override { return ZynTSLExportUtils::GetIntTSLID(key); }
};

// The map once made, so that asking for it is a test of a pointer without the guard of a static's making.
std::atomic<IdMap*> gIds = nullptr;

[[gnu::noinline]] IdMap& MakeIds()
{
    static IdMap map;
    gIds.store(&map, std::memory_order_release);
    return map;
}

// Asked for every id: in place.
[[gnu::always_inline]] inline IdMap& Ids()
{
    IdMap* made = gIds.load(std::memory_order_acquire);
    return made ? *made : MakeIds();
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

// The last three letters of a text, packed into one number.
constexpr uint32_t LastThree(char first, char second, char third)
{
    return uint32_t{static_cast<unsigned char>(first)} << 16 |
           uint32_t{static_cast<unsigned char>(second)} << 8 | uint32_t{static_cast<unsigned char>(third)};
}

// A file suffix in capitals as the last bytes of sixteen, with the mask of those bytes: compared with a
// name's tail in two words.
struct SuffixPattern
{
    static_assert(std::endian::native == std::endian::little, "the words are read little-endian");
    consteval explicit SuffixPattern(std::string_view suffix) : size(suffix.size())
    {
        for (std::size_t i = 0; i < suffix.size(); ++i)
        {
            const std::size_t at = 16 - suffix.size() + i;
            word[at / 8] |= uint64_t{static_cast<unsigned char>(suffix[i])} << (8 * (at % 8));
            mask[at / 8] |= uint64_t{0xFF} << (8 * (at % 8));
        }
        // A name can end with the suffix only when it ends with its last three letters.
        if (suffix.size() < 3)
            throw "a file suffix has three letters at least";
        end = LastThree(suffix[size - 3], suffix[size - 2], suffix[size - 1]);
    }
    uint64_t word[2] = {};
    uint64_t mask[2] = {};
    std::size_t size = 0;
    uint32_t end = 0;
};

// The file suffixes a file type asks, in the order it asks them.
constexpr SuffixPattern kCatProduct("CATPRODUCT");
struct SuffixRow
{
    SuffixPattern suffix;
    const char* type;
};
constexpr SuffixRow kSuffixRows[] = {
    {SuffixPattern("CATPART"), "j0CatPrt"}, {SuffixPattern("CATDRAWING"), "j0CatDrw"},
    {SuffixPattern("MODEL"), "j0CTMod"},    {SuffixPattern("CGR"), "j0CatCgr"},
    {SuffixPattern("TXT"), "j0CatTxt"},     {SuffixPattern("XML"), "j0TBPar"},
    {SuffixPattern("TIF"), "TIFF"},         {SuffixPattern("TIFF"), "TIFF"},
    {SuffixPattern("STP"), "j0STEP"},       {SuffixPattern("STEP"), "j0STEP"}};
constexpr SuffixPattern kArchive("VXRARCHIVE");
constexpr SuffixPattern kZip("ZIP");

// The last three letters of every file suffix.
constexpr auto kSuffixEnds = []
{
    std::array<uint32_t, std::size(kSuffixRows) + 3> ends{};
    ends[0] = kCatProduct.end;
    for (std::size_t i = 0; i < std::size(kSuffixRows); ++i)
        ends[i + 1] = kSuffixRows[i].suffix.end;
    ends[ends.size() - 2] = kArchive.end;
    ends[ends.size() - 1] = kZip.end;
    return ends;
}();

// The last characters of a node's name in capitals, as many as the longest file suffix a file type asks:
// the suffixes are then compared without changing letter case again, and without a library call.
class UpperNameTail
{
public:
    explicit UpperNameTail(const AsmNode* node)
    {
        if (!node)
            return;
        const std::string& name = node->ExternalName();
        const std::size_t count = std::min(name.size(), kLongestSuffix);
        char text[16] = {};
        for (std::size_t i = 0; i < count; ++i)
            text[16 - count + i] = Capital(name[name.size() - count + i]);
        std::memcpy(mWord, text, sizeof mWord);
        mSize = count;
    }
    bool EndsWith(const SuffixPattern& suffix) const
    {
        return mSize >= suffix.size && (((mWord[0] ^ suffix.word[0]) & suffix.mask[0]) |
                                        ((mWord[1] ^ suffix.word[1]) & suffix.mask[1])) == 0;
    }

private:
    static constexpr std::size_t kLongestSuffix = 10;
    uint64_t mWord[2] = {};
    std::size_t mSize = 0;
};

// A bit for the last three letters of each file suffix, picked by a hash of them: a name whose bit is clear
// ends with none, and most names (".prt") are told so without the list's search.
constexpr unsigned SuffixEndBit(uint32_t end)
{
    return static_cast<uint32_t>(end * 0x9E3779B1u) >> 26;
}
constexpr uint64_t kSuffixEndBits = []
{
    uint64_t bits = 0;
    for (const uint32_t end : kSuffixEnds)
        bits |= uint64_t{1} << SuffixEndBit(end);
    return bits;
}();
static_assert((kSuffixEndBits >> SuffixEndBit(LastThree('P', 'R', 'T')) & 1) == 0);

// Whether the node's name may end with a file suffix, letter case aside: it ends with the last three letters
// of one. A missing node takes the way of the suffixes.
bool MayEndWithFileSuffix(const AsmNode* node)
{
    if (!node)
        return true;
    const std::string& name = node->ExternalName();
    if (name.size() < 3)
        return false;
    const char* tail = name.data() + name.size() - 3;
    // The suffixes end with letters, whose capitals the bit of case aside gives: the bit is asked of the
    // letters so, before any is made a capital.
    if ((kSuffixEndBits >> SuffixEndBit(LastThree(tail[0], tail[1], tail[2]) & 0xDFDFDFu) & 1) == 0)
        return false;
    const uint32_t end = LastThree(Capital(tail[0]), Capital(tail[1]), Capital(tail[2]));
    return std::find(kSuffixEnds.begin(), kSuffixEnds.end(), end) != kSuffixEnds.end();
}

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
[[gnu::cold, gnu::noinline]] const char* UnknownFileType(const AsmNode* node)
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
    // Asked for every file and link: texts are made only for a message. Most names (".prt") end with no
    // file suffix: then none is compared.
    const bool suffixed = MayEndWithFileSuffix(node);
    // The name's letter case is set aside once for all the suffixes.
    const UpperNameTail tail(suffixed ? node : nullptr);
    if (suffixed)
    {
        if (tail.EndsWith(kCatProduct) && !Is46LU(node))
            return "j0CatPrd";
        for (const SuffixRow& row : kSuffixRows)
            if (tail.EndsWith(row.suffix))
                return row.type;
    }
    if ((suffixed && tail.EndsWith(kArchive)) || Is46LU(node))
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
    if (suffixed && tail.EndsWith(kZip))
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

// The next free entity number, taken.
[[gnu::always_inline]] inline IdNumber NextId()
{
    return ZynTSLFile::GetInstance()->TakeNextEntityId();
}

// The id of a key: made from the next free entity number when the key is new.
template <typename Text> IdNumber& IdFor(IdNumber& slot, bool debug, const Text& text)
{
    if (slot != kNoId)
    {
        if (debug)
            gRoxLumen.DebugMessage(kIdModule, "mapping already exists ", text());
    }
    else
        slot = NextId();
    if (debug)
        gRoxLumen.DebugMessage(kIdModule, "IN/OUT = " + text() + " / " + std::to_string(slot));
    return slot;
}

// Makes the table hold the index, at least doubling it but never past the serials kept by indexing, new
// entries empty. Rare beside the look-ups of every id, so kept apart from them.
template <typename Entry>
[[gnu::noinline]] void GrowToHold(std::vector<Entry>& table, std::size_t index, const Entry& empty)
{
    table.resize(std::min<std::size_t>(std::max(index + 1, table.size() * 2), kDenseSerials), empty);
}

// The slot of a pair kept in order, or null when the pair goes to the hashed map.
IdNumber* PairSlot(const NumberedKey& key)
{
    if (key.first > UINT32_MAX || key.second > UINT32_MAX)
        return nullptr;
    return Ids().pairs.Slot(static_cast<uint32_t>(key.second), static_cast<uint32_t>(key.first));
}

// The slot of a node's or link's serial in the table of its kind, or null when it goes to the hashed map.
// Asked for nearly every id: in place.
[[gnu::always_inline]] inline IdNumber* DenseSlot(uint8_t kind, uint64_t serial)
{
    DenseIds& dense = Ids().dense[kind];
    if (!dense.based)
    {
        dense.based = true;
        dense.base = serial;
    }
    if (serial < dense.base || serial - dense.base >= kDenseSerials)
        return nullptr;
    const auto index = static_cast<std::size_t>(serial - dense.base);
    std::vector<IdNumber>& table = dense.ids;
    if (index >= table.size())
        GrowToHold(table, index, kNoId);
    return &table[index];
}

// The slot of a key in the hashed map, made empty when the key is new.
IdNumber& MappedSlot(const NumberedKey& key)
{
    return Ids().numbered.try_emplace(key, kNoId).first->second;
}

IdNumber& NumberedSlot(const NumberedKey& key)
{
    if (key.kind == kPairKind)
    {
        // A slot taken for a pair is given its id right away, so that it stays the pair's.
        if (IdNumber* slot = PairSlot(key))
            return *slot;
    }
    if (key.kind < kPairKind)
        if (IdNumber* slot = DenseSlot(key.kind, key.first))
            return *slot;
    return MappedSlot(key);
}
} // namespace

std::string ZynTSLExportUtils::GetIntTSLID(const std::string& key)
{
    const auto text = [&key] { return key; };
    NumberedKey numbered;
    if (ParseKey(key, numbered))
        return IdText(IdFor(NumberedSlot(numbered), IsDebug(), text));
    // The list and matrix ids of entities are kept by numbers, the key's text only once for all entities.
    if (ParseEntityPartKey(key, numbered) && numbered.first <= UINT32_MAX && numbered.second <= UINT32_MAX)
    {
        IdNumber* slot = Ids().entityPartsInOrder.Slot(static_cast<uint32_t>(numbered.first),
                                                       static_cast<uint32_t>(numbered.second));
        if (!slot)
            slot =
                &Ids().entityPartIds.try_emplace(numbered.first << 32 | numbered.second, kNoId).first->second;
        return IdText(IdFor(*slot, IsDebug(), text));
    }
    auto [it, added] = Ids().ids.try_emplace(key, kNoId);
    return IdText(IdFor(it->second, IsDebug(), text));
}

std::string ZynTSLExportUtils::GetIntTSLIDOfPair(const std::string& left, const std::string& right)
{
    NumberedKey key;
    key.kind = kPairKind;
    if (!ParseNumber(left, key.first) || !ParseNumber(right, key.second))
        return GetIntTSLID(left + "_" + right);
    return IdText(IdFor(NumberedSlot(key), IsDebug(), [&] { return left + "_" + right; }));
}

bool ZynTSLExportUtils::ParseIdNumber(std::string_view text, uint64_t& number)
{
    return ParseNumber(text, number);
}

int ZynTSLExportUtils::GetIntTSLNumberOfPair(uint64_t left, uint64_t right)
{
    // Untraced, a pair of the table is found or given its id without the general key. A new pair above every
    // kept one, as most pairs of a write are, is appended in place.
    if (!IsDebug()) [[likely]]
    {
        if (IdNumber* slot = PairSlot(NumberedKey{kPairKind, left, right}))
        {
            if (*slot == kNoId)
                *slot = NextId();
            return *slot;
        }
        return NumberOfUnorderedPair(left, right);
    }
    return NumberOfPairByKey(left, right);
}

int ZynTSLExportUtils::NumberOfUnorderedPair(uint64_t left, uint64_t right)
{
    // Where the general key finds a pair the table does not keep, without asking the table again.
    IdNumber& slot = MappedSlot(NumberedKey{kPairKind, left, right});
    if (slot == kNoId)
        slot = NextId();
    return slot;
}

int ZynTSLExportUtils::NumberOfPairByKey(uint64_t left, uint64_t right)
{
    NumberedKey key;
    key.kind = kPairKind;
    key.first = left;
    key.second = right;
    return IdFor(NumberedSlot(key), IsDebug(), [&key] { return KeyText(key); });
}

std::string ZynTSLExportUtils::GetIntTSLID(IdOf what, uint64_t serial)
{
    return IdText(GetIntTSLNumber(what, serial));
}

int ZynTSLExportUtils::GetIntTSLNumber(IdOf what, uint64_t serial)
{
    // Untraced, a serial within the table of its kind is found or given its id in place: nearly every
    // question of a write.
    if (!IsDebug()) [[likely]]
    {
        DenseIds& dense = Ids().dense[static_cast<uint8_t>(what)];
        // The table is empty until based, and holds no more than the serials kept by indexing: one test
        // tells a serial of the table, below the base or not.
        if (serial - dense.base < dense.ids.size())
        {
            IdNumber& slot = dense.ids[static_cast<std::size_t>(serial - dense.base)];
            if (slot == kNoId)
                slot = NextId();
            return slot;
        }
    }
    return NumberByKey(what, serial);
}

int ZynTSLExportUtils::NumberByKey(IdOf what, uint64_t serial)
{
    // Untraced, a serial of the table is found or given its id without the general key.
    if (!IsDebug())
        if (IdNumber* slot = DenseSlot(static_cast<uint8_t>(what), serial))
        {
            if (*slot == kNoId)
                *slot = NextId();
            return *slot;
        }
    NumberedKey key;
    key.kind = static_cast<uint8_t>(what);
    key.first = serial;
    return IdFor(NumberedSlot(key), IsDebug(), [&key] { return KeyText(key); });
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
    Ids().entityPartsInOrder.Clear();
    Ids().entityPartIds.clear();
    Ids().numbered.clear();
    // The tables keep their room: the next write hands out ids for as many serials, which then need not
    // grow the tables again from nothing.
    for (DenseIds& dense : Ids().dense)
    {
        dense.based = false;
        dense.ids.clear();
    }
    Ids().pairs.Clear();
    sDebugDecided = false;
    sDebug = false;
}
