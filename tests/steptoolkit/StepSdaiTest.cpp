/*
 * Exercises the SDAI calls end to end: instances are created or read from text, attributes and
 * aggregates are put and got back, and the error state is checked along the way. sdaiErrorQuery
 * returns the last code and clears it, so a query after an expected failure also resets the state
 * for the next check; without it an old code could surface later. Aggregates, extents and type
 * paths are handles walked with the same iterator calls, where sdaiNext has to come before the
 * first read. Iterators, extent lists and ADBs are released by the code that asked for them.
 */
#include "StepTestSupport.h"

#include <string>

namespace
{
// Collects the members that can be read as instances; if a read returns null, that member is left
// out. The iterator starts before the first member, so an empty aggregate ends the loop at once
// and gives an empty vector.
std::vector<SdaiInstance> Members(SdaiAggr aggregate)
{
    std::vector<SdaiInstance> members;
    SdaiIterator it = sdaiCreateIterator(aggregate);
    SdaiInstance member{};
    while (sdaiNext(it))
        if (sdaiGetAggrByIterator(it, sdaiINSTANCE, &member))
            members.push_back(member);
    sdaiDeleteIterator(it);
    return members;
}

// Returns the instance numbers without the model part, in the order the extent lists them. The
// numbers are copied before the extent is deleted, because the handle is no longer valid after
// sdaiDeleteNPL.
std::vector<std::uint32_t> ExtentOf(SdaiModel model, const char* name)
{
    SdaiNPL extent = sdaiGetEntityExtentBN(model, name);
    std::vector<std::uint32_t> numbers;
    for (SdaiInstance member : Members(extent))
        numbers.push_back(member.instance);
    sdaiDeleteNPL(extent);
    return numbers;
}
} // namespace

TEST_F(StepToolkitTest, KindTestsAndExtentsIncludeSubtypesAndComplexInstances)
{
    SdaiModel model = NewModel();
    // The trailing comments give the instance numbers that the extents below are compared with, so
    // the order of these five creations matters.
    SdaiInstance shape = sdaiCreateInstanceBN(model, "advanced_brep_shape_representation"); // 1
    SdaiInstance plain = sdaiCreateInstanceBN(model, "representation");                     // 2
    const char* contextNames[] = {"geometric_representation_context", "global_unit_assigned_context",
                                  "global_uncertainty_assigned_context"};
    // One instance made of three entity types. It counts as one member in the extent of
    // representation_context, although each of its parts is a kind of that type.
    SdaiInstance context = sdaiCreateComplexInstanceBN(model, 3, contextNames); // 3
    const char* unitNames[] = {"si_unit", "length_unit"};
    SdaiInstance unit = sdaiCreateComplexInstanceBN(model, 2, unitNames);     // 4
    SdaiInstance other = sdaiCreateInstanceBN(model, "shape_representation"); // 5
    ASSERT_EQ(sdaiErrorQuery(), 0);

    struct Case
    {
        SdaiInstance instance;
        const char* entity;
        SdaiBoolean kind;
    };
    const Case cases[] = {
        {shape, "advanced_brep_shape_representation", 1},
        {shape, "shape_representation", 1},
        {shape, "representation", 1},
        {plain, "shape_representation", 0},
        {context, "representation_context", 1},
        {context, "global_unit_assigned_context", 1},
        {context, "parametric_representation_context", 0},
        {unit, "named_unit", 1},
        {unit, "length_unit", 1},
        {unit, "plane_angle_unit", 0},
    };
    // Each question is asked twice, by name and with the definition from sdaiGetEntity, and both
    // must agree. A 0 for a type that does not fit is an answer and leaves no error.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entity);
        EXPECT_EQ(sdaiIsKindOfBN(c.instance, c.entity), c.kind);
        EXPECT_EQ(sdaiIsKindOf(c.instance, sdaiGetEntity(model, c.entity)), c.kind);
        EXPECT_EQ(sdaiErrorQuery(), 0);
    }
    // The extent takes in subtypes: 1 is an advanced_brep_shape_representation, 2 a plain
    // representation and 5 a shape_representation. Asked for shape_representation, 2 drops out.
    EXPECT_EQ(ExtentOf(model, "representation"), (std::vector<std::uint32_t>{1, 2, 5}));
    EXPECT_EQ(ExtentOf(model, "shape_representation"), (std::vector<std::uint32_t>{1, 5}));
    EXPECT_EQ(ExtentOf(model, "representation_context"), std::vector<std::uint32_t>{3});
    EXPECT_EQ(ExtentOf(model, "named_unit"), std::vector<std::uint32_t>{4});
    EXPECT_TRUE(ExtentOf(model, "product").empty());
    SdaiNPL extent = sdaiGetEntityExtent(model, sdaiGetEntity(model, "representation"));
    EXPECT_EQ(sdaiGetMemberCount(extent), 3);
    sdaiDeleteNPL(extent);
    sdaiDeleteNPL(extent);
    EXPECT_EQ(sdaiErrorQuery(), sdaiAG_NEXS) << "a list is freed once";
    // Each extent is taken anew, so the deleted 5 is missing from the next one. Asking for its
    // kind gives 0 with sdaiEI_NEXS, unlike the 0 without an error for a type that does not fit.
    sdaiDeleteInstance(other);
    EXPECT_EQ(ExtentOf(model, "representation"), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(sdaiIsKindOfBN(other, "representation"), 0);
    EXPECT_EQ(sdaiErrorQuery(), sdaiEI_NEXS);
}

TEST_F(StepToolkitTest, AttributesByPlainAndQualifiedName)
{
    SdaiModel model = NewModel();
    // This entity inherits two attributes called name, one from representation_item and one from
    // functionally_defined_transformation. They get different texts so that the reads below show
    // which one was found.
    SdaiInstance op = sdaiCreateInstanceBN(model, "cartesian_transformation_operator_3d");
    sdaiPutAttrBN(op, "representation_item.name", sdaiSTRING, "item");
    sdaiPutAttrBN(op, "functionally_defined_transformation.name", sdaiSTRING, "transformation");
    sdaiPutAttrBN(op, "scale", sdaiINTEGER, 2);
    ASSERT_EQ(sdaiErrorQuery(), 0);
    char* text = nullptr;
    ASSERT_NE(sdaiGetAttrBN(op, "name", sdaiSTRING, &text), nullptr);
    EXPECT_STREQ(text, "item") << "a plain name finds the first attribute of that name";
    ASSERT_NE(sdaiGetAttrBN(op, "FUNCTIONALLY_DEFINED_TRANSFORMATION.NAME", sdaiSTRING, &text), nullptr);
    EXPECT_STREQ(text, "transformation");
    double scale = 0;
    ASSERT_NE(sdaiGetAttrBN(op, "scale", sdaiREAL, &scale), nullptr);
    EXPECT_EQ(scale, 2.0) << "an integer put into a REAL is kept as a real";

    // An unset attribute and an unknown one both test as 0; only the error code tells them apart,
    // sdaiVA_NSET after the read against sdaiAT_NDEF.
    EXPECT_EQ(sdaiTestAttrBN(op, "axis1"), 0);
    EXPECT_EQ(sdaiGetAttrBN(op, "axis1", sdaiINSTANCE, &text), nullptr);
    EXPECT_EQ(sdaiErrorQuery(), sdaiVA_NSET);
    EXPECT_EQ(sdaiTestAttrBN(op, "no_such_attribute"), 0);
    EXPECT_EQ(sdaiErrorQuery(), sdaiAT_NDEF);
    EXPECT_EQ(sdaiGetAttrBN(op, "name", sdaiINTEGER, &scale), nullptr);
    EXPECT_EQ(sdaiErrorQuery(), sdaiVT_NVLD);

    // Enumerations are stored as files write them, whatever case they were put in.
    const char* unitNames[] = {"si_unit", "plane_angle_unit"};
    SdaiInstance unit = sdaiCreateComplexInstanceBN(model, 2, unitNames);
    sdaiPutAttrBN(unit, "name", sdaiENUM, "Radian");
    ASSERT_NE(sdaiGetAttrBN(unit, "name", sdaiENUM, &text), nullptr);
    EXPECT_STREQ(text, "RADIAN");
    sdaiPutAttrBN(unit, "dimensions", sdaiINSTANCE, op);
    EXPECT_EQ(sdaiErrorQuery(), sdaiAT_NVLD) << "a derived attribute takes no value";

    SdaiInstance aspect = sdaiCreateInstanceBN(model, "shape_aspect");
    // A LOGICAL has three values, 0, 1 and 2, while a BOOLEAN does not take 2, as the put after
    // the loop shows. Each value is read back with the type it was put with.
    const std::pair<SdaiPrimitiveType, int> flags[] = {
        {sdaiLOGICAL, 0}, {sdaiLOGICAL, 1}, {sdaiLOGICAL, 2}, {sdaiBOOLEAN, 1}};
    for (const auto& [type, flag] : flags)
    {
        sdaiPutAttrBN(aspect, "product_definitional", type, flag);
        SdaiInteger read = -1;
        ASSERT_NE(sdaiGetAttrBN(aspect, "product_definitional", type, &read), nullptr);
        EXPECT_EQ(read, flag);
    }
    sdaiPutAttrBN(aspect, "product_definitional", sdaiBOOLEAN, 2);
    EXPECT_EQ(sdaiErrorQuery(), sdaiVA_NVLD);

    // References stay inside their model.
    SdaiModel second = NewModel("second");
    // The instance exists, but in another model. For a reference from the first model it counts as
    // not existing.
    SdaiInstance foreign = sdaiCreateInstanceBN(second, "product");
    sdaiPutAttrBN(aspect, "of_shape", sdaiINSTANCE, foreign);
    EXPECT_EQ(sdaiErrorQuery(), sdaiEI_NEXS);
}

TEST_F(StepToolkitTest, AggregatesAddToSetsAndAppendToLists)
{
    SdaiModel model = NewModel();
    SdaiInstance shape = sdaiCreateInstanceBN(model, "shape_representation");
    SdaiInstance a = sdaiCreateInstanceBN(model, "axis2_placement_3d");
    SdaiInstance b = sdaiCreateInstanceBN(model, "cartesian_point");
    SdaiAggr items = sdaiCreateAggrBN(shape, "items");
    sdaiAdd(items, sdaiINSTANCE, a);
    EXPECT_EQ(sdaiErrorQuery(), 0) << "a SET takes sdaiAdd";
    sdaiAdd(items, sdaiINSTANCE, b);
    EXPECT_EQ(Members(items).size(), 2u);

    SdaiAggr coordinates = sdaiCreateAggrBN(b, "coordinates");
    sdaiAdd(coordinates, sdaiREAL, 1.0);
    EXPECT_EQ(sdaiErrorQuery(), sdaiAD_NVLD) << "a LIST refuses sdaiAdd, so the caller appends";
    sdaiAppend(coordinates, sdaiREAL, 1.0);
    sdaiAppend(coordinates, sdaiREAL, 2.0);
    sdaiAppend(coordinates, sdaiREAL, 3.0);
    EXPECT_EQ(sdaiErrorQuery(), 0);
    // Index positions start at 1. Putting by index only replaces, so position 2 turns 2.0 into
    // 20.0 and position 4 in a list of three is refused.
    sdaiPutAggrByIndex(coordinates, 2, sdaiREAL, 20.0);
    sdaiPutAggrByIndex(coordinates, 4, sdaiREAL, 40.0);
    EXPECT_EQ(sdaiErrorQuery(), sdaiIX_NVLD);
    SdaiIterator it = sdaiCreateIterator(coordinates);
    sdaiNext(it);
    sdaiNext(it);
    sdaiNext(it);
    sdaiPutAggrByIterator(it, sdaiREAL, 30.0);
    EXPECT_EQ(sdaiNext(it), 0);
    EXPECT_EQ(sdaiGetAggrByIterator(it, sdaiREAL, nullptr), nullptr);
    EXPECT_EQ(sdaiErrorQuery(), sdaiCM_NDEF) << "no member after the end";
    sdaiBeginning(it);
    std::vector<double> values;
    double value = 0;
    while (sdaiNext(it) && sdaiGetAggrByIterator(it, sdaiREAL, &value))
        values.push_back(value);
    sdaiDeleteIterator(it);
    EXPECT_EQ(values, (std::vector<double>{1.0, 20.0, 30.0}));

    // A nested aggregate after the last member.
    SdaiInstance font = sdaiCreateInstanceBN(model, "curve_style_font");
    SdaiAggr patterns = sdaiCreateAggrBN(font, "pattern_list");
    // The new list has no members, so the position asked for is 0 + 1 = 1. One past the end is
    // allowed and makes the list grow; 5 with a single member would leave a gap and gives 0.
    SdaiAggr nested = sdaiCreateNestedAggrByIndex(patterns, sdaiGetMemberCount(patterns) + 1);
    ASSERT_NE(nested, 0u);
    sdaiAppend(nested, sdaiINSTANCE, a);
    EXPECT_EQ(sdaiGetMemberCount(patterns), 1);
    EXPECT_EQ(sdaiCreateNestedAggrByIndex(patterns, 5), 0u);
    EXPECT_EQ(sdaiErrorQuery(), sdaiIX_NVLD);

    EXPECT_EQ(sdaiCreateAggrBN(shape, "name"), 0u);
    EXPECT_EQ(sdaiErrorQuery(), sdaiAD_NVLD) << "a text is no aggregate";
    EXPECT_EQ(sdaiGetMemberCount(SdaiAggr{12345}), 0);
    EXPECT_EQ(sdaiErrorQuery(), sdaiAG_NEXS);
}

TEST_F(StepToolkitTest, ListsGrownInTurnKeepTheirMembersInOrder)
{
    // Lists grown in turn, with fresh lists made between the rounds, each keep their own members.
    SdaiModel model = NewModel();
    auto newList = [model]
    { return sdaiCreateAggrBN(sdaiCreateInstanceBN(model, "cartesian_point"), "coordinates"); };
    const std::vector<SdaiAggr> lists = {newList(), newList(), newList()};
    const int rounds = 40;
    for (int round = 0; round < rounds; ++round)
    {
        // List i gets 100 * i + round: list 2 holds 200 to 239. With 40 rounds the ranges cannot
        // overlap, so a member that strayed into another list is recognised by its value, as is
        // the -1.0 of the lists made in between.
        for (std::size_t i = 0; i < lists.size(); ++i)
            sdaiAppend(lists[i], sdaiREAL, 100.0 * static_cast<double>(i) + round);
        sdaiAppend(newList(), sdaiREAL, -1.0);
    }
    ASSERT_EQ(sdaiErrorQuery(), 0);
    for (std::size_t i = 0; i < lists.size(); ++i)
    {
        std::vector<double> expected;
        for (int round = 0; round < rounds; ++round)
            expected.push_back(100.0 * static_cast<double>(i) + round);
        std::vector<double> values;
        SdaiIterator it = sdaiCreateIterator(lists[i]);
        double value = 0;
        while (sdaiNext(it) && sdaiGetAggrByIterator(it, sdaiREAL, &value))
            values.push_back(value);
        sdaiDeleteIterator(it);
        EXPECT_EQ(values, expected) << "list " << i;
    }

    // Nested aggregates put before and between the members already there.
    SdaiInstance font = sdaiCreateInstanceBN(model, "curve_style_font");
    SdaiInstance a = sdaiCreateInstanceBN(model, "axis2_placement_3d");
    SdaiAggr patterns = sdaiCreateAggrBN(font, "pattern_list");
    // Position 1 is used twice: the second nested aggregate is put in front and pushes the earlier
    // one back, and position 2 then lands between them. The order becomes first, middle, last,
    // which the member counts 2, 3 and 1 confirm. The handle last is filled before the others are
    // inserted, and its member must still be there afterwards.
    SdaiAggr last = sdaiCreateNestedAggrByIndex(patterns, 1);
    sdaiAppend(last, sdaiINSTANCE, a);
    SdaiAggr first = sdaiCreateNestedAggrByIndex(patterns, 1);
    SdaiAggr middle = sdaiCreateNestedAggrByIndex(patterns, 2);
    sdaiAppend(first, sdaiINSTANCE, a);
    sdaiAppend(first, sdaiINSTANCE, a);
    sdaiAppend(middle, sdaiINSTANCE, a);
    sdaiAppend(middle, sdaiINSTANCE, a);
    sdaiAppend(middle, sdaiINSTANCE, a);
    ASSERT_EQ(sdaiErrorQuery(), 0);
    EXPECT_EQ(sdaiGetMemberCount(patterns), 3);
    SdaiIterator it = sdaiCreateIterator(patterns);
    std::vector<SdaiInteger> counts;
    SdaiAggr nested = 0;
    while (sdaiNext(it) && sdaiGetAggrByIterator(it, sdaiAGGR, &nested))
        counts.push_back(sdaiGetMemberCount(nested));
    sdaiDeleteIterator(it);
    EXPECT_EQ(counts, (std::vector<SdaiInteger>{2, 3, 1}));
}

TEST_F(StepToolkitTest, CallsNoCallerMakesAnswerWithAnError)
{
    SdaiModel model = NewModel();
    SdaiInstance product = sdaiCreateInstanceBN(model, "product");
    sdaiPutAttr(product, nullptr, sdaiSTRING, "x");
    EXPECT_EQ(sdaiErrorQuery(), sdaiFN_NAVL);
    EXPECT_EQ(sdaiGetAllAttrs(product), 0u);
    EXPECT_EQ(sdaiErrorQuery(), sdaiFN_NAVL);
    EXPECT_EQ(sdaiGetADBValue(nullptr, sdaiREAL, nullptr), nullptr);
    EXPECT_EQ(sdaiErrorQuery(), sdaiVA_NVLD) << "no such ADB";
    EXPECT_EQ(sdaiGetInstanceType(product), sdaiGetEntity(model, "product"));
    EXPECT_EQ(sdaiErrorQuery(), 0);
}

// Members of mixed types are read through ADBs: each one's type, value and type path (the names around
// it); a type path made for a member gives it its type, which is written with it.
TEST_F(StepToolkitTest, AggregateMembersReadAndTypedThroughAdbs)
{
    SdaiModel model;
    // #3 mixes a typed integer, a bare reference and a typed real. The instances are numbered 1 to
    // 3 without gaps, so the file numbers and the instance numbers agree.
    ASSERT_EQ(ReadText("ISO-10303-21;HEADER;FILE_DESCRIPTION((''),'2;1');FILE_NAME('','',(''),(''),'','','');"
                       "FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));ENDSEC;DATA;\n"
                       "#1=REPRESENTATION_CONTEXT('','');\n"
                       "#2=CARTESIAN_POINT('p',(0.,0.,0.));\n"
                       "#3=GEOMETRIC_SET('s',(COUNT_MEASURE(7),#2,POSITIVE_LENGTH_MEASURE(2.5)));\n"
                       "ENDSEC;END-ISO-10303-21;\n",
                       &model),
              0);
    CD_Key key = 0;
    CD_SplitId(model, &key, nullptr);
    SdaiAggr elements = 0;
    ASSERT_NE(sdaiGetAttrBN(CD_JoinId(key, 3), "elements", sdaiAGGR, &elements), nullptr);
    struct Expected
    {
        SdaiPrimitiveType type;
        const char* path;
    };
    // A bare reference has no type name around it, which makes its path empty, not an error.
    const Expected expected[] = {
        {sdaiINTEGER, "COUNT_MEASURE"}, {sdaiINSTANCE, ""}, {sdaiREAL, "POSITIVE_LENGTH_MEASURE"}};
    SdaiIterator it = sdaiCreateIterator(elements);
    for (const Expected& want : expected)
    {
        ASSERT_TRUE(sdaiNext(it));
        SdaiADB adb = nullptr;
        ASSERT_NE(sdaiGetAggrByIterator(it, sdaiADB, &adb), nullptr);
        EXPECT_EQ(sdaiGetADBType(adb), want.type);
        std::string path;
        SdaiIterator names = sdaiCreateIterator(sdaiGetADBTypePath(adb));
        char* name = nullptr;
        while (sdaiNext(names) && sdaiGetAggrByIterator(names, sdaiSTRING, &name))
            path += name;
        sdaiDeleteIterator(names);
        EXPECT_EQ(path, want.path);
        sdaiDeleteADB(adb);
        EXPECT_EQ(sdaiErrorQuery(), 0);
    }
    sdaiBeginning(it);
    sdaiNext(it);
    SdaiADB first = nullptr;
    sdaiGetAggrByIterator(it, sdaiADB, &first);
    SdaiInteger count = 0;
    EXPECT_NE(sdaiGetADBValue(first, sdaiINTEGER, &count), nullptr);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(sdaiGetADBValue(first, sdaiREAL, nullptr), nullptr) << "no room for the value";
    sdaiDeleteADB(first);
    sdaiDeleteADB(first);
    EXPECT_EQ(sdaiErrorQuery(), sdaiVA_NVLD) << "deleted once only";
    sdaiDeleteIterator(it);

    // A real put by index gets its type through the path made for it.
    SdaiInstance point = CD_JoinId(key, 2);
    SdaiAggr coordinates = 0;
    ASSERT_NE(sdaiGetAttrBN(point, "coordinates", sdaiAGGR, &coordinates), nullptr);
    sdaiPutAggrByIndex(coordinates, 2, sdaiREAL, 4.5);
    // Two steps bring the iterator to the second member. Appending to the path created there wraps
    // that member in a type name, put in lower case and written in capitals: (0.,0.,0.) ends up as
    // (0.,LENGTH_MEASURE(4.5),0.) with its neighbours untouched.
    SdaiIterator at = sdaiCreateIterator(coordinates);
    sdaiNext(at);
    sdaiNext(at);
    sdaiAppend(sdaiCreateAggrTypePathByItr(at), sdaiSTRING, "length_measure");
    sdaiDeleteIterator(at);
    ASSERT_EQ(sdaiErrorQuery(), 0);
    ASSERT_EQ(WriteModel(model, temp.File("typed.stp")), 0);
    EXPECT_NE(FileText(temp.File("typed.stp")).find("(0.,LENGTH_MEASURE(4.5),0.)"), std::string::npos)
        << FileText(temp.File("typed.stp"));
}
