/*
 * Guards the static option tables and the list built from them. The first group of tests reads the
 * rows directly and checks counts, unique names, text lengths, format masks, enumeration values
 * and listing positions. The second group constructs a ZynOptionListImpl and checks that the rows
 * arrive as options of the right kind with their default values. It also covers look-up by name,
 * replacing an option and switching paths, and a final test covers the helper that strips a path
 * delimiter. Adding or removing a row means adjusting the expected counts in both groups.
 */
#include "LogCaptureTest.h"
#include "ZynOptionB.h"
#include "ZynOptionE.h"
#include "ZynOptionI.h"
#include "ZynOptionListData.h"
#include "ZynOptionListImpl.h"
#include "ZynOptionMS.h"
#include "ZynOptionR.h"
#include "ZynOptionS.h"
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace
{
// Every row head with the kind of option it makes.
std::vector<std::pair<const ZynOptionRow*, int>> AllHeads()
{
    std::vector<std::pair<const ZynOptionRow*, int>> heads;
    // The tables have different row types, hence the generic parameter. An array passed this way
    // arrives as a pointer, so its size must come along, and the stored head addresses point into
    // the global table rather than into a copy.
    auto add = [&](auto table, size_t size, int kind)
    {
        for (size_t i = 0; i < size; ++i)
            heads.emplace_back(&table[i].head, kind);
    };
    add(gZynOptionTableS, gZynOptionTableSSize, ZynOption::KIND_S);
    add(gZynOptionTableI, gZynOptionTableISize, ZynOption::KIND_I);
    add(gZynOptionTableR, gZynOptionTableRSize, ZynOption::KIND_R);
    add(gZynOptionTableE, gZynOptionTableESize, ZynOption::KIND_E);
    add(gZynOptionTableB, gZynOptionTableBSize, ZynOption::KIND_B);
    add(gZynOptionTableMS, gZynOptionTableMSSize, ZynOption::KIND_MS);
    return heads;
}

std::map<std::string, int> KindsOfAllRows()
{
    std::map<std::string, int> kinds;
    // The emplace call fails for a name that is already present, so a name used twice is reported
    // even if the two rows sit in different tables. The first kind is kept.
    for (const auto& [head, kind] : AllHeads())
        EXPECT_TRUE(kinds.emplace(head->name, kind).second) << "name defined twice: " << head->name;
    return kinds;
}
} // namespace

TEST(OptionTables, RowCountsAndUniqueNames)
{
    EXPECT_EQ(gZynOptionTableSSize, 137u);
    EXPECT_EQ(gZynOptionTableISize, 22u);
    EXPECT_EQ(gZynOptionTableRSize, 2u);
    EXPECT_EQ(gZynOptionTableESize, 78u);
    EXPECT_EQ(gZynOptionTableBSize, 67u);
    EXPECT_EQ(gZynOptionTableMSSize, 4u);
    std::map<std::string, int> kinds = KindsOfAllRows();
    // The sum of the six table sizes: 137 + 22 + 2 + 78 + 67 + 4 = 310. A duplicate name would
    // make the map smaller.
    EXPECT_EQ(kinds.size(), 310u);
    // Look-up tries the plain name first and the prefixed one after that. If both "X" and
    // "RoxLumenX" existed, the short form could never reach the prefixed option.
    for (const auto& [name, kind] : kinds)
        EXPECT_EQ(kinds.count("RoxLumen" + name), 0u) << name << " hides its prefixed twin";
}

TEST(OptionTables, FieldWidthsAndRequiredOptions)
{
    std::set<std::string> required;
    for (const auto& [head, kind] : AllHeads())
    {
        EXPECT_LE(std::strlen(head->name), 63u) << head->name;
        EXPECT_LE(std::strlen(head->shortName), 9u) << head->name;
        EXPECT_GT(std::strlen(head->description), 0u) << head->name;
        // The limit also keeps the listing aligned, as its padding of 64 minus the length then
        // leaves at least one blank.
        EXPECT_LE(std::strlen(head->description), 63u) << head->name;
        if (!head->optional)
            required.insert(head->name);
    }
    // A new mandatory option has to be entered here too.
    EXPECT_EQ(required, (std::set<std::string>{"InFile", "OutFormat"}));
    for (size_t i = 0; i < gZynOptionTableSSize; ++i)
        EXPECT_LE(std::strlen(gZynOptionTableS[i].defaultValue), 511u);
}

TEST(OptionTables, MaskAndListedCounts)
{
    // The comparison and the flag each add 0 or 1. Both counters are reset inside, so the same two
    // variables can be used again for the next table.
    auto countAll = [](auto table, size_t size, size_t& allFormats, size_t& listed)
    {
        allFormats = listed = 0;
        for (size_t i = 0; i < size; ++i)
        {
            allFormats += table[i].head.mask == 0xffffffffu;
            listed += table[i].head.listed;
        }
    };
    size_t all = 0, listed = 0;
    countAll(gZynOptionTableB, gZynOptionTableBSize, all, listed);
    EXPECT_EQ(all, 45u);
    EXPECT_EQ(listed, 58u);
    countAll(gZynOptionTableS, gZynOptionTableSSize, all, listed);
    EXPECT_EQ(all, 123u);
    EXPECT_EQ(listed, 131u);
    size_t yes = 0;
    for (size_t i = 0; i < gZynOptionTableBSize; ++i)
    {
        // Counts the rows whose default is true.
        yes += gZynOptionTableB[i].defaultValue;
        EXPECT_STREQ(gZynOptionTableB[i].trueText, "Yes");
        EXPECT_STREQ(gZynOptionTableB[i].falseText, "No");
    }
    EXPECT_EQ(yes, 10u);
    size_t nonEmptyDefaults = 0;
    // A default counts as empty when its first character is the terminator; a single blank counts
    // as not empty.
    for (size_t i = 0; i < gZynOptionTableSSize; ++i)
        nonEmptyDefaults += gZynOptionTableS[i].defaultValue[0] != '\0';
    EXPECT_EQ(nonEmptyDefaults, 62u);
    // The low 16 bits of a mask stand for output formats and the high 16 for input formats. This
    // row names one bit in each half.
    EXPECT_EQ(gZynOptionTableR[0].head.mask, 0x00080008u);
    // All input formats, but just the output bit 0x80, the one that is left after switching the
    // output to JT.
    EXPECT_EQ(gZynOptionTableMS[0].head.mask, 0xffff0080u);
}

TEST(OptionTables, EnumerationRowsHoldTheirDefault)
{
    for (size_t i = 0; i < gZynOptionTableESize; ++i)
    {
        const ZynOptionRowE& row = gZynOptionTableE[i];
        size_t count = 0;
        bool defaultFound = false;
        // The slot limit is tested first, so a completely filled row is not read past its end. A
        // null or an empty text ends the values earlier. The |= operator does not short-circuit,
        // so the increment inside the call runs each time, even after the default was found.
        while (count < ZynOptionRowE::VALUE_SLOTS && row.values[count] && row.values[count][0])
            defaultFound |= std::strcmp(row.values[count++], row.defaultValue) == 0;
        // An enumeration with fewer than two values would offer no choice.
        EXPECT_GE(count, 2u) << row.head.name;
        // The output formats also name the STEP AP203 output, written as AP214.
        EXPECT_LE(count, std::strcmp(row.head.name, "OutFormat") == 0 ? 9u : 8u) << row.head.name;
        // A default outside its own list would be a value that SetValue refuses.
        EXPECT_TRUE(defaultFound) << row.head.name;
    }
}

TEST(OptionTables, GroupAndPositionPairsAreUniqueWithinATable)
{
    // Collects the names under their group and position and returns the pairs used more than once.
    // Names stay in table order within a pair.
    auto pairsOf = [](auto table, size_t size)
    {
        std::map<std::pair<int, int>, std::vector<std::string>> pairs;
        for (size_t i = 0; i < size; ++i)
            pairs[{table[i].group, table[i].position}].push_back(table[i].head.name);
        std::vector<std::vector<std::string>> shared;
        for (auto& [key, names] : pairs)
            if (names.size() > 1)
                shared.push_back(names);
        return shared;
    };
    EXPECT_TRUE(pairsOf(gZynOptionTableB, gZynOptionTableBSize).empty());
    EXPECT_TRUE(pairsOf(gZynOptionTableE, gZynOptionTableESize).empty());
    // One shared pair is expected here. Both options must still appear in the listing, so a
    // position cannot serve as a unique key.
    EXPECT_EQ(pairsOf(gZynOptionTableS, gZynOptionTableSSize),
              (std::vector<std::vector<std::string>>{{"BatchConversionTmpDir", "CatiaEnforceSetting"}}));
}

// The base class is constructed before the list member, so the log capture object already exists
// while the options are being built.
class OptionListBuilt : public LogCaptureTest
{
protected:
    OptionListBuilt() : LogCaptureTest("") {}
    ZynOptionListImpl list;
};

TEST_F(OptionListBuilt, EveryRowBecomesAnOptionOfItsKindInItsDefaultState)
{
    std::map<std::string, int> kinds = KindsOfAllRows();
    size_t visited = 0;
    std::string previous;
    // GetNextOption takes no argument: the position is kept in the list itself, so two walks over
    // the same list must not be nested.
    for (ZynOption* option = list.GetFirstOption(); option; option = list.GetNextOption())
    {
        ++visited;
        // Names must rise strictly, which also rules out visiting an option twice. The empty
        // starting text lets the first name pass.
        EXPECT_LT(previous, option->GetName());
        previous = option->GetName();
        EXPECT_EQ(option->GetKind(), kinds[option->GetName()]) << previous;
        EXPECT_EQ(option->GetState(), ZynOption::STATE_DEFAULT) << previous;
        EXPECT_FALSE(option->IsSpecified()) << previous;
        // In the default state the current and the saved value agree, so switching back has
        // something valid to return to.
        EXPECT_EQ(option->GetValueString(), option->GetSavedValueString()) << previous;
    }
    EXPECT_EQ(visited, 310u);
    EXPECT_EQ(list.GetMaxGroup(), 9);
    // Before any format is chosen, the full output half and the full input half of the mask are
    // open.
    EXPECT_EQ(list.GetOutputFormats(), 0x0000ffffu);
    EXPECT_EQ(list.GetInputFormats(), 0xffff0000u);
}

TEST_F(OptionListBuilt, DefaultsAsTheTablesGiveThem)
{
    // Defaults are compared as text for each kind, so the real number 1.0 appears with six
    // decimals and booleans as their keywords.
    const std::pair<const char*, const char*> cases[] = {
        {"InFile", "test.stp"},
        {"OutFile", "test.stp"},
        {"OutFormat", "TSL"},
        {"SubordinateOutFormat", "Not specified"},
        {"RoxLumenBrokenLinkPrefix", "OBSOLETE ELEMENT "},
        {"RoxLumenDummyPartPrefix", "DUMMY ELEMENT "},
        {"RoxLumenJtMirrorMakerOptions", " "},
        {"RoxLumenTslValidatorOptions", " -run start_event MAIN RUN "},
        {"RoxLumenInvalidPNChars", "/\\!:*"},
        {"RoxLumenGenericTestSwitch", ">void<"},
        {"RoxLumenTSLFileOptMap",
         "(LDH,RoxLumenSubAssHandling),(V4,RoxLumenV4V5Handling),(CCP,RoxLumenMMLAnalysis),"
         "(CPPostFix,RoxLumenCPPostfixing),(WriteExtTsl,RoxLumenWriteTslFileExtended)"},
        {"RoxLumenWriteTachometerFile", "/tmp/tachometer.txt"},
        {"LogFileMeasuredTasks", "/tmp/MeasuredTasks.txt"},
        {"RoxLumenNXEditRefsRelPath", "NXEditRefs/x64/nx_edit_references"},
        {"RoxLumenAsmBinaryString", "MorlexError.txt"},
        {"RoxLumenStopBeforeSubProc", "-1"},
        {"RoxLumenConsoleLogDelta", "25"},
        {"RoxLumenAsmSizeThreshold", "5000000"},
        {"Transparency", "1.000000"},
        {"JtPartParameters", ""},
        {"RoxLumenParts", "Yes"},
        {"RoxLumenReverse", "No"},
        {"RoxLumenOmitLeafComponents", "Yes"},
        {"RoxLumenDrawingAssignments", "ToLeastCommonMultipleAndOrphansStandalone"},
        {"RoxLumenJTRenameWorkaround", "Undefined"},
        {"PrintOptions", "OnlySpecified"},
    };
    for (const auto& [name, value] : cases)
    {
        ZynOption* option = list.GetOption(name);
        // Stops the test here, because the next line uses the pointer.
        ASSERT_NE(option, nullptr) << name;
        EXPECT_EQ(option->GetValueString(), value) << name;
    }
    // The typed value is checked too, since a correct text does not prove that the number behind
    // it is right.
    EXPECT_EQ(dynamic_cast<ZynOptionI*>(list.GetOption("RoxLumenStopBeforeSubProc"))->GetValue(), -1);
    EXPECT_DOUBLE_EQ(dynamic_cast<ZynOptionR*>(list.GetOption("Transparency"))->GetValue(), 1.0);
    EXPECT_TRUE(dynamic_cast<ZynOptionB*>(list.GetOption("AllowDuplLinks"))->GetValue());
    // An untouched default has no parts at all, unlike an empty text that is set later, which
    // gives one empty part.
    EXPECT_TRUE(dynamic_cast<ZynOptionMS*>(list.GetOption("JtPartParameters"))->GetParts().empty());
    auto* sendDrawings = dynamic_cast<ZynOptionE*>(list.GetOption("RoxLumenSendDrawings"));
    // The hint keeps the order of the row and lists "Yes" and "yes" as separate values.
    EXPECT_EQ(sendDrawings->GetValueHint(),
              ">Yes< >yes< >No< >no< >ViaViewLinksForPartDrawings< >ViaViewLinks<");
    // Building the list and looking up these options must not write anything.
    EXPECT_EQ(console.str() + file.str(), "");
}

TEST_F(OptionListBuilt, DescriptionsAsTheTablesGiveThem)
{
    const std::pair<const char*, const char*> cases[] = {
        {"RoxLumenZipToolOptions", "Options for zip tool"},
        {"RoxLumenUnzipToolOptions", "Options for Unzip tool"},
        {"RoxLumenZipTool", "Full path of zip tool"},
        {"RoxLumenCleanBrokenLinks", "Clean broken Links"},
        {"RoxLumenKinProcessing", "Processing of NX kinematics"},
        {"RoxLumenKinScanMode", "Scan mode of NX kinematics"},
        {"RoxLumenMMLAnalysis", "MML analysis processing"},
        {"RoxLumenRenameMethod", "method for renaming of prts"},
        {"RoxLumenTCKeys", "key attrs for TC-based links"},
        {"RoxLumenMetaDataAddtlPropsPart", "Addtl. meta data props to read (part)"},
        {"RoxLumenMetaDataAddtlPropsProduct", "Addtl. meta data props to read (prod)"},
        {"RoxLumenMetaDataAddtlPropsDraw", "Addtl. meta data props to read (draw)"},
        {"RoxLumenMetaDataAddtlPropsBrokenComp", "Addtl. meta data props to read (br.comp.)"},
        {"RoxLumenJTInstantiation", "Assembly instantiation of JTs"},
    };
    // The descriptions appear as labels in the option listing, so they are compared letter by
    // letter.
    for (const auto& [name, description] : cases)
    {
        ZynOption* option = list.GetOption(name);
        ASSERT_NE(option, nullptr) << name;
        EXPECT_EQ(option->GetDescription(), description) << name;
    }
}

TEST_F(OptionListBuilt, LookUpRetriesWithThePrefixAndWarnsOnce)
{
    // A name without the prefix finds the same object as the full name.
    EXPECT_EQ(list.GetOption("Verbosity"), list.GetOption("RoxLumenVerbosity"));
    EXPECT_EQ(list.GetOption("OmitLeafComponents"), list.GetOption("RoxLumenOmitLeafComponents"));
    // HasOption takes the name literally and does not retry with the prefix, so it can deny a name
    // that GetOption resolves.
    EXPECT_FALSE(list.HasOption("Verbosity"));
    EXPECT_TRUE(list.HasOption("RoxLumenVerbosity"));
    EXPECT_EQ(file.str(), "");

    // Look-up is case sensitive: "infile" does not find "InFile". The result is null, with one
    // warning for both attempts.
    EXPECT_EQ(list.GetOption("infile"), nullptr);
    EXPECT_EQ(file.str(), "@@ WARNING : Neither option [RoxLumeninfile] nor option [infile]  does exist!\n");
    file.str("");
    // When the name already has the prefix, the second name in the warning is the one without it.
    EXPECT_FALSE(list.SwitchOption("RoxLumenNoSuch", "x"));
    EXPECT_EQ(file.str(), "@@ WARNING : Neither option [RoxLumenNoSuch] nor option [NoSuch]  does exist!\n");
}

TEST_F(OptionListBuilt, AnOptionFiledAgainUnderItsNameReplacesTheFirst)
{
    size_t before = 0;
    for (ZynOption* option = list.GetFirstOption(); option; option = list.GetNextOption())
        ++before;
    list.InsertOption("RoxLumenAddedLate", new ZynOptionS("RoxLumenAddedLate", "al", "Added", false, false,
                                                          0xffffffffu, "first", 9, 1));
    auto* second =
        new ZynOptionS("RoxLumenAddedLate", "al", "Added", false, false, 0xffffffffu, "second", 9, 1);
    list.InsertOption("RoxLumenAddedLate", second);
    // Comparing pointers shows that the second object itself is now filed, not merely its value.
    EXPECT_EQ(list.GetOption("AddedLate"), second);
    EXPECT_TRUE(list.HasOption("RoxLumenAddedLate"));
    EXPECT_EQ(list.GetOption("RoxLumenAddedLate")->GetValueString(), "second");
    size_t after = 0;
    for (ZynOption* option = list.GetFirstOption(); option; option = list.GetNextOption())
        ++after;
    // Two options were filed under one name, so the list grows by one entry, not two.
    EXPECT_EQ(after, before + 1);
    EXPECT_EQ(file.str(), "");
}

TEST_F(OptionListBuilt, ReplaceOptionValuesSwitchesOnlyStringOptions)
{
    list.GetOption("OutFile")->SetValueAndSaved("/in/dir/out.tsl");
    // This multi-string option contains the same directory and serves as the counterexample.
    list.GetOption("JtPartParameters")->SetValueAndSaved("/in/dir/a;b");
    list.ReplaceOptionValues("/in/dir", "/local/copy");
    // The replacement is a switch, so the given path stays in the saved value and can be restored.
    EXPECT_EQ(list.GetOption("OutFile")->GetValueString(), "/local/copy/out.tsl");
    EXPECT_EQ(list.GetOption("OutFile")->GetSavedValueString(), "/in/dir/out.tsl");
    EXPECT_EQ(list.GetOption("JtPartParameters")->GetValueString(), "/in/dir/a;b");
    // The default "test.stp" does not contain the directory, so the option is not even marked as
    // switched.
    EXPECT_EQ(list.GetOption("InFile")->GetState(), ZynOption::STATE_DEFAULT);
    list.GetOption("OutFile")->SwitchBack();
    EXPECT_EQ(list.GetOption("OutFile")->GetValueString(), "/in/dir/out.tsl");
}

TEST(StripTrailingPathDelimiter, Cases)
{
    // The result is false just for the roots "/" and "C:\", which must keep their delimiter. It is
    // true for the other paths, even when there was nothing to remove, so it does not tell whether
    // the path changed.
    const struct
    {
        const char* in;
        const char* out;
        bool result;
    } cases[] = {{"/data/dir/", "/data/dir", true},  {"C:\\", "C:\\", false}, {"/", "/", false},
                 {"/data/file", "/data/file", true}, {"", "", true},          {"dir\\", "dir", true}};
    for (const auto& c : cases)
    {
        // The function edits its argument in place, so each row works on its own copy.
        std::string path = c.in;
        EXPECT_EQ(StripTrailingPathDelimiter(path), c.result) << c.in;
        EXPECT_EQ(path, c.out) << c.in;
    }
}
