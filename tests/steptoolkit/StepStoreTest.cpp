/*
 * Tests the numbered CD calls that work on models, header sections, lists and references, partly
 * mixed with SDAI calls on the same models. The two families name a model differently: CD_SplitId
 * takes the key out of an SdaiModel, and CD_JoinId builds an SdaiInstance from a key and an
 * instance number. Keys and attribute numbers are passed by address, results come back through
 * pointers, and the return value is 0 or a code that says what went wrong. Several calls answer
 * with a list that the caller has to delete, which the helper ListOf does after reading it.
 */
#include "StepTestSupport.h"

#include <cstring>
#include <map>
#include <set>

namespace
{
struct ModelInfo
{
    int code;
    std::string repository, name, header, schema;
    int open, flag;
};

// The four buffers are not initialised, so they are copied only after CD_017 has reported success;
// on a failure the texts stay empty and code holds the reason.
ModelInfo Info(CD_Key key)
{
    char repository[CD_MODEL_TEXT_SIZE], name[CD_MODEL_TEXT_SIZE], header[CD_MODEL_TEXT_SIZE],
        schema[CD_MODEL_TEXT_SIZE];
    ModelInfo info{};
    info.code = CD_017(&key, repository, name, header, schema, &info.open, &info.flag);
    if (info.code == 0)
    {
        info.repository = repository;
        info.name = name;
        info.header = header;
        info.schema = schema;
    }
    return info;
}

// Reads a list and deletes it, so a list may be passed here only once. Positions run from 1 to the
// length; the position after that is refused, as is a second delete. The length starts at -1 so
// that a failed CD_053 reads no element.
std::vector<CD_Key> ListOf(CD_Key list)
{
    int length = -1;
    EXPECT_EQ(CD_053(&list, &length), 0);
    std::vector<CD_Key> keys;
    for (int i = 1; i <= length; ++i)
    {
        CD_Key element = 0;
        EXPECT_EQ(CD_055(&list, i, &element), 0);
        keys.push_back(element);
    }
    EXPECT_EQ(CD_055(&list, length + 1, nullptr), CD_BAD_POSITION);
    EXPECT_EQ(CD_052(&list), 0);
    EXPECT_EQ(CD_052(&list), CD_NO_LIST) << "a deleted list is gone";
    return keys;
}
} // namespace

TEST_F(StepToolkitTest, ModelsOpenCloseAndWalk)
{
    CD_Key first = 0, second = 0;
    ASSERT_EQ(CD_011("", "first", "repository000000", &first), 0);
    ASSERT_EQ(CD_011("", "second", "repository000001", &second), 0);
    // The same name in the same repository is refused. The failed call gets the address of second,
    // which the checks further down still use for the second model, so it must leave that key as
    // it was.
    EXPECT_EQ(CD_011("", "first", "repository000000", &second), CD_DUPLICATE_MODEL);
    ASSERT_EQ(CD_022(&first, "AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }"), 0);
    EXPECT_EQ(CD_022(&first, "CONFIG_CONTROL_DESIGN"), CD_UNKNOWN_SCHEMA);

    EXPECT_EQ(CD_012("w", &first), CD_ALREADY_OPEN) << "a new model is open";
    CD_Key list = 0;
    EXPECT_EQ(CD_013(&first, &list), 0);
    EXPECT_TRUE(ListOf(list).empty());
    EXPECT_EQ(CD_013(&first, &list), CD_ALREADY_CLOSED);
    EXPECT_EQ(Info(first).open, 0);
    EXPECT_EQ(CD_012("w", &first), 0);
    EXPECT_EQ(Info(first).open, 1);

    // The walk from key 0 meets every model once, then ends with key 0.
    std::vector<std::string> names;
    CD_Key key = 0;
    // One variable serves as the current key and as the next one, so the call has to read its
    // input before it writes the result. The failing last call sets it to 0.
    while (CD_016(&key, &key) == 0)
        names.push_back(Info(key).name);
    EXPECT_EQ(key, 0u);
    EXPECT_EQ(names, (std::vector<std::string>{"first", "second"}));
    ModelInfo info = Info(second);
    EXPECT_EQ(info.repository, "repository000001");
    EXPECT_EQ(Info(first).schema, "AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }");
    // Model texts fill at most 250 characters of the caller's buffer.
    CD_Key longKey = 0;
    ASSERT_EQ(CD_011("", std::string(300, 'm').c_str(), "repository000000", &longKey), 0);
    EXPECT_EQ(Info(longKey).name, std::string(250, 'm'));
    CD_Key missing = 99;
    EXPECT_EQ(Info(missing).code, -1);
    EXPECT_EQ(CD_012("w", &missing), CD_NO_MODEL);
    EXPECT_EQ(CD_014(&second), 0);
    EXPECT_EQ(CD_012("w", &second), CD_NO_MODEL) << "a deleted model is gone";
}

TEST_F(StepToolkitTest, HeaderSectionIsFilledAndReadBack)
{
    SdaiModel model = NewModel("out.stp");
    CD_Key key = 0;
    CD_SplitId(model, &key, nullptr);
    CD_Key schema = 0;
    int one = 1, two = 2, five = 5, six = 6;
    EXPECT_EQ(CD_061(&key, "file_schema", "nh", "", &schema), CD_NOT_HEADER)
        << "header calls need the header";
    // CD_021 switches the model to its header section, and the CD_022 call further down switches
    // it back. Between the two the header calls work; before and after they answer CD_NOT_HEADER.
    ASSERT_EQ(CD_021(&key), 0);
    ASSERT_EQ(CD_061(&key, "file_schema", "nh", "", &schema), 0);
    EXPECT_EQ(CD_131(&key, &schema, &one), 0);
    EXPECT_EQ(CD_131(&key, &schema, &one), CD_LIST_EXISTS);
    EXPECT_EQ(CD_134(&key, &schema, &one, &one, "AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }"), 0);
    EXPECT_EQ(CD_134(&key, &schema, &one, &five, "gap"), CD_BAD_POSITION);
    EXPECT_EQ(CD_061(&key, "no_header_entity", "nh", "", &schema), CD_BAD_NAME);

    CD_Key name = 0;
    ASSERT_EQ(CD_061(&key, "file_name", "nh", "", &name), 0);
    EXPECT_EQ(CD_111(&key, &name, &five, "Version 1"), 0);
    EXPECT_EQ(CD_111(&key, &name, &six, "CATIA V5"), 0);
    int eight = 8;
    // file_name has seven attributes in a STEP header, so 8 is out of range.
    EXPECT_EQ(CD_111(&key, &name, &eight, "x"), CD_BAD_ATTRIBUTE);

    CD_Key headers = 0;
    ASSERT_EQ(CD_024(&key, &headers), 0);
    std::vector<CD_Key> keys = ListOf(headers);
    // The headers are listed in the order they were created, file_schema first, so keys[1] is
    // file_name. The size is asserted because of that index.
    ASSERT_EQ(keys.size(), 2u);
    char head[CD_TEXT_SIZE], entity[CD_TEXT_SIZE], text[CD_TEXT_SIZE];
    ASSERT_EQ(CD_071(&key, &keys[1], head, entity, text), 0);
    EXPECT_STREQ(entity, "file_name");
    ASSERT_EQ(CD_062(&key, &keys[1]), 0);
    char value[CD_TEXT_SIZE];
    ASSERT_EQ(CD_112(&key, &keys[1], &five, value), 0);
    EXPECT_STREQ(value, "Version 1");
    EXPECT_EQ(CD_112(&key, &keys[1], &two, value), CD_VALUE_UNSET) << "the time stamp is the writer's";
    ASSERT_EQ(CD_022(&key, ""), 0);
    EXPECT_EQ(CD_024(&key, &headers), CD_NOT_HEADER);
    EXPECT_EQ(CD_062(&key, &keys[1]), CD_NOT_HEADER);

    // A long text is cut to the buffer.
    ASSERT_EQ(CD_021(&key), 0);
    EXPECT_EQ(CD_111(&key, &name, &one, std::string(400, 'n').c_str()), 0);
    ASSERT_EQ(CD_112(&key, &name, &one, value), 0);
    EXPECT_EQ(std::strlen(value), static_cast<std::size_t>(CD_TEXT_SIZE - 1));
}

TEST_F(StepToolkitTest, InstanceHeadsAndReferences)
{
    SdaiModel model;
    // The file numbers go from 10 to 50 in tens, while the CD calls count the instances by
    // position, 1 to 5. Number 3 is therefore the placement, and its head still shows #30.
    ASSERT_EQ(ReadText("ISO-10303-21;HEADER;FILE_DESCRIPTION((''),'2;1');FILE_NAME('','',(''),(''),'','','');"
                       "FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));ENDSEC;DATA;\n"
                       "#10=CARTESIAN_POINT('p',(0.,0.,0.));\n"
                       "#20=DIRECTION('d',(0.,0.,1.));\n"
                       "#30=AXIS2_PLACEMENT_3D('a',#10,#20,#20);\n"
                       "#40=SHAPE_REPRESENTATION('s',(#30,#10),#50);\n"
                       "#50=REPRESENTATION_CONTEXT('','');\n"
                       "ENDSEC;END-ISO-10303-21;\n",
                       &model),
              0);
    CD_Key key = 0;
    CD_SplitId(model, &key, nullptr);
    char head[CD_TEXT_SIZE], entity[CD_TEXT_SIZE], text[CD_TEXT_SIZE];
    CD_Key placement = 3;
    ASSERT_EQ(CD_071(&key, &placement, head, entity, text), 0);
    EXPECT_STREQ(head, "#30");
    EXPECT_STREQ(entity, "axis2_placement_3d");
    CD_Key invalid = 99;
    EXPECT_EQ(CD_071(&key, &invalid, head, entity, text), CD_NO_INSTANCE);
    EXPECT_EQ(CD_081(&key, &invalid, "", "o", nullptr), CD_NO_INSTANCE);
    int value = 7;
    EXPECT_EQ(CD_074(&key, &placement, &value), 0);

    struct Case
    {
        CD_Key instance;
        const char* filter;
        const char* mode;
        int code;
        std::vector<CD_Key> referrers;
    };
    // Instance 1 is the location of 3 and an item of 4. Instance 2 is named twice by 3, as axis
    // and reference direction, yet 3 is reported once. An unknown filter name gives the same
    // answer as a filter that matches nothing, not an error of its own.
    const Case cases[] = {
        {1, "", "o", 0, {3, 4}},                   // each referrer once, in model order
        {2, "", "a", 0, {3}},                      // two attributes of one referrer count once
        {1, "representation", "a", 0, {4}},        // subtypes pass the filter
        {1, "product", "a", CD_NO_REFERENCES, {}}, // nothing of that type
        {1, "no_such_entity", "a", CD_NO_REFERENCES, {}},
        {4, "", "o", CD_NO_REFERENCES, {}}, // an unreferenced instance
        {1, "", "x", CD_BAD_MODE, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.instance) + " " + c.filter + " " + c.mode);
        CD_Key list = 0;
        ASSERT_EQ(CD_081(&key, &c.instance, c.filter, c.mode, &list), c.code);
        if (c.code == 0)
        {
            EXPECT_EQ(ListOf(list), c.referrers);
        }
    }
    // A changed reference is seen by the next search.
    SdaiInstance shape = CD_JoinId(key, 4);
    // sdaiCreateAggrBN replaces the old items with an empty aggregate, so 4 loses its references
    // to 3 and 1 and then gains one to 2. That leaves 3 as the only referrer of 1.
    SdaiAggr items = sdaiCreateAggrBN(shape, "items");
    sdaiAdd(items, sdaiINSTANCE, CD_JoinId(key, 2));
    ASSERT_EQ(sdaiErrorQuery(), 0);
    CD_Key list = 0;
    CD_Key point = 1;
    ASSERT_EQ(CD_081(&key, &point, "", "o", &list), 0);
    EXPECT_EQ(ListOf(list), std::vector<CD_Key>{3});

    // A closed model gives its index up: searched again, it answers with the changes made before and after.
    CD_Key none = 0;
    ASSERT_EQ(CD_013(&key, &none), 0);
    CD_052(&none);
    // A closed model still takes SDAI puts. 3 now names 2 as its location too, so nothing refers
    // to 1 any longer, and 2 has the referrers 3 and 4.
    sdaiPutAttrBN(CD_JoinId(key, 3), "location", sdaiINSTANCE, CD_JoinId(key, 2));
    ASSERT_EQ(sdaiErrorQuery(), 0);
    EXPECT_EQ(CD_081(&key, &point, "", "o", &list), CD_NO_REFERENCES);
    CD_Key direction = 2;
    ASSERT_EQ(CD_081(&key, &direction, "", "o", &list), 0);
    EXPECT_EQ(ListOf(list), (std::vector<CD_Key>{3, 4}));
}

// The referrers of every instance of a model larger than a few index blocks: one instance referenced by
// all (steps of several bytes), references backwards and forwards and far away, unreferenced instances,
// a referrer deleted.
TEST_F(StepToolkitTest, ReferrersAreFoundForEveryInstanceOfALargeModel)
{
    constexpr CD_Key kCount = 700;
    // The answer worked out independently: for each target, the set of instances that refer to it.
    // A set is sorted and holds a referrer once, which is how CD_081 reports them.
    std::map<CD_Key, std::set<CD_Key>> expected;
    std::string text = "ISO-10303-21;HEADER;FILE_DESCRIPTION((''),'2;1');FILE_NAME('','',(''),(''),'','','');"
                       "FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));ENDSEC;DATA;\n"
                       "#1=REPRESENTATION_CONTEXT('','');\n";
    for (CD_Key k = 2; k <= kCount; ++k)
    {
        std::vector<CD_Key> items;
        // Instances refer to the one before them, except for multiples of 3, to the one 5 ahead
        // while it exists and, for every eleventh, to one far off. For k = 22 the items are 21, 27
        // and (22 * 37) % 700 + 1 = 115. Instance 5 is one that nothing refers to, as 6 is a
        // multiple of 3.
        if (k % 3 != 0)
            items.push_back(k - 1);
        if (k + 5 <= kCount)
            items.push_back(k + 5);
        if (k % 11 == 0)
            items.push_back((k * 37) % kCount + 1);
        text += "#" + std::to_string(k) + "=SHAPE_REPRESENTATION('s',(";
        for (std::size_t i = 0; i < items.size(); ++i)
        {
            text += (i ? ",#" : "#") + std::to_string(items[i]);
            expected[items[i]].insert(k);
        }
        text += "),#1);\n";
        expected[1].insert(k);
    }
    text += "ENDSEC;END-ISO-10303-21;\n";
    SdaiModel model;
    ASSERT_EQ(ReadText(text, &model), 0);
    CD_Key key = 0;
    CD_SplitId(model, &key, nullptr);
    constexpr CD_Key kDeleted = 300;
    // Deleting must not renumber the others, as the loop below keeps using the old keys. 305 was
    // referred to by 300 alone and has no referrer left.
    sdaiDeleteInstance(CD_JoinId(key, kDeleted));
    ASSERT_EQ(sdaiErrorQuery(), 0);
    for (auto& [target, referrers] : expected)
        referrers.erase(kDeleted);
    for (CD_Key k = 1; k <= kCount; ++k)
    {
        SCOPED_TRACE(k);
        const std::set<CD_Key>& referrers = expected[k];
        CD_Key list = 0;
        const int code = CD_081(&key, &k, "", "o", &list);
        if (k == kDeleted)
            continue;
        ASSERT_EQ(code, referrers.empty() ? CD_NO_REFERENCES : 0);
        if (code == 0)
        {
            EXPECT_EQ(ListOf(list), std::vector<CD_Key>(referrers.begin(), referrers.end()));
            CD_052(&list);
        }
    }
}

// A model written instance by instance and asked for referrers between the changes, as the STEP writer does:
// every answer is that of the model as it stands (new referrers, repointed and emptied attributes,
// aggregate members added later, nested aggregates, deleted referrers).
TEST_F(StepToolkitTest, ReferrersFollowAModelAsItIsWritten)
{
    SdaiModel model = NewModel();
    CD_Key key = 0;
    CD_SplitId(model, &key, nullptr);
    // Any code other than 0 comes back as an empty vector, so an unreferenced instance and a
    // failed search look the same here.
    const auto referrers = [&](SdaiInstance target)
    {
        CD_Key instance = 0;
        CD_SplitId(target, nullptr, &instance);
        CD_Key list = 0;
        const int code = CD_081(&key, &instance, "", "o", &list);
        std::vector<CD_Key> found;
        if (code == 0)
        {
            found = ListOf(list);
            CD_052(&list);
        }
        return found;
    };
    const auto keyOf = [](SdaiInstance instance)
    {
        CD_Key k = 0;
        CD_SplitId(instance, nullptr, &k);
        return k;
    };
    const SdaiInstance context = sdaiCreateInstanceBN(model, "representation_context");
    const SdaiInstance point = sdaiCreateInstanceBN(model, "cartesian_point");
    EXPECT_TRUE(referrers(context).empty());
    const SdaiInstance first = sdaiCreateInstanceBN(model, "shape_representation");
    sdaiPutAttrBN(first, "context_of_items", sdaiINSTANCE, context);
    EXPECT_EQ(referrers(context), std::vector<CD_Key>{keyOf(first)});
    const SdaiInstance second = sdaiCreateInstanceBN(model, "shape_representation");
    sdaiPutAttrBN(second, "context_of_items", sdaiINSTANCE, context);
    const SdaiAggr items = sdaiCreateAggrBN(second, "items");
    EXPECT_TRUE(referrers(point).empty());
    sdaiAdd(items, sdaiINSTANCE, point);
    EXPECT_EQ(referrers(context), (std::vector<CD_Key>{keyOf(first), keyOf(second)}));
    EXPECT_EQ(referrers(point), std::vector<CD_Key>{keyOf(second)});
    // The first one points elsewhere now; the second one's member is replaced.
    sdaiPutAttrBN(first, "context_of_items", sdaiINSTANCE, point);
    // Index 1 held point and now holds first. So point is left with first as its referrer, through
    // the attribute, and first itself gets second as one.
    sdaiPutAggrByIndex(items, 1, sdaiINSTANCE, first);
    EXPECT_EQ(referrers(context), std::vector<CD_Key>{keyOf(second)});
    EXPECT_EQ(referrers(point), std::vector<CD_Key>{keyOf(first)});
    EXPECT_EQ(referrers(first), std::vector<CD_Key>{keyOf(second)});
    // A member of a nested aggregate counts for the instance that holds it.
    const SdaiInstance font = sdaiCreateInstanceBN(model, "curve_style_font");
    const SdaiAggr patterns = sdaiCreateAggrBN(font, "pattern_list");
    EXPECT_TRUE(referrers(point).size() == 1);
    sdaiAppend(sdaiCreateNestedAggrByIndex(patterns, 1), sdaiINSTANCE, point);
    EXPECT_EQ(referrers(point), (std::vector<CD_Key>{keyOf(first), keyOf(font)}));
    // second was the last to refer to both context and first, so both end up unreferenced.
    sdaiDeleteInstance(second);
    EXPECT_TRUE(referrers(context).empty());
    EXPECT_TRUE(referrers(first).empty());
    EXPECT_EQ(sdaiErrorQuery(), 0);
}
