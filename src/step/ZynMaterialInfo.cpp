/*
 * Builds, copies and recolours material records; of the two colour setters only AssignColor raises
 * the set flag.
 */
#include "ZynMaterialInfo.h"

ZynMaterialInfo::ZynMaterialInfo(const std::string& name, const COLOR& color) : mColor(color), mName(name) {}

ZynMaterialInfo* ZynMaterialInfo::Clone() const
{
    return new ZynMaterialInfo(*this);
}

void ZynMaterialInfo::AssignColor(const COLOR& color)
{
    mColor = color;
    mColorSet = true;
}
