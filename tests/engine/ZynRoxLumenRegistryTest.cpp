/*
 * Checks the small lookup tables and parsed settings that gRoxLumen keeps: customer mode names,
 * the TSL version, supplier numbers, option name mappings, product entries and transience
 * switches. The tests call the single set and init methods directly instead of a full Init, so
 * each rule is seen alone. Where a table has no getter in use here, its contents are read from the
 * trace lines in the file log, which is why those tests set verbosity Trace.
 */
#include "EngineTestSupport.h"
#include "ZynError.h"

namespace
{
class Registry : public EngineTest
{
};
} // namespace

TEST_F(Registry, CustomerModeNames)
{
    // Mode 7 has no name of its own, although Init selects it for XPDM input. It gets the same
    // placeholder as the unused numbers 0 and 9.
    const std::pair<int, const char*> cases[] = {{1, "Velmora"},
                                                 {2, "Vantor"},
                                                 {3, "Smarteam"},
                                                 {4, "Brimsdale"},
                                                 {5, "KOR/TC"},
                                                 {6, "Orsk"},
                                                 {7, "<Undefined Customer>"},
                                                 {8, "Lumo"},
                                                 {9, "<Undefined Customer>"},
                                                 {0, "<Undefined Customer>"}};
    for (const auto& [mode, name] : cases)
        EXPECT_EQ(ZynRoxLumen::GetCustModeName(mode), name) << mode;
}

TEST_F(Registry, ChangingTheCustomerModeWarnsOnce)
{
    gRoxLumen.SetCustMode(1);
    // Only a real change warns: the first assignment and the repeated 2 stay silent, so the
    // console holds exactly one line.
    gRoxLumen.SetCustMode(2);
    gRoxLumen.SetCustMode(2);
    EXPECT_EQ(console.str(), "@@ WARNING!: Resetting the customer mode form >Velmora< to Vantor\n");
    EXPECT_EQ(gRoxLumen.GetCustMode(), 2);
    EXPECT_EQ(gRoxLumen.GetCurrentCustModeName(), "Vantor");
}

TEST_F(Registry, TslVersionRules)
{
    // An empty text gives 480, and a text without "Tessal" in this exact case gives 450, whatever
    // number it holds. An unlisted version such as 5.0 gives 460, and with both 4.6 and 4.7
    // present the result is 460.
    const std::pair<const char*, int> cases[] = {
        {"", 480},           {"Version 4.7", 450},    {"Tessal 4.4.1", 441},
        {"Tessal 4.5", 450}, {"Tessal 4.6.2", 460},   {"Tessal 4.7", 470},
        {"Tessal 5.0", 460}, {"Tessal 4.6 4.7", 460}, {"tessal 4.7", 450},
    };
    for (const auto& [text, version] : cases)
    {
        gRoxLumen.SetTslVersion(text);
        EXPECT_EQ(gRoxLumen.GetTslVersion(), version) << text;
    }
}

TEST_F(Registry, FirstSupplierNumberPairWins)
{
    gRoxLumen.AddSupplierNumberMapping("S1", "P1");
    gRoxLumen.AddSupplierNumberMapping("S1", "P2");
    // P1 already belongs to S1, so this later pair must not change its answer. P2 was offered to
    // S1 after P1 and stays without a number, which is reported as an empty string.
    gRoxLumen.AddSupplierNumberMapping("S2", "P1");
    EXPECT_EQ(gRoxLumen.GetSupplierNumberForPartNumber("P1"), "S1");
    EXPECT_EQ(gRoxLumen.GetSupplierNumberForPartNumber("P2"), "");
}

TEST_F(Registry, OptionNameMapFromTheDefaultValue)
{
    SetOption("RoxLumenVerbosity", "Trace");
    gRoxLumen.InitOptMap();
    EXPECT_EQ(gRoxLumen.GetMappedOptionName("LDH"), "RoxLumenSubAssHandling");
    EXPECT_EQ(gRoxLumen.GetMappedOptionName("WriteExtTsl"), "RoxLumenWriteTslFileExtended");
    // The lookup respects case, and a name it does not find comes back as it was given.
    EXPECT_EQ(gRoxLumen.GetMappedOptionName("ldh"), "ldh");
    EXPECT_TRUE(Contains(file.str(), "[InitOptMap] "));
    EXPECT_TRUE(Contains(file.str(), "OPT(CCP) = >RoxLumenMMLAnalysis<"));
}

TEST_F(Registry, ProductPrpcList)
{
    // Each pair of brackets gives one entry, split at commas, with underscores turned into blanks.
    // An empty field is kept, while a last group without its closing bracket is dropped.
    const std::pair<const char*, std::list<std::vector<std::string>>> cases[] = {
        {"(Part_A,b)(c)", {{"Part A", "b"}, {"c"}}},
        {"(a,b)(c", {{"a", "b"}}},
        {"(,x)", {{"", "x"}}},
        {"", {}},
    };
    for (const auto& [value, entries] : cases)
    {
        // The product list is shared, so entries of the previous row have to go before the next
        // value is parsed.
        gRoxLumen.ResetForTests();
        SetOption("RoxLumenCatProductPRPCs", value);
        gRoxLumen.InitCatProductPRPCs();
        EXPECT_EQ(ZynRoxLumen::GetCatProductPRPCs(), entries) << value;
    }
}

TEST_F(Registry, TransienceSwitchCodes)
{
    SetOption("RoxLumenVerbosity", "Trace");
    SetOption("RoxLumenTransienceSwitchPermission", "(PRODUCT:*)");
    gRoxLumen.InitTransienceSwitches();
    EXPECT_TRUE(Contains(file.str(), "TSP(PRODUCT) = >*<"));

    SetOption("RoxLumenTransienceSwitchPermission", "(JT-PRT:tpo)");
    try
    {
        gRoxLumen.InitTransienceSwitches();
        // Reached only if nothing was thrown; without it the test would pass when the bad code is
        // accepted.
        FAIL() << "a lower-case code is refused";
    }
    catch (const ZynError& error)
    {
        // The expected text stops before the line number, so moving the checked code does not
        // break the test.
        EXPECT_TRUE(Contains(error.GetMessage(), "Internal error in InitTransienceSwitches, line "));
        EXPECT_TRUE(Contains(error.GetMessage(), " --- Disallowed TSP value >tpo<"));
    }
}

TEST_F(Registry, ShortTransienceValueGivesNothing)
{
    // Trace lets the "TSP(" lines into the file, so their absence means that "()" produced no
    // entry and not that the lines were hidden.
    SetOption("RoxLumenVerbosity", "Trace");
    SetOption("RoxLumenTransienceSwitchPermission", "()");
    gRoxLumen.InitTransienceSwitches();
    EXPECT_FALSE(Contains(file.str(), "TSP("));
}
