/*
 * Checks that models survive the trip through the formatter and the scanner, and that failed
 * writes leave the disk as it was. The tests build a model by SDAI calls or read one from text,
 * write it to a temporary folder, and then look at the file's text, at the model read back from
 * it, or at both. Show and Dump turn a model's inner tables into plain text keyed by instance
 * number, so two models can be compared even if they store their instances at different positions.
 * The fixture gives a test its own toolkit session.
 */
#include "StepTestSupport.h"

#include "StepModel.h"
#include "StepP21Writer.h"
#include "StepStore.h"

#include <clocale>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The id must belong to a model in the store, because the result of the search is dereferenced at
// once. The reference stays tied to the store's object; nothing is copied.
StepModel& ModelOf(SdaiModel id)
{
    return *StepStore::Get().FindModel(id);
}

// A value with references shown as the ISO 10303-21 instance numbers of their targets.
std::string Show(const StepModel& model, const StepValue& value)
{
    // A typed value is shown as its type name, a colon and the inner value, and the recursion
    // unwraps nested type names one by one. The name index counts from 1, hence the subtraction.
    if (value.kind == StepValueKind::Typed)
    {
        const StepTyped& typed = model.typed[value.typed];
        return model.typeNames[typed.typeName - 1] + ":" + Show(model, typed.value);
    }
    switch (value.kind)
    {
    case StepValueKind::Unset:
        return "$";
    case StepValueKind::Derived:
        return "*";
    // The prefixes keep kinds apart that could print alike: integer 3 becomes "i3" and real 3
    // becomes "r3.", so a value that changes its kind on the way shows up as a difference.
    case StepValueKind::Integer:
        return "i" + std::to_string(value.integer);
    case StepValueKind::Real:
    {
        // The writer's own number format is used, so two reals compare here by the text the file
        // would hold.
        std::string text;
        StepP21Writer::AppendReal(value.real, text);
        return "r" + text;
    }
    case StepValueKind::String:
    case StepValueKind::Binary:
    case StepValueKind::Enum:
        // The number of the kind goes in front, so a string and an enumeration value with the same
        // letters still differ.
        return std::to_string(static_cast<int>(value.kind)) + "'" + std::string(model.Text(value)) + "'";
    case StepValueKind::Ref:
        // The stored reference is a position counted from 1. It is replaced by the target's
        // instance number, which does not depend on where the model keeps the target.
        return "#" + std::to_string(model.NumberOf(model.instances[value.ref - 1]));
    case StepValueKind::Dangling:
        // A reference without a target has no instance to look up, so its own number is shown,
        // with a mark that sets it apart from a resolved one.
        return "?" + std::to_string(value.number);
    // Handled before the switch; the case only completes the list of kinds.
    case StepValueKind::Typed:
        break;
    case StepValueKind::List:
    {
        // Members recurse, so nested lists keep their brackets. A comma follows every member: the
        // reals 0.1 and 1 give "(r0.1,r1.,)" and an empty list gives "()".
        std::string text = "(";
        for (const StepValue& member : model.Members(value.list))
            text += Show(model, member) + ",";
        return text + ")";
    }
    }
    return "";
}

// Every instance as number, entity names and values.
std::map<std::uint64_t, std::string> Dump(const StepModel& model)
{
    std::map<std::uint64_t, std::string> dump;
    for (const StepInstance& instance : model.instances)
    {
        // Deleted instances keep their slot in the table but are not written, so counting them
        // would make a model differ from its own file.
        if (instance.deleted)
            continue;
        const StepRecordType& type = model.types[instance.type];
        std::string text;
        for (const StepPart& part : type.parts)
            text += part.name + " ";
        // The attributes of all instances lie in one array. An instance owns attrCount entries
        // from first onward, and for a complex instance that run covers its parts together.
        for (std::uint32_t i = 0; i < type.attrCount; ++i)
            text += Show(model, model.attrs[instance.first + i]) + " ";
        dump[model.NumberOf(instance)] = text;
    }
    return dump;
}
} // namespace

TEST_F(StepToolkitTest, SamplesWrittenBackReadTheSame)
{
    for (const std::string& name : SampleNames())
    {
        SCOPED_TRACE(name);
        SdaiModel original;
        ASSERT_EQ(ReadFile(SamplePath(name), &original), 0);
        const std::string first = temp.File("first-" + name);
        ASSERT_EQ(WriteModel(original, first), 0);
        SdaiModel again;
        ASSERT_EQ(ReadFile(first, &again), 0);
        // Dump compares values and references by instance number, while the counts go through the
        // public CD_071 call, so the check does not rest on the inner tables alone.
        EXPECT_EQ(Dump(ModelOf(again)), Dump(ModelOf(original)));
        EXPECT_EQ(CountsFromModel(again), CountsFromModel(original));
        // Writing is stable: the second generation is the first byte for byte.
        const std::string second = temp.File("second-" + name);
        ASSERT_EQ(WriteModel(again, second), 0);
        // The byte comparison also covers the header and the layout, which Dump does not look at.
        EXPECT_EQ(FileText(second), FileText(first));
        EXPECT_EQ(std::filesystem::directory_iterator(temp.Path()) != std::filesystem::directory_iterator(),
                  true);
    }
}

TEST_F(StepToolkitTest, ValuesAreWrittenInPart21Form)
{
    SdaiModel model = NewModel("values.stp");
    // Numbers ignore the process locale.
    const char* oldLocale = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the text the returned pointer refers to.
    std::string saved = oldLocale ? oldLocale : "C";
    // German writes the decimal mark as a comma, so formatting that followed the locale would give
    // 0,1 instead of 0.1.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");

    SdaiInstance point = sdaiCreateInstanceBN(model, "cartesian_point");
    sdaiPutAttrBN(point, "name", sdaiSTRING, "it's a \\ \u00e4\u30D6 \U0001F600\t");
    SdaiAggr coordinates = sdaiCreateAggrBN(point, "coordinates");
    // The values cover the plain and the exponent form. 1.0 is written "1." because a real needs
    // its point, 1e21 becomes "1.E+21", and 123456789012345678 becomes 123456789012345680, which
    // is the nearest double and so loses nothing.
    for (double value : {0.1, 1.0, -2.5e-7, 1e21, 123456789012345678.0, 0.0})
        sdaiAppend(coordinates, sdaiREAL, value);
    ASSERT_EQ(sdaiErrorQuery(), 0);

    // Two names are given, in no sorted order, yet the expected record has three parts: the
    // supertype NAMED_UNIT is added with its derived attribute as "*", and the parts are sorted by
    // name.
    const char* names[] = {"si_unit", "length_unit"};
    SdaiInstance unit = sdaiCreateComplexInstanceBN(model, 2, names);
    // The two enumeration values are put in different case, and both are expected in upper case
    // between points.
    sdaiPutAttrBN(unit, "prefix", sdaiENUM, "milli");
    sdaiPutAttrBN(unit, "name", sdaiENUM, "METRE");
    SdaiInstance measure = sdaiCreateInstanceBN(model, "length_measure_with_unit");
    // Put as a bare real, but the file must name its type: LENGTH_MEASURE(25.4).
    sdaiPutAttrBN(measure, "value_component", sdaiREAL, 25.4);
    sdaiPutAttrBN(measure, "unit_component", sdaiINSTANCE, unit);
    SdaiInstance uncertainty = sdaiCreateInstanceBN(model, "uncertainty_measure_with_unit");
    sdaiPutAttrBN(uncertainty, "value_component", sdaiREAL, 0.001);
    CD_Key modelKey = 0, key = 0;
    CD_SplitId(uncertainty, &modelKey, &key);
    int one = 1, zero = 0;
    // For this entity the test names the type itself, and the expected line shows 0.001 wrapped in
    // LENGTH_MEASURE.
    ASSERT_EQ(CD_113(&modelKey, &key, &one, &zero, "length_measure"), 0);
    SdaiInstance aspect = sdaiCreateInstanceBN(model, "shape_aspect");
    sdaiPutAttrBN(aspect, "product_definitional", sdaiLOGICAL, 2);
    SdaiInstance dimension = sdaiCreateInstanceBN(model, "geometric_representation_context");
    sdaiPutAttrBN(dimension, "coordinate_space_dimension", sdaiINTEGER, 3);
    // Created only to be deleted once the placement refers to it. Its number 7 is not given out
    // again, so the placement stays #8, and the axis that pointed to it is written as "$".
    SdaiInstance gone = sdaiCreateInstanceBN(model, "direction");
    SdaiInstance placement = sdaiCreateInstanceBN(model, "axis2_placement_3d");
    sdaiPutAttrBN(placement, "axis", sdaiINSTANCE, gone);
    sdaiDeleteInstance(gone);
    ASSERT_EQ(sdaiErrorQuery(), 0);

    const std::string path = temp.File("values.stp");
    ASSERT_EQ(WriteModel(model, path), 0);
    std::setlocale(LC_NUMERIC, saved.c_str());
    const std::string text = FileText(path);
    const std::string expected[] = {
        "#1=CARTESIAN_POINT('it''s a \\\\ \\X2\\00E430D6\\X0\\ \\X4\\0001F600\\X0\\\\X\\09',"
        "(0.1,1.,-2.5E-07,1.E+21,123456789012345680.,0.));",
        "#2=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));",
        "#3=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#2);",
        "#4=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(0.001),$,$,$);",
        "#5=SHAPE_ASPECT($,$,$,.U.);",
        "#6=GEOMETRIC_REPRESENTATION_CONTEXT($,$,3);",
        "#8=AXIS2_PLACEMENT_3D($,$,$,$);",
    };
    // The line break is part of the search, so a record followed by further text on its line does
    // not count as found.
    for (const std::string& line : expected)
        EXPECT_NE(text.find(line + "\n"), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(text.find("#7="), std::string::npos) << "a deleted instance is not written";
    EXPECT_TRUE(
        std::regex_search(text, std::regex(R"(FILE_NAME\('values.stp','\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d')")))
        << "the toolkit writes the time stamp";
    EXPECT_NE(text.find("FILE_DESCRIPTION((''),'2;1');"), std::string::npos);
    EXPECT_NE(text.find("FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));"), std::string::npos);

    // Read back, the values are those put.
    SdaiModel again;
    // The model read back is named by the full path and the one built above by "values.stp", so
    // the search in ReadFile cannot confuse them.
    ASSERT_EQ(ReadFile(path, &again), 0);
    CD_Key againKey = 0;
    CD_SplitId(again, &againKey, nullptr);
    char* name = nullptr;
    ASSERT_NE(sdaiGetAttrBN(CD_JoinId(againKey, 1), "name", sdaiSTRING, &name), nullptr);
    EXPECT_STREQ(name, "it's a \\ \u00e4\u30D6 \U0001F600\t");
    SdaiAggr readBack = 0;
    ASSERT_NE(sdaiGetAttrBN(CD_JoinId(againKey, 1), "coordinates", sdaiAGGR, &readBack), nullptr);
    SdaiIterator it = sdaiCreateIterator(readBack);
    std::vector<double> values;
    double value = 0;
    // The iterator starts before the first member, so sdaiNext has to come before the first read.
    while (sdaiNext(it) && sdaiGetAggrByIterator(it, sdaiREAL, &value))
        values.push_back(value);
    sdaiDeleteIterator(it);
    // Compared without tolerance: the written digits must lead back to exactly the same doubles.
    EXPECT_EQ(values, (std::vector<double>{0.1, 1.0, -2.5e-7, 1e21, 123456789012345678.0, 0.0}));
}

TEST_F(StepToolkitTest, FailedWritesLeaveNoPartialFile)
{
    SdaiModel model = NewModel("locked.stp");
    sdaiCreateInstanceBN(model, "product");
    const std::string folder = temp.File("locked");
    std::filesystem::create_directory(folder);
    const std::string target = folder + "/out.stp";
    std::ofstream(target) << "old content";
    ::chmod(target.c_str(), 0444);
    // The folder is still writable here, so the system would allow a new file to be renamed over
    // the target. The refusal must therefore come from the mode of the target itself.
    EXPECT_NE(WriteModel(model, target), 0) << "a read-only target is not replaced";
    EXPECT_EQ(FileText(target), "old content");
    // One entry means the target alone, with no temporary file beside it.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    // Root may write into a folder whatever its mode, so the second half would not fail for that
    // user.
    if (::geteuid() != 0)
    {
        // A folder nobody may write into takes no temporary file either.
        ::chmod(target.c_str(), 0644);
        ::chmod(folder.c_str(), 0555);
        // The target is writable again, which leaves the folder as the only cause of failure. Its
        // mode is put back right afterwards so that the contents can be removed later.
        EXPECT_NE(WriteModel(model, target), 0);
        ::chmod(folder.c_str(), 0755);
        EXPECT_EQ(FileText(target), "old content");
    }
}

TEST_F(StepToolkitTest, WriteErrorsGiveACode)
{
    SdaiModel model = NewModel("model.stp");
    EXPECT_EQ(fm_stp("no such model", "repository000000", temp.File("x.stp").c_str()), FM_NO_MODEL);
    EXPECT_EQ(WriteModel(model, temp.File("no/such/folder/x.stp")), FM_WRITE_FAILED);
    // Only a regular file is replaced.
    const std::string folder = temp.File("folder.stp");
    std::filesystem::create_directory(folder);
    // The file inside shows that a folder in the target's place keeps its contents.
    std::ofstream(folder + "/inside") << "kept";
    EXPECT_EQ(WriteModel(model, folder), FM_WRITE_FAILED);
    EXPECT_EQ(FileText(folder + "/inside"), "kept");
    std::filesystem::remove_all(folder);
    // With the folder gone, temp must be empty, so neither failed write left a temporary file.
    // This count holds only as long as the test puts no other file into temp.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()),
                            std::filesystem::directory_iterator()),
              0);
}

// Instance numbers of any width up to 64 bits keep their number in heads, references and the written file,
// the widest ones beside narrow ones.
TEST_F(StepToolkitTest, InstanceNumbersOfEveryWidthAreKept)
{
    // The numbers sit around the edge of 32 bits, 2^32 being 4294967296, and end with the largest
    // 64-bit value, 2^64 - 1.
    const std::string numbers[] = {"1", "4294967294", "4294967295", "4294967296", "18446744073709551615"};
    std::string text = "ISO-10303-21;HEADER;FILE_DESCRIPTION((''),'2;1');FILE_NAME('','',(''),(''),'','','');"
                       "FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));ENDSEC;DATA;\n";
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < std::size(numbers); ++i)
    {
        // Each refers to the next one (forward) and to the first.
        const std::string& next = numbers[(i + 1) % std::size(numbers)];
        // The first line becomes #1=SHAPE_REPRESENTATION('r0',(#4294967294,#1),$); and the last
        // one wraps round to (#1,#1). They are spelled exactly as the formatter writes them,
        // because the same lines are searched for in its output.
        lines.push_back("#" + numbers[i] + "=SHAPE_REPRESENTATION('r" + std::to_string(i) + "',(#" + next +
                        ",#1),$);");
        text += lines.back() + "\n";
    }
    text += "ENDSEC;END-ISO-10303-21;\n";
    SdaiModel model;
    ASSERT_EQ(ReadText(text, &model), 0);
    CD_Key modelKey = 0;
    CD_SplitId(model, &modelKey, nullptr);
    char head[CD_TEXT_SIZE], entity[CD_TEXT_SIZE], unused[CD_TEXT_SIZE];
    // Keys follow the order in the file from 1 to 5 and are independent of the instance numbers,
    // so key 5 must show the 64-bit number in its head.
    for (CD_Key key = 1; key <= std::size(numbers); ++key)
    {
        ASSERT_EQ(CD_071(&modelKey, &key, head, entity, unused), 0);
        EXPECT_EQ(head, "#" + numbers[key - 1]);
    }
    const std::string path = temp.File("numbers.stp");
    ASSERT_EQ(WriteModel(model, path), 0);
    const std::string written = FileText(path);
    for (const std::string& line : lines)
        EXPECT_NE(written.find(line + "\n"), std::string::npos) << line << "\n" << written;
}

// Repeated strings of a record share their bytes in the model, yet each attribute keeps its own value when
// one of them is put anew.
TEST_F(StepToolkitTest, RepeatedStringsStayApartWhenOneIsPut)
{
    SdaiModel model;
    // In #2 the name and the description are spelled differently but decode to the same character,
    // so equality shows only after decoding. In #3 "same" and "abcd" are equal in length alone.
    ASSERT_EQ(ReadText("ISO-10303-21;HEADER;FILE_DESCRIPTION((''),'2;1');FILE_NAME('','',(''),(''),'','','');"
                       "FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));ENDSEC;DATA;\n"
                       "#1=PRODUCT('same','same','',());\n"
                       "#2=PRODUCT('same','\\X\\E4','\\X2\\00E4\\X0\\',());\n"
                       "#3=PRODUCT('same','abcd','',());\n"
                       "ENDSEC;END-ISO-10303-21;\n",
                       &model),
              0);
    CD_Key modelKey = 0;
    CD_SplitId(model, &modelKey, nullptr);
    // Putting the name of #1 must leave its id at "same", although both began with equal text.
    // Putting "same" over an equal id in #2 must change nothing.
    sdaiPutAttrBN(CD_JoinId(modelKey, 1), "name", sdaiSTRING, "other");
    sdaiPutAttrBN(CD_JoinId(modelKey, 2), "id", sdaiSTRING, "same");
    sdaiPutAttrBN(CD_JoinId(modelKey, 2), "description", sdaiSTRING, "b");
    ASSERT_EQ(sdaiErrorQuery(), 0);
    char* text = nullptr;
    ASSERT_NE(sdaiGetAttrBN(CD_JoinId(modelKey, 1), "id", sdaiSTRING, &text), nullptr);
    EXPECT_STREQ(text, "same");
    ASSERT_NE(sdaiGetAttrBN(CD_JoinId(modelKey, 2), "name", sdaiSTRING, &text), nullptr);
    EXPECT_STREQ(text, "\u00e4");
    ASSERT_NE(sdaiGetAttrBN(CD_JoinId(modelKey, 3), "name", sdaiSTRING, &text), nullptr);
    EXPECT_STREQ(text, "abcd") << "a text of the same length is not the same text";
    const std::string path = temp.File("repeated.stp");
    ASSERT_EQ(WriteModel(model, path), 0);
    const std::string written = FileText(path);
    for (const char* line :
         {"#1=PRODUCT('same','other','',());", "#2=PRODUCT('same','\\X2\\00E4\\X0\\','b',());"})
        EXPECT_NE(written.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << written;
}

// Values wrapped in one or more type names keep the names, the values inside and the references inside:
// a reference in a typed value resolves like any other, is found by the inverse index and is written back.
TEST_F(StepToolkitTest, TypedValuesKeepTheirNamesAndReferences)
{
    // #5 is used before it is defined, so references inside type names must also be resolved after
    // the whole file is known.
    const std::string set = "#3=GEOMETRIC_SET('s',(COUNT_MEASURE(7),A_REF(#5),OUTER(INNER(2.5)),NAMED('x'),"
                            "TYPED_LIST((1,#1)),OUTER(INNER(#5))));";
    SdaiModel model;
    ASSERT_EQ(ReadText("ISO-10303-21;HEADER;FILE_DESCRIPTION((''),'2;1');FILE_NAME('','',(''),(''),'','','');"
                       "FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));ENDSEC;DATA;\n"
                       "#1=APPLICATION_CONTEXT('c');\n" +
                           set +
                           "\n"
                           "#5=PRODUCT_CONTEXT('',#1,'m');\n"
                           "ENDSEC;END-ISO-10303-21;\n",
                       &model),
              0);
    CD_Key modelKey = 0;
    CD_SplitId(model, &modelKey, nullptr);

    // Instance keys count in model order: #1, #3, #5.
    const auto referrers = [&](CD_Key target)
    {
        std::vector<CD_Key> keys;
        CD_Key list = 0;
        if (CD_081(&modelKey, &target, "", "o", &list) != 0)
            return keys;
        int length = 0;
        CD_053(&list, &length);
        // List positions count from 1, so the length itself is still a valid position.
        for (int i = 1; i <= length; ++i)
        {
            CD_Key key = 0;
            CD_055(&list, i, &key);
            keys.push_back(key);
        }
        CD_052(&list);
        return keys;
    };
    // #3 names #5 twice, at positions 2 and 6, but is expected once among the referrers.
    EXPECT_EQ(referrers(3), std::vector<CD_Key>{2}) << "#5 is named inside typed values of #3";
    EXPECT_EQ(referrers(1), (std::vector<CD_Key>{2, 3})) << "#1 sits in a typed list of #3";

    SdaiAggr elements = 0;
    ASSERT_NE(sdaiGetAttrBN(CD_JoinId(modelKey, 2), "elements", sdaiAGGR, &elements), nullptr);
    SdaiIterator it = sdaiCreateIterator(elements);
    std::vector<std::string> read;
    // Members are asked for by position with the type of their innermost value; 1 and 5 are passed
    // over. A failed read adds nothing, so the list comes out too short.
    for (int position = 1; sdaiNext(it); ++position)
    {
        double real = 0;
        char* text = nullptr;
        SdaiInstance instance{0, 0};
        if (position == 3 && sdaiGetAggrByIterator(it, sdaiREAL, &real))
            read.push_back(std::to_string(real));
        else if (position == 4 && sdaiGetAggrByIterator(it, sdaiSTRING, &text))
            read.push_back(text);
        else if ((position == 2 || position == 6) && sdaiGetAggrByIterator(it, sdaiINSTANCE, &instance))
            read.push_back("#" + std::to_string(instance.instance));
    }
    sdaiDeleteIterator(it);
    // "#3" is here the instance key, which belongs to the instance numbered #5 in the file.
    EXPECT_EQ(read, (std::vector<std::string>{"#3", std::to_string(2.5), "x", "#3"}))
        << "the values inside the type names read as their own types";

    const std::string path = temp.File("typed.stp");
    ASSERT_EQ(WriteModel(model, path), 0);
    EXPECT_NE(FileText(path).find(set + "\n"), std::string::npos) << FileText(path);
}
