/*
 * Loads a part file into a ZYNNXPartData in one pass. The Read overloads open the file, take its
 * stamp and fill a buffer, then Parse empties the target and runs a Reader over the text with
 * expat. The Reader keeps the names of the open elements on a stack and picks the handler for each
 * start tag by its parent; text content is gathered between tags and stored at the end tag. The
 * first failure is recorded and stops the parser, leaving the data filled up to that point. Buffer
 * and parser belong to the thread, so no handler may start another read.
 */
#include "ZYNNXPartFile.h"
#include "ZYNNXTextTools.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <expat.h>
#include <memory>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace
{
// The fields of one start tag, with percent-encoded fields decoded. Valid during the start handler only.
class Fields
{
public:
    // The field "percent" lists, separated by spaces, the names of the fields whose values are
    // encoded. They are decoded here once, so that Text can look among them before it falls back
    // to the raw value.
    explicit Fields(const XML_Char** atts) : mAtts(atts)
    {
        const char* percent = Raw("percent");
        if (!percent)
            return;
        std::string_view names(percent);
        while (!names.empty())
        {
            // Without a further space the name runs to the end of the list. For "name value" end
            // is 4 and five characters are dropped, leaving "value"; the last name then empties
            // the view and ends the loop.
            auto end = std::min(names.find(' '), names.size());
            std::string name(names.substr(0, end));
            names.remove_prefix(std::min(end + 1, names.size()));
            if (name.empty())
                continue;
            const char* raw = Raw(name.c_str());
            // A listed name without a field of its own is still recorded, with empty text. That is
            // how "value" can mark the text between the tags as encoded, see StartText.
            mDecoded.emplace_back(name, raw ? Decode(raw) : std::string());
        }
    }

    // Looks at the raw fields only, so a name that is merely listed in "percent" does not count as
    // present, while a field with an empty value does.
    bool Has(const char* name) const { return Raw(name) != nullptr; }
    std::string Text(const char* name) const
    {
        for (const auto& [n, value] : mDecoded)
            if (n == name)
                return value;
        const char* raw = Raw(name);
        return raw ? raw : "";
    }
    bool IsPercent(const char* name) const
    {
        for (const auto& entry : mDecoded)
            if (entry.first == name)
                return true;
        const char* percent = Raw("percent");
        return percent && std::string_view(percent).find(name) != std::string_view::npos;
    }

    // Turns each '%' followed by two hex digits into one byte: "%41" gives 4 * 16 + 1 = 65, the
    // letter A. A '%' without two hex digits after it stays as it is, so "5%" is unchanged. The
    // output is not scanned again: "%2541" becomes "%41" and no more.
    static std::string Decode(std::string_view text)
    {
        auto hex = [](char c)
        {
            return c >= '0' && c <= '9'   ? c - '0'
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                          : -1;
        };
        std::string out;
        for (size_t i = 0; i < text.size(); ++i)
        {
            if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0)
            {
                out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
                // Together with the loop's own step this passes over the '%' and both digits.
                i += 2;
            }
            else
                out += text[i];
        }
        return out;
    }

private:
    // Expat hands over names and values in turn, name first, with a null pointer after the last
    // pair; hence the step of two.
    const char* Raw(const char* name) const
    {
        for (int i = 0; mAtts[i]; i += 2)
            if (std::strcmp(mAtts[i], name) == 0)
                return mAtts[i + 1];
        return nullptr;
    }

    const XML_Char** mAtts;
    std::vector<std::pair<std::string, std::string>> mDecoded;
};

// Holds the state of one document. Nothing resets the stack, the ids or the result, so a new
// Reader is needed for each text, as Parse makes it.
class Reader
{
public:
    Reader(ZYNNXPartData& data) : mData(data) {}

    ZYNNXPartFile::Result Run(std::string_view text)
    {
        XML_Parser parser = ReusedParser();
        mParser = parser;
        // Resetting the reused parser drops its handlers, and the user data must point to this
        // Reader rather than to the one before, so everything is set again for each document.
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &Reader::OnStart, &Reader::OnEnd);
        XML_SetCharacterDataHandler(parser, &Reader::OnText);
        XML_SetStartDoctypeDeclHandler(parser, &Reader::OnDoctype);
        // The final flag is set because the whole text goes in at once; a document that ends with
        // elements still open is then an error.
        XML_Status status = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1);
        // When Fail stopped the parser, expat reports an error too, but only that it was aborted.
        // The message already recorded is the useful one and is kept.
        if (status != XML_STATUS_OK && mResult.message.empty())
        {
            mResult.line = static_cast<int>(XML_GetCurrentLineNumber(parser));
            mResult.message = XML_ErrorString(XML_GetErrorCode(parser));
            // Before the root element was accepted the text need not be a part file at all; after
            // it, the same syntax error means a damaged one. Empty text ends here as
            // NOT_A_PART_FILE.
            mResult.status = mSawRoot ? ZYNNXPartFile::CORRUPT : ZYNNXPartFile::NOT_A_PART_FILE;
        }
        return mResult;
    }

private:
    // One parser per thread, reset for each document: creating one costs more than a small part file.
    static XML_Parser ReusedParser()
    {
        struct Free
        {
            void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
        };
        thread_local std::unique_ptr<XML_ParserStruct, Free> parser;
        // Naming the encoding makes expat read the bytes as UTF-8 whatever the XML declaration
        // says.
        if (!parser)
            parser.reset(XML_ParserCreate("UTF-8"));
        else
            XML_ParserReset(parser.get(), "UTF-8");
        return parser.get();
    }

    static void OnStart(void* self, const XML_Char* name, const XML_Char** atts)
    {
        static_cast<Reader*>(self)->Start(name, Fields(atts));
    }
    static void OnEnd(void* self, const XML_Char* name) { static_cast<Reader*>(self)->End(name); }
    static void OnText(void* self, const XML_Char* text, int len)
    {
        Reader* r = static_cast<Reader*>(self);
        // Expat may deliver one run of text in several pieces and without a terminating null, so
        // pieces are appended by length. Outside an element that collects text, such as in the
        // line breaks between tags, they are dropped.
        if (r->mCollectText)
            r->mText.append(text, len);
    }
    // Without a document type a file can declare no entities of its own, so only the predefined
    // ones and character references are expanded.
    static void OnDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<Reader*>(self)->Fail("document type declarations are not allowed in a part file",
                                         ZYNNXPartFile::NOT_A_PART_FILE);
    }

    // Does not leave the calling handler: code after a call still runs unless the caller returns.
    // The first failure wins, because later ones are often its consequences, and a message that is
    // not empty is what marks the document as failed.
    void Fail(const std::string& message, ZYNNXPartFile::Status status = ZYNNXPartFile::CORRUPT)
    {
        if (!mResult.message.empty())
            return;
        mResult.status = status;
        mResult.line = static_cast<int>(XML_GetCurrentLineNumber(mParser));
        mResult.message = message;
        XML_StopParser(mParser, XML_FALSE);
    }

    // An absent or empty field counts as false; other spellings than 0, 1, false and true fail the
    // document.
    bool Flag(const Fields& f, const char* name)
    {
        std::string v = f.Text(name);
        if (v.empty() || v == "0" || v == "false")
            return false;
        if (v == "1" || v == "true")
            return true;
        Fail("field " + std::string(name) + " is not 0 or 1: >" + v + "<");
        return false;
    }

    // A referenced file lies beside the part, or is found by the load options: its name has no folder in
    // it, so that no part reaches a file outside the folders the session searches. An empty name names no
    // file (a Teamcenter-based component, a link without its source).
    std::string PlainName(const Fields& f, const char* name)
    {
        std::string v = f.Text(name);
        // The names "." and ".." hold no separator and would slip through the search for one, so
        // they are compared by themselves.
        if (v == "." || v == ".." || v.find_first_of("/\\") != std::string::npos)
            Fail("field " + std::string(name) + " is not a plain file name: >" + v + "<");
        return v;
    }

    // The fallback stands for an absent field only; one that is present but does not parse fails
    // the document.
    int Int(const Fields& f, const char* name, int fallback)
    {
        if (!f.Has(name))
            return fallback;
        int value = 0;
        if (!ZYNNXTextTools::ParseInt(f.Text(name), value))
            Fail("field " + std::string(name) + " is not a number: >" + f.Text(name) + "<");
        return value;
    }

    // Reads exactly count numbers separated by white space. An absent field yields none and so
    // fails, which is why Placement needs no Require for its two lists.
    void Numbers(const Fields& f, const char* name, double* values, int count)
    {
        const std::string text = f.Text(name);
        std::string_view rest(text);
        int n = 0;
        bool ok = true;
        while (ok)
        {
            auto start = rest.find_first_not_of(" \t\r\n");
            if (start == std::string_view::npos)
                break;
            rest.remove_prefix(start);
            auto end = std::min(rest.find_first_of(" \t\r\n"), rest.size());
            // The test of n comes first so that nothing is written past the array: with count 3, a
            // fourth number finds n at 3 and ends the loop as a failure.
            ok = n < count && ZYNNXTextTools::ParseDouble(rest.substr(0, end), values[n]);
            rest.remove_prefix(end);
            ++n;
        }
        if (!ok || n != count)
            Fail("field " + std::string(name) + " does not hold " + std::to_string(count) + " numbers");
    }

    void Require(const Fields& f, const char* element, std::initializer_list<const char*> names)
    {
        // Presence is all that is checked, so an empty value passes. With several names missing,
        // only the first is reported.
        for (const char* name : names)
            if (!f.Has(name))
                Fail(std::string(element) + " without " + name);
    }

    const std::string& Parent() const
    {
        static const std::string none;
        return mStack.empty() ? none : mStack.back();
    }

    void Start(const std::string& name, const Fields& f)
    {
        // Expat can still call handlers for the current tag after it was stopped; nothing more may
        // be stored then.
        if (!mResult.message.empty())
            return;
        if (!mSawRoot)
        {
            if (name != "ZynNXPart")
                return Fail("root element is " + name, ZYNNXPartFile::NOT_A_PART_FILE);
            mSawRoot = true;
            return StartRoot(f);
        }
        // A copy, because Parent returns a reference into mStack and the push that follows may
        // move its strings.
        const std::string parent = Parent();
        mStack.push_back(name);
        // An element not expected under its parent fails the document, so a parent called
        // Component, Constraint or Sheet is one that StartTopLevel has just stored. That is what
        // makes the back() calls here and in StartInComponent valid.
        if (parent == "ZynNXPart")
            StartTopLevel(name, f);
        else if (parent == "Component")
            StartInComponent(name, f);
        else if (parent == "Constraint" && name == "Refers")
        {
            Require(f, "Refers", {"path"});
            mData.constraints.back().paths.push_back(f.Text("path"));
        }
        else if (parent == "Sheet" && name == "View")
        {
            Require(f, "View", {"file"});
            mData.RecordsForWrite().sheets.back().views.push_back(
                {f.Text("name"), PlainName(f, "file"), Flag(f, "outOfDate")});
        }
        else if (parent == "Fixture" && name == "SysLogLine")
            StartText(f);
        else
            Fail("unexpected element " + name + " in " + parent);
    }

    void StartRoot(const Fields& f)
    {
        // Pushed by hand because Start returns before its own push for the root; the children are
        // recognised by finding this name as their parent.
        mStack.push_back("ZynNXPart");
        // A missing format gives 0, which differs from FORMAT_VERSION and is refused like any
        // other version.
        int format = Int(f, "format", 0);
        if (format != ZYNNXPartFile::FORMAT_VERSION)
            return Fail("unsupported part file format >" + f.Text("format") + "<");
        mData.kind = f.Text("kind");
        static const char* const kinds[] = {ZYNNX_KIND_PRODUCT, ZYNNX_KIND_PART, ZYNNX_KIND_DRAWING,
                                            ZYNNX_KIND_SIMULATION, ZYNNX_KIND_JT_WRAPPER};
        bool known = false;
        for (const char* kind : kinds)
            known = known || mData.kind == kind;
        if (!known)
            return Fail("unknown part kind >" + mData.kind + "<");
        mData.fem = Flag(f, "fem");
        if (f.Has("jtSource"))
            mData.RecordsForWrite().jtSource = f.Text("jtSource");
        mData.jtKind = Int(f, "jtKind", 8);
        mData.uid = f.Text("uid");
        mData.vekType = Int(f, "vekType", 0);
        mData.version = f.Text("version");
    }

    // Starts gathering the text up to the end tag. No element is accepted inside one that collects
    // text, so a single buffer is enough.
    void StartText(const Fields& f)
    {
        mCollectText = true;
        mText.clear();
        mTextIsPercent = f.IsPercent("value");
    }

    // The attribute waits in mAttribute until its end tag, since its value is the element's text
    // and is not complete before.
    void StartAttribute(const Fields& f)
    {
        Require(f, "Attribute", {"name"});
        mAttribute = ZYNNXAttribute();
        mAttribute.name = f.Text("name");
        mAttribute.type = f.Has("type") ? f.Text("type") : "string";
        mAttribute.category = f.Text("category");
        mAttribute.locked = Flag(f, "locked");
        StartText(f);
    }

    void StartTopLevel(const std::string& name, const Fields& f)
    {
        // Accepted but not stored. Elements inside it would fail, because Start knows no children
        // for this parent.
        if (name == "Arrangements")
            return;
        if (name == "Attribute")
            return StartAttribute(f);
        if (name == "ReferenceSet")
        {
            Require(f, "ReferenceSet", {"name"});
            mData.referenceSets.push_back(f.Text("name"));
        }
        else if (name == "Component")
            StartComponent(f);
        else if (name == "Constraint")
        {
            Require(f, "Constraint", {"name"});
            ZYNNXConstraintData c;
            c.name = f.Text("name");
            c.suppressed = Flag(f, "suppressed");
            c.validity = Int(f, "validity", 0);
            c.nonBlocking = Flag(f, "nonBlocking");
            // Stored at once, with no paths yet; each Refers inside it adds one to the last
            // constraint.
            mData.constraints.push_back(std::move(c));
        }
        else if (name == "Sheet")
            mData.RecordsForWrite().sheets.push_back({f.Text("name"), {}});
        else if (name == "DesignTable")
        {
            Require(f, "DesignTable", {"reference"});
            mData.RecordsForWrite().designTables.push_back({f.Text("reference"), f.Text("alias"),
                                                            Int(f, "active", 1) != 0,
                                                            Int(f, "adaptable", 1) != 0});
        }
        else if (name == "WaveLink")
        {
            // The source must be given but may be empty, which PlainName lets through.
            Require(f, "WaveLink", {"name", "source"});
            mData.RecordsForWrite().waveLinks.push_back({f.Text("name"), f.Text("icon"),
                                                         PlainName(f, "source"), Flag(f, "outOfDate"),
                                                         Flag(f, "broken"), f.Text("statusReason")});
        }
        else if (name == "Reference")
        {
            Require(f, "Reference", {"type", "file"});
            mData.RecordsForWrite().references.push_back({Int(f, "type", 8), PlainName(f, "file")});
        }
        else if (name == "Invalidation")
        {
            Require(f, "Invalidation", {"cause"});
            mData.RecordsForWrite().invalidations.push_back(
                {f.Text("cause"), Int(f, "component", 0), Int(f, "classId", 2), Int(f, "flag", 0)});
        }
        else if (name == "Fixture")
        {
            ZYNNXPartFixtureData& fx = mData.FixtureForWrite();
            // The field's presence switches the failure on and its text is the reason, so an empty
            // reason still counts as a failure.
            fx.openFailure = f.Has("openFailure");
            fx.openFailureReason = f.Text("openFailure");
            fx.saveFailure = Flag(f, "saveFailure");
            fx.updateFailure = Flag(f, "updateFailure");
            fx.cloneOmit = Flag(f, "cloneOmit");
            fx.abortCode = Int(f, "abortCode", 0);
            fx.abortReason = f.Text("abortReason");
        }
        else
            Fail("unexpected element " + name + " in ZynNXPart");
    }

    void StartComponent(const Fields& f)
    {
        Require(f, "Component", {"id", "file"});
        ZYNNXComponentData c;
        c.id = Int(f, "id", 0);
        // A missing id reads as 0 and is refused here with negative ones. Ids must be unique in
        // the file: a second component with id 3 finds it in the set and fails the document before
        // being stored.
        if (c.id <= 0 || !mComponentIds.insert(c.id).second)
            return Fail("component id >" + f.Text("id") + "< is not a new positive number");
        c.name = f.Text("name");
        c.file = PlainName(f, "file");
        c.savedDir = f.Text("savedDir");
        c.refset = f.Text("refset");
        c.suppressed = Flag(f, "suppressed");
        c.vekSuppressed = Flag(f, "vekSuppressed");
        c.hidden = Flag(f, "hidden");
        c.drafting = Flag(f, "drafting");
        c.protectedFlag = Flag(f, "protected");
        c.stableId = f.Text("stableId");
        c.tcUid = f.Text("tcUid");
        c.loadFailureCause = Int(f, "loadFailureCause", 0);
        mData.components.push_back(std::move(c));
    }

    void StartInComponent(const std::string& name, const Fields& f)
    {
        // The reference holds for this call because nothing here adds to the list of components.
        ZYNNXComponentData& c = mData.components.back();
        if (name == "Placement")
        {
            double rotation[3][3], translation[3], scale = 1.0;
            // The nine numbers fill the matrix row by row, so the fourth one lands in
            // rotation[1][0].
            Numbers(f, "rotation", &rotation[0][0], 9);
            Numbers(f, "translation", translation, 3);
            if (f.Has("scale") && !ZYNNXTextTools::ParseDouble(f.Text("scale"), scale))
                Fail("field scale is not a number: >" + f.Text("scale") + "<");
            ZYNNXTransform placement;
            placement.SetRotation(rotation);
            placement.SetTransform(translation);
            placement.SetScale(scale);
            c.placement = placement;
        }
        else if (name == "TeamcenterKey")
        {
            Require(f, "TeamcenterKey", {"name"});
            c.tcKeys.emplace_back(f.Text("name"), f.Text("value"));
        }
        else if (name == "Attribute")
            StartAttribute(f);
        else
            Fail("unexpected element " + name + " in Component");
    }

    void End(const std::string& name)
    {
        if (!mResult.message.empty())
            return;
        // Must come before the use of Parent below: once the closing element is off the stack,
        // Parent names its owner. Otherwise it would name the attribute itself, and attributes of
        // components would go to the part.
        mStack.pop_back();
        if (!mCollectText)
            return;
        mCollectText = false;
        // Decoded only now that the text is whole, because a "%41" may have arrived split over two
        // calls of OnText.
        std::string text = mTextIsPercent ? Fields::Decode(mText) : mText;
        if (name == "SysLogLine")
            mData.FixtureForWrite().sysLogLines.push_back(std::move(text));
        else
        {
            mAttribute.value = std::move(text);
            if (Parent() == "Component")
                mData.components.back().attributes.Add(std::move(mAttribute));
            else
                mData.attributes.Add(std::move(mAttribute));
        }
    }

    ZYNNXPartData& mData;
    XML_Parser mParser = nullptr;
    ZYNNXPartFile::Result mResult;
    bool mSawRoot = false;
    // Names of the open elements, the root first.
    std::vector<std::string> mStack;
    std::set<int> mComponentIds;
    bool mCollectText = false;
    bool mTextIsPercent = false;
    std::string mText;
    // The attribute being read, filled by StartAttribute and moved out by End.
    ZYNNXAttribute mAttribute;
};
} // namespace

ZYNNXPartFile::Result ZYNNXPartFile::Parse(std::string_view text, ZYNNXPartData& data)
{
    // Emptied first, so nothing of an earlier document remains. After a failure it holds whatever
    // was read before the stop, so the status must be checked before the data is used.
    data = ZYNNXPartData();
    const Result result = Reader(data).Run(text);
    // The tables live as long as the part is loaded; most are never added to after reading.
    data.attributes.Compact();
    for (ZYNNXComponentData& component : data.components)
        component.attributes.Compact();
    return result;
}

namespace
{
// The change time is included because it moves even when a program sets the modification time back
// after writing, so such a rewrite still gives another stamp.
ZYNNXPartFile::Stamp StampFrom(const struct stat& status)
{
    ZYNNXPartFile::Stamp stamp;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = status.st_size;
    stamp.modifiedSec = status.st_mtim.tv_sec;
    stamp.modifiedNsec = status.st_mtim.tv_nsec;
    stamp.changedSec = status.st_ctim.tv_sec;
    stamp.changedNsec = status.st_ctim.tv_nsec;
    return stamp;
}
} // namespace

bool ZYNNXPartFile::StampOf(const std::string& path, Stamp& stamp)
{
    struct stat status
    {
    };
    // A symbolic link is followed, so the stamp is that of its target. On failure the caller's
    // stamp stays as it was.
    if (::stat(path.c_str(), &status) != 0)
        return false;
    stamp = StampFrom(status);
    return true;
}

ZYNNXPartFile::Result ZYNNXPartFile::Read(const std::string& path, ZYNNXPartData& data)
{
    return Read(path, data, nullptr);
}

ZYNNXPartFile::Result ZYNNXPartFile::Read(const std::string& path, ZYNNXPartData& data, Stamp* stamp)
{
    errno = 0;
    // Owns the stream, so it is closed on each way out; the overload called below leaves it open.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return {errno == ENOENT ? MISSING : UNREADABLE, 0, std::strerror(errno)};
    return Read(file.get(), data, stamp);
}

ZYNNXPartFile::Result ZYNNXPartFile::Read(std::FILE* file, ZYNNXPartData& data, Stamp* stamp)
{
    if (stamp)
    {
        struct stat status
        {
        };
        // Asks the open file, not the path, so the stamp belongs to the bytes read even if another
        // file is renamed over the path meanwhile. Taken before reading, so that a write during
        // the read shows up as a difference later.
        if (::fstat(fileno(file), &status) == 0)
            *stamp = StampFrom(status);
    }
    // The whole file in one buffer of this thread, kept from file to file, read straight into it (the stream
    // gets no buffer of its own) and parsed where it lies.
    std::setvbuf(file, nullptr, _IONBF, 0);
    thread_local std::string text;
    size_t size = 0;
    for (;;)
    {
        // The string's size is the room available, while size counts the bytes read. On a new
        // thread a file of 20000 bytes first fills 16384, then the buffer doubles to 32768, and
        // the next read returns 3616 of 16384 and ends the loop.
        if (text.size() - size < 4096)
            text.resize(std::max<size_t>(2 * text.size(), 16384));
        const size_t room = text.size() - size;
        const size_t n = std::fread(text.data() + size, 1, room, file);
        size += n;
        // Less than asked for: the end of the file (or an error), no further read needed.
        if (n < room)
            break;
    }
    // A directory reads as empty and so is no part file.
    if (std::ferror(file) && errno != EISDIR)
        return {UNREADABLE, 0, "read error"};
    // Only the first size bytes belong to this file; the rest of the buffer may still hold an
    // earlier, longer one.
    return Parse(std::string_view(text.data(), size), data);
}
