/*
 * Writes the names of a file set's members into one attribute of a TSL entity, as quoted names on
 * separate lines. The names come from the caller or, for a kinematics object, from the registered
 * access object; with none registered, the entity stays untouched and a warning is given.
 */
#include "ZynKinematicsAccess.h"
#include "ZynRoxLumen.h"
#include "ZynTSLEntity.h"
#include "ZynZipTools.h"

namespace
{
ZynKinematicsAccess* gKinematics = nullptr;
const char* const kAttr = "Containedfiles";
} // namespace

void ZynKinematicsAccess::Register(ZynKinematicsAccess* access)
{
    gKinematics = access;
}

ZynKinematicsAccess* ZynKinematicsAccess::Get()
{
    return gKinematics;
}

void ZynZipTools::AddContainedFiles(ZynTSLEntity* entity, ZynNXKinematics* kinematics)
{
    if (!kinematics)
    {
        gRoxLumen.Abort(
            ZynRoxLumen::InternalErrorText("ZynZipTools::AddContainedFiles", __LINE__, __FILE__, "NULL ptr"));
        return;
    }
    if (!ZynKinematicsAccess::Get())
    {
        gRoxLumen.SevereWarning("The members of a kinematic file set cannot be listed in this program",
                                "ZynZipTools::AddContainedFiles");
        return;
    }
    AddContainedFiles(entity, ZynKinematicsAccess::Get()->GetContainedFiles(kinematics));
}

void ZynZipTools::AddContainedFiles(ZynTSLEntity* entity, const std::list<std::string>& names)
{
    if (!entity)
    {
        gRoxLumen.Abort(
            ZynRoxLumen::InternalErrorText("ZynZipTools::AddContainedFiles", __LINE__, __FILE__, "NULL ptr"));
        return;
    }
    // An existing value is emptied first, so the new names replace the old ones instead of
    // following them.
    if (entity->HasAttr(kAttr))
    {
        gRoxLumen.SevereWarning(std::string("Attribute >") + kAttr + "< already exists in tsl entity >" +
                                entity->GetPrefixedId() + "<");
        entity->SetAttrVal(kAttr, "", TSL_ENCODING_UTF8);
    }
    for (const std::string& name : names)
    {
        // The first name finds an empty value and gets no separator; later ones start a new line
        // indented by 18 spaces. An empty list adds nothing.
        const std::string separator = entity->GetOptAttrVal(kAttr).empty() ? "" : "\n" + std::string(18, ' ');
        entity->ExtendAttrVal(kAttr, separator + "\"" + name + "\"");
        entity->SetAttrEncoding(kAttr, TSL_ENCODING_ISO8859);
    }
}
