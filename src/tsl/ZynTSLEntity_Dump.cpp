/*
 * Writes a readable listing of an entity to the message log and checks an entity's basic
 * consistency. Dump() prints the header facts, then one line for each attribute that passes the
 * filter, and goes on to the shadow copy if there is one. Validate() does its checks when its test
 * switch is on and calls Dump() for an entity that fails, so the warnings stand next to the full
 * picture.
 */
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLTypeUtils.h"

namespace
{
const char* ValueTypeTag(int valueType)
{
    switch (valueType)
    {
    case TSL_ATTR_SINGLE:
        return "";
    case TSL_ATTR_LIST:
        return "[LIST]";
    case TSL_ATTR_MATRIX:
        return "[MTRX]";
    default:
        return "[Unknown attrvaltype]";
    }
}

const char* EncodingTag(int encoding)
{
    switch (encoding)
    {
    case TSL_ENCODING_UNDEFINED:
        return "[UNDEF Encoding]";
    case TSL_ENCODING_ISO8859:
        return "[ISO8859]";
    default:
        return "";
    }
}

// A null indent gives no prefix. A negative one is raised to 0, since the string constructor takes
// an unsigned length and would otherwise ask for a huge one.
void LogLine(const int* indent, const std::string& line)
{
    const std::string prefix = indent ? std::string(static_cast<std::size_t>(std::max(*indent, 0)), ' ') : "";
    gRoxLumen.Message(prefix + line, "", ZynRoxLumen::MSG_INFO, 2);
}
} // namespace

void ZynTSLEntity::Dump(int* indent, const std::string& filter) const
{
    // The relation queries below are non-const because they store their answer in the entity on
    // first use, hence the cast.
    ZynTSLEntity& self = const_cast<ZynTSLEntity&>(*this);
    std::string word = "<unknown category>";
    std::string kinds;
    if (mIsNode)
    {
        word = "node";
        kinds = std::string(mIsMaster ? "master " : "") + (mIsVersion ? "version " : "") +
                (mIsFolder ? "folder " : "") + (mIsFile ? "file " : "");
    }
    else if (mIsRel)
    {
        word = "relation";
        kinds = std::string(self.IsFolderToFileRelEntity() ? "file relation " : "") +
                (self.IsFileToVisuFileRelEntity() ? "file visu relation " : "") +
                (self.IsKEMRelEntity() ? "KEM relation " : "") +
                (self.IsAssyRelEntity() ? "assy relation " : "");
    }
    if (!indent)
        LogLine(indent, "-----------");
    LogLine(indent, "Entity Type : " + *mType);
    LogLine(indent, "Entity ID   : " + GetId());
    LogLine(indent, "Entity Addr : " + GetAddressAsString());
    LogLine(indent, "Entity Src  : " + GetSourceAsString());
    if (indent && mOutputActivation == 0)
        LogLine(indent, "Entity is NOT activated for any output");
    if (indent && mOutputActivation == 1)
        LogLine(indent, "Entity is activated only for subproc output");
    LogLine(indent, "Entity is a " + word + (kinds.empty() ? "" : " (" + kinds + ")"));
    for (const Attr* attr : AttrsByName())
    {
        const std::string& key = NameText(attr->name);
        if (!filter.empty() && !ZynStringTools::IsLike(key, filter))
            continue;
        // Index of the attribute in mAttrs, got by pointer subtraction, so AttrsByName() has to
        // hand out pointers into that array. The third stored attribute shows position 2 wherever
        // it is listed.
        const std::string position = std::to_string(attr - mAttrs.data());
        std::string line = ZynStringTools::FillUp(key, 20) + " [#" +
                           ZynStringTools::FillUp(position, 3, true, '0') + "] = >" +
                           std::string(attr->value.View()) + "< " + ValueTypeTag(attr->valueType) + " " +
                           (attr->active ? "" : "[INACTIVE]") + " ";
        const std::string tag = EncodingTag(attr->encoding);
        // The encoding tag gets the width left up to column 80: a line of 70 characters leaves 10,
        // one of 95 leaves 0 rather than a negative width.
        line += ZynStringTools::FillUp(tag, std::max(0, 80 - static_cast<int>(line.size())), true);
        LogLine(indent, line);
    }
    if (!indent)
        LogLine(indent, "-----------");
    if (const ZynTSLEntity* shadow = GetShadowCopy())
    {
        gRoxLumen.Message("**** Shadow copy **** :", "", ZynRoxLumen::MSG_INFO, 2);
        // The filter is not passed on, so the shadow copy is listed with all its attributes.
        shadow->Dump(indent, "");
    }
}

int ZynTSLEntity::Validate() const
{
    // Read once, on the first call; a later change of the switch has no effect in this process.
    static const int enabled = ZynSystemTools::TestSwitchIsSetTo("ZynTSLEntity_Do_Validate");
    if (!enabled)
        return 1;
    bool valid = true;
    if (mId.empty() || mId == "<unknown tsl entity ID>")
    {
        gRoxLumen.Message("Invalid tsl entity ID : " + GetId(), "", ZynRoxLumen::MSG_WARNING);
        valid = false;
    }
    if (mType->empty() || *mType == "<unknown tsl entity type>")
    {
        gRoxLumen.Message("Invalid tsl entity type : " + *mType, "", ZynRoxLumen::MSG_WARNING);
        valid = false;
    }
    // Each set flag adds 1, so a sum above 1 means two node kinds at once: a master that is also a
    // file gives 2.
    if (ZynTSLTypeUtils::GetRegistrationChecks() &&
        (mIsMaster + mIsVersion + mIsFolder + mIsFile > 1 || (mIsNode && mIsRel)))
    {
        gRoxLumen.Message("Invalid tsl entity (type inconsistency)", "", ZynRoxLumen::MSG_WARNING);
        valid = false;
    }
    if (!valid)
        Dump();
    return valid ? 1 : 0;
}
