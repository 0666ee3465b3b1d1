/*
 * Replaces geometric attributes of a mirrored JT wrapper part with a marker text, since values
 * such as the centre of gravity belong to the unmirrored shape. GetGeoAttrs supplies the names
 * with their kind of match, and EraseGeoAttrs compares the part's own property names with them. A
 * null part, a part that is no JT wrapper or one without the mirror suffix in its name is left
 * alone.
 */
#include "ZYNNXPart.h"
#include "ZynJtMirrorMaker.h"
#include "ZynNXObjectUtils.h"
#include "ZynNXPDMTools.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"

namespace
{
constexpr const char* kMarkerText = "[UNKNOWN - THIS IS A MIRRORED OCCURRENCE]";
} // namespace

std::map<std::string, int> ZynJtMirrorMaker::GetGeoAttrs()
{
    std::map<std::string, int> attrs{{"j0CentreOfGravity", PARTIAL_MATCH},
                                     {"center of gravity", PARTIAL_MATCH},
                                     {"moment of inertia", PARTIAL_MATCH}};
    // These short names ask for a full match, unlike the descriptive ones above.
    for (const char* name : {"j0Ixx", "j0Ixy", "j0Ixz", "j0Iyy", "j0Iyz", "j0Izz"})
        attrs[name] = FULL_MATCH;
    return attrs;
}

void ZynJtMirrorMaker::EraseGeoAttrs(ZYNNXPart* part, const std::map<std::string, int>& attrs)
{
    if (!part)
        return;
    const std::string name = ZynNXObjectUtils::GetObjectName(part);
    if (part->IsJTWrapper() == 0 || name.find("_VEK_MIRRORED") == std::string::npos)
        return;
    const std::string what =
        "to erase potentially wrong geometric meta datas from mirror part >" + name + "<";
    gRoxLumen.InfoMessage("Start    " + what);
    for (const std::string& attr : ZynNXObjectUtils::GetPropertyNames(part))
    {
        if (!ZynStringTools::ListContains(attrs, attr))
            continue;
        ZynNXPropertyOptions options;
        ZynNXPDMTools::GetPropertyOptions(options, attr);
        // Set after the lookup, so that GetPropertyOptions cannot overwrite the lock.
        options.lock = 1;
        // The attribute stays on the part with the marker as its value; it is not deleted.
        ZynNXObjectUtils::SetProperty(part, attr, kMarkerText, options);
        gRoxLumen.InfoMessage("Unset >" + attr + "<");
        if (ZynSystemTools::TestSwitchIsSetTo("ZynJtMirrorMaker::EraseGeoAttrs"))
        {
            std::map<std::string, std::string> all;
            for (const std::string& each : ZynNXObjectUtils::GetPropertyNames(part))
                all[each] = "";
            ZynNXObjectUtils::DumpAttributes("ZynJtMirrorMaker::EraseGeoAttrs", part, all);
        }
    }
    gRoxLumen.InfoMessage("Finished " + what);
}
