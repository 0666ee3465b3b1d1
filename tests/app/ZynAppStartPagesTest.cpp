#include "ZynAppStartPages.h"

#include <gtest/gtest.h>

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
