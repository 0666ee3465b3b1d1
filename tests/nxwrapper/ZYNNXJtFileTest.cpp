#include "ZYNNXJtFile.h"
#include <gtest/gtest.h>

// What the JT stand-ins read must be written back to a text that reads the same: line ends are the one
// thing a rewrite changes.
TEST(JtFile, LineEndsAndRefusedTexts)
{
    struct Case
    {
        const char* text;
        bool ok;
        int line;
    };
    const Case cases[] = {
        {"ZYNJT 1\nkind part\ngeometry brep 1\n", true, 0},
        {"ZYNJT 1\r\nkind assembly\r\ngeometry brep 6\r\n", true, 0},
        {"ZYNJT 1\r\nkind assembly\r\r\n", false, 2},
        {"ZYNJT 1\nkind part\rgeometry brep 1\n", false, 2},
        {"ZYNJT 2\nkind part\n", false, 1},
        {"ZYNJT 1\nkind sheet\n", false, 2},
        {"", false, 1},
    };
    for (const Case& c : cases)
    {
        ZYNNXJtFile jt;
        const ZYNNXJtFile::Result result = jt.Parse(c.text);
        EXPECT_EQ(result.ok, c.ok) << c.text;
        if (!c.ok)
        {
            EXPECT_EQ(result.line, c.line) << c.text;
            EXPECT_FALSE(result.message.empty());
            continue;
        }
        ZYNNXJtFile again;
        ASSERT_TRUE(again.Parse(jt.Format()).ok) << c.text;
        EXPECT_EQ(again.Format(), jt.Format());
    }
}
