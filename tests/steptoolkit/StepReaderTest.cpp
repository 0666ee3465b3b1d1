/*
 * Reads STEP text into models and checks the result through the SDAI and CD calls. Small cases put
 * a few records between kHeader and kEnd and pass them to ReadText, while the samples go through
 * ReadFile. To reach one instance, a test splits the model handle into its key and joins that key
 * with an instance number. These numbers follow the order of the records in the text, which need
 * not match the number after the # sign.
 */
#include "StepTestSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
// Ends with the opening of the DATA section, so a test adds only its records and then kEnd, which
// closes the section and the file.
const std::string kHeader = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
                            "FILE_NAME('t','2020-01-01T00:00:00',(''),(''),'','','');\n"
                            "FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\nENDSEC;\nDATA;\n";
const std::string kEnd = "ENDSEC;\nEND-ISO-10303-21;\n";

// Returns the text as a copy. If the attribute cannot be read, the result holds the error code, so
// a failed comparison shows the reason instead of an empty string.
std::string StringAttr(SdaiInstance instance, const char* name)
{
    char* text = nullptr;
    if (!sdaiGetAttrBN(instance, name, sdaiSTRING, &text))
        return "<unset " + std::to_string(sdaiErrorQuery()) + ">";
    return text;
}
} // namespace

// Counts the instances per entity twice, once straight from the text and once from the model, and
// compares the two maps.
TEST_F(StepToolkitTest, SamplesReadWithTheCountsOfTheirText)
{
    for (const std::string& name : SampleNames())
    {
        SCOPED_TRACE(name);
        const std::string path = SamplePath(name);
        SdaiModel model;
        ASSERT_EQ(ReadFile(path, &model), 0);
        std::map<std::string, int> expected = CountsFromText(FileText(path));
        // Guards the comparison below: two empty maps would also be equal.
        EXPECT_GT(expected.size(), 20u);
        EXPECT_EQ(CountsFromModel(model), expected);

        // Extents hold subtypes and complex instances too.
        SdaiNPL points = sdaiGetEntityExtentBN(model, "cartesian_point");
        EXPECT_EQ(sdaiGetMemberCount(points), expected["cartesian_point"]);
        sdaiDeleteNPL(points);
        SdaiNPL units = sdaiGetEntityExtentBN(model, "named_unit");
        int complexUnits = 0;
        // A key with commas names a complex instance, so only those counts are added. A key such
        // as "length_unit,named_unit,si_unit" with count 3 adds 3, and a key without a comma adds
        // 0.
        for (const auto& [entity, count] : expected)
            if (entity.find("named_unit") != std::string::npos || entity.find("_unit,") != std::string::npos)
                complexUnits += entity.find(',') != std::string::npos ? count : 0;
        // At least, not exactly, because the extent may also hold units written as simple
        // instances, which the sum leaves out.
        EXPECT_GE(sdaiGetMemberCount(units), complexUnits);
        EXPECT_GT(complexUnits, 0);
        sdaiDeleteNPL(units);
        EXPECT_EQ(sdaiErrorQuery(), 0);
    }
}

TEST_F(StepToolkitTest, SampleValuesReadThroughTheirAttributes)
{
    SdaiModel model;
    ASSERT_EQ(ReadFile(SamplePath("as1-oc-214.stp"), &model), 0);
    CD_Key key = 0;
    CD_SplitId(model, &key, nullptr);
    // #7 = PRODUCT('as1','as1','',(#8)); #16 = CARTESIAN_POINT('',(-10.,75.,60.));
    SdaiInstance product = CD_JoinId(key, 7);
    EXPECT_EQ(sdaiIsKindOfBN(product, "product"), 1);
    EXPECT_EQ(StringAttr(product, "id"), "as1");
    SdaiAggr contexts = 0;
    ASSERT_NE(sdaiGetAttrBN(product, "frame_of_reference", sdaiAGGR, &contexts), nullptr);
    // The first sdaiNext must find a member and the second must not, which shows that the set
    // holds exactly one context.
    SdaiIterator it = sdaiCreateIterator(contexts);
    ASSERT_EQ(sdaiNext(it), 1);
    SdaiInstance context{};
    ASSERT_NE(sdaiGetAggrByIterator(it, sdaiINSTANCE, &context), nullptr);
    EXPECT_EQ(sdaiIsKindOfBN(context, "product_context"), 1);
    EXPECT_EQ(sdaiNext(it), 0);
    sdaiDeleteIterator(it);

    SdaiNPL points = sdaiGetEntityExtentBN(model, "cartesian_point");
    it = sdaiCreateIterator(points);
    std::vector<double> coordinates;
    // Looks at no more than four points and reads only the second. The iterator has already moved
    // when the others are skipped, so the count stays in step with the model order.
    for (int i = 0; i < 4 && sdaiNext(it); ++i)
    {
        SdaiInstance point{};
        sdaiGetAggrByIterator(it, sdaiINSTANCE, &point);
        if (i != 1)
            continue;
        SdaiAggr list = 0;
        sdaiGetAttrBN(point, "coordinates", sdaiAGGR, &list);
        SdaiIterator members = sdaiCreateIterator(list);
        double value = 0;
        // Ends at the end of the list or at the first member that cannot be read as a real.
        while (sdaiNext(members) && sdaiGetAggrByIterator(members, sdaiREAL, &value))
            coordinates.push_back(value);
        sdaiDeleteIterator(members);
    }
    sdaiDeleteIterator(it);
    sdaiDeleteNPL(points);
    EXPECT_EQ(coordinates, (std::vector<double>{-10., 75., 60.})) << "the second point in model order is #16";
    EXPECT_EQ(sdaiErrorQuery(), 0);
}

TEST_F(StepToolkitTest, MalformedFilesGiveTheirCodes)
{
    struct Case
    {
        const char* what;
        std::string text;
        int code;
    };
    // Most cases change the good record in one place. Some sit on either side of a limit: 2^63
    // still fits an unsigned 64-bit number while twenty nines do not, and 30 inner brackets pass
    // while 100 fail. In the unterminated string, 'a,' is read as a complete string, so the b
    // after it stands where a separator is due.
    const Case cases[] = {
        {"good", kHeader + "#1=PRODUCT('a','b','',());\n" + kEnd, SC_OK},
        {"illegal character", kHeader + "#1=PRODUCT('a','b','',()) \x01;\n" + kEnd, SC_ILLEGAL_CHARACTER},
        {"eight-bit byte outside a string", kHeader + "#1=PRODUCT('a','b','',())\xff;\n" + kEnd,
         SC_ILLEGAL_CHARACTER},
        {"syntax error at the end of a record", kHeader + "#1=PRODUCT('a','b','',()),\n" + kEnd,
         SC_SYNTAX_ERROR},
        {"missing separator", kHeader + "#1=PRODUCT('a' 'b','',());\n" + kEnd, SC_SYNTAX_ERROR},
        {"truncated", kHeader + "#1=PRODUCT('a','b','',(#2", SC_SYNTAX_ERROR},
        {"truncated after the data", kHeader + "#1=PRODUCT('a','b','',());\nENDSEC;\n", SC_SYNTAX_ERROR},
        {"unterminated string", kHeader + "#1=PRODUCT('a,'b','',());\n" + kEnd, SC_SYNTAX_ERROR},
        {"unterminated comment", kHeader + "/* open\n" + kEnd, SC_SYNTAX_ERROR},
        {"no magic", "ISO-10303-22;\n", SC_SYNTAX_ERROR},
        {"empty", "", SC_SYNTAX_ERROR},
        {"one number twice", kHeader + "#1=PRODUCT('a','b','',());#1=PRODUCT('a','b','',());\n" + kEnd,
         SC_SYNTAX_ERROR},
        {"instance number 2^63", kHeader + "#9223372036854775808=PRODUCT('a','b','',());\n" + kEnd, SC_OK},
        {"instance number beyond 64 bits", kHeader + "#99999999999999999999=PRODUCT('a','b','',());\n" + kEnd,
         SC_SYNTAX_ERROR},
        {"deep nesting", kHeader + "#1=X(" + std::string(100, '(') + std::string(100, ')') + ");\n" + kEnd,
         SC_SYNTAX_ERROR},
        {"nesting within bounds",
         kHeader + "#1=X(" + std::string(30, '(') + std::string(30, ')') + ");\n" + kEnd, SC_OK},
        {"a few undefined references", kHeader + "#1=X(#5,#6);#2=X(#1);#3=X(#1);#4=X(#2);\n" + kEnd, SC_OK},
        {"many undefined references",
         []
         {
             // Instances 1 to 40 refer to 1001 to 1040, none of which exists, so there are 40
             // unknown references. The case before this one has only two, #5 and #6, and still
             // reads.
             std::string text = kHeader;
             for (int i = 1; i <= 40; ++i)
                 text += "#" + std::to_string(i) + "=X(#" + std::to_string(1000 + i) + ");\n";
             return text + kEnd;
         }(),
         SC_TOO_MANY_UNKNOWN},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadText(c.text), c.code);
    }
    // These two cases concern the path and not the text, so they go through ReadFile and stand
    // outside the table.
    EXPECT_EQ(ReadFile(temp.File("missing.stp")), SC_CANNOT_OPEN);
    EXPECT_EQ(ReadFile(temp.Path()), SC_CANNOT_OPEN) << "a folder";
}

TEST_F(StepToolkitTest, StringsAndParametersAreDecoded)
{
    SdaiModel model;
    // Besides the string directives, the text has references to later records, spaces around
    // tokens and a comment between records. Each backslash in the file is written as two here, so
    // four stand for the escaped pair.
    ASSERT_EQ(
        ReadText(kHeader +
                     "#2=PRODUCT_CONTEXT('',#3,'x');#3=APPLICATION_CONTEXT('y');\n"
                     "/* a comment */ #1 = PRODUCT ( 'it''s' , '\\X2\\30D630EC\\X0\\ R1\\X\\E4\\S\\dx' ,\n"
                     "'c:\\\\dir\\\\f.stp and c:\\dir\\S', (#2) ) ;\n"
                     "#4=PRODUCT('\\X4\\0001F600\\X0\\','\\PA\\','broken \\X2\\30D',());\n"
                     "#5=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
                     "#6=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(2.5),#5);\n"
                     "#7=SHAPE_ASPECT('','',$,.U.);\n" +
                     kEnd,
                 &model),
        0);
    CD_Key key = 0;
    CD_SplitId(model, &key, nullptr);
    // The record written as #1 is the third in the text, after #2 and #3, so its instance number
    // is 3.
    SdaiInstance product = CD_JoinId(key, 3);
    EXPECT_EQ(StringAttr(product, "id"), "it's");
    // X2 takes four hex digits per character, giving 30D6 and 30EC. X takes one byte, E4. S adds
    // 128 to the code of the next character: d is 100, which gives 228, or E4 again.
    EXPECT_EQ(StringAttr(product, "name"), "\u30D6\u30EC R1\u00E4\u00E4x");
    EXPECT_EQ(StringAttr(product, "description"), "c:\\dir\\f.stp and c:\\dir\\S")
        << "a backslash that starts no directive stays";
    SdaiInstance other = CD_JoinId(key, 4);
    // X4 takes eight hex digits per character, so 0001F600 is one character. The P directive in
    // the name only selects an alphabet and leaves no text.
    EXPECT_EQ(StringAttr(other, "id"), "\U0001F600");
    EXPECT_EQ(StringAttr(other, "name"), "");
    // Three digits do not make a character and the closing X0 is absent, so the directive stays as
    // it was written.
    EXPECT_EQ(StringAttr(other, "description"), "broken \\X2\\30D");

    SdaiInstance unit = CD_JoinId(key, 5);
    char* item = nullptr;
    ASSERT_NE(sdaiGetAttrBN(unit, "prefix", sdaiENUM, &item), nullptr);
    // The dots around an enumeration value belong to the file syntax and are not part of the item.
    EXPECT_STREQ(item, "MILLI");
    EXPECT_EQ(sdaiTestAttrBN(unit, "dimensions"), 0) << "a derived attribute is not set";
    SdaiInstance measure = CD_JoinId(key, 6);
    double value = 0;
    ASSERT_NE(sdaiGetAttrBN(measure, "value_component", sdaiREAL, &value), nullptr);
    EXPECT_EQ(value, 2.5) << "a real read from a select value typed as a measure";
    SdaiInstance aspect = CD_JoinId(key, 7);
    // Starts at -1, which is no logical value, so the 2 expected for .U. can only come from the
    // read.
    SdaiLogical logical = -1;
    ASSERT_NE(sdaiGetAttrBN(aspect, "product_definitional", sdaiLOGICAL, &logical), nullptr);
    EXPECT_EQ(logical, 2);
    EXPECT_EQ(sdaiErrorQuery(), 0);
}

// Short instances hold more instances, values and lists per byte than the reader reserves room for: the
// pools grow on the way, and every value and reference reads back.
TEST_F(StepToolkitTest, DenseFilesOutgrowTheReservedPools)
{
    // Pair k writes direction 2k-1 and vector 2k. For k = 1 these are #1 with ratios (1,0,1) and
    // #2 named v1, pointing at #1. The first ratio and the name carry k, so a value that ends up
    // in the wrong place shows.
    constexpr int kPairs = 100000;
    std::string text = kHeader;
    for (int k = 1; k <= kPairs; ++k)
    {
        const std::string direction = std::to_string(2 * k - 1);
        text += "#" + direction + "=DIRECTION('',(" + std::to_string(k) + ".,0.,1.));\n#" +
                std::to_string(2 * k) + "=VECTOR('v" + std::to_string(k) + "',#" + direction + ",2.);\n";
    }
    SdaiModel model;
    ASSERT_EQ(ReadText(text + kEnd, &model), 0);
    SdaiNPL vectors = sdaiGetEntityExtentBN(model, "vector");
    EXPECT_EQ(sdaiGetMemberCount(vectors), kPairs);
    sdaiDeleteNPL(vectors);
    CD_Key key = 0;
    CD_SplitId(model, &key, nullptr);
    // Takes the first, the middle and the last pair, vectors 2, 100000 and 200000, so values
    // stored early and late are both read back.
    for (int k : {1, kPairs / 2, kPairs})
    {
        SCOPED_TRACE(k);
        const SdaiInstance vector = CD_JoinId(key, static_cast<CD_Key>(2 * k));
        EXPECT_EQ(StringAttr(vector, "name"), "v" + std::to_string(k));
        SdaiInstance direction{};
        ASSERT_NE(sdaiGetAttrBN(vector, "orientation", sdaiINSTANCE, &direction), nullptr);
        EXPECT_EQ(direction.instance, static_cast<CD_Key>(2 * k - 1));
        SdaiAggr ratios = 0;
        ASSERT_NE(sdaiGetAttrBN(direction, "direction_ratios", sdaiAGGR, &ratios), nullptr);
        SdaiIterator first = sdaiCreateIterator(ratios);
        // Puts the iterator before the first member, so the next sdaiNext arrives at the first
        // ratio, which holds k.
        sdaiBeginning(first);
        double x = 0;
        ASSERT_EQ(sdaiNext(first), 1);
        ASSERT_NE(sdaiGetAggrByIterator(first, sdaiREAL, &x), nullptr);
        sdaiDeleteIterator(first);
        EXPECT_EQ(x, k);
        CD_Key list = 0;
        // Follows the reference backwards: the direction must list exactly one user, the vector 2k
        // that points at it. The member is fetched with index 1, as the list counts from one.
        ASSERT_EQ(CD_081(&key, &direction.instance, "", "o", &list), 0);
        int length = 0;
        ASSERT_EQ(CD_053(&list, &length), 0);
        CD_Key user = 0;
        ASSERT_EQ(CD_055(&list, 1, &user), 0);
        EXPECT_EQ(length, 1);
        EXPECT_EQ(user, static_cast<CD_Key>(2 * k));
        CD_052(&list);
    }
}

// Complex instances of one shape, written with their records in different orders, each keep their own
// values in the records they were written in.
TEST_F(StepToolkitTest, ComplexInstancesOfOneShapeKeepTheirValues)
{
    // Instances 4 and 5 have their records in the same order, 6 in another. The two shapes are
    // swapped in 5 and equal in 6, so values taken from a neighbour or from the wrong record would
    // fail the checks.
    SdaiModel model;
    ASSERT_EQ(
        ReadText(
            kHeader +
                "#1=SHAPE_REPRESENTATION('a',(),#9);\n#2=SHAPE_REPRESENTATION('b',(),#9);\n"
                "#3=ITEM_DEFINED_TRANSFORMATION('t','',$,$);\n"
                "#4=(SHAPE_REPRESENTATION_RELATIONSHIP()REPRESENTATION_RELATIONSHIP('r4','d4',#1,#2)"
                "REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(#3));\n"
                "#5=(SHAPE_REPRESENTATION_RELATIONSHIP()REPRESENTATION_RELATIONSHIP('r5','d5',#2,#1)"
                "REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(#3));\n"
                "#6=(REPRESENTATION_RELATIONSHIP('r6','d6',#1,#1)"
                "REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(#3)SHAPE_REPRESENTATION_RELATIONSHIP());\n"
                "#9=REPRESENTATION_CONTEXT('','');\n" +
                kEnd,
            &model),
        0);
    CD_Key key = 0;
    CD_SplitId(model, &key, nullptr);
    char head[CD_TEXT_SIZE], entity[CD_TEXT_SIZE], text[CD_TEXT_SIZE];
    struct Case
    {
        CD_Key instance;
        const char* name;
        const char* description;
        CD_Key rep1;
        CD_Key rep2;
    };
    // The records #1 to #6 stand in the text in that order, so their numbers serve directly as
    // instance numbers.
    for (const Case& c : {Case{4, "r4", "d4", 1, 2}, Case{5, "r5", "d5", 2, 1}, Case{6, "r6", "d6", 1, 1}})
    {
        SCOPED_TRACE(c.name);
        const SdaiInstance relationship = CD_JoinId(key, c.instance);
        ASSERT_EQ(CD_071(&key, &c.instance, head, entity, text), 0);
        // The entity names come back in alphabetical order, joined by commas, whatever the order
        // of the records in the file. All three instances therefore give the same text.
        EXPECT_STREQ(entity, "representation_relationship,representation_relationship_with_transformation,"
                             "shape_representation_relationship");
        EXPECT_EQ(StringAttr(relationship, "name"), c.name);
        EXPECT_EQ(StringAttr(relationship, "description"), c.description);
        SdaiInstance rep{};
        ASSERT_NE(sdaiGetAttrBN(relationship, "rep_1", sdaiINSTANCE, &rep), nullptr);
        EXPECT_EQ(rep.instance, c.rep1);
        ASSERT_NE(sdaiGetAttrBN(relationship, "rep_2", sdaiINSTANCE, &rep), nullptr);
        EXPECT_EQ(rep.instance, c.rep2);
        ASSERT_NE(sdaiGetAttrBN(relationship, "transformation_operator", sdaiINSTANCE, &rep), nullptr);
        // All three instances share transformation #3, so this reference has to be the same each
        // time while the others differ.
        EXPECT_EQ(rep.instance, 3u);
    }
}
