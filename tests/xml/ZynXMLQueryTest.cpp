#include "ZynXMLQuery.h"
#include "XmlTestSupport.h"
#include "ZynComparatorBag.h"
#include "ZynComparatorList.h"
#include "ZynXMLAttributeComparator.h"
#include "ZynXMLPathComparator.h"

namespace
{
class XmlQuery : public XmlTest
{
protected:
    void SetUp() override
    {
        XmlTest::SetUp();
        ASSERT_EQ(reader.ParseString("<r><a k=\"1\"><a k=\"1\"/></a><a k=\"2\"/></r>"), 0);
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
    EXPECT_EQ(found[0]->GetPathText(), "/r/a");
    EXPECT_EQ(found[1]->GetPathText(), "/r/a/a");
    EXPECT_EQ(query.GetEntities(&bag), found);

    ZynXMLPathComparator root("/r", FULL_MATCH, false);
    ZynComparatorList list(&root, 1, 1);
    EXPECT_EQ(query.GetEntity(&list), reader.GetXMLFile()->GetRoots().front());
    EXPECT_TRUE(file.str().empty());
}

TEST_F(XmlQuery, NoUniqueResultWarnsWithCountAndComparator)
{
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
    EXPECT_EQ(LogLines("@@ WARNING : "),
              std::vector<std::string>{"Query does not give a unique result (#results = 0)"});
    EXPECT_EQ(LogLines("@@ INFO    : ").front(), " ----- Comparatorlist [<AND>] with size = 1 -----");
}
