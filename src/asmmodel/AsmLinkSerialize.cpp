#include "AsmLinkSerialize.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodeSerialize.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace
{
const char* const kMatrix[3][3] = {{"Matrix00", "Matrix01", "Matrix02"},
                                   {"Matrix10", "Matrix11", "Matrix12"},
                                   {"Matrix20", "Matrix21", "Matrix22"}};
const char* const kTrans[3] = {"Trans0", "Trans1", "Trans2"};

// The fields a link writes into its meta entity, the relation and the two keys among them.
constexpr std::size_t kMetaFields = 23;

// The text Ftoa gives (seven decimals), made without the C library's formatter: a link writes thirteen of
// them. Values the short form cannot hold go through Ftoa itself.
std::string RealText(double value)
{
    char text[32];
    if (std::isfinite(value))
    {
        const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 7);
        if (error == std::errc())
            return std::string(text, end);
    }
    return ZynSystemTools::Ftoa(value);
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
    text("Asm-link-id", std::to_string(mLink->GetId()));
    text("Asm-link-father-id", mLink->GetFather() ? mLink->GetFather()->GetId() : "");
    text("Asm-link-child-id", mLink->GetChild() ? mLink->GetChild()->GetId() : "");
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            text(kMatrix[i][j], RealText(rotation[i][j]));
    for (int i = 0; i < 3; ++i)
        text(kTrans[i], RealText(translation[i]));
    text("Scale", RealText(scale));
    text("Visstate", std::to_string(mLink->GetVisstate()));
    text("Instancename", mLink->GetInstanceName());
    text("Product_description", mLink->GetProductDescription());
    text("Rel_count", mLink->GetRelCountString());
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
    const std::string fatherId = meta->GetAttrVal("Asm-link-father-id");
    const std::string childId = meta->GetAttrVal("Asm-link-child-id");
    auto find = [&](const char* keyName, const std::string& id) -> AsmNode*
    {
        const std::string key = meta->HasAttr(keyName) ? meta->GetAttrVal(keyName) : "";
        return mFinder ? mFinder(key, id) : nullptr;
    };
    AsmNode* father = find(FATHER_KEY, fatherId);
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
    AsmNode* child = find(CHILD_KEY, childId);
    if (!child)
    {
        gRoxLumen.Abort("Did not find child node with ID " + childId);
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
    auto real = [meta](const char* name) { return std::atof(meta->GetAttrVal(name).c_str()); };
    mLink->SetVisstate(std::atoi(meta->GetAttrVal("Visstate").c_str()));
    mLink->SetInstanceName(meta->GetAttrVal("Instancename"));
    mLink->SetProductDescription(meta->GetAttrVal("Product_description"));
    // An empty count was unset when written: it stays unset.
    const std::string count = meta->GetAttrVal("Rel_count");
    if (count.empty())
        mLink->SetRelCount(-1);
    else
        mLink->SetRelCountFromString(count);
    double rotation[3][3], translation[3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            rotation[i][j] = real(kMatrix[i][j]);
    for (int i = 0; i < 3; ++i)
        translation[i] = real(kTrans[i]);
    const double scale = real("Scale");
    mLink->SetTransformation(rotation, translation, &scale);
}

void AsmLinkSerialize::SetLinkRelEntity()
{
    mLink->SetTslEntity(GetEntity(ASM_SER_ENTITY_TYPE_TSL_REL_ENTITY, 0, 0));
}
