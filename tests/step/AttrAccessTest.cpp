/*
 * Checks the typed reading and writing of instance attributes through gSdai, on small models that
 * are either read from data lines or built in place. Reads are compared with the values written in
 * the data, and writes are proved by reading the attribute back. Failing calls go through one
 * helper that turns the exception into text, so that whole messages can be compared. The tests
 * also pin down the values that come back without an error, such as those for a null instance, an
 * empty set or an entity that has no name.
 */
#include "GeoStepFixture.h"
#include "SdaiC.h"
#include "ZynSdaiError.h"
#include <gtest/gtest.h>

namespace
{
// #1 a product with an unset description and a set of contexts; #2, #3 contexts; #4 a point; #5 a
// direction; #6 an operator (two names: the item's and the transformation's); #7 a category; #8 a style
// usage with an enumeration and no name; #9 a style with an empty set; #10 a shape aspect with a LOGICAL.
const char* kData = "#1=PRODUCT('p1','Part one',$,(#2,#3));\n"
                    "#2=PRODUCT_CONTEXT('ctx',#3,'mechanical');\n"
                    "#3=APPLICATION_CONTEXT('automotive design');\n"
                    "#4=CARTESIAN_POINT('pt',(1.5,-2.,3.));\n"
                    "#5=DIRECTION('dir',(0.,0.,1.));\n"
                    "#6=CARTESIAN_TRANSFORMATION_OPERATOR_3D('op','op','',$,$,#4,2.5,#5);\n"
                    "#7=PRODUCT_RELATED_PRODUCT_CATEGORY('part',$,(#1));\n"
                    "#8=SURFACE_STYLE_USAGE(.BOTH.,#9);\n"
                    "#9=SURFACE_SIDE_STYLE('',());\n"
                    "#10=SHAPE_ASPECT('a','',$,.U.);\n";

// Runs the call and returns the message of its ZynSdaiError unchanged. Any other ZynError gets a
// prefix, so it cannot equal an expected text by chance, and a call that does not throw gives "<no
// error>". Exceptions of other types pass through to the test.
std::string ErrorText(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const ZynSdaiError& error)
    {
        return error.GetMessage();
    }
    catch (const ZynError& error)
    {
        return "other error: " + error.GetMessage();
    }
    return "<no error>";
}
} // namespace

class AttrAccessTest : public GeoStepTest
{
};

TEST_F(AttrAccessTest, ValuesOfEveryKindAreRead)
{
    ReadModel(kData);
    EXPECT_EQ(gSdai.GetStringAttr(Inst(1), "name"), "Part one");
    EXPECT_EQ(gSdai.GetStringAttr(Inst(1), "id"), "p1");
    EXPECT_DOUBLE_EQ(gSdai.GetRealAttr(Inst(6), "scale"), 2.5);
    EXPECT_TRUE(SdaiC::IsSameInstance(gSdai.GetInstAttr(Inst(6), "local_origin"), Inst(4)));
    // Enumeration values come back without their dots and in lower case: .BOTH. in the data is
    // read as "both".
    EXPECT_EQ(gSdai.GetEnumAttr(Inst(8), "side"), "both");
    EXPECT_EQ(gSdai.GetRealAggrAttr(Inst(4), "coordinates"), (std::vector<double>{1.5, -2.0, 3.0}));
    const std::vector<SdaiInstance> contexts = gSdai.GetAggrAttr(Inst(1), "frame_of_reference");
    // The size must be asserted before the index below is used; with a shorter vector, contexts[1]
    // would be undefined behaviour.
    ASSERT_EQ(contexts.size(), 2u);
    EXPECT_TRUE(SdaiC::IsSameInstance(contexts[1], Inst(3)));
    // An empty set written as () is present, so it gives an empty vector. It differs from an
    // attribute that cannot be read as an aggregate, which raises an error.
    EXPECT_TRUE(gSdai.GetAggrAttr(Inst(9), "styles").empty());
    EXPECT_TRUE(gSdai.IsAttrSet(Inst(6), "scale"));
    // Both an attribute left as $ in the data and a name the entity does not have answer false;
    // asking does not throw.
    EXPECT_FALSE(gSdai.IsAttrSet(Inst(6), "axis1"));
    EXPECT_FALSE(gSdai.IsAttrSet(Inst(6), "no_such_attribute"));
    // A failed test leaves no error behind for the next read.
    EXPECT_DOUBLE_EQ(gSdai.GetRealAttr(Inst(6), "scale"), 2.5);
}

TEST_F(AttrAccessTest, FailureTextsNameTheKindTheAttributeAndTheInstance)
{
    ReadModel(kData);
    const SdaiInstance product = Inst(1);
    // Four kinds of failure share these texts: "id" read as a type it does not have, "description"
    // left unset, "nothing" unknown to the entity, and "name", a string, used as an aggregate. The
    // message names the kind that was asked for, not the kind stored.
    const struct
    {
        // The call is stored and runs only inside ErrorText, so each failure is caught on its own
        // and the loop goes on with the next row.
        std::function<void()> call;
        const char* text;
    } cases[] = {
        {[&] { gSdai.GetRealAttr(product, "id"); }, "REAL attribute 'id' not present for instance #1"},
        {[&] { gSdai.GetIntAttr(product, "id"); }, "INTEGER attribute 'id' not present for instance #1"},
        {[&] { gSdai.GetLogAttr(product, "id"); }, "LOGICAL attribute 'id' not present for instance #1"},
        {[&] { gSdai.GetBoolAttr(product, "id"); }, "BOOLEAN attribute 'id' not present for instance #1"},
        {[&] { gSdai.GetStringAttr(product, "description"); },
         "STRING attribute 'description' not present for instance #1"},
        {[&] { gSdai.GetEnumAttr(product, "id"); }, "ENUMERATION attribute 'id' not present for instance #1"},
        {[&] { gSdai.GetInstAttr(product, "id"); }, "referencing attribute 'id' not present for instance #1"},
        {[&] { gSdai.GetAggrAttr(product, "id"); }, "AGGREGATE 'id' not present for instance #1"},
        {[&] { gSdai.GetRealAggrAttr(product, "nothing"); },
         "AGGREGATE 'nothing' not present for instance #1"},
        {[&] { gSdai.PutInstAttr(product, "nothing", Inst(2)); },
         "SET Inst attribute 'nothing' not present for instance #1"},
        {[&] { gSdai.PutRealAttr(product, "nothing", 1.0); },
         "SET Real attribute 'nothing' not present for instance #1"},
        {[&] { gSdai.PutIntAttr(product, "nothing", 1); },
         "SET Int attribute 'nothing' not present for instance #1"},
        {[&] { gSdai.PutLogAttr(product, "nothing", 1); },
         "SET Log attribute 'nothing' not present for instance #1"},
        {[&] { gSdai.PutBoolAttr(product, "nothing", 1); },
         "SET Bool attribute 'nothing' not present for instance #1"},
        {[&] { gSdai.PutStringAttr(product, "nothing", "x"); },
         "SET String attribute 'nothing' not present for instance #1"},
        {[&] { gSdai.PutEnumAttr(product, "nothing", "x"); },
         "SET Enum attribute 'nothing' not present for instance #1"},
        {[&] { gSdai.AppendToAggrAttr(product, "nothing", Inst(2)); },
         "AGGREGATE 'nothing' not present for instance #1"},
        {[&] { gSdai.CreateAggrAttr(product, "name"); },
         "CreateAggrInstance failed for aggregate 'name' of instance #1"},
        {[&] { gSdai.DeleteReferencedInstance(product, "nothing"); },
         "referencing attribute 'nothing' not present for instance #1"},
        {[&] { gSdai.GetTypedIntFromSet(product, "id", "integer", 0); },
         "SET attribute 'id' not present for instance #1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorText(c.call), c.text);
}

TEST_F(AttrAccessTest, NameAndNullInstanceAnswerWithoutError)
{
    ReadModel(kData);
    EXPECT_EQ(gSdai.GetStringAttr(SdaiC::NullInstance(), "anything"), "#<NULL>");
    // The point's name is empty, the operator's name set; the category has no "name" of its own missing.
    EXPECT_EQ(gSdai.GetStringAttr(Inst(7), "name"), "part");
    // A style usage has no "name" attribute, and for that one name the getter answers "#unknown".
    // Another missing name on the same instance, such as "label", still raises the error.
    EXPECT_EQ(gSdai.GetStringAttr(Inst(8), "name"), "#unknown");
    EXPECT_EQ(ErrorText([&] { gSdai.GetStringAttr(Inst(8), "label"); }),
              "STRING attribute 'label' not present for instance #8");
}

TEST_F(AttrAccessTest, LogicalAndBooleanValuesAreMappedOnTheWayInAndOut)
{
    ReadModel(kData);
    const SdaiInstance aspect = Inst(10);
    EXPECT_EQ(gSdai.GetLogAttr(aspect, "product_definitional"), 2);
    // An unknown is no BOOLEAN.
    EXPECT_NE(ErrorText([&] { gSdai.GetBoolAttr(aspect, "product_definitional"); }), "<no error>");
    // Writing keeps 0 as false and 2 as unknown, and turns other numbers into true: 5 and -3 are
    // both read back as 1.
    const struct
    {
        int put;
        int logical;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {5, 1}, {-3, 1}};
    for (const auto& c : cases)
    {
        gSdai.PutLogAttr(aspect, "product_definitional", c.put);
        EXPECT_EQ(gSdai.GetLogAttr(aspect, "product_definitional"), c.logical) << c.put;
    }
    // A BOOLEAN has no unknown, so any non-zero number is expected to mean true, as 7 does here.
    gSdai.PutBoolAttr(aspect, "product_definitional", 7);
    EXPECT_TRUE(gSdai.GetBoolAttr(aspect, "product_definitional"));
    gSdai.PutBoolAttr(aspect, "product_definitional", 0);
    EXPECT_FALSE(gSdai.GetBoolAttr(aspect, "product_definitional"));
    // Case is lost on the round trip: "Positive" goes in and "positive" comes out, so callers must
    // compare with lower-case names.
    gSdai.PutEnumAttr(Inst(8), "side", "Positive");
    EXPECT_EQ(gSdai.GetEnumAttr(Inst(8), "side"), "positive");
}

TEST_F(AttrAccessTest, AggregatesAreCreatedEnlargedAndPutByPosition)
{
    NewModel();
    const SdaiInstance point = gSdai.CreateInstance("cartesian_point");
    const double xyz[] = {1.0, 2.0, 3.0};
    gSdai.CreateRealAggrAttr(point, "coordinates", xyz, 3);
    // Beyond the end the value is added as the next member, not padded up to the position.
    EXPECT_TRUE(gSdai.PutRealInAggr(point, "coordinates", 9.0, 7));
    // Positions count from 0, so 5.0 replaces the 2.0. Together with the 9.0 added before, {1, 2,
    // 3} becomes {1, 5, 3, 9}.
    EXPECT_TRUE(gSdai.PutRealInAggr(point, "coordinates", 5.0, 1));
    EXPECT_EQ(gSdai.GetRealAggrAttr(point, "coordinates"), (std::vector<double>{1.0, 5.0, 3.0, 9.0}));
    gSdai.AppendRealToAggrAttr(point, "coordinates", 4.0);
    EXPECT_EQ(gSdai.GetRealAggrAttr(point, "coordinates").size(), 5u);

    const SdaiInstance product = gSdai.CreateInstance("product");
    const SdaiInstance first = gSdai.CreateInstance("product_context");
    const SdaiInstance second = gSdai.CreateInstance("product_context");
    gSdai.CreateInstAggr(product, "frame_of_reference", {first});
    gSdai.AppendToAggrAttr(product, "frame_of_reference", second);
    // Position 1 held the second context, so the put replaces it and the set then lists the first
    // one twice. The size stays 2: the duplicate is neither refused nor dropped.
    EXPECT_TRUE(gSdai.PutInstInAggr(product, "frame_of_reference", first, 1));
    const std::vector<SdaiInstance> members = gSdai.GetAggrAttr(product, "frame_of_reference");
    ASSERT_EQ(members.size(), 2u);
    EXPECT_TRUE(SdaiC::IsSameInstance(members[1], first));
}

// Sets of mixed members: a typed integer found by its type name, a real before an instance, and reals put
// into an aggregate with their type names written.
TEST_F(AttrAccessTest, MixedSetMembersAreReadAndTypedRealsPut)
{
    ReadModel("#1=CARTESIAN_POINT('pt',(0.,0.,0.));\n"
              "#2=GEOMETRIC_SET('a',(#1,COUNT_MEASURE(7),POSITIVE_LENGTH_MEASURE(2.5)));\n"
              "#3=GEOMETRIC_SET('b',(#1));\n"
              "#4=GEOMETRIC_SET('c',());\n");
    EXPECT_EQ(gSdai.GetTypedIntFromSet(Inst(2), "elements", "count_measure", -1), 7);
    // The type name must be the one written with the member. POSITIVE_LENGTH_MEASURE(2.5) does not
    // answer to "length_measure", so the default -1 comes back.
    EXPECT_EQ(gSdai.GetTypedIntFromSet(Inst(2), "elements", "length_measure", -1), -1);
    double real = 0;
    SdaiInstance instance{};
    // The result tells which output was filled: 1 for the real, 0 for the instance. The real wins
    // although #1 stands before it in the set; only a set without a real gives the instance, and
    // an empty set is an error.
    EXPECT_EQ(gSdai.GetRealOrInstFromSet(Inst(2), "elements", real, instance), 1);
    EXPECT_DOUBLE_EQ(real, 2.5);
    EXPECT_EQ(gSdai.GetRealOrInstFromSet(Inst(3), "elements", real, instance), 0);
    EXPECT_TRUE(SdaiC::IsSameInstance(instance, Inst(1)));
    EXPECT_NE(ErrorText([&] { gSdai.GetRealOrInstFromSet(Inst(4), "elements", real, instance); }),
              "<no error>");

    // The new aggregate of zeros takes the place of the old coordinates, and the put overwrites
    // its members instead of adding to them, so three values remain. Only two type names are given
    // for three values, yet all three are stored, and reading back gives plain numbers.
    gSdai.PutTypedRealsInAggr(gSdai.CreateRealAggr(Inst(1), "coordinates", {0.0, 0.0, 0.0}), {1.0, 2.0, 3.0},
                              {"length_measure", "length_measure"});
    EXPECT_EQ(gSdai.GetRealAggrAttr(Inst(1), "coordinates"), (std::vector<double>{1.0, 2.0, 3.0}));
}
