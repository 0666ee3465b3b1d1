/*
 * Checks the small value helpers of ZynSystemTools: test switches, number texts, hashes, addresses
 * and the locale stack. Several of them keep state between calls, namely a cached switch text, the
 * buffers behind the returned pointers and the stack of saved locales. The tests therefore look at
 * the order of calls as well as at single results, and restore the switches and the numeric locale
 * they change.
 */
#include "ZynSystemToolsTest.h"
#include <clocale>
#include <cstdint>
#include <limits>

TEST(SystemToolsSwitches, SubstringOfTheSwitchText)
{
    SetTestSwitches("KeepEverything");
    EXPECT_EQ(ZynSystemTools::TestSwitchIsSetTo("KeepEverything"), 1);
    // A switch counts as set if its name occurs anywhere in the text, so one name inside another
    // is also found. Case matters.
    EXPECT_EQ(ZynSystemTools::TestSwitchIsSetTo("Keep"), 1);
    EXPECT_EQ(ZynSystemTools::TestSwitchIsSetTo("Everything"), 1);
    EXPECT_EQ(ZynSystemTools::TestSwitchIsSetTo("keepeverything"), 0);
    EXPECT_EQ(ZynSystemTools::TestSwitchIsSetTo(""), 1);
    SetTestSwitches(">void<");
    EXPECT_EQ(ZynSystemTools::TestSwitchIsSetTo("void"), 1);
    EXPECT_EQ(ZynSystemTools::TestSwitchIsSetTo("AsmStructRemoveNode"), 0);
    // A name ends at its first NUL character, however long the rest.
    EXPECT_EQ(ZynSystemTools::TestSwitchIsSetTo(std::string("void\0AndMoreAfterIt", 20)), 1);
    SetTestSwitches("");
    // An empty name is found in a non-empty text, as above, but not in an empty one, although a
    // plain substring search would find it there.
    EXPECT_EQ(ZynSystemTools::TestSwitchIsSetTo(""), 0);
}

TEST(SystemToolsSwitches, OldTextUntilTheCacheIsReset)
{
    SetTestSwitches("Alpha");
    EXPECT_EQ(ZynSystemTools::TestSwitchIsSetTo("Alpha"), 1);
    // Setting the option directly leaves the cached text in place, so Beta stays unknown until
    // ResetTestSwitchCache is called.
    ZynOptionList::Get()->GetOption("RoxLumenGenericTestSwitch")->SetValue("Beta");
    EXPECT_EQ(ZynSystemTools::TestSwitchIsSetTo("Beta"), 0);
    ZynSystemTools::ResetTestSwitchCache();
    EXPECT_EQ(ZynSystemTools::TestSwitchIsSetTo("Beta"), 1);
    SetTestSwitches("");
}

TEST(SystemToolsNumbers, IntegerTextsKeepTheFullValue)
{
    EXPECT_STREQ(ZynSystemTools::Itoa(-1), "-1");
    // The argument type picks the conversion: read as a signed 32-bit number, this value would
    // print as -1.
    EXPECT_STREQ(ZynSystemTools::Itoa(4294967295u), "4294967295");
    EXPECT_STREQ(ZynSystemTools::Itoa(uint64_t{1} << 32), "4294967296");
    EXPECT_STREQ(ZynSystemTools::Itoa(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    EXPECT_STREQ(ZynSystemTools::Itoa(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
    EXPECT_STREQ(ZynSystemTools::Itoa(size_t{12}), "12");
    EXPECT_STREQ(ZynSystemTools::UItoa(4294967296u), "4294967296");
    EXPECT_STREQ(ZynSystemTools::Ltoa(-5L), "-5");
    EXPECT_STREQ(ZynSystemTools::Ultoa(7UL), "7");
    EXPECT_STREQ(ZynSystemTools::Lltoa(-9000000000LL), "-9000000000");
}

TEST(SystemToolsNumbers, SeveralTextsInOneExpression)
{
    // The pointers are kept and compared only after all three calls, so a single shared buffer
    // would show the last number three times.
    const char* itoa = ZynSystemTools::Itoa(1);
    const char* lltoa = ZynSystemTools::Lltoa(2);
    const char* second = ZynSystemTools::Itoa(3);
    EXPECT_STREQ(itoa, "1");
    EXPECT_STREQ(lltoa, "2");
    EXPECT_STREQ(second, "3");
    // Both calls may run before either text is copied, so they must not write to the same place.
    EXPECT_EQ(std::string(ZynSystemTools::Itoa(4711)) + "_" + ZynSystemTools::Itoa(12), "4711_12");
    EXPECT_EQ(ZynSystemTools::Ftoa(1.0) + std::string("|") + ZynSystemTools::Ftoa(2.0),
              "1.0000000|2.0000000");
}

TEST(SystemToolsNumbers, DoubleTexts)
{
    const std::string format = "%.2f";
    // Without a format Ftoa prints 7 decimals and Dtoa 10.
    EXPECT_STREQ(ZynSystemTools::Ftoa(1.5), "1.5000000");
    EXPECT_STREQ(ZynSystemTools::Dtoa(1.5), "1.5000000000");
    // The double nearest to 1.005 lies slightly below it, so two decimals give 1.00 and not 1.01.
    EXPECT_STREQ(ZynSystemTools::Ftoa(1.005, &format), "1.00");
    const double values[] = {1, 2};
    EXPECT_EQ(ZynSystemTools::ArrayDtoa(values, 2), "1.0000000000 2.0000000000");
    EXPECT_EQ(ZynSystemTools::ArrayFtoa(values, 2, &format), "1.00 2.00");
    EXPECT_EQ(ZynSystemTools::ArrayFtoa(values, 0), "");
    // A number too wide for the buffer is cut, not written past it.
    EXPECT_EQ(std::string(ZynSystemTools::Ftoa(1e300)).size(), 63u);
}

TEST(SystemToolsNumbers, DecimalPointWhateverTheLocale)
{
    // A locale with a decimal comma, when the machine has one.
    const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_STREQ(ZynSystemTools::Ftoa(0.25), "0.2500000");
    // Comes before the skip, so the comma locale cannot leak into later tests. Without such a
    // locale the check above still ran, but under the locale already set, which the skip reports.
    std::setlocale(LC_NUMERIC, "C");
    if (!german)
        GTEST_SKIP() << "no locale with a decimal comma installed";
}

TEST(SystemToolsNumbers, MinusCorrectionAndIntegerTest)
{
    // The minus goes when no digit other than zero follows it, so "-" alone becomes empty while
    // "-0.5" keeps its sign.
    EXPECT_EQ(ZynSystemTools::MinusCorrection("-0.0000"), "0.0000");
    EXPECT_EQ(ZynSystemTools::MinusCorrection("-"), "");
    EXPECT_EQ(ZynSystemTools::MinusCorrection("-0.5"), "-0.5");
    EXPECT_EQ(ZynSystemTools::MinusCorrection("0"), "0");
    struct Case
    {
        const char* text;
        int expected;
    };
    // A minus is accepted at the front only, and even on its own. A plus sign, a point or an empty
    // text is refused.
    for (const Case& c : {Case{"-", 1}, Case{"123", 1}, Case{"-42", 1}, Case{"+1", 0}, Case{"1-2", 0},
                          Case{"", 0}, Case{"1.0", 0}})
        EXPECT_EQ(ZynSystemTools::IsInteger(c.text), c.expected) << c.text;
    EXPECT_EQ(ZynSystemTools::IsAlphaNum('z'), 1);
    EXPECT_EQ(ZynSystemTools::IsAlphaNum('_'), 0);
    EXPECT_EQ(ZynSystemTools::IsAlphaNum(static_cast<char>(0xE4)), 0);
}

TEST(SystemToolsNumbers, AddressText)
{
    EXPECT_EQ(ZynSystemTools::GetAddr(nullptr), "<NULL>");
    // The address has 16 uppercase hex digits, padded with zeros and without a 0x prefix.
    EXPECT_EQ(ZynSystemTools::GetAddr(reinterpret_cast<void*>(0xabcUL)), "0000000000000ABC");
}

TEST(SystemToolsNumbers, HashValues)
{
    EXPECT_EQ(ZynSystemTools::GetHash(""), 0);
    // One character gives its code times 1000000, here 97 * 1000000. Longer texts can give
    // negative values, and abc exceeds the signed 32-bit range, so the result needs 64 bits.
    EXPECT_EQ(ZynSystemTools::GetHash("a"), 97000000);
    EXPECT_EQ(ZynSystemTools::GetHash("ab"), -1374495616);
    EXPECT_EQ(ZynSystemTools::GetHash("abc"), 2233226842LL);
    // This text and the next are matched as a whole and give fixed values of 18 nines with either
    // sign.
    EXPECT_EQ(ZynSystemTools::GetHash("<string with smallest hash>"), -999999999999999999LL);
    EXPECT_EQ(ZynSystemTools::GetHash("<string with biggest hash>"), 999999999999999999LL);
    EXPECT_EQ(ZynSystemTools::GetHashAsStr("ab"), "-1374495616");
    // Bytes above 127 count as negative.
    EXPECT_EQ(ZynSystemTools::GetHash("\xff"), -1000000);
}

TEST(SystemToolsNumbers, LocaleStackNests)
{
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // A reset on an empty stack must change neither the size nor the locale.
    ZynSystemTools::ResetLocale();
    EXPECT_EQ(ZynSystemTools::GetLocaleStackSize(), 0u);
    EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), before);
    ZynSystemTools::SetLocaleToEnglish();
    // The second call is stacked although the locale is already C, so each set needs its own reset
    // before the old locale is back.
    ZynSystemTools::SetLocaleToEnglish();
    EXPECT_EQ(ZynSystemTools::GetLocaleStackSize(), 2u);
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    ZynSystemTools::ResetLocale();
    ZynSystemTools::ResetLocale();
    EXPECT_EQ(ZynSystemTools::GetLocaleStackSize(), 0u);
    EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), before);
}

TEST(SystemToolsNumbers, PathDelimiter)
{
    EXPECT_EQ(ZynSystemTools::PathDelimChar(), '/');
    EXPECT_EQ(std::string("a") + ZynSystemTools::PathDelimStr() + "b", "a/b");
    EXPECT_EQ(ZynSystemTools::PathDelimStr(), "/");
}
