/*
 * Checks how ZynXMLQuery finds entities in the store that a reader has filled. One route hands a
 * comparator, wrapped in a bag or a list, to GetEntities or GetEntity. The other walks down from
 * the roots along a path, for one name or for several at once. The comparator route is the
 * reference for the walks: the same path is asked both ways, and the results must agree in content
 * and order.
 */
#include "ZynXMLQuery.h"
#include "XmlTestSupport.h"
#include "ZynComparatorBag.h"
#include "ZynComparatorList.h"
#include "ZynXMLAttributeComparator.h"
#include "ZynXMLPathComparator.h"

namespace
{
// Gives each test a small document with three elements a: two directly below r with k 1 and 2, and
// one with k 1 nested in the first. The query is declared after the reader because its initializer
// takes the reader's store. That happens before SetUp parses, so the parse has to fill this same
// store.
class XmlQuery : public XmlTest
{
protected:
    void SetUp() override
    {
        XmlTest::SetUp();
        ASSERT_EQ(reader.ParseString("<r><a k=\"1\"><a k=\"1\"/></a><a k=\"2\"/></r>"), 0);
        // Drops whatever the parse logged, so that tests can ask for an empty log.
        ClearLog();
    }
    ZynXMLReaderGeneric reader;
    ZynXMLQuery query{reader.GetXMLFile()};
};
} // namespace

TEST_F(XmlQuery, FindsEntitiesInStoreOrder)
{
    ZynXMLAttributeComparator k1("k", "1", FULL_MATCH, FULL_MATCH);
    ZynComparatorBag bag(&k1);
    const auto found = query.GetEntities(&bag);
    ASSERT_EQ(found.size(), 2u);
    // An outer element comes before the one nested in it, in the order of their start tags. The a
    // with k = 2 does not match.
    EXPECT_EQ(found[0]->GetPathText(), "/r/a");
    EXPECT_EQ(found[1]->GetPathText(), "/r/a/a");
    // The same bag is used again and must give the same entities, so nothing may be left over from
    // the first run.
    EXPECT_EQ(query.GetEntities(&bag), found);

    ZynXMLPathComparator root("/r", FULL_MATCH, false);
    ZynComparatorList list(&root, 1, 1);
    // With exactly one match GetEntity returns it and logs nothing.
    EXPECT_EQ(query.GetEntity(&list), reader.GetXMLFile()->GetRoots().front());
    EXPECT_TRUE(file.str().empty());
}

TEST_F(XmlQuery, NoUniqueResultWarnsWithCountAndComparator)
{
    // The path matches the two a directly below r and not the nested one, so the result is not
    // unique. GetEntity then gives null rather than the first match.
    ZynXMLPathComparator children("/r/a", FULL_MATCH, false);
    ZynComparatorBag bag(&children);
    EXPECT_EQ(query.GetEntity(&bag), nullptr);
    EXPECT_EQ(LogLines("@@ WARNING : "),
              std::vector<std::string>{"Query does not give a unique result (#results = 2)"});
    EXPECT_EQ(LogLines("@@ INFO    : ").front(), "|---- ComparatorBagLeaf ");

    ClearLog();
    ZynXMLPathComparator none("/nothing", FULL_MATCH, false);
    ZynComparatorList list(&none, 1, 1);
    EXPECT_TRUE(query.GetEntities(&list).empty());
    EXPECT_EQ(query.GetEntity(&list), nullptr);
    // One warning after two calls: an empty result is no reason to warn for GetEntities, but it is
    // for GetEntity, which needs exactly one.
    EXPECT_EQ(LogLines("@@ WARNING : "),
              std::vector<std::string>{"Query does not give a unique result (#results = 0)"});
    EXPECT_EQ(LogLines("@@ INFO    : ").front(), " ----- Comparatorlist [<AND>] with size = 1 -----");
}

// The walk from the roots gives what the path comparator finds among all entities: the same entities in
// the same order, names compared as the match type says, nothing of that name at another depth, and an
// entity added by hand with a delimiter in its name still found the comparator's way.
TEST(XmlQueryAtPath, WalkFromTheRootsFindsWhatThePathComparatorFinds)
{
    ZynXMLReaderGeneric reader;
    ASSERT_EQ(reader.ParseString("<X><P id=\"1\"><Q/><P id=\"n\"/></P><S><P id=\"2\"/><p id=\"3\"/><Q/></S>"
                                 "<p id=\"4\"/><S><P id=\"5\"/></S></X>"),
              0);
    ZynXMLQuery query(reader.GetXMLFile());
    // The reference: the same path and match type asked through a path comparator over the stored
    // entities.
    const auto compared = [&](const std::string& path, int matchType)
    {
        ZynXMLPathComparator comparator(path, matchType, false);
        ZynComparatorList list(&comparator, 1, 1);
        return query.GetEntities(&list);
    };
    // Besides plain hits, the paths cover a different case, a root that does not exist, a missing
    // leading delimiter and a step below an element without children.
    for (const char* path : {"/X/P", "/X/S/P", "/x/s/p", "/X/S", "/X", "/X/P/P", "/Y/P", "X/S/Q", "/X/S/P/Z"})
        for (int matchType : {FULL_MATCH, FULL_MATCH_NON_CASE_SENSITIVE})
            EXPECT_EQ(query.GetEntitiesAtPath(path, matchType), compared(path, matchType))
                << path << " " << matchType;
    const auto ids = [](const std::vector<ZynXMLEntity*>& entities)
    {
        std::string text;
        for (const ZynXMLEntity* entity : entities)
            text += entity->GetAttrValOrEmpty("id");
        return text;
    };
    // Without regard to case this takes 2 and the lower-case 3 from the first S, then 5 from the
    // second. Entity 4 is a child of X and so at another depth.
    EXPECT_EQ(ids(query.GetEntitiesAtPath("/X/S/P", FULL_MATCH_NON_CASE_SENSITIVE)), "235");
    // The p with id 4 differs in case, and the P with id "n" lies one level deeper, so 1 remains.
    EXPECT_EQ(ids(query.GetEntitiesAtPath("/X/P", FULL_MATCH)), "1");

    ZynXMLFileGeneric* store = reader.GetXMLFile();
    // Its name holds the delimiter, so as a direct child of X it has a path that reads /X/S/P. A
    // walk that compares one name per level would miss it.
    ZynXMLEntity* odd = store->NewEntity("S/P");
    store->GetRoots().front()->AddChild(odd);
    odd->SetFather(store->GetRoots().front());
    // Linking it into the tree is not enough: the comparator searches the entities of the store,
    // so it is added there too, as no root.
    store->AddEntity(odd, 0);
    EXPECT_EQ(query.GetEntitiesAtPath("/X/S/P", FULL_MATCH), compared("/X/S/P", FULL_MATCH));
}

// One walk for several names finds, name by name, what the walk for each path finds: children of every
// parent in store order, names compared as the match type says, and the comparator's way once a name holds
// the delimiter.
TEST(XmlQueryAtPath, OneWalkForSeveralNamesFindsWhatEachPathFinds)
{
    ZynXMLReaderGeneric reader;
    ASSERT_EQ(
        reader.ParseString("<X><S><P id=\"1\"/><Q id=\"2\"/><p id=\"3\"/><P id=\"4\"/><PQ id=\"5\"/></S>"
                           "<P id=\"6\"/><s><Q id=\"7\"/><P id=\"8\"/></s></X>"),
        0);
    ZynXMLQuery query(reader.GetXMLFile());
    // PQ begins with P, so a comparison of beginnings would mix the two. Z occurs nowhere and must
    // give an empty list in its place.
    const std::vector<std::string> names = {"P", "Q", "PQ", "Z"};
    const auto expectSameAsEachPath = [&](const std::string& parent, int matchType)
    {
        const auto found = query.GetEntitiesAtPaths(parent, names, matchType);
        // Result i belongs to name i, also when nothing was found. The sizes must agree before the
        // loop uses the index.
        ASSERT_EQ(found.size(), names.size());
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(found[i], query.GetEntitiesAtPath(parent + "/" + names[i], matchType))
                << parent << " " << names[i] << " " << matchType;
    };
    // /x/s has no match when case counts, /Y never has one, and /X/S/P names elements without
    // children.
    for (const char* parent : {"/X/S", "/x/s", "/X", "/Y", "/X/S/P"})
        for (int matchType : {FULL_MATCH, FULL_MATCH_NON_CASE_SENSITIVE})
            expectSameAsEachPath(parent, matchType);
    // Index 0 stands for P. Without regard to case that is 1, 3 and 4 below S and 8 below s, four
    // in all; 6 is a child of X itself.
    EXPECT_EQ(query.GetEntitiesAtPaths("/X/S", names, FULL_MATCH_NON_CASE_SENSITIVE)[0].size(), 4u);

    ZynXMLFileGeneric* store = reader.GetXMLFile();
    ZynXMLEntity* section = store->GetRoots().front()->GetChildren().front();
    // Its path reads /X/S/Q/P, which equals none of the paths asked for, so it must not turn up
    // under P or Q.
    ZynXMLEntity* odd = store->NewEntity("Q/P");
    section->AddChild(odd);
    odd->SetFather(section);
    store->AddEntity(odd, 0);
    for (int matchType : {FULL_MATCH, FULL_MATCH_NON_CASE_SENSITIVE})
        expectSameAsEachPath("/X/S", matchType);
}
