/*
 * Writes an entity as XML text to a stream, together with the matrix rows and list items that hang
 * on it. SerializeEntity decides whether the entity is written and from which source, a shadow
 * copy or itself, and passes a working copy to WriteWorkingCopy. That prepares the attributes, has
 * WriteElement write the element with references in place of matrices and lists, and then writes
 * what those references name. Element and container match because both ask ZynTSLIdAccess with the
 * same key. The serialization mode is shared by all entities and has to be set before the first
 * one is written.
 */
#include "ZynBufferedLineWriter.h"
#include "ZynEffObidMgr.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLElementWriter.h"
#include "ZynTSLEntity.h"
#include "ZynTSLIdAccess.h"
#include "ZynTSLTypeUtils.h"
#include "ZynTSLXml.h"
#include <algorithm>
#include <cstring>
#include <string_view>

namespace
{
// One mode for the whole process. While it is undefined, an entity with output activation 1 is
// written with a warning.
int gSerializationMode = TSL_SERIALIZATION_UNDEFINED;

// The position in this list ties a cell to its attribute: the cell at index 2 of a row goes to
// J0stdsuffix. Reordering the names moves values to other attributes.
const std::vector<std::string>& StandardsColumns()
{
    static const std::vector<std::string> columns = {"J0csstdnumber", "J0csstdtitle", "J0stdsuffix",
                                                     "J0csstditemnum"};
    return columns;
}

const std::vector<std::string>& MaterialColumns()
{
    static const std::vector<std::string> columns = {"J0matdetcolumn1",  "J0matdetcolumn2", "J0matdetcolumn3",
                                                     "J0matdetcolumn4",  "J0matdetcolumn5", "J0matdetcolumn6",
                                                     "J0matdetcolumn7",  "J0matdetcolumn8", "J0matdetcolumn9",
                                                     "J0matdetcolumn10", "J0matdetcolumn11"};
    return columns;
}

// The rows of a matrix value and their cells; a later row (but the last) with another cell count than
// the first ends the run.
std::vector<std::vector<std::string>> MatrixCells(const std::string& value)
{
    std::vector<std::vector<std::string>> rows;
    for (const std::string& row : ZynStringTools::TokenizeToVector(value, "\n", 0))
        rows.push_back(ZynStringTools::TokenizeToVector(row, "\t", 0));
    // Guarantees a first row with at least one entry in the no-rows case, since SerializeMatrix
    // reads rows[0] without asking.
    if (rows.empty())
        rows.emplace_back(1, "");
    // The bound r + 1 leaves out the last row: of three rows only row 1 is compared with row 0,
    // and of two rows none is. SerializeMatrix therefore has to cope with a last row of another
    // length.
    for (std::size_t r = 1; r + 1 < rows.size(); ++r)
        if (rows[r].size() != rows[0].size())
            gRoxLumen.Abort("Inconsistent number of columns in matrix value " + value);
    return rows;
}
} // namespace

// Any number is stored as it is. A value outside the known modes is reported while its name is
// made for the message, but it stays in force.
void ZynTSLEntity::SetSerializationMode(int mode)
{
    gSerializationMode = mode;
    gRoxLumen.InfoMessage("Setting the tsl serialization mode to >" + SerializationModeAsStr(mode) + "<");
}

int ZynTSLEntity::GetSerializationMode()
{
    return gSerializationMode;
}

std::string ZynTSLEntity::SerializationModeAsStr(int mode)
{
    switch (mode)
    {
    case TSL_SERIALIZATION_FINAL_OUTPUT:
        return "FINAL_OUTPUT";
    case TSL_SERIALIZATION_SUBPROC_INFILE:
        return "SUBPROC_INFILE";
    case TSL_SERIALIZATION_UNDEFINED:
        return "UNDEFINED";
    default:
        gRoxLumen.SevereWarning(ZynRoxLumen::InternalErrorText("ZynTSLEntity::SerializationModeAsStr",
                                                               __LINE__, __FILE__,
                                                               "Undefined global serialization mode"));
        return "<?>";
    }
}

// Activation 0 suppresses the entity in every mode, 10 writes it in every mode, and 1 writes it
// for a subprocess input file but not for the final output. Where mode or activation is unknown,
// the entity is written with a warning instead of being dropped silently.
bool ZynTSLEntity::EffectivelySerialize() const
{
    static const std::string method = "ZynTSLEntity::EffectivelySerialize";
    switch (mOutputActivation)
    {
    case 0:
        return false;
    case 1:
        if (gSerializationMode == TSL_SERIALIZATION_SUBPROC_INFILE)
            return true;
        if (gSerializationMode == TSL_SERIALIZATION_FINAL_OUTPUT)
            return false;
        gRoxLumen.SevereWarning(ZynRoxLumen::InternalErrorText(method, __LINE__, __FILE__,
                                                               "Undefined global serialization mode"));
        return true;
    case 10:
        return true;
    default:
        gRoxLumen.SevereWarning(ZynRoxLumen::InternalErrorText(
            method, __LINE__, __FILE__, "Undefined entity serialization on >" + GetPrefixedId() + "<"));
        return true;
    }
}

int ZynTSLEntity::EffectivelySerializeById(const std::string& id) const
{
    return SerializesById(id) ? 1 : 0;
}

bool ZynTSLEntity::SerializesById(const std::string& id)
{
    // A written id is "ID" and digits, which is its own key; a trace of the replacement sees every id.
    const bool numbered = !ZynStringTools::IsDebugOn() && id.size() > 2 && id.compare(0, 2, "ID") == 0 &&
                          std::all_of(id.begin() + 2, id.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Both "12" and "ID12" lead to the key "ID12"; the numbered form skips the text replacement.
    const ZynTSLEntity* entity =
        FindRegisteredPrefixedId(numbered ? id : "ID" + ZynStringTools::ReplaceSubString(id, "ID", ""));
    // An id that is not registered counts as written, so a relation to an entity unknown here is
    // not suppressed.
    return entity ? entity->EffectivelySerialize() : true;
}

// WriteElement puts this id into the element and SerializeList gives it to the container, so a
// change to the key must reach both through this method.
std::string ZynTSLEntity::GetListId(const std::string& name) const
{
    return ZynTSLIdAccess::Get(GetId() + "_listID_" + name);
}

std::string ZynTSLEntity::GetListItemId(const std::string& name, int item) const
{
    return ZynTSLIdAccess::Get(GetId() + "_listID_" + name + std::to_string(item));
}

std::string ZynTSLEntity::GetMatrixId() const
{
    return ZynTSLIdAccess::Get(GetId() + "_matrixID");
}

// The key builds on the matrix id, not on the entity id. SerializeMatrix asks for each row twice,
// once for the container and once for the row's own element, and the two must agree.
std::string ZynTSLEntity::GetMatrixRowId(int row) const
{
    return ZynTSLIdAccess::Get(GetMatrixId() + "_row" + std::to_string(row));
}

// The escaped value; an ISO-8859 value becomes UTF-8 when the run writes UTF-8.
std::string ZynTSLEntity::EncodedValue(const std::string& name, const std::string& value, bool utf8) const
{
    std::string escaped = ZynTSLXml::Escape(value);
    if (!utf8)
        return escaped;
    // An ASCII value reads the same in both encodings, unless a trace of the conversion wants to see it.
    static const std::string traceSwitch = "ZynStringTools::ConvertToUTF8";
    // The cast is needed where char is signed: the byte 0xE4 would be -28 there, count as below
    // 0x80 and pass for ASCII, so the value would miss its conversion.
    if (std::all_of(escaped.begin(), escaped.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }) &&
        !ZynStringTools::IsDebugOn() && !ZynSystemTools::TestSwitchIsSetTo(traceSwitch))
        return escaped;
    // The attribute's name decides, not the bytes: a value with high bytes under any other name
    // goes out unconverted.
    if (!IsISO8859Attr(name))
        return escaped;
    std::string converted = ZynStringTools::ConvertToUTF8(escaped);
    if (converted != escaped && mDebug)
        gRoxLumen.DebugMessage("ZynTSLEntity::Serialize", "ToUTF-8 Conversion : Attribute value for >" +
                                                              name + "< changed to >" + converted + "<");
    return converted;
}

void ZynTSLEntity::Serialize(std::ostream& out)
{
    SerializeEntity(out, false);
}

// The entity itself may be turned into the working copy and changed, so a caller should be done
// with it. Serialize leaves it as it was.
void ZynTSLEntity::SerializeConsumed(std::ostream& out)
{
    SerializeEntity(out, true);
}

void ZynTSLEntity::SerializeEntity(std::ostream& out, bool consume)
{
    static const std::string module = "ZynTSLEntity::Serialize";
    if (mDebug)
    {
        gRoxLumen.DebugMessage(module,
                               "Begin    serializing entity " + GetPrefixedId() + "|" + GetAddressAsString());
        Dump();
    }
    if (!EffectivelySerialize())
    {
        Trace(module, "Suppress serializing entity " + GetPrefixedId());
        return;
    }
    // A relation is written only if both its ends are; otherwise it would refer to an element that
    // is not in the output. The left end is asked first, and the right one is not looked at once
    // the left is suppressed.
    if (mIsRel)
    {
        const std::string left = GetLeftId();
        if (!EffectivelySerializeById(left))
        {
            Trace(module, "Suppress serializing rel entity >" + GetPrefixedId() + "<, left entity >" + left +
                              "< is not serialized");
            return;
        }
        const std::string right = GetRightId();
        if (!EffectivelySerializeById(right))
        {
            Trace(module, "Suppress serializing rel entity >" + GetPrefixedId() + "<, right entity >" +
                              right + "< is not serialized");
            return;
        }
    }
    // The suppression checks above were made on this entity; the shadow's own activation is not
    // asked. From here on only the content may come from the shadow.
    const ZynTSLEntity* source = this;
    if (mSide && mSide->shadowModes.count(gSerializationMode))
    {
        const ZynTSLEntity* shadow = mSide->shadowCopy.get();
        if (!shadow)
        {
            gRoxLumen.Abort(ZynRoxLumen::InternalErrorText(
                module, __LINE__, __FILE__,
                "Entity >" + GetPrefixedId() + "< is supposed to have a shadow copy, but it is not present"));
            return;
        }
        gRoxLumen.InfoMessage("Entity >" + GetPrefixedId() + "< will be serialized as shadow copy >" +
                              shadow->GetPrefixedId() + "<");
        source = shadow;
    }
    // The entity in memory stays as it is; a working copy is prepared and written. An entity made only to
    // be written is its own working copy.
    if (consume && source == this)
    {
        BecomeWorkingCopy();
        WriteWorkingCopy(out, module);
    }
    else
    {
        // Also reached when consuming an entity that has a shadow for this mode: the shadow is
        // const and stays with its owner, so it is copied, not changed.
        ZynTSLEntity work(*source);
        work.MakeWorkingCopy();
        work.WriteWorkingCopy(out, module);
    }
    if (mDebug)
        Trace(module, "Finished serializing entity " + GetPrefixedId());
}

// Changes the attributes of the entity it is called on, so it must run on a working copy. The
// preparing steps come before WriteElement because that writes the attributes as it finds them.
void ZynTSLEntity::WriteWorkingCopy(std::ostream& out, const std::string& module)
{
    MapTo121Style();
    const bool utf8 = gRoxLumen.GetTSLOutEncoding() == TSL_ENCODING_UTF8;
    if (mDebug)
        Trace(module, std::string("Write as UTF-8 ? ") + (utf8 ? "YES" : "NO"));
    // The inactive attribute is then skipped by WriteElement. SerializeMatrix does the same for
    // the rows it makes.
    if (ZynTSLTypeUtils::IsMatrixEntityType(*mType))
        SetActivationAttr("Class", 0);
    ConvertInflationClassForWrite();
    ZynEffObidMgr::GetInstance()->Finalize(this);
    CheckClasses();
    std::string matrixName;
    std::string matrixValue;
    WriteElement(out, matrixName, matrixValue);
    // The name is filled only when WriteElement wrote a matrix reference, so an absent or empty
    // matrix gets no container. The rows are elements of their own and have to wait until this
    // element is out.
    if (!matrixName.empty())
        SerializeMatrix(out, GetMatrixId(), matrixName, matrixValue);
    SerializeLists(out);
}

void ZynTSLEntity::WriteElement(std::ostream& out, std::string& matrixName, std::string& matrixValue)
{
    static const std::string module = "ZynTSLEntity::Serialize";
    static const std::string escapeTrace = "ReplaceSpecialXMLChars";
    static const std::string encodingTrace = "ZynStringTools::ConvertToUTF8";
    const bool utf8 = gRoxLumen.GetTSLOutEncoding() == TSL_ENCODING_UTF8;
    // The element is made in one text and written at once, also when it ends early. The text of the last
    // element keeps its room for the next; an element written while this one is made makes its own.
    thread_local std::string room;
    std::string text = std::move(room);
    ZynTSLElementText sink{text};
    ZynTSLElementWriter writer(sink);
    // Writes sink.used bytes, not the whole text, which may be longer than the part filled. The
    // text is moved away afterwards, so this runs once, as the last step on each way out.
    const auto writeOut = [&out, &text, &sink]
    {
        out.write(text.data(), static_cast<std::streamsize>(sink.used));
        out.flush();
        room = std::move(text);
    };
    // Plain values are written as they are when no trace wants to see their escaping or encoding.
    const bool plainAsIs = !ZynStringTools::IsDebugOn() && !ZynSystemTools::TestSwitchIsSetTo(escapeTrace) &&
                           !(utf8 && ZynSystemTools::TestSwitchIsSetTo(encodingTrace));
    // A numbered id is written as it is, without making its prefixed text.
    const std::string_view id = mId.View();
    // The id "42" goes out as prefix "ID" and "42". The empty check is needed because all_of is
    // true for an empty range, which would write a bare "ID".
    if (!id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; }))
        writer.Open(*mType, "ID", id);
    else
    {
        const std::string xid = GetPrefixedIdForOutput();
        if (ZynTSLXml::IsPlain(xid))
            writer.Open(*mType, xid);
        else
            // In the file's encoding, as the references to it in other entities' values are.
            writer.Open(*mType, EncodedValue("x-id", xid, utf8));
    }
    for (const Attr& attr : mAttrs)
    {
        const std::string& name = NameText(attr.name);
        if (!attr.active)
        {
            if (mDebug)
                Trace(module, "Attribute " + name + " for entity " + GetPrefixedId() +
                                  " is inactive, do not serialize");
            continue;
        }
        switch (attr.valueType)
        {
        case TSL_ATTR_SINGLE:
            // Open has already written the id; a second x-id would make the element ill-formed, as
            // XML allows an attribute name once per element.
            if (name.size() == 4 && name == "x-id")
                break;
            if (plainAsIs && ZynTSLXml::IsPlain(attr.value))
                writer.Attribute(name, attr.value.View());
            else
                writer.Attribute(name, EncodedValue(name, attr.value, utf8));
            break;
        // An empty list gets its reference too; SerializeList then writes a container without
        // items for it.
        case TSL_ATTR_LIST:
            writer.Reference(name, GetListId(name));
            break;
        case TSL_ATTR_MATRIX:
            // Leaves matrixName empty, so neither a reference nor a container appears.
            if (attr.value.empty())
                break;
            gRoxLumen.DebugMessage(module,
                                   "Attr " + name + " is a (non-empty) matrix attribute, serialize as such");
            // There is room for one name and value, and the matrix id is made from the entity id
            // alone: two matrices in one entity would share it.
            if (!matrixName.empty())
            {
                gRoxLumen.Abort("Attr " + name +
                                " is a second matrix attribute within one entity, this is NYI");
                writeOut();
                return;
            }
            matrixName = name;
            matrixValue = attr.value;
            writer.Reference(name, GetMatrixId());
            break;
        case 0:
            Dump();
            gRoxLumen.Abort("Found an attribute without valtype : " + name);
            writeOut();
            return;
        default:
            break;
        }
    }
    writer.Close();
    writeOut();
}

const std::vector<std::string>& ZynTSLEntity::MatrixColumns(const std::string& name)
{
    static const std::vector<std::string> none;
    const bool standards = name == ZynTSLTypeUtils::Tslify("j0StandardsMatrix");
    const bool material = name == ZynTSLTypeUtils::Tslify("j0MaterialDetailMatrix");
    // Equal flags mean that the name matched neither matrix, or both, so no column list can be
    // chosen. The caller takes the empty list as an unknown matrix type.
    if (standards == material)
        return none;
    return standards ? StandardsColumns() : MaterialColumns();
}

// Writes a container that lists the row ids, then each row as an entity of its own with one
// attribute per column.
void ZynTSLEntity::SerializeMatrix(std::ostream& out, const std::string& matrixId, const std::string& name,
                                   const std::string& value)
{
    const std::string module = "ZynTSLEntity::SerializeMatrix";
    Trace(module, "Begin    serializing entity matrix attr " + name);
    const auto rows = MatrixCells(value);
    const std::vector<std::string>& columns = MatrixColumns(name);
    if (columns.empty())
    {
        gRoxLumen.SevereWarning("Internal error in " + module + " - unknown matrix type for entity >" +
                                GetId() + "|" + name + "<");
        return;
    }
    // A standards row of six cells is reported and cut to the four known columns.
    if (rows[0].size() > columns.size())
        gRoxLumen.SevereWarning("Matrix attribute " + name + " of entity >" + GetId() + "< has " +
                                std::to_string(rows[0].size()) + " columns, only the first " +
                                std::to_string(columns.size()) + " are written");
    const bool utf8 = gRoxLumen.GetTSLOutEncoding() == TSL_ENCODING_UTF8 && IsISO8859Attr(name);
    out << "<osb:ctn x-id=\"ID" << matrixId << "\" ctype=\"" << ZynTSLTypeUtils::Tslify(name) << "[]\">\n";
    out.flush();
    for (std::size_t r = 0; r < rows.size(); ++r)
        out << "  <c>ID" << GetMatrixRowId(static_cast<int>(r)) << "</c>\n";
    out << "</osb:ctn>\n";
    out.flush();
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        ZynTSLEntity row(ZynTSLTypeUtils::Tslify(name), TSL_ENTITY_SOURCE_INTERNAL);
        row.MakeWorkingCopy();
        // Must be the id listed in the container above, or the reference would point nowhere.
        row.SetId(GetMatrixRowId(static_cast<int>(r)), 0);
        // The first row sets the number of attributes for all rows, limited by the column names.
        const std::size_t count = std::min(rows[0].size(), columns.size());
        for (std::size_t c = 0; c < count; ++c)
        {
            // The last row may differ in length: if the first has three cells and the last has
            // one, its second and third columns become empty. Cells beyond the first row's count
            // are left out. Cells stay unescaped here, because the row's own serialization escapes
            // them.
            const std::string cell = c < rows[r].size() ? rows[r][c] : "";
            row.SetAttrVal(columns[c], utf8 ? ZynStringTools::ConvertToUTF8(cell) : cell, TSL_ENCODING_UTF8);
        }
        row.SetActivationAttr("Class", 0);
        if (mDebug)
        {
            gRoxLumen.DebugMessage(module, "matrix entity to serialize :");
            row.Dump();
        }
        row.Serialize(out);
    }
    Trace(module, "Finished serializing entity matrix attr " + name);
}

void ZynTSLEntity::SerializeLists(std::ostream& out)
{
    for (const Attr& attr : mAttrs)
    {
        const std::string& name = NameText(attr.name);
        // The same condition under which WriteElement wrote a reference, so each reference gets
        // its container.
        if (attr.valueType == TSL_ATTR_LIST && attr.active)
            SerializeList(out, name);
        else if (attr.valueType == 0)
        {
            Dump();
            gRoxLumen.Abort("Found an attribute without valtype : " + name);
            return;
        }
    }
}

// The value "a||b" gives a container with the ids of items 0 and 1, followed by one osb:string
// element for each, carrying "a" and "b".
void ZynTSLEntity::SerializeList(std::ostream& out, const std::string& name)
{
    const std::string module = "ZynTSLEntity::SerializeList";
    Trace(module, "Begin    serializing entity list attr " + name);
    if (!IsListAttr(name))
    {
        gRoxLumen.Abort("Called SerializeList for a non-list attribute : " + name);
        return;
    }
    const std::string value = GetOptAttrVal(name);
    std::vector<std::string> items;
    if (!value.empty())
        items = ZynStringTools::TokenizeToVector(value, "||", 0);
    const bool utf8 = gRoxLumen.GetTSLOutEncoding() == TSL_ENCODING_UTF8;
    ZynBufferedLineWriter writer(&out);
    writer.WriteLine("<osb:ctn x-id=\"ID" + GetListId(name) + "\" ctype=\"osb:ctn[]\">");
    for (std::size_t n = 0; n < items.size(); ++n)
        writer.WriteLine("  <c>ID" + GetListItemId(name, static_cast<int>(n)) + "</c>");
    writer.WriteLine("</osb:ctn>");
    // Items are escaped and encoded one by one, after the split, under the name of the list
    // attribute.
    for (std::size_t n = 0; n < items.size(); ++n)
        writer.WriteLine("<osb:string x-id=\"ID" + GetListItemId(name, static_cast<int>(n)) + "\" val=\"" +
                         EncodedValue(name, items[n], utf8) + "\"/>");
    // The next list or entity writes to the same stream, so these lines have to be handed over
    // first to keep their place.
    writer.Flush();
    Trace(module, "Finished serializing entity list attr " + name);
}
