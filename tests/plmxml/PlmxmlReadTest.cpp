// The PLMXML reader: what each element kind leaves in the records, per author, and what it refuses.
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "ZynMetaAttribute.h"
#include "ZynPLMXMLReader.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace
{
// The reader knows an author by how a text begins, so the version and user after "Teamcenter" do
// not matter.
const char* const kOwnAuthor = "Morlex Conversion to PLMXML";
const char* const kTeamcenter = "Teamcenter V13000.1.0 - infodba@plm01";

// A document of the given author (none for an empty one) around the body.
std::string Document(const std::string& author, const std::string& body)
{
    const std::string mark = author.empty() ? "" : " author=\"" + author + "\"";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PLMXML "
           "xmlns=\"http://www.plmxml.org/Schemas/PLMXMLSchema\"" +
           mark + ">\n" + body + "\n</PLMXML>\n";
}

// The reader is a member, so its records can still be looked at after Parse(). Tests that go
// through several documents create a reader per document instead, which keeps author and records
// of one out of the next.
class PlmxmlRead : public LogCaptureTest
{
protected:
    // Returns the reader's result: 0 when the document was read, 1 when it was refused or
    // malformed. The encoding is chosen before parsing because values are converted while they are
    // read.
    int Parse(const std::string& author, const std::string& body)
    {
        reader.SetEncoding(ZynXMLReader::ENCODING_UTF8);
        return reader.ParseString(Document(author, body));
    }
    // at() throws for a missing record, so a wrong count ends the test instead of reading past the
    // vector.
    const ZYN_PLMXML_PART& Part(size_t index) const { return *reader.GetParts().at(index); }
    const ZYN_PLMXML_INSTANCE& Instance(size_t index) const { return *reader.GetInstances().at(index); }

    ZynPLMXMLReader reader;
};

// The twelve numbers are the three rotation rows followed by the translation, so index 11 is the z
// translation. The vector makes them comparable in one expectation.
std::vector<double> Placement(const ZYN_PLMXML_INSTANCE& instance)
{
    return std::vector<double>(instance.placement, instance.placement + 12);
}

// What an instance keeps when its Transform is rejected.
const std::vector<double> kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
} // namespace

TEST_F(PlmxmlRead, PartsInstancesAndRootsAreRecordedWithTheirAttributes)
{
    // The blanks are deliberate: " id3  id4 " has leading, doubled and trailing ones and must give
    // two references, not empty ones. The graph comes before its instances, since a root is
    // recognised when the Instance is read.
    ASSERT_EQ(Parse(kOwnAuthor,
                    "<ProductDef><InstanceGraph id=\"ig1\" rootInstanceRef=\"id9  id8\">"
                    "<Instance id=\"id9\" partRef=\"#id1\"><Description>\n  Top 1 \n</Description>"
                    "</Instance>"
                    "<Part id=\"id1\" name=\"TOP\" type=\"assembly\" instanceRefs=\" id3  id4 \">"
                    "<Representation id=\"rep1\" format=\"JT\" location=\"top.prt.jt\"/></Part>"
                    "<Part id=\"id2\" name=\"LEAF\" instanceRefs=\"\"/>"
                    "<Instance id=\"id3\" partRef=\"id2\"/>"
                    "</InstanceGraph></ProductDef>"),
              0);
    ASSERT_EQ(reader.GetParts().size(), 2u);
    EXPECT_EQ(Part(0).id, "id1");
    EXPECT_EQ(Part(0).name, "TOP");
    EXPECT_EQ(Part(0).type, "assembly");
    EXPECT_THAT(Part(0).instanceRefs, ElementsAre("id3", "id4"));
    EXPECT_EQ(Part(0).location, "top.prt.jt");
    EXPECT_EQ(Part(0).format, "JT");
    EXPECT_EQ(Part(0).representationId, "rep1");
    EXPECT_THAT(Part(1).instanceRefs, IsEmpty());
    EXPECT_EQ(Part(1).type, "part") << "a Part without type of this program's documents is a part";

    ASSERT_EQ(reader.GetInstances().size(), 2u);
    EXPECT_EQ(Instance(0).partRef, "id1") << "a reference of #id1 loses its #";
    EXPECT_EQ(Instance(0).description, "Top 1");
    EXPECT_EQ(Instance(0).rootFlag, 1);
    EXPECT_EQ(Instance(1).rootFlag, 0);
    // The references come back in ascending order, not in the order "id9  id8" of the attribute.
    // id8 stays in the list although no Instance has that id.
    EXPECT_THAT(reader.GetRootRefs(), ElementsAre("id8", "id9"));
}

TEST_F(PlmxmlRead, APartWithoutTypeIsAnAssemblyOrAPartByItsAuthor)
{
    // Without a type attribute the author decides: an unknown author or tsl2plmxml gives
    // "assembly", this program and KOR/VAL give "part". The 2.1 after the tsl2plmxml mark shows
    // that further text may follow it.
    const struct
    {
        std::string author;
        int kind;
        std::string type;
    } cases[] = {{"", PLMXML_AUTHOR_UNDEFINED, "assembly"},
                 {"File created by tsl2plmxml 2.1", PLMXML_AUTHOR_TSL2PLMXML, "assembly"},
                 {kOwnAuthor, PLMXML_AUTHOR_MORLEX, "part"},
                 {"KOR/VAL Conversion to PLMXML", PLMXML_AUTHOR_KORVAL, "part"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.author);
        ZynPLMXMLReader one;
        one.SetEncoding(ZynXMLReader::ENCODING_UTF8);
        ASSERT_EQ(one.ParseString(Document(c.author, "<Part id=\"id1\" name=\"P\"/>")), 0);
        EXPECT_EQ(one.GetAuthor(), c.kind);
        EXPECT_EQ(one.GetParts().at(0)->type, c.type);
    }
}

TEST_F(PlmxmlRead, TeamcenterViewsInstancesAndRevisionsAreReadOnlyInTeamcenterDocuments)
{
    // The same body is read under two authors. The root instance stands before the view it refers
    // to, so the reader has to record the reference without resolving it.
    const std::string body =
        "<ProductRevision id=\"id20\" name=\"Bracket\"><UserData>"
        "<UserValue title=\"current_id\" value=\"A100\"/></UserData></ProductRevision>"
        "<InstanceGraph rootRefs=\"id5\"><ProductInstance id=\"id5\" partRef=\"#id7\"/>"
        "<ProductRevisionView id=\"id7\" name=\"Bracket\" type=\"part\" revisionRef=\"#id20\" "
        "instanceRefs=\"id8 id9\"/></InstanceGraph>";
    ASSERT_EQ(Parse(kTeamcenter, body), 0);
    EXPECT_EQ(reader.GetAuthor(), PLMXML_AUTHOR_TEAMCENTER);
    ASSERT_EQ(reader.GetParts().size(), 1u);
    // The name of a view is extended by its id: "Bracket" with id7 becomes "Bracket_id7", which
    // keeps views of the same name apart.
    EXPECT_EQ(Part(0).name, "Bracket_id7");
    EXPECT_EQ(Part(0).type, "assembly") << "instanceRefs overrule the type attribute";
    EXPECT_EQ(Part(0).revisionRef, "id20");
    ASSERT_EQ(reader.GetProductRevisions().size(), 1u);
    EXPECT_EQ(reader.GetProductRevisions()[0]->type, "<ProductRevision>");
    EXPECT_EQ(reader.GetProductRevisions()[0]->userValues.at("current_id"), "A100");
    EXPECT_EQ(Instance(0).rootFlag, 1);

    // In a document of this program the three Teamcenter element kinds leave no record, and the
    // parse still succeeds.
    ZynPLMXMLReader own;
    own.SetEncoding(ZynXMLReader::ENCODING_UTF8);
    ASSERT_EQ(own.ParseString(Document(kOwnAuthor, body)), 0);
    EXPECT_THAT(own.GetParts(), IsEmpty());
    EXPECT_THAT(own.GetInstances(), IsEmpty());
    EXPECT_THAT(own.GetProductRevisions(), IsEmpty());
}

TEST_F(PlmxmlRead, TransformsGiveRotationRowsAndATranslationInMillimetresOrStayIdentity)
{
    // A Transform has 16 numbers in rows of four. Numbers 0-2, 4-6 and 8-10 are the rotation and
    // 12-14 the translation in metres, stored times 1000; the fourth of each row is not used. In
    // the second case the rows (0 1 0), (-1 0 0), (0 0 1) are kept, the 9s and the 7 are dropped,
    // and 0.5 -0.25 1e-3 becomes 500, -250, 1.
    const struct
    {
        // A token counts by the number it begins with: "2.5mm" is 2.5, "-1e" is -1, "0x1p3" is 0,
        // and "abc" or a lone "-" is 0. One plus sign before the number is skipped, so "+-0.5" is
        // -0.5.
        std::string text;
        std::vector<double> placement;
        // False for 12 or 17 tokens and for a used value that is not finite, such as nan or 1e999.
        // The same values in the unused fourth column do no harm, as the case with inf, nan and
        // 1e999 there shows.
        bool valid;
    } cases[] = {
        {"1 0 0 0 0 1 0 0 0 0 1 0 0.1 0.2 0.3 1", {1, 0, 0, 0, 1, 0, 0, 0, 1, 100, 200, 300}, true},
        {"\n 0 1 0 9  -1 0 0 9\t0 0 1 9 +0.5 -0.25 1e-3 7 \n",
         {0, 1, 0, -1, 0, 0, 0, 0, 1, 500, -250, 1},
         true},
        {"1 0 0 x 0 abc 0 0 0 0 1 0 0 0 0 1", {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, true},
        {"1 0 0 0 0 1 0 0 0 0 1 0", kIdentity, false},
        {"1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 0", kIdentity, false},
        {"1 0 0 0 0 1 0 0 0 0 1 0 nan 0 0 1", kIdentity, false},
        {"1 0 0 0 0 1 0 0 0 0 1 0 1e999 0 0 1", kIdentity, false},
        {"1 0 0 inf 0 1 0 nan 0 0 1 1e999 0 0 0 x", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, true},
        {"1 0 0 0 0 1 0 0 0 0 1 0 2.5mm -1e 3e+\t1", {1, 0, 0, 0, 1, 0, 0, 0, 1, 2500, -1000, 3000}, true},
        {"1 0 0 0 0 1 0 0 0 0 1 0 - +-0.5 0x1p3 1", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, -500, 0}, true},
        {"1 0 0 0 0 1 0 0 0 0 1 0 0 0 nan(x 1", kIdentity, false},
        {"1 0 0 0 0 1 0 0 0 0 1 0 1e-400 0 0 1 2", kIdentity, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        ZynPLMXMLReader one;
        one.SetEncoding(ZynXMLReader::ENCODING_UTF8);
        // The messages are checked per case, so those of the previous one have to go.
        ClearLog();
        ASSERT_EQ(one.ParseString(Document(kOwnAuthor, "<Instance id=\"id1\" partRef=\"id2\"><Transform>" +
                                                           c.text + "</Transform></Instance>")),
                  0);
        // A rejected Transform does not fail the parse: the instance exists, with the identity and
        // hasPlacement false.
        const ZYN_PLMXML_INSTANCE& instance = *one.GetInstances().at(0);
        EXPECT_EQ(Placement(instance), c.placement);
        EXPECT_EQ(instance.hasPlacement, c.valid);
        EXPECT_EQ(Logged("Failed to process"), false) << "a Transform ends no element's record";
        if (!c.valid)
        {
            // Either message will do, because the rejected cases cover both a wrong count and
            // values that are not finite.
            EXPECT_TRUE(Logged("Transform has more or less than 16 elements!") ||
                        Logged("Transform holds a value that is not finite!"));
        }
    }
}

TEST_F(PlmxmlRead, ACompoundRepIsALeafPartWithAPseudoInstanceOfItsOwnId)
{
    // One CompoundRep leaves three traces: its id is appended to the references of the enclosing
    // part, and a part and an instance are made under that same id. The Transform goes to the
    // instance, where 0.01 m becomes 10 mm.
    ASSERT_EQ(Parse(kOwnAuthor, "<Part id=\"id1\" name=\"P\" instanceRefs=\"id4\">"
                                "<CompoundRep id=\"cr1\" name=\"Body\" format=\"JT\" location=\"body.jt\">"
                                "<Transform>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0.01 1</Transform>"
                                "<UserValue title=\"Colour\" value=\"red\"/></CompoundRep></Part>"),
              0);
    ASSERT_EQ(reader.GetParts().size(), 2u);
    EXPECT_THAT(Part(0).instanceRefs, ElementsAre("id4", "cr1"));
    EXPECT_EQ(Part(0).userValues.at("Colour"), "red") << "user values inside the CompoundRep go to its part";
    EXPECT_EQ(Part(1).id, "cr1");
    EXPECT_EQ(Part(1).type, "part");
    EXPECT_EQ(Part(1).location, "body.jt");
    // The UserValue stands inside the CompoundRep, yet the new part gets none of it; its owner is
    // the enclosing Part.
    EXPECT_THAT(Part(1).userValues, IsEmpty());
    ASSERT_EQ(reader.GetInstances().size(), 1u);
    EXPECT_EQ(Instance(0).id, "cr1");
    EXPECT_EQ(Instance(0).partRef, "cr1");
    EXPECT_EQ(Instance(0).placement[11], 10.0);
}

TEST_F(PlmxmlRead, AnInstanceBeforeTheGraphNamingItIsNoRoot)
{
    // The same Instance stands before and after the graph. The flag is set from the references
    // known when the Instance is read and is not added later, so just the second one becomes a
    // root.
    ASSERT_EQ(Parse(kOwnAuthor, "<Instance id=\"id9\" partRef=\"id1\"/><InstanceGraph rootRefs=\"id9\"/>"
                                "<Instance id=\"id9\" partRef=\"id1\"/>"),
              0);
    EXPECT_EQ(Instance(0).rootFlag, 0);
    EXPECT_EQ(Instance(1).rootFlag, 1);

    // A rootInstanceRef of blanks counts as no reference at all; it is logged, and the parse still
    // returns 0.
    ZynPLMXMLReader empty;
    ASSERT_EQ(empty.ParseString(Document(kOwnAuthor, "<InstanceGraph rootInstanceRef=\"  \"/>")), 0);
    EXPECT_TRUE(Logged("No rootInstanceRef / rootRefs present in PLMXML InstanceGraph"));
}

// The category is what follows the last category marker, colons and all.
TEST_F(PlmxmlRead, UserValueTitlesSplitIntoNameAndCategoryAfterOneTrailingColonPair)
{
    // One trailing "::" is cut first, then the title is split at the last "::USERCATEGORY::".
    // "Tint:::USERCATEGORY::x::y::" loses its end, and the split leaves "Tint:" and "x::y";
    // "A::::" loses one pair and stays "A::". A title without the marker gets an empty category,
    // and prefixes such as PHYSPROP:: remain in the name.
    const struct
    {
        std::string title;
        std::string name;
        std::string category;
    } cases[] = {
        {"Color::USERCATEGORY::Paint", "Color", "Paint"},
        {"Color::USERCATEGORY::Paint::", "Color", "Paint"},
        {"PHYSPROP::Weight::USERCATEGORY::Mass::", "PHYSPROP::Weight", "Mass"},
        {"USERPROP::Color::", "USERPROP::Color", ""},
        {"ZYN_NODETYPE::", "ZYN_NODETYPE", ""},
        {"Product Identifier", "Product Identifier", ""},
        {"A::::", "A::", ""},
        {"Hue::USERCATEGORY:::Paint::", "Hue", ":Paint"},
        {"Tint:::USERCATEGORY::x::y::", "Tint:", "x::y"},
    };
    std::string body = "<Part id=\"id1\">";
    for (const auto& c : cases)
        body += "<UserValue title=\"" + c.title + "\" value=\"v\"/>";
    ASSERT_EQ(Parse(kOwnAuthor, body + "</Part>"), 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        ASSERT_EQ(Part(0).userValues.count(c.name), 1u);
        EXPECT_EQ(Part(0).userValueCategories.at(c.name), c.category);
    }
}

TEST_F(PlmxmlRead, UserValueTypesAndTheirOwners)
{
    // The first UserValue stands outside a Part or Instance and has no owner: it is logged and
    // dropped, and the parse goes on with 0. Within the Part, a missing type and an empty one both
    // end as string, but the empty one is reported as unsupported.
    ASSERT_EQ(Parse(kOwnAuthor,
                    "<UserValue title=\"Lost\" value=\"1\"/>"
                    "<Part id=\"id1\"><UserValue title=\"M\" value=\"2.5\" type=\"real\"/>"
                    "<UserValue title=\"S\" value=\"x\"/><UserValue title=\"E\" value=\"x\" type=\"\"/>"
                    "<UserValue title=\"S\" value=\"y\"/></Part>"
                    "<Instance id=\"id2\"><UserValue title=\"catiaFileName\" value=\"a.prt\"/></Instance>"),
              0);
    EXPECT_TRUE(Logged("Current Part/Instance element for UserData not present!"));
    EXPECT_TRUE(Logged("[DEBUGWARNING] Failed to process UserValue element"));
    EXPECT_EQ(Part(0).userValueTypes.at("M"), ZYN_VALUE_TYPE_REAL);
    EXPECT_EQ(Part(0).userValueTypes.at("S"), ZYN_VALUE_TYPE_STRING);
    EXPECT_EQ(Part(0).userValues.at("S"), "y") << "a later value of the same name wins";
    EXPECT_EQ(Part(0).userValueTypes.at("E"), ZYN_VALUE_TYPE_STRING);
    EXPECT_TRUE(Logged("Unsupported PLMXML type ><"));
    EXPECT_EQ(Instance(0).userValues.at("catiaFileName"), "a.prt");
}

TEST_F(PlmxmlRead, TheFirstAuthorStaysWhenAnotherMarkFollows)
{
    // The author is settled by the document element. The later value "Teamcenter 12" also begins
    // with a mark, which is logged, but the first author stays.
    ASSERT_EQ(Parse(kOwnAuthor, "<Part id=\"id1\"><UserValue title=\"x\" value=\"Teamcenter 12\"/></Part>"
                                "<ProductRevisionView id=\"id7\"/>"),
              0);
    const std::string program = ZynPLMXMLReader::GetAuthorName(PLMXML_AUTHOR_MORLEX);
    EXPECT_TRUE(Logged("Setting PLMXML author to >" + program + "<"));
    EXPECT_TRUE(Logged("Resetting PLMXML author from >" + program + "< to >TEAMCENTER<"));
    EXPECT_EQ(reader.GetAuthor(), PLMXML_AUTHOR_MORLEX);
    // Follows from the kept author: the ProductRevisionView is passed over, since views are read
    // in Teamcenter documents.
    EXPECT_EQ(reader.GetParts().size(), 1u);
}

// Attributes whose first character begins no mark are passed over; every other one is compared in full.
TEST_F(PlmxmlRead, AnAuthorMarkCountsInAnyAttributeNameOrValueAndOnlyAsItsBeginning)
{
    // The comparison is exact and starts at the first character. "Teamcente" is too short,
    // "TEAMCENTER" and "Kor/VAL" differ in case, " Teamcenter" begins with a blank, and
    // File_created_by_tsl2plmxml has underscores where the mark has blanks. Text after a complete
    // mark is allowed.
    const struct
    {
        std::string body;
        int author;
    } cases[] = {
        {"<Part id=\"id1\" note=\"x\" source=\"KOR/VAL Conversion to PLMXML 2.1\"/>", PLMXML_AUTHOR_KORVAL},
        {"<Part id=\"id1\" File_created_by_tsl2plmxml=\"1\"/>", PLMXML_AUTHOR_UNDEFINED},
        {"<Part id=\"id1\"><UserValue title=\"File created by tsl2plmxml\" value=\"\"/></Part>",
         PLMXML_AUTHOR_TSL2PLMXML},
        {"<Part id=\"id1\" source=\"Teamcenter\"/>", PLMXML_AUTHOR_TEAMCENTER},
        {"<Part id=\"id1\" source=\"Teamcente\" other=\"TEAMCENTER\" more=\" Teamcenter\"/>",
         PLMXML_AUTHOR_UNDEFINED},
        {"<Part id=\"id1\" source=\"Kor/VAL Conversion to PLMXML\" x=\"\"/>", PLMXML_AUTHOR_UNDEFINED},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        ZynPLMXMLReader one;
        one.SetEncoding(ZynXMLReader::ENCODING_UTF8);
        // The document element carries no author here, so the mark in the body is the first one
        // the reader meets.
        ASSERT_EQ(one.ParseString(Document("", c.body)), 0);
        EXPECT_EQ(one.GetAuthor(), c.author);
    }
}

// Attributes are read by their plain name where the parser keeps them: a namespaced one of the same local
// name is another attribute; values are converted for ISO 8859-1 and lose the "#" of "#id" only.
TEST_F(PlmxmlRead, AttributesAreReadByTheirPlainNameAndConvertedWhenRead)
{
    reader.SetEncoding(ZynXMLReader::ENCODING_ISO8859);
    ASSERT_EQ(reader.ParseString(Document(kOwnAuthor,
                                          "<Part xmlns:q=\"urn:q\" q:id=\"other\" id=\"#idM\xC3\xBCller\" "
                                          "name=\"#name\" type=\"assembly\"/>"
                                          "<Instance xmlns:q=\"urn:q\" q:partRef=\"other\" id=\"i1\"/>")),
              0);
    ASSERT_EQ(reader.GetParts().size(), 1u);
    // The document is UTF-8, the reader was set to ISO 8859-1: the two bytes C3 BC arrive as the
    // single byte FC. The leading "#" is gone because id is a reference attribute, while the name
    // below keeps its own.
    EXPECT_EQ(Part(0).id, "idM\xFCller");
    EXPECT_EQ(Part(0).name, "#name");
    ASSERT_EQ(reader.GetInstances().size(), 1u);
    EXPECT_EQ(Instance(0).partRef, "") << "a namespaced partRef is no partRef";
    EXPECT_EQ(Instance(0).id, "i1");
}

// Only attributes that refer to ids read "#id..." as a reference; a text of the structure keeps its "#".
TEST_F(PlmxmlRead, OnlyIdReferencesLoseTheHashOfHashId)
{
    ASSERT_EQ(Parse(kOwnAuthor, "<InstanceGraph rootInstanceRef=\"#id8 #id9\"/>"
                                "<Part id=\"#id1\" name=\"#id2\" instanceRefs=\"#id3 id4 #id5\">"
                                "<UserValue title=\"#id6\" value=\"#id7\"/>"
                                "<Representation id=\"#idr\" format=\"#idf\" location=\"#idl.prt\"/></Part>"
                                "<Instance id=\"#id9\" partRef=\"#id1\"/>"),
              0);
    EXPECT_EQ(Part(0).id, "id1");
    EXPECT_EQ(Part(0).name, "#id2");
    // The list mixes entries with and without "#", so the mark has to be removed entry by entry
    // and not just at the start of the attribute.
    EXPECT_THAT(Part(0).instanceRefs, ElementsAre("id3", "id4", "id5"));
    EXPECT_EQ(Part(0).userValues.count("#id6"), 1u);
    EXPECT_EQ(Part(0).userValues.at("#id6"), "#id7");
    EXPECT_EQ(Part(0).representationId, "idr");
    EXPECT_EQ(Part(0).format, "#idf");
    EXPECT_EQ(Part(0).location, "#idl.prt");
    EXPECT_EQ(Instance(0).id, "id9");
    EXPECT_EQ(Instance(0).partRef, "id1");
    // id9 is the second entry of the root list and the Instance writes "#id9"; the two match
    // because both lose the "#".
    EXPECT_EQ(Instance(0).rootFlag, 1) << "every root reference loses its #";
}

// This program writes a Part's node type before its meta attributes; in its documents a later user value of
// that name (a meta attribute called so) does not replace it. Other documents keep the last value.
TEST_F(PlmxmlRead, TheNodeTypeIsTheFirstOfItsNameInThisProgramsDocuments)
{
    // Both titles lose their trailing "::" and so compete for the name ZYN_NODETYPE. In this
    // program's document the first, ASM-PRT, is kept in nodeType; without an author hasNodeType
    // stays false and the user value ends as GEO.
    const std::string body = "<Part id=\"id1\"><UserValue title=\"ZYN_NODETYPE::\" value=\"ASM-PRT\"/>"
                             "<UserValue title=\"ZYN_NODETYPE::\" value=\"GEO\"/></Part>";
    ASSERT_EQ(Parse(kOwnAuthor, body), 0);
    EXPECT_TRUE(Part(0).hasNodeType);
    EXPECT_EQ(Part(0).nodeType, "ASM-PRT");
    ZynPLMXMLReader other;
    other.SetEncoding(ZynXMLReader::ENCODING_UTF8);
    ASSERT_EQ(other.ParseString(Document("", body)), 0);
    EXPECT_FALSE(other.GetParts().at(0)->hasNodeType);
    EXPECT_EQ(other.GetParts().at(0)->userValues.at("ZYN_NODETYPE"), "GEO");
}

TEST_F(PlmxmlRead, ADocumentTypeDeclarationIsRefusedBeforeAnyEntityIsExpanded)
{
    // The entity is used in the Part's id, so expanding it would show up as a part record. The
    // parse returns 1 and there is none.
    const std::string document = "<?xml version=\"1.0\"?>\n<!DOCTYPE PLMXML [<!ENTITY x \"expanded\">]>\n"
                                 "<PLMXML><Part id=\"&x;\" name=\"P\"/></PLMXML>\n";
    EXPECT_EQ(reader.ParseString(document), 1);
    EXPECT_THAT(Log(), HasSubstr("A DOCTYPE declaration is not accepted in a PLMXML document"));
    EXPECT_THAT(reader.GetParts(), IsEmpty());
}

TEST_F(PlmxmlRead, MalformedXmlFailsWithTheParsersPosition)
{
    // </Part> meets the open Representation. The Part was recorded at its start tag, before the
    // error, and therefore remains.
    EXPECT_EQ(Parse(kOwnAuthor, "<Part id=\"id1\"><Representation></Part>"), 1);
    EXPECT_THAT(Log(),
                HasSubstr("PLMXML error: Failed to process XML document. Error Message from XML parser is:"));
    EXPECT_THAT(Log(), HasSubstr("(Line: 3 Column:"));
    EXPECT_EQ(reader.GetParts().size(), 1u) << "records made before the error remain";
}

TEST_F(PlmxmlRead, TheCheckPassLooksOnlyAtTheDocumentElement)
{
    TempFolder folder("plmxml_check_");
    // The name of the document element has to contain PLMXML in capitals; a prefix or further
    // letters around it do not matter. A PLMXML element deeper down does not count, and content
    // that is not XML gives 0 like an unrelated document.
    const struct
    {
        std::string content;
        int expected;
    } cases[] = {
        {Document(kOwnAuthor, ""), 1},
        {"<?xml version=\"1.0\"?><p:PLMXML xmlns:p=\"http://www.plmxml.org/Schemas/PLMXMLSchema\"/>", 1},
        {"<?xml version=\"1.0\"?><MyPLMXMLRoot/>", 1},
        {"<?xml version=\"1.0\"?><plmxml/>", 0},
        {"<?xml version=\"1.0\"?><Root><PLMXML/></Root>", 0},
        {"not xml at all", 0},
        {"", 0},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.content);
        // The running index gives each content a file of its own.
        const std::string path = folder.Write("case" + std::to_string(index++) + ".plmxml", c.content);
        ZynPLMXMLReader checker;
        EXPECT_EQ(checker.CheckFile(path), c.expected);
    }
    ZynPLMXMLReader checker;
    // A file that cannot be opened is answered with 0 as well, so the caller learns the reason
    // from the log.
    EXPECT_EQ(checker.CheckFile(folder.File("missing.plmxml")), 0);
    EXPECT_TRUE(Logged("Cannot open/read >" + folder.File("missing.plmxml") + "<"));
}

TEST_F(PlmxmlRead, TheScannerSwitchTracesEveryElementWithItsAttributes)
{
    SetOption("RoxLumenGenericTestSwitch", "ZynPLMXMLScanner");
    // The trace state is reset through a static call and is not tied to one reader. It is reset
    // after the option is set, so the parse sees the switch, and again at the end so that later
    // tests do not inherit it.
    ZynPLMXMLReader::ResetTraceForTests();
    ASSERT_EQ(Parse(kOwnAuthor, "<Part id=\"id1\"/>"), 0);
    // An empty element still gives a start and an end, and the nesting shows in the order of the
    // lines.
    EXPECT_THAT(LogLines("PX_"),
                ElementsAre("StartElementHandler      [PLMXML]", "StartElementHandler      [Part]",
                            "EndElementHandler        [Part]", "EndElementHandler        [PLMXML]"));
    // Names and values share one running index: an attribute's name comes first and its value
    // follows at the next number.
    EXPECT_TRUE(Logged("Attr[0] = >id<"));
    EXPECT_TRUE(Logged("Attr[1] = >id1<"));
    ZynPLMXMLReader::ResetTraceForTests();
}
