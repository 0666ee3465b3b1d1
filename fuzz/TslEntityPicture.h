#pragma once
// What the TSL round-trip targets compare of an entity: its type, id and attribute values, without its
// x-id, and the matrix kinds without their Class, which the element writer leaves out.
#include "ZynTSLEntity.h"
#include "ZynTSLTypeUtils.h"
#include <map>
#include <string>

namespace fuzz
{
struct TslEntityPicture
{
    std::string type;
    std::string id;
    std::map<std::string, std::string> values;
};

inline TslEntityPicture PictureOf(ZynTSLEntity* entity)
{
    TslEntityPicture picture{entity->GetType(), entity->GetId(), entity->GetAttributes()};
    picture.values.erase("x-id");
    if (picture.type == ZynTSLTypeUtils::Tslify("j0StandardsMatrix") ||
        picture.type == ZynTSLTypeUtils::Tslify("j0MaterialDetailMatrix"))
        picture.values.erase("Class");
    if (picture.id == "<unknown tsl entity ID>")
        picture.id.clear();
    return picture;
}
} // namespace fuzz
