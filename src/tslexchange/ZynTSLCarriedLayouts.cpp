/*
 * Decides once per attribute layout how the lines of a carried entity are written, and reuses the
 * decision for later entities that match. Of tries the layout used last, then Find searches the
 * others and has Make fill a slot when none fits. Make walks the attributes and LineOf judges them
 * by name kind and value type. The judgement rests on the stored spellings, so KeepSpellings drops
 * the layouts whenever it renews the names.
 */
#include "ZynTSLCarriedLayouts.h"
#include <algorithm>
#include <string_view>

// The slots form a ring replaced in order of filling, not of use: after the eighth new layout,
// mNext is back at 0. The returned reference points into a slot, so its content changes once that
// slot is refilled or Forget runs.
const ZynTSLCarriedLayouts::Layout& ZynTSLCarriedLayouts::Find(const ZynTSLEntity& carried,
                                                               const std::string& type, bool settles)
{
    for (std::size_t i = 0; i < mLayouts.size(); ++i)
        if (Fits(mLayouts[i], carried, type, settles))
        {
            mLast = i;
            return mLayouts[i];
        }
    // A layout not kept takes the place of the one kept longest.
    mLast = mNext;
    mNext = (mNext + 1) % mLayouts.size();
    Layout& layout = mLayouts[mLast];
    Make(layout, carried, type, settles);
    return layout;
}

void ZynTSLCarriedLayouts::Make(Layout& layout, const ZynTSLEntity& carried, const std::string& type,
                                bool settles)
{
    layout = Layout();
    // Fits compares this address, not the text, so the string must outlive the layout.
    layout.type = &type;
    layout.settles = settles;
    std::size_t position = 0;
    carried.VisitAttrs(
        [&](const ZynTSLEntity::AttrView& attr)
        {
            layout.attrs.push_back(carried.AttrLayoutAt(position));
            // The answer is reused for other entities, so LineOf may rest only on what Fits
            // compares, never on the attribute's value. The position must count in the order
            // AttrLayoutAt uses.
            layout.lines.push_back(LineOf(attr, position, settles, layout));
            ++position;
        });
}

ZynTSLCarriedLayouts::Line ZynTSLCarriedLayouts::LineOf(const ZynTSLEntity::AttrView& attr,
                                                        std::size_t position, bool settles,
                                                        Layout& layout) const
{
    const bool single = attr.valueType == TSL_ATTR_SINGLE;
    const NameKind kind = NameKindOf(attr.name);
    // Most attributes are single values of no name the write treats on its own: put as they are.
    if (kind == NameKind::Other && single)
        return attr.active ? Line::Value : Line::None;
    if (kind == NameKind::Obid)
    {
        // An Obid that is not a single value cannot become the Obid line, so it blocks the direct
        // write.
        layout.blocked = layout.blocked || !single;
        layout.obid = true;
        return attr.active && single ? Line::Obid : Line::None;
    }
    if (kind == NameKind::IsLu)
        layout.isLu = true;
    const bool xId = kind == NameKind::XId;
    if (kind == NameKind::Class)
    {
        layout.classAt = static_cast<int>(position);
        layout.blocked = layout.blocked || !single;
    }
    // The source class is moved to the master file class; an effective-OBID code is settled.
    else if (kind == NameKind::InflationSource || kind == NameKind::Reference ||
             (settles && kind == NameKind::EffObid))
        layout.blocked = true;
    // Lists and matrices are written apart, an attribute without a type ends the run.
    else if (attr.valueType == TSL_ATTR_LIST || attr.valueType == TSL_ATTR_MATRIX || attr.valueType == 0 ||
             (xId && !single))
        layout.blocked = true;
    // A line may be returned even for a blocked layout; blocked has to be looked at before the
    // lines are used.
    return single && !xId && attr.active ? Line::Value : Line::None;
}

void ZynTSLCarriedLayouts::Forget()
{
    mLayouts = {};
    mLast = 0;
    mNext = 0;
}

void ZynTSLCarriedLayouts::KeepSpellings()
{
    mSpellingSetting = ZynTSLTypeUtils::GetTslification();
    mObidName = ZynTSLTypeUtils::Tslify("Obid");
    mEffObidName = ZynTSLTypeUtils::Tslify("Effectiveobid");
    mInflationSourceName = ZynTSLTypeUtils::Tslify("J0inflationsourceclass");
    mClassName = ZynTSLTypeUtils::Tslify("Class");
    mIsLuName = ZynTSLTypeUtils::Tslify("Zyn_is_lu");
    // Layouts made under the former spellings may have taken a special name for an ordinary one.
    Forget();
}

ZynTSLCarriedLayouts::NameKind ZynTSLCarriedLayouts::NameKindOf(const std::string& name) const
{
    if (name == mObidName)
        return NameKind::Obid;
    if (name == mIsLuName)
        return NameKind::IsLu;
    if (name == mClassName)
        return NameKind::Class;
    if (name == mInflationSourceName)
        return NameKind::InflationSource;
    if (name == mEffObidName)
        return NameKind::EffObid;
    if (name == "x-id")
        return NameKind::XId;
    return name.ends_with("-r") ? NameKind::Reference : NameKind::Other;
}
