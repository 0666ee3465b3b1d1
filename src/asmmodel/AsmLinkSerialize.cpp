#include "AsmLinkSerialize.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodeSerialize.h"
#include "AsmStructAccess.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace
{
// The code of a structure in which a node holds itself, as a cyclic structure gets it.
const int kCyclicStructure = 300;

// The fields a link is read from besides its ends, in the order they are read.
enum Field
{
    VISSTATE = 0,
    INSTANCENAME = 1,
    PRODUCT_DESCRIPTION = 2,
    REL_COUNT = 3,
    MATRIX = 4,
    TRANS = 13,
    SCALE = 16
};
const char* const kFields[] = {"Visstate",  "Instancename", "Product_description",
                               "Rel_count", "Matrix00",     "Matrix01",
                               "Matrix02",  "Matrix10",     "Matrix11",
                               "Matrix12",  "Matrix20",     "Matrix21",
                               "Matrix22",  "Trans0",       "Trans1",
                               "Trans2",    "Scale"};
static_assert(SCALE + 1 == std::size(kFields));
// A number of the placement or the scale as its text reads.
// Independent of the process locale; leading blanks and a '+' are taken as the C library took them.
double ToReal(const std::string& text)
{
    std::string_view digits = text;
    while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t'))
        digits.remove_prefix(1);
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-')
        digits.remove_prefix(1);
    double value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

const std::string kFatherId = "Asm-link-father-id";
const std::string kChildId = "Asm-link-child-id";

// The fields a link writes into its meta entity, the relation and the two keys among them.
constexpr std::size_t kMetaFields = 23;

// The text Ftoa gives (seven decimals) when it reads back as the value, made without the C library's
// formatter: a link writes thirteen of them. Any other finite value is written in the shortest text that
// reads back exactly, so a child run places its parts where the parent had them.
std::string RealText(double value)
{
    if (!std::isfinite(value))
        return ZynSystemTools::Ftoa(value);
    char text[40];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 7);
    if (error == std::errc() && ToReal(std::string(text, end)) == value)
        return std::string(text, end);
    const auto [shortestEnd, shortestError] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, shortestEnd);
}
} // namespace

AsmLinkSerialize::AsmLinkSerialize(ZynTSLEntity* meta)
{
    AddEntity(meta, ASM_SER_ENTITY_TYPE_META);
}

void AsmLinkSerialize::SynchFromLink()
{
    if (!mLink)
    {
        gRoxLumen.Abort("Internal error in AsmLinkSerialize::SynchFromLink");
        return;
    }
    SynchFromMetaData();
    AddRelEntity();
}

void AsmLinkSerialize::SynchFromMetaData()
{
    ZynTSLEntity* meta = GetEntity(ASM_SER_ENTITY_TYPE_META, 0, 1);
    if (!meta)
    {
        gRoxLumen.Abort("Internal error in AsmLinkSerialize::SynchFromMetaData");
        return;
    }
    meta->SetId(meta->GetAddressAsString(), 0);
    // Room for all of them at once: the class, the link's fields, its relation and its two ends.
    meta->ReserveAttrs(meta->GetNumAttrs() + kMetaFields);
    auto text = [meta](const std::string& name, const std::string& value)
    { meta->SetAttrVal(name, value, 2); };
    double rotation[3][3], translation[3], scale = 1.0;
    mLink->GetTransformation(rotation, translation, scale);
    // The fields every link writes, in the order it writes them.
    static const std::array<std::string, 20> names = {"Asm-link-id",
                                                      kFatherId,
                                                      kChildId,
                                                      kFields[MATRIX],
                                                      kFields[MATRIX + 1],
                                                      kFields[MATRIX + 2],
                                                      kFields[MATRIX + 3],
                                                      kFields[MATRIX + 4],
                                                      kFields[MATRIX + 5],
                                                      kFields[MATRIX + 6],
                                                      kFields[MATRIX + 7],
                                                      kFields[MATRIX + 8],
                                                      kFields[TRANS],
                                                      kFields[TRANS + 1],
                                                      kFields[TRANS + 2],
                                                      kFields[SCALE],
                                                      kFields[VISSTATE],
                                                      kFields[INSTANCENAME],
                                                      kFields[PRODUCT_DESCRIPTION],
                                                      kFields[REL_COUNT]};
    std::array<std::string, names.size()> values = {std::to_string(mLink->GetId()),
                                                    mLink->GetFather() ? mLink->GetFather()->GetId() : "",
                                                    mLink->GetChild() ? mLink->GetChild()->GetId() : "",
                                                    RealText(rotation[0][0]),
                                                    RealText(rotation[0][1]),
                                                    RealText(rotation[0][2]),
                                                    RealText(rotation[1][0]),
                                                    RealText(rotation[1][1]),
                                                    RealText(rotation[1][2]),
                                                    RealText(rotation[2][0]),
                                                    RealText(rotation[2][1]),
                                                    RealText(rotation[2][2]),
                                                    RealText(translation[0]),
                                                    RealText(translation[1]),
                                                    RealText(translation[2]),
                                                    RealText(scale),
                                                    std::to_string(mLink->GetVisstate()),
                                                    mLink->GetInstanceName(),
                                                    mLink->GetProductDescription(),
                                                    mLink->GetRelCountString()};
    SetTexts(*meta, names, values, TSL_ENCODING_UTF8);
    if (ZynTSLEntity* relation = mLink->GetTslEntity())
        text(GetEntityTypeName(ASM_SER_ENTITY_TYPE_TSL_REL_ENTITY), relation->GetPrefixedIdForOutput());
    // The ends by their keys in the file, so that repeated node ids still join the right nodes.
    if (mLink->GetFather())
        text(FATHER_KEY, std::to_string(mLink->GetFather()->GetSerial()));
    if (mLink->GetChild())
        text(CHILD_KEY, std::to_string(mLink->GetChild()->GetSerial()));
}

void AsmLinkSerialize::AddRelEntity()
{
    AddEntity(mLink->GetTslEntity(), ASM_SER_ENTITY_TYPE_TSL_REL_ENTITY);
}

void AsmLinkSerialize::SynchToLink()
{
    if (mLink)
    {
        gRoxLumen.Abort("Internal error in AsmLinkSerialize::SynchToLink");
        return;
    }
    mLink = new AsmLink(nullptr, nullptr, 0);
    SynchToFatherAndChild();
    if (!mLink)
        return;
    SynchToMetaData();
    SetLinkRelEntity();
}

void AsmLinkSerialize::SynchToFatherAndChild()
{
    ZynTSLEntity* meta = GetEntity(ASM_SER_ENTITY_TYPE_META, 0, 0);
    if (!meta)
    {
        gRoxLumen.Abort("Internal error in AsmLinkSerialize::SynchToFatherAndChild : no meta entity present");
        return;
    }
    const std::string fatherId = meta->GetAttrVal(kFatherId);
    const std::string childId = meta->GetAttrVal(kChildId);
    auto key = [meta](const char* name)
    { return meta->HasAttr(name) ? meta->GetAttrVal(name) : std::string(); };
    JoinEnds(fatherId, childId, key(FATHER_KEY), key(CHILD_KEY));
}

AsmNode* AsmLinkSerialize::FindEnd(const std::string& key, const std::string& id) const
{
    if (mFinder)
        return mFinder(key, id);
    AsmStructAccess* structure = AsmStructAccess::Get();
    return structure ? structure->GetMainNodeById(id) : nullptr;
}

void AsmLinkSerialize::JoinEnds(const std::string& fatherId, const std::string& childId,
                                const std::string& fatherKey, const std::string& childKey)
{
    AsmNode* father = FindEnd(fatherKey, fatherId);
    if (!father)
    {
        // Not attached to any node yet: the link is not owned by anyone.
        delete mLink;
        mLink = nullptr;
        gRoxLumen.Abort("Did not find father node with ID " + fatherId);
        return;
    }
    mLink->SetFather(father);
    father->AddChildLink(mLink);
    AsmNode* child = FindEnd(childKey, childId);
    if (!child)
    {
        gRoxLumen.Abort("Did not find child node with ID " + childId);
        return;
    }
    // A node that holds itself would drop everything below it from the structure.
    if (child == father)
    {
        gRoxLumen.AbortWithCode(kCyclicStructure,
                                "Link of the internal structure file joins the node with ID " + fatherId +
                                    " to itself");
        return;
    }
    mLink->SetChild(child);
    child->AddFatherLink(mLink);
}

void AsmLinkSerialize::SynchToMetaData()
{
    ZynTSLEntity* meta = GetEntity(ASM_SER_ENTITY_TYPE_META, 0, 0);
    if (!meta)
    {
        gRoxLumen.Abort("Internal error in AsmLinkSerialize::SynchToMetaData : no meta entity present");
        return;
    }
    auto text = [meta](int field) { return meta->GetAttrVal(kFields[field]); };
    mLink->SetVisstate(std::atoi(text(VISSTATE).c_str()));
    mLink->SetInstanceName(text(INSTANCENAME));
    mLink->SetProductDescription(text(PRODUCT_DESCRIPTION));
    // An empty count was unset when written: it stays unset.
    const std::string count = text(REL_COUNT);
    if (count.empty())
        mLink->SetRelCount(-1);
    else
        mLink->SetRelCountFromString(count);
    double rotation[3][3], translation[3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            rotation[i][j] = ToReal(text(MATRIX + 3 * i + j));
    for (int i = 0; i < 3; ++i)
        translation[i] = ToReal(text(TRANS + i));
    const double scale = ToReal(text(SCALE));
    mLink->SetTransformation(rotation, translation, &scale);
}

void AsmLinkSerialize::SetLinkRelEntity()
{
    mLink->SetTslEntity(GetEntity(ASM_SER_ENTITY_TYPE_TSL_REL_ENTITY, 0, 0));
}
