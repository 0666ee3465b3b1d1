/*
 * Checks the conversion between plain text and XML text in both directions. Escape and Unescape
 * fix the direction argument of ReplaceSpecialXMLChars, and the round-trip test sends each value
 * through both. The line feed flag has to be the same on the way back, because references to line
 * feeds are left alone without it.
 */
#include "ZynStringToolsTest.h"

using ST = ZynStringTools;

namespace
{
class StrToolsXmlText : public StringToolsLog
{
};

std::string Escape(const std::string& text, int withLineFeeds = 0)
{
    return ST::ReplaceSpecialXMLChars(text, 1, withLineFeeds);
}

std::string Unescape(const std::string& text, int withLineFeeds = 0)
{
    return ST::ReplaceSpecialXMLChars(text, 0, withLineFeeds);
}

// Well-formed XML text: every '&' begins one of the references the escaping writes.
bool AmpersandsAreReferences(const std::string& xml)
{
    static const char* const refs[] = {"&amp;", "&quot;", "&apos;", "&lt;", "&gt;", "&#x9;", "&#xA;"};
    for (size_t pos = xml.find('&'); pos != std::string::npos; pos = xml.find('&', pos + 1))
    {
        bool known = false;
        // compare cuts the range at the end of the text, so a reference broken off there does not
        // count as known.
        for (const char* ref : refs)
            known = known || xml.compare(pos, std::string(ref).size(), ref) == 0;
        if (!known)
            return false;
    }
    return true;
}
} // namespace

TEST_F(StrToolsXmlText, EscapesAndTurnsBack)
{
    EXPECT_EQ(Escape("a<b & c"), "a&lt;b &amp; c");
    EXPECT_EQ(Unescape("a&lt;b &amp; c"), "a<b & c");
    EXPECT_EQ(Escape("'\""), "&apos;&quot;");
    EXPECT_EQ(Unescape("&apos;&quot;&gt;"), "'\">");
    EXPECT_EQ(Escape("&quot;"), "&amp;quot;");
    EXPECT_EQ(Unescape("&amp;quot;"), "&quot;");
    // One call undoes one level: &amp;lt; becomes &lt; and must not go on to become '<'.
    EXPECT_EQ(Unescape("&amp;lt;"), "&lt;");
}

TEST_F(StrToolsXmlText, TabsAlwaysLineFeedsOnlyWhenAsked)
{
    EXPECT_EQ(Escape("a\tb"), "a&#x9;b");
    EXPECT_EQ(Escape("a\tb", 1), "a&#x9;b");
    EXPECT_EQ(Escape("a\nb"), "a\nb");
    EXPECT_EQ(Escape("a\nb", 1), "a&#xA;b");
    EXPECT_EQ(Unescape("a&#xA;b"), "a&#xA;b");
    EXPECT_EQ(Unescape("a&#xA;b&#x9;", 1), "a\nb\t");
    EXPECT_EQ(Escape("a\rb"), "a\rb");
}

TEST_F(StrToolsXmlText, EveryValueSurvivesARoundTripAsWellFormedText)
{
    const char* values[] = {"&lt;",     "&amp;amp;", "a&b",       "<>\"'",      "x &lt; y", "x&lt;&y",
                            "x&amp;&y", "&#x9;",     "&#xA;\n\t", "&&&",        "&quot;&",  "&",
                            "",         "plain",     "a;b&c;d",   "&apos;&gt;", "<&>&<"};
    for (const char* value : values)
    {
        for (int lineFeeds : {0, 1})
        {
            const std::string xml = Escape(value, lineFeeds);
            EXPECT_TRUE(AmpersandsAreReferences(xml)) << ">" << value << "< gives >" << xml << "<";
            // Line feeds are missing from this set because they stay as they are when the flag is
            // 0.
            EXPECT_EQ(xml.find_first_of("<>\"'\t"), std::string::npos) << xml;
            EXPECT_EQ(Unescape(xml, lineFeeds), value) << ">" << value << "< via >" << xml << "<";
        }
    }
}

TEST_F(StrToolsXmlText, AReferenceInTheValueIsEscapedLikeAnyText)
{
    EXPECT_EQ(Escape("x &lt; y"), "x &amp;lt; y");
    // An existing reference gets no special treatment, so escaping a text twice changes it twice.
    // Sparing &lt; here would lose the difference between the text &lt; and a real '<'.
    EXPECT_EQ(Escape("x&lt;&y"), "x&amp;lt;&amp;y");
    EXPECT_EQ(Escape("x&amp;&y"), "x&amp;amp;&amp;y");
}

TEST_F(StrToolsXmlText, AChangedTextWritesOneDebugLine)
{
    EXPECT_EQ(Escape("plain"), "plain");
    EXPECT_EQ(Log(), "");
    Escape("a<b");
    EXPECT_EQ(CountInFile("@@ DEBUG   : "), 1);
    EXPECT_TRUE(Logged("[ZynStringTools::ReplaceSpecialXMLChars]     toXml=>1<, Converting >a<b< to \n"));
    // The second line is indented by 67 blanks, the width of the text from '[' up to the value: 40
    // + 5 + 22. Both lines belong to one entry, hence the count of 1.
    EXPECT_TRUE(Logged(std::string(67, ' ') + ">a&lt;b<\n"));
}

TEST_F(StrToolsXmlText, DetailedLogUnderItsOwnSwitch)
{
    UseSwitches("ReplaceSpecialXMLChars");
    Escape("a&b");
    EXPECT_TRUE(Logged("ret orig  = >a&b<\n"));
    EXPECT_TRUE(Logged("ret 1     = >a&amp;b<\n"));
    // '&' is replaced first, in step 1; done later, it would escape the '&' of references just
    // written. The five lines match the remaining replacements: two quotes, two angle brackets and
    // the tab.
    EXPECT_EQ(CountInFile("ret 2     = >"), 5);
    EXPECT_TRUE(Logged("ret final = >a&amp;b<\n"));
    // This switch does not turn on the trace of ReplaceSubString.
    EXPECT_FALSE(Logged("ReplaceSubString 0"));
}
