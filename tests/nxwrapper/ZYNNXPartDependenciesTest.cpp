/*
 * Checks dependency queries on part files, from the entries they return to the dump, the wave
 * query XML and the reuse of files already read. A query object is built on a root path, Retrieve
 * collects the entries of one reference type, and GetSize, Get or GetEach then hand them out for
 * that type. Most tests use the files copied into the deps folder and compare entries through the
 * fixture's Query helper. The last two tests cover what a query leaves in the read-ahead store: a
 * later open must match the file as it is on disk, and a cleanup must empty the store.
 */
#include "ZYNNXPartDependencies.h"
#include "NXWrapperTestSupport.h"
#include "ZYNNXComparator.h"
#include "ZYNNXComponentAssembly.h"
#include "ZYNNXPart.h"
#include "ZYNNXReadAhead.h"
#include <chrono>
#include <cstring>
#include <expat.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

class ZYNNXPartDependenciesTest : public NXWrapperTest
{
protected:
    // The entries of a query, with the folder's path taken off so that tables stay short.
    std::vector<std::string> Query(const std::string& root, int refType, int mask)
    {
        ZYNNXPartDependencies deps(root.c_str());
        EXPECT_EQ(deps.Retrieve(refType), 0);
        // The count sizes the buffer arrays, so Get below must be called with the same flags, mask
        // and type.
        const int n = deps.GetSize(1, 1, 1, 1, mask, refType);
        // Filled with 'x' rather than zeros, so a text written without its terminator, or a buffer
        // left untouched, shows up in the comparison.
        std::vector<std::vector<char>> buffers(static_cast<size_t>(n), std::vector<char>(512, 'x'));
        std::vector<std::vector<char>> second(static_cast<size_t>(n), std::vector<char>(512, 'x'));
        std::vector<char*> paths, others;
        for (int i = 0; i < n; ++i)
        {
            // These pointers stay valid because the buffers are not resized after this point.
            paths.push_back(buffers[i].data());
            others.push_back(second[i].data());
        }
        EXPECT_EQ(deps.Get(paths.data(), others.data(), 1, 1, 1, 1, mask, refType), 0);
        // Handed over one by one, the texts are those of the buffers.
        std::vector<std::string> each;
        EXPECT_EQ(deps.GetEach(1, 1, 1, 1, mask, refType, [&](const char* text) { each.emplace_back(text); }), 0);
        EXPECT_EQ(each, std::vector<std::string>(paths.begin(), paths.end()));
        std::vector<std::string> out;
        const std::string prefix = mFolder.Path() + "/deps/";
        for (int i = 0; i < n; ++i)
        {
            EXPECT_STREQ(others[i], "");
            std::string entry = paths[i];
            // Only a leading prefix is cut: an entry such as <unknown path>/gone.prt does not
            // start with the folder and stays whole.
            out.push_back(entry.rfind(prefix, 0) == 0 ? entry.substr(prefix.size()) : entry);
        }
        return out;
    }
};

TEST_F(ZYNNXPartDependenciesTest, QueriesByReferenceTypeAndPartTypeMask)
{
    CopyFixture("deps");
    using List = std::vector<std::string>;
    // The mask filters the entries by the kind of part. For top.prt and type 2, mask 127 gives
    // five entries, mask 1 three of them and mask 2 only sub.prt; the unknown gone.prt appears
    // under neither 1 nor 2.
    struct Case
    {
        const char* root;
        int refType;
        int mask;
        List expected;
    };
    const Case cases[] = {
        // The component closure, depth-first, each file once, a missing child as unknown.
        {"top.prt", 2, 127, {"sub.prt", "bolt.prt", "mirror.prt", "axle.prt", "<unknown path>/gone.prt"}},
        {"top.prt", 2, 1, {"bolt.prt", "mirror.prt", "axle.prt"}},
        {"top.prt", 2, 2, {"sub.prt"}},
        {"top.prt", 4, 127, {"expr.prt"}},
        {"top.prt", 32, 127, {}},
        // A part with WAVE links lists itself, then each distinct source.
        {"mirror.prt", 100, 127, {"mirror.prt", "axle.prt"}},
        {"axle.prt", 100, 127, {}},
        {"mirror.prt", 32, 127, {"other.prt"}},
        {"drawing.prt", 8, 127, {"axle.prt"}},
        {"kin.sim", 8, 127, {"top.prt", "<unknown path>/ghost.prt"}},
        // Everything reachable through references of any kind.
        {"top.prt",
         255,
         127,
         {"sub.prt", "bolt.prt", "mirror.prt", "other.prt", "axle.prt", "<unknown path>/gone.prt",
          "expr.prt"}},
        {"kin.sim",
         255,
         127,
         {"top.prt", "sub.prt", "bolt.prt", "mirror.prt", "other.prt", "axle.prt", "<unknown path>/gone.prt",
          "expr.prt", "<unknown path>/ghost.prt"}},
        {"kin.sim", 255, 2, {"top.prt", "sub.prt"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.root) + " type " + std::to_string(c.refType) + " mask " +
                     std::to_string(c.mask));
        EXPECT_EQ(Query(Path("deps/") + c.root, c.refType, c.mask), c.expected);
    }
    // The files were read, not loaded.
    EXPECT_EQ(ZYNNXObjectManager::GetInstance().GetNumberOfObjects(2, 0, 1), 0);
}

// A root in normal form is taken as given, any other spelling normalised first: both give the same entries.
TEST_F(ZYNNXPartDependenciesTest, EverySpellingOfTheRootGivesTheSameEntries)
{
    CopyFixture("deps");
    for (const char* root : {"top.prt", "mirror.prt", "kin.sim"})
        for (int refType : {2, 100, 255})
        {
            const std::vector<std::string> expected = Query(Path("deps/") + root, refType, 127);
            for (const std::string& folder : {Path("deps//"), Path("deps/./"), Path("deps/x/../")})
            {
                SCOPED_TRACE(folder + root + " type " + std::to_string(refType));
                // Equal lists also mean normalised entries. Type 100 lists mirror.prt itself, and
                // a path kept as deps//mirror.prt would lose only the prefix up to the first slash
                // and come out as /mirror.prt.
                EXPECT_EQ(Query(folder + root, refType, 127), expected);
            }
        }
}

TEST_F(ZYNNXPartDependenciesTest, ALoadedPartAnswersFromItsSessionCopy)
{
    CopyFixture("deps");
    ZYNNXPart* top = ZYNNXPart::Open(Path("deps/top.prt").c_str(), nullptr, 0, 0, 1, "", 0);
    ASSERT_NE(top, nullptr);
    // Removes the missing child in the session only. The part is not saved, so the file still
    // names gone.prt, and a query that read the file would return it as a fifth entry.
    ZYNNXComparator gone;
    gone.SetLeftPartNameC("gone.prt");
    int removed = 0;
    ASSERT_EQ(top->GetComponentAssembly()->RemoveChildComponents(gone, 0, removed), 0);
    ASSERT_EQ(removed, 1);
    EXPECT_EQ(Query(Path("deps/top.prt"), 2, 127),
              (std::vector<std::string>{"sub.prt", "bolt.prt", "mirror.prt", "axle.prt"}));
}

TEST_F(ZYNNXPartDependenciesTest, UnreadableRootsAndTypesNotRetrieved)
{
    CopyFixture("deps");
    // The constructor gives no sign of a bad path; the failure shows in the result of Retrieve.
    ZYNNXPartDependencies missing(Path("deps/none.prt").c_str());
    EXPECT_NE(missing.Retrieve(2), 0);
    ZYNNXPartDependencies notAPart(Write("text.prt", "just text").c_str());
    EXPECT_NE(notAPart.Retrieve(255), 0);

    // Only type 2 is retrieved. Asking for 255 gives a size of 0, an error from Get and GetEach,
    // and no call of the callback, so a size of 0 alone does not tell an empty result from a type
    // not retrieved.
    ZYNNXPartDependencies top(Path("deps/top.prt").c_str());
    ASSERT_EQ(top.Retrieve(2), 0);
    EXPECT_EQ(top.GetSize(1, 1, 1, 1, 127, 255), 0);
    char buffer[512];
    char* paths[] = {buffer};
    EXPECT_NE(top.Get(paths, nullptr, 1, 1, 1, 1, 127, 255), 0);
    EXPECT_NE(top.GetEach(1, 1, 1, 1, 127, 255, [](const char*) { ADD_FAILURE(); }), 0);
}

// The dump lists each retrieved type with its count and its entries in order, a retrieved type again
// in place of its earlier entries.
TEST_F(ZYNNXPartDependenciesTest, ADumpListsEachRetrievedTypeWithItsEntries)
{
    CopyFixture("deps");
    const std::string dir = Path("deps/");
    ZYNNXPartDependencies top((dir + "top.prt").c_str());
    // Type 4 is retrieved before type 2, yet the dump is expected to list ASSEMBLY first, so its
    // order does not follow the order of retrieval. The repeated type 2 must not double the five
    // entries.
    ASSERT_EQ(top.Retrieve(4), 0);
    ASSERT_EQ(top.Retrieve(2), 0);
    ASSERT_EQ(top.Retrieve(2), 0);
    // Drops what the log holds so far, so that the search below sees only the dump.
    mLog.str("");
    top.Dump(0);
    const std::string log = Log();
    std::vector<std::string> expected = {"Dependencies of >" + dir + "top.prt<", "ASSEMBLY: 5"};
    for (const char* name : {"sub.prt", "bolt.prt", "mirror.prt", "axle.prt"})
        expected.push_back(dir + name);
    expected.insert(expected.end(), {"<unknown path>/gone.prt", "REF-TO-REF-EXPR: 1", dir + "expr.prt"});
    // Each search starts behind the previous match, which checks the order of the lines but allows
    // other text between them.
    size_t at = 0;
    for (const std::string& line : expected)
    {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << log;
        at = found + line.size();
    }
    EXPECT_EQ(log.find("ASSEMBLY", at), std::string::npos) << log;
}

namespace
{
// The wave query XML as expat reads it: every element with its path and attributes.
struct XmlElement
{
    std::string path;
    std::map<std::string, std::string> attributes;
};

bool ParseXml(const std::string& text, std::vector<XmlElement>& elements)
{
    // Expat hands its callbacks one user pointer, so the stack of open elements and the output
    // list travel together in this struct. The handlers are lambdas without captures, as they must
    // convert to plain function pointers.
    struct State
    {
        std::vector<std::string> stack;
        std::vector<XmlElement>* elements;
    } state{{}, &elements};
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** atts)
        {
            auto* s = static_cast<State*>(data);
            s->stack.push_back(name);
            // The path joins all open elements, the new one included: ObjectId inside Parts ends
            // in /Parts/ObjectId. Elements are stored as they start, so a parent comes before its
            // children.
            XmlElement element;
            for (const std::string& part : s->stack)
                element.path += "/" + part;
            // Expat passes names and values in turn, ended by a null name, hence the step of two.
            for (int i = 0; atts[i]; i += 2)
                element.attributes[atts[i]] = atts[i + 1];
            s->elements->push_back(std::move(element));
        },
        [](void* data, const XML_Char*) { static_cast<State*>(data)->stack.pop_back(); });
    // The final 1 marks this as the whole document, so a text that stops before its root element
    // is closed counts as an error.
    const bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok;
}
} // namespace

TEST_F(ZYNNXPartDependenciesTest, WaveQueryXmlReadsBackWithExpat)
{
    Write("axle.prt", PartText("part"));
    // One link for each outcome: intact, out of date, source missing, and declared broken by its
    // part. The raw string needs the delimiter x because names such as MIRROR_BODY(3) are followed
    // by a quote, and )" would end a plain one. The escaped characters in the third name must
    // survive the way through the XML.
    Write("linked.prt", PartText("part", R"x(<WaveLink name="MIRROR_BODY(3)" icon="mirror" source="axle.prt"/>
<WaveLink name="EXTRACT(5)" icon="extract" source="axle.prt" outOfDate="1"/>
<WaveLink name="LINK &amp; &lt;7&gt;" icon="extract" source="gone.prt"/>
<WaveLink name="BROKEN(9)" icon="mirror" source="axle.prt" broken="1" statusReason="body deleted"/>
)x"));
    // The XML query takes no root, only a buffer, and is expected to report on the parts opened
    // here; gone.prt is never written, so its link cannot be resolved.
    ZYNNXPart* axle = ZYNNXPart::Open(Path("axle.prt").c_str(), nullptr, 0, 0, 1, "", 0);
    ZYNNXPart* linked = ZYNNXPart::Open(Path("linked.prt").c_str(), nullptr, 0, 0, 1, "", 0);
    ASSERT_TRUE(axle && linked);

    std::vector<char> buffer(258944, 'x');
    EXPECT_EQ(ZYNNXPartDependencies::GetWaveQueryXMLC(buffer.data(), static_cast<int>(buffer.size())), 0);
    const std::string xml = buffer.data();
    std::vector<XmlElement> elements;
    ASSERT_TRUE(ParseXml(xml, elements)) << xml;

    // Links refer to parts by the ids used inside the XML, while the test knows only tags, so this
    // maps each tag to its id.
    std::map<std::string, std::string> idByTag;
    std::vector<XmlElement> geometry, broken;
    // A geometry link names a relation in parentRelations, and the out-of-date flag sits on that
    // relation, so the flags are collected by relation id.
    std::map<std::string, std::string> outOfDate;
    for (size_t i = 0; i < elements.size(); ++i)
    {
        const XmlElement& e = elements[i];
        // The element just before is the parent only as long as ObjectId is the first child of
        // Parts; a sibling written ahead of it would break this lookup.
        if (e.path == "/BrowserModel/DisplayedNodeCollection/Parts/ObjectId")
            idByTag[e.attributes.at("tag")] = elements[i - 1].attributes.at("id"); // the parent
        else if (e.path == "/BrowserModel/TerminusCollection/GeometryLinks")
            geometry.push_back(e);
        else if (e.path == "/BrowserModel/TerminusCollection/BrokenLinks")
            broken.push_back(e);
        else if (e.path == "/BrowserModel/RelationsCollection/ObjectObjectRelations")
            outOfDate[e.attributes.at("id")] = e.attributes.at("isOutOfDate");
    }
    ASSERT_EQ(idByTag.size(), 2u);
    const std::string linkedId = idByTag.at(std::to_string(linked->GetTag()));
    EXPECT_NE(idByTag.at(std::to_string(axle->GetTag())), linkedId);

    ASSERT_EQ(geometry.size(), 2u);
    EXPECT_EQ(geometry[0].attributes["owningPart"], linkedId);
    EXPECT_EQ(geometry[0].attributes["name"], "MIRROR_BODY(3)");
    EXPECT_EQ(geometry[0].attributes["icon"], "mirror");
    EXPECT_EQ(outOfDate.at(geometry[0].attributes["parentRelations"]), "false");
    EXPECT_EQ(geometry[1].attributes["name"], "EXTRACT(5)");
    EXPECT_EQ(outOfDate.at(geometry[1].attributes["parentRelations"]), "true");

    ASSERT_EQ(broken.size(), 2u);
    // A source that is not loaded and cannot be.
    EXPECT_EQ(broken[0].attributes["name"], "LINK & <7>");
    // The source is shown by its name without the extension, and marked because no loaded part
    // stands behind it.
    EXPECT_EQ(broken[0].attributes["sourcePartName"], "gone (not loaded)");
    EXPECT_EQ(broken[0].attributes["statusReason"], "source not found");
    // A link its part declares broken, with a loaded source.
    EXPECT_EQ(broken[1].attributes["owningPart"], linkedId);
    EXPECT_EQ(broken[1].attributes["sourcePartName"], "axle");
    EXPECT_EQ(broken[1].attributes["statusReason"], "body deleted");

    // Cut at the buffer size, always terminated.
    std::vector<char> small(100, 'x');
    // A size of 100 leaves room for 99 characters and the terminator; the return value of -1
    // reports the cut.
    EXPECT_EQ(ZYNNXPartDependencies::GetWaveQueryXMLC(small.data(), 100), -1);
    EXPECT_EQ(std::string(small.data()), xml.substr(0, 99));
    // The smallest buffer that holds everything: one byte less would cut the last character.
    std::vector<char> exact(xml.size() + 1, 'x');
    EXPECT_EQ(ZYNNXPartDependencies::GetWaveQueryXMLC(exact.data(), static_cast<int>(exact.size())), 0);
    EXPECT_EQ(std::string(exact.data()), xml);
}

// A query reads files the session has not loaded; opening one of them right after takes what the query read,
// unless the file changed in between, and a cleanup forgets it all.
TEST_F(ZYNNXPartDependenciesTest, OpeningAfterAQueryGivesTheFileAsItIsNow)
{
    auto part = [](const std::string& kind, const std::string& title)
    { return PartText(kind, "<Attribute name=\"TITLE\">" + title + "</Attribute>\n"); };
    auto wave = [](const std::string& source)
    { return PartText("part", "<WaveLink name=\"L(1)\" source=\"" + source + "\"/>\n"); };
    struct Case
    {
        const char* name;
        // Changes the source file after the query; null: leaves it.
        void (*change)(const std::string& path);
        // Null where the open is expected to fail, as for the removed file.
        const char* title;
        const char* kind;
    };
    const Case cases[] = {
        {"unchanged", nullptr, "first", ZYNNX_KIND_PART},
        {"rewritten longer",
         [](const std::string& path)
         {
             std::ofstream(path, std::ios::binary)
                 << PartText("product", "<Attribute name=\"TITLE\">second longer</Attribute>\n");
         },
         "second longer", ZYNNX_KIND_PRODUCT},
        {"rewritten, same size, later time",
         [](const std::string& path)
         {
             const auto before = std::filesystem::last_write_time(path);
             // The temporary stream closes at the end of this statement, so the time set next is
             // not overwritten by a late flush. The titles "first" and "third" are equally long,
             // which leaves the file size unchanged and only the write time to tell the versions
             // apart.
             std::ofstream(path, std::ios::binary)
                 << PartText("part", "<Attribute name=\"TITLE\">third</Attribute>\n");
             // Five seconds ahead of the old time, so the change shows even where file times are
             // coarse.
             std::filesystem::last_write_time(path, before + std::chrono::seconds(5));
         },
         "third", ZYNNX_KIND_PART},
        {"removed", [](const std::string& path) { std::filesystem::remove(path); }, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases reuse the same file names, so a part or a read file left from the previous
        // case could otherwise answer for this one.
        ZYNNXObjectManager::GetInstance().Cleanup();
        const std::string source = Write("source.prt", part("part", "first"));
        const std::string user = Write("user.prt", wave("source.prt"));
        ZYNNXPartDependencies deps(user.c_str());
        ASSERT_EQ(deps.Retrieve(ZYN_NXPART_REF_TYPE_WAVE), 0);
        // The two entries are user.prt itself and source.prt, so the query has come across the
        // source before it is changed.
        ASSERT_EQ(deps.GetSize(1, 1, 1, 1, 127, ZYN_NXPART_REF_TYPE_WAVE), 2);
        if (c.change)
            c.change(source);
        ZYNNXPart* opened = ZYNNXPart::Open(source.c_str(), nullptr, 0, 0, 1, "", 0);
        if (!c.title)
        {
            EXPECT_EQ(opened, nullptr);
            continue;
        }
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->Data().kind, c.kind);
        // Exactly one attribute: the new content replaces what the query read and is not added to
        // it.
        EXPECT_EQ(opened->Data().attributes.Size(), 1u);
        char title[64] = "";
        ASSERT_EQ(opened->GetAttributeC("TITLE", title), 1);
        EXPECT_STREQ(title, c.title);
    }
}

TEST_F(ZYNNXPartDependenciesTest, ACleanupForgetsWhatQueriesRead)
{
    const std::string user =
        Write("user.prt", PartText("part", "<WaveLink name=\"L(1)\" source=\"a.prt\"/>\n"));
    Write("a.prt", PartText("part"));
    ZYNNXPartDependencies deps(user.c_str());
    ASSERT_EQ(deps.Retrieve(ZYN_NXPART_REF_TYPE_WAVE), 0);
    // Confirms that the query left something in the store; without this the check for 0 after the
    // cleanup would prove nothing.
    EXPECT_GT(ZYNNXReadAhead::Get().Size(), 0u);
    ZYNNXObjectManager::GetInstance().Cleanup();
    EXPECT_EQ(ZYNNXReadAhead::Get().Size(), 0u);
    // Queries again, so that CloseAllParts is tried after a new query and not straight after the
    // Cleanup that emptied the store.
    ASSERT_EQ(deps.Retrieve(ZYN_NXPART_REF_TYPE_WAVE), 0);
    ZYNNXObjectManager::GetInstance().CloseAllParts();
    EXPECT_EQ(ZYNNXReadAhead::Get().Size(), 0u);
}
