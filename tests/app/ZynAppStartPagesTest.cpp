#include "ZynAppStartPages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace
{
struct Shape
{
    virtual ~Shape() = default;
    virtual std::string Name() const = 0;
};

struct Square : Shape
{
    std::string Name() const override { return "square"; }
};

const std::map<int, std::string>& Table()
{
    static const std::map<int, std::string> table = {{1, "one"}, {2, "two"}};
    return table;
}
} // namespace

// Code, constants and relocated tables (virtual calls, static data, library calls) work as before once the
// start-up pages are given back, again after a second release, and after a release of the program's own
// pages alone.
TEST(ZynAppStartPages, CodeAndDataWorkAfterTheRelease)
{
    const std::unique_ptr<Shape> before = std::make_unique<Square>();
    const std::string text = before->Name() + Table().at(2);
    for (auto release :
         {&ZynAppStartPages::Release, &ZynAppStartPages::Release, &ZynAppStartPages::ReleaseProgram})
    {
        release();
        const std::unique_ptr<Shape> after = std::make_unique<Square>();
        EXPECT_EQ(after->Name() + Table().at(2), text);
        EXPECT_EQ(before->Name(), "square");
        EXPECT_EQ(std::to_string(12345), "12345");
    }
}

// The road gives the libraries' pages back in the middle of a run too, with files open: a stream written
// before the release goes on where it stood, and the C library still formats numbers.
TEST(ZynAppStartPages, OpenStreamsGoOnAfterTheRelease)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fprintf(file, "%d;", 1);
    for (auto release : {&ZynAppStartPages::Release, &ZynAppStartPages::ReleaseProgram})
    {
        release();
        std::fprintf(file, "%.2f;", 2.5);
    }
    std::rewind(file);
    char text[32] = {};
    ASSERT_NE(std::fgets(text, sizeof text, file), nullptr);
    std::fclose(file);
    EXPECT_STREQ(text, "1;2.50;2.50;");
}
