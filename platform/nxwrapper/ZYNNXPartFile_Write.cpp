/*
 * Turns a part's data into the XML text of a part file and puts such text in place on disk. Format
 * builds the whole document in one string, and each element goes through a short-lived
 * ElementWriter that appends straight to that string. Fields have to be added before Open, Empty
 * or Content ends the start tag, and an element ended with Open needs a CloseElement with the same
 * name and indent after its children. Write does not look at the content: it fills a temporary
 * file and renames it over the target, so a failed save leaves the old file as it was.
 */
#include "ZYNNXPartFile.h"
#include "ZYNNXPathTools.h"
#include "ZYNNXTextTools.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Builds one element: fields are escaped for XML; a field that holds characters an XML document cannot
// carry is percent-encoded and named in the element's "percent" field.
class ElementWriter
{
public:
    // The start tag is begun at once and stays open for fields. The writer keeps a reference to
    // out and the bare name pointer, so both must outlive it, and nothing else may append to out
    // until the tag is ended.
    ElementWriter(std::string& out, int indent, const char* name) : mOut(out), mName(name)
    {
        mOut.append(indent * 2, ' ');
        mOut += '<';
        mOut += name;
    }

    // The field name goes out as it is and must be a valid XML name; the value alone is encoded.
    // The value is used up before the call returns, so a temporary string will do.
    ElementWriter& Field(const char* name, std::string_view value)
    {
        mOut += ' ';
        mOut += name;
        mOut += "=\"";
        AppendEncoded(mOut, name, value, true);
        mOut += '"';
        return *this;
    }
    // An empty value leaves no field at all, so in the file an empty text and an absent one look
    // the same.
    ElementWriter& FieldIfSet(const char* name, std::string_view value)
    {
        return value.empty() ? *this : Field(name, value);
    }
    // A false flag is not written: a missing field stands for false.
    ElementWriter& Flag(const char* name, bool value) { return value ? Field(name, "1") : *this; }
    ElementWriter& Number(const char* name, int value) { return Field(name, std::to_string(value)); }

    // Ends the element with text content.
    void Content(std::string_view value)
    {
        // The text is encoded into a string of its own first, because encoding can add "value" to
        // mPercent, and that list must be in the start tag before the '>' goes out.
        std::string encoded;
        AppendEncoded(encoded, "value", value, false);
        ClosePercent();
        mOut += '>';
        mOut += encoded;
        mOut += "</";
        mOut += mName;
        mOut += ">\n";
    }
    void Empty()
    {
        ClosePercent();
        mOut += "/>\n";
    }
    void Open()
    {
        ClosePercent();
        mOut += ">\n";
    }

private:
    // Must run before the start tag ends. Two encoded fields give, for instance, percent="name
    // file", which tells a reader which values to decode.
    void ClosePercent()
    {
        if (!mPercent.empty())
            mOut += " percent=\"" + mPercent + "\"";
    }

    void AppendEncoded(std::string& out, const char* field, std::string_view value, bool inAttribute)
    {
        if (!ZYNNXTextTools::IsXmlText(value))
        {
            if (!mPercent.empty())
                mPercent += ' ';
            mPercent += field;
            static const char hex[] = "0123456789ABCDEF";
            // The bytes are taken as unsigned: a signed char above 0x7F would be negative and
            // index outside hex.
            for (unsigned char c : value)
            {
                // '%' is encoded too, so that each '%' in the result starts an escape. Encoding
                // the markup characters makes XML escaping unnecessary, and encoding 'A' keeps the
                // word "Arrangements" out of these values as well. The two bytes 'A' and 0x01
                // become "%41%01".
                if (c < 0x20 || c >= 0x7F || c == '%' || c == '&' || c == '<' || c == '>' || c == '"' ||
                    c == 'A')
                {
                    out += '%';
                    out += hex[c >> 4];
                    out += hex[c & 15];
                }
                else
                    out += static_cast<char>(c);
            }
            return;
        }
        for (size_t i = 0; i < value.size(); ++i)
        {
            char c = value[i];
            switch (c)
            {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                // A quote would end the attribute, but it has no special meaning in element
                // content.
                out += inAttribute ? "&quot;" : "\"";
                break;
            case '\r':
                // An XML parser turns a raw carriage return into a line feed, in attributes and in
                // content, so it is written as a character reference in both.
                out += "&#13;";
                break;
            case '\n':
                // Raw line feeds and tabs survive in content, but a parser replaces them with
                // spaces inside an attribute.
                out += inAttribute ? "&#10;" : "\n";
                break;
            case '\t':
                out += inAttribute ? "&#9;" : "\t";
                break;
            // The word goes out as "&#65;rrangements", which a parser reads back unchanged. Near
            // the end of the value substr gives a shorter piece, which does not match, so such an
            // 'A' stays plain.
            case 'A':
                // Only product files may hold the word "Arrangements": hide it inside texts.
                if (value.substr(i, 12) == "Arrangements")
                    out += "&#65;";
                else
                    out += c;
                break;
            default:
                out += c;
            }
        }
    }

    std::string& mOut;
    const char* mName;
    std::string mPercent;
};

// Needs no ElementWriter, so an element can be closed after the writer that opened it is gone, as
// for Sheet.
void CloseElement(std::string& out, int indent, const char* name)
{
    out.append(indent * 2, ' ');
    out += "</";
    out += name;
    out += ">\n";
}

void WriteAttributes(std::string& out, int indent, const ZYNNXAttributeTable& table)
{
    for (const ZYNNXAttribute& a : table.All())
        ElementWriter(out, indent, "Attribute")
            .Field("name", a.name)
            .Field("type", a.type)
            .FieldIfSet("category", a.category)
            .Flag("locked", a.locked)
            .Content(a.value);
}

// Joins the values with single spaces, none at either end. The caller must make sure that count
// values can be read from the pointer.
std::string Numbers(const double* values, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            text += ' ';
        text += ZYNNXTextTools::FormatDouble(values[i]);
    }
    return text;
}

// The element's own writer stays alive while child writers append to the same string. That works
// because Open has already ended its start tag.
void WriteComponent(std::string& out, const ZYNNXComponentData& c)
{
    ElementWriter element(out, 1, "Component");
    element.Number("id", c.id).Field("name", c.name).Field("file", c.file);
    element.FieldIfSet("savedDir", c.savedDir).FieldIfSet("refset", c.refset);
    element.Flag("suppressed", c.suppressed).Flag("vekSuppressed", c.vekSuppressed).Flag("hidden", c.hidden);
    element.Flag("drafting", c.drafting).Flag("protected", c.protectedFlag);
    element.FieldIfSet("stableId", c.stableId).FieldIfSet("tcUid", c.tcUid);
    // 0 stands for no stored cause. On loading, any other value makes ZYNNXPartLoader::ResolveOne
    // report that cause instead of looking for the file.
    if (c.loadFailureCause != 0)
        element.Number("loadFailureCause", c.loadFailureCause);
    element.Open();

    double rotation[3][3], translation[3], scale;
    const ZYNNXTransform& placement = c.placement.Get();
    placement.GetRotation(rotation);
    placement.GetTransform(translation);
    placement.GetScale(scale);
    // The nine rotation values lie one after the other in memory and go out row by row: [0][0],
    // [0][1], [0][2], then [1][0] and so on.
    ElementWriter(out, 2, "Placement")
        .Field("rotation", Numbers(&rotation[0][0], 9))
        .Field("translation", Numbers(translation, 3))
        .Field("scale", ZYNNXTextTools::FormatDouble(scale))
        .Empty();
    for (const auto& [name, value] : c.tcKeys)
        ElementWriter(out, 2, "TeamcenterKey").Field("name", name).Field("value", value).Empty();
    WriteAttributes(out, 2, c.attributes);
    CloseElement(out, 1, "Component");
}

void WriteConstraint(std::string& out, const ZYNNXConstraintData& c)
{
    ElementWriter element(out, 1, "Constraint");
    element.Field("name", c.name).Flag("suppressed", c.suppressed).Number("validity", c.validity);
    element.Flag("nonBlocking", c.nonBlocking).Open();
    for (const std::string& path : c.paths)
        ElementWriter(out, 2, "Refers").Field("path", path).Empty();
    CloseElement(out, 1, "Constraint");
}

void WriteFixture(std::string& out, const ZYNNXPartFixtureData& f)
{
    // The two reason texts are not asked here: a reason without its flag or code is not worth an
    // element and is dropped.
    bool any = f.openFailure || f.saveFailure || f.updateFailure || f.cloneOmit || f.abortCode != 0 ||
               !f.sysLogLines.empty();
    if (!any)
        return;
    ElementWriter element(out, 1, "Fixture");
    // Written even when the reason is empty, since the field's presence is what records the
    // failure; the loader has a default text for an empty reason.
    if (f.openFailure)
        element.Field("openFailure", f.openFailureReason);
    element.Flag("saveFailure", f.saveFailure)
        .Flag("updateFailure", f.updateFailure)
        .Flag("cloneOmit", f.cloneOmit);
    if (f.abortCode != 0)
        element.Number("abortCode", f.abortCode).Field("abortReason", f.abortReason);
    element.Open();
    for (const std::string& line : f.sysLogLines)
        ElementWriter(out, 2, "SysLogLine").Content(line);
    CloseElement(out, 1, "Fixture");
}
} // namespace

// A list passed in takes the place of the one in data, even when it is empty; null means that
// data's own list is written. For a part in the session data's lists are empty, because
// ZYNNXPartLoader::Adopt moves them into instances and constraints, so their content has to come
// through the pointers.
std::string ZYNNXPartFile::Format(const ZYNNXPartData& data,
                                  const std::vector<const ZYNNXComponentData*>* components,
                                  const std::vector<const ZYNNXConstraintData*>* constraints)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    ElementWriter root(out, 0, "ZynNXPart");
    root.Number("format", FORMAT_VERSION).Field("kind", data.kind).Flag("fem", data.fem);
    if (data.kind == ZYNNX_KIND_JT_WRAPPER)
        root.Field("jtSource", data.Records().jtSource).Number("jtKind", data.jtKind);
    root.FieldIfSet("uid", data.uid);
    if (data.vekType != 0)
        root.Number("vekType", data.vekType);
    root.FieldIfSet("version", data.version).Open();
    // Appended directly, because AppendEncoded would alter the word in a value.
    if (data.kind == ZYNNX_KIND_PRODUCT)
        out += "  <Arrangements/>\n";

    WriteAttributes(out, 1, data.attributes);
    for (const std::string& name : data.referenceSets)
        ElementWriter(out, 1, "ReferenceSet").Field("name", name).Empty();
    if (components)
        for (const ZYNNXComponentData* c : *components)
            WriteComponent(out, *c);
    else
        for (const ZYNNXComponentData& c : data.components)
            WriteComponent(out, c);
    if (constraints)
        for (const ZYNNXConstraintData* c : *constraints)
            WriteConstraint(out, *c);
    else
        for (const ZYNNXConstraintData& c : data.constraints)
            WriteConstraint(out, c);
    for (const ZYNNXSheetData& sheet : data.Records().sheets)
    {
        ElementWriter(out, 1, "Sheet").Field("name", sheet.name).Open();
        for (const ZYNNXViewData& view : sheet.views)
            ElementWriter(out, 2, "View")
                .Field("name", view.name)
                .Field("file", view.file)
                .Flag("outOfDate", view.outOfDate)
                .Empty();
        CloseElement(out, 1, "Sheet");
    }
    // active and adaptable go out as 0 or 1, so unlike a Flag a false value is spelled out.
    for (const ZYNNXDesignTableData& dt : data.Records().designTables)
        ElementWriter(out, 1, "DesignTable")
            .Field("reference", dt.reference)
            .FieldIfSet("alias", dt.alias)
            .Number("active", dt.active ? 1 : 0)
            .Number("adaptable", dt.adaptable ? 1 : 0)
            .Empty();
    for (const ZYNNXWaveLinkData& link : data.Records().waveLinks)
        ElementWriter(out, 1, "WaveLink")
            .Field("name", link.name)
            .Field("icon", link.icon)
            .Field("source", link.source)
            .Flag("outOfDate", link.outOfDate)
            .Flag("broken", link.broken)
            .FieldIfSet("statusReason", link.statusReason)
            .Empty();
    for (const ZYNNXReferenceData& ref : data.Records().references)
        ElementWriter(out, 1, "Reference").Number("type", ref.type).Field("file", ref.file).Empty();
    for (const ZYNNXInvalidationRecordData& inv : data.Records().invalidations)
        ElementWriter(out, 1, "Invalidation")
            .Field("cause", inv.cause)
            .Number("component", inv.component)
            .Number("classId", inv.classId)
            .Number("flag", inv.flag)
            .Empty();
    WriteFixture(out, data.Fixture());
    out += "</ZynNXPart>\n";
    return out;
}

// Returns false with error set when the text could not be put in place. Until the rename the
// target is untouched, and the rename swaps in the complete file in one step.
bool ZYNNXPartFile::Write(const std::string& path, const std::string& text, std::string& error)
{
    struct stat old
    {
    };
    // When stat fails there is nothing to replace: the permission check, the taking over of owner
    // and mode and the time correction are then all skipped.
    const bool replacing = ::stat(path.c_str(), &old) == 0;
    // NX refuses to save over a part file without write permission. The mode bits are asked as well as
    // access(), which grants everything to root.
    if (replacing && ((old.st_mode & S_IWUSR) == 0 || ::access(path.c_str(), W_OK) != 0))
    {
        error = "File \"" + path + "\" is read-only";
        return false;
    }
    // Comes before this save makes its own temporary file, which therefore cannot be among those
    // removed.
    RemoveStaleTempsOnce(ZYNNXPathTools::Directory(path));
    const std::string temp = TempPathOf(path);
    // The error code is a parameter because calls made in between, such as fclose, may change
    // errno. The result is always false, so callers can return it directly.
    auto fail = [&](const std::string& what, int code)
    {
        error = what + ": " + std::strerror(code);
        ::unlink(temp.c_str());
        return false;
    };
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file)
        return fail("cannot create >" + temp + "<", errno);
    // fwrite may only fill the buffer; fflush hands the bytes to the system, so that a full disk
    // can show here.
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    int code = errno;
    // The replacement keeps the owner, the group and the mode of the file it replaces; where the group
    // cannot be kept, the file is not replaced.
    if (written && replacing &&
        (::fchown(fileno(file), old.st_uid, old.st_gid) != 0 ||
         ::fchmod(fileno(file), old.st_mode & 07777) != 0))
    {
        // fchown is called before fchmod because a change of owner can clear the set-user-ID and
        // set-group-ID bits, which fchmod then restores.
        code = errno;
        std::fclose(file);
        return fail("cannot keep the owner, group and mode of >" + path + "< on >" + temp + "<", code);
    }
    // Closing can still report a write error, so it counts as a failed write. After an earlier
    // failure the first code is kept, as it names the real cause.
    if (std::fclose(file) != 0 && written)
    {
        written = false;
        code = errno;
    }
    if (!written)
        return fail("cannot write >" + temp + "<", code);
    if (std::rename(temp.c_str(), path.c_str()) != 0)
    {
        code = errno;
        return fail("cannot rename >" + temp + "< to >" + path + "<", code);
    }
    struct stat now
    {
    };
    // Whole seconds are compared. With an old time of 100.7 and a new one of 100.9, 100 <= 100
    // holds and the file is set to 101.0. The same happens when the clock has gone back. The
    // access time is left alone, and a failure to set the time does not fail the save.
    if (replacing && ::stat(path.c_str(), &now) == 0 && now.st_mtim.tv_sec <= old.st_mtim.tv_sec)
    {
        // A save within the same second as the last write must still show a later modification time.
        struct timespec times[2] = {{0, UTIME_OMIT}, {old.st_mtim.tv_sec + 1, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    return true;
}
