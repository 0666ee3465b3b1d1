#pragma once
#include "ZynTSLEntity.h"
#include "ZynTSLTypeUtils.h"
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the TSL writer makes of the carried entities of a node when it writes a copy of them straight: one
// layout per type and order of attribute layouts (ZynTSLEntity::AttrLayoutAt), under one answer of whether
// the copy's preparation settles its effective-OBID code. What the write does with each attribute is then
// the same for every such entity.
class ZynTSLCarriedLayouts
{
public:
    // What the direct write puts for an attribute: nothing, a line of its value or the Obid line.
    enum class Line : uint8_t
    {
        None,
        Value,
        Obid
    };
    struct Layout
    {
        // The entity's type as it keeps it (ZynTSLEntity::GetTypeRef): one lasting copy per type, so that
        // its address tells the type.
        const std::string* type = nullptr;
        bool settles = false;
        std::vector<uint64_t> attrs;
        // The line of each attribute, by position.
        std::vector<Line> lines;
        // What the walk finds: something the copy's preparation would act on, or an attribute that is not
        // written as one line (blocked); the flag the writer switches off once the entity is written (isLu);
        // the class's position (-1: none); whether the entity has an Obid attribute (then it is written in
        // its place, else after the others).
        bool obid = false;
        bool blocked = false;
        bool isLu = false;
        int classAt = -1;
    };

    // The layout of the carried entity of the type, under the spelling setting now.
    const Layout& Of(const ZynTSLEntity& carried, const std::string& type, bool settles)
    {
        if (mSpellingSetting != ZynTSLTypeUtils::GetTslification() || mObidName.empty())
            KeepSpellings();
        const Layout& last = mLayouts[mLast];
        return Fits(last, carried, type, settles) ? last : Find(carried, type, settles);
    }
    // Forgets the layouts: the names' spellings changed, or a new file starts.
    void Forget();
    // The name of the Obid line, as spelled now.
    const std::string& ObidName() const { return mObidName; }

private:
    // What the direct write makes of an attribute name.
    enum class NameKind : uint8_t
    {
        Other,
        Obid,
        IsLu,
        Class,
        InflationSource,
        EffObid,
        XId,
        // A list's or matrix's container reference, which the copy turns back into the list or matrix.
        Reference
    };
    static bool Fits(const Layout& layout, const ZynTSLEntity& carried, const std::string& type, bool settles)
    {
        if (layout.type != &type || layout.settles != settles || layout.attrs.size() != carried.AttrCount())
            return false;
        for (std::size_t position = 0; position < layout.attrs.size(); ++position)
            if (layout.attrs[position] != carried.AttrLayoutAt(position))
                return false;
        return true;
    }
    const Layout& Find(const ZynTSLEntity& carried, const std::string& type, bool settles);
    // Makes the layout of the entity in the slot: the walk's decisions for each attribute.
    void Make(Layout& layout, const ZynTSLEntity& carried, const std::string& type, bool settles);
    // Notes in the layout what the attribute means for the write.
    Line LineOf(const ZynTSLEntity::AttrView& attr, std::size_t position, bool settles, Layout& layout) const;
    // Makes the stored spellings of the names the direct write looks for, under the spelling setting now.
    void KeepSpellings();
    NameKind NameKindOf(const std::string& name) const;

    // Parts come in runs of one layout, and a product writes a few others between them: the layouts met
    // last are kept, the one used last compared first.
    std::array<Layout, 8> mLayouts;
    std::size_t mLast = 0;
    std::size_t mNext = 0;
    // The stored spellings of the names the direct write looks for, with the spelling setting they were made
    // under.
    int mSpellingSetting = -1;
    std::string mObidName;
    std::string mEffObidName;
    std::string mInflationSourceName;
    std::string mClassName;
    std::string mIsLuName;
};
