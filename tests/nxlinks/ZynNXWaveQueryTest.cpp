#include "TestOptionList.h"
#include "ZynMMLTestSupport.h"
#include "ZynNXMMLTools.h"

namespace
{
// The WAVE status read from hand-made query documents over three loaded parts a, b and c.
class NXWaveQueryTest : public MMLTest
{
protected:
    void SetUp() override
    {
        MMLTest::SetUp();
        for (const char* name : {"a.prt", "b.prt", "c.prt"})
        {
            Write(name, PartText("part"));
            parts.push_back(Open(name));
        }
    }
    void TearDown() override
    {
        SetTestSwitches("");
        MMLTest::TearDown();
    }

    std::string Tag(size_t part) const { return std::to_string(parts[part]->GetTag()); }
    // "<Parts>" of a part under the id.
    std::string PartsElement(const std::string& id, size_t part) const
    {
        return "<Parts id=\"" + id + "\"><ObjectId tag=\"" + Tag(part) + "\"/></Parts>\n";
    }
    static std::string Geometry(const std::string& owner, const std::string& name,
                                const std::string& relation, const std::string& icon = "extract")
    {
        return "<GeometryLinks owningPart=\"" + owner + "\" icon=\"" + icon + "\" name=\"" + name +
               "\" parentRelations=\"" + relation + "\"/>\n";
    }
    static std::string Relation(const std::string& id, bool outOfDate)
    {
        return "<ObjectObjectRelations id=\"" + id + "\" isOutOfDate=\"" + (outOfDate ? "true" : "false") +
               "\"/>\n";
    }
    static std::string Document(const std::string& parts, const std::string& links,
                                const std::string& relations)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BrowserModel>\n<DisplayedNodeCollection>\n" +
               parts + "</DisplayedNodeCollection>\n<TerminusCollection>\n" + links +
               "</TerminusCollection>\n<RelationsCollection>\n" + relations +
               "</RelationsCollection>\n</BrowserModel>\n";
    }

    // The status of each part in the order asked, the document read anew.
    std::vector<int> Statuses(const std::string& document, const std::vector<size_t>& order,
                              const std::string& filter = "")
    {
        ZynNXMMLTools::UseWaveQueryXmlForTests(document);
        std::vector<int> found;
        for (size_t part : order)
            found.push_back(ZynNXMMLTools::GetWaveLinkStatus(parts[part], filter));
        return found;
    }

    std::vector<ZYNNXPart*> parts;
};
} // namespace

TEST_F(NXWaveQueryTest, PartsAskedForInAnyOrderFindTheirLinks)
{
    // As the session writes it: ids, links and relations ascending.
    const std::string document =
        Document(PartsElement("P1", 0) + PartsElement("P2", 1) + PartsElement("P3", 2),
                 Geometry("P1", "L1", "R1") + Geometry("P1", "L2", "R2") + Geometry("P3", "L3", "R3"),
                 Relation("R1", false) + Relation("R2", true) + Relation("R3", false));
    EXPECT_EQ(Statuses(document, {0, 1, 2}), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(Statuses(document, {2, 0, 0, 1, 2}), (std::vector<int>{0, 1, 1, 0, 0}));
    EXPECT_TRUE(Logged("At least one of the   2  wave links of >a.prt< is out-of-date (e.g. [L2])")) << Log();
}

TEST_F(NXWaveQueryTest, LinksAndRelationsOutOfOrderStillMeetTheirParts)
{
    // The links of a come in two runs around those of b; ids and relations neither ascending nor unique.
    const std::string document =
        Document(PartsElement("P2", 1) + PartsElement("P10", 0) + PartsElement("P9", 2),
                 Geometry("P10", "L1", "R7") + Geometry("P2", "L2", "R1") + Geometry("P10", "L3", "R2") +
                     Geometry("P9", "L4", "R3"),
                 Relation("R7", false) + Relation("R2", true) + Relation("R1", false) +
                     Relation("R3", false) + Relation("R3", true));
    EXPECT_EQ(Statuses(document, {0, 1, 2}), (std::vector<int>{1, 0, 2}));
    EXPECT_TRUE(Logged("At least one of the   2  wave links of >a.prt< is out-of-date (e.g. [L3])")) << Log();
    EXPECT_TRUE(Logged("Found multiple ObjectObjectRelations entities with id >R3<")) << Log();
}

// Documents the way the XML reader takes them: namespaces, missing attributes, text beside attributes, a
// tag twice, another encoding and a cut document. Statuses of a and b, with every link and with "mirror".
TEST_F(NXWaveQueryTest, DocumentsAsTheXmlReaderTakesThem)
{
    const std::string ids = PartsElement("P1", 0) + PartsElement("P2", 1);
    const struct
    {
        std::string document;
        std::vector<int> all;
        std::vector<int> mirror;
    } cases[] = {
        // Names in a namespace lose it; an attribute in one is another attribute.
        {"<?xml version=\"1.0\"?>\n<x:BrowserModel xmlns:x=\"urn:w\"><x:DisplayedNodeCollection>" + ids +
             "</x:DisplayedNodeCollection><x:TerminusCollection>" + Geometry("P1", "L1", "R1") +
             "<GeometryLinks x:owningPart=\"P2\" icon=\"extract\" name=\"L2\" parentRelations=\"R2\"/>"
             "</x:TerminusCollection><RelationsCollection>" +
             Relation("R1", true) + Relation("R2", true) + "</RelationsCollection></x:BrowserModel>\n",
         {1, 0},
         {0, 0}},
        // Missing ids, owners, names and icons read as placeholder texts naming the attribute: a part without
        // id owns none of the links without owner.
        {Document("<Parts><ObjectId tag=\"" + Tag(0) + "\"/></Parts>" + PartsElement("P2", 1),
                  "<GeometryLinks icon=\"extract\" parentRelations=\"R1\"/>"
                  "<BrokenLinks owningPart=\"P2\" statusReason=\"gone\" sourcePartName=\"a\"/>"
                  "<BrokenLinks owningPart=\"P2\" name=\"B2\" icon=\"MIRROR\"/>",
                  "<ObjectObjectRelations isOutOfDate=\"true\"/>" + Relation("R1", true)),
         {0, 4},
         {0, 2}},
        // Text beside an attribute of the name the reader keeps its text under; a tag twice.
        {Document(ids + "<Parts id=\"P3\"><ObjectId tag=\"" + Tag(1) + "\"/></Parts>",
                  "<GeometryLinks ZynInternalValueCData=\"v\" owningPart=\"P1\" icon=\"extract\" name=\"L1\" "
                  "parentRelations=\"R1 R2\">\n some text \n</GeometryLinks>\n",
                  Relation("R1", false) + Relation("R2", true)),
         {1, -1},
         {0, -1}},
        // ISO 8859-1, cut after the first link: what was read before the fault counts.
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<BrowserModel><DisplayedNodeCollection>" + ids +
             "</DisplayedNodeCollection><TerminusCollection>"
             "<BrokenLinks owningPart=\"P1\" icon=\"extract\" name=\"B\xFC\"/>\n<GeometryLinks "
             "owningPart=\"P2\" icon=\"extract\" name=\"L\" parentRelations=\"R1\"/><Broken",
         {2, 2},
         {0, 0}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Statuses(c.document, {0, 1}), c.all) << c.document;
        EXPECT_EQ(Statuses(c.document, {0, 1}, "mirror"), c.mirror) << c.document;
    }
}
