/*
 * Runs a table of actions on the option list and compares the static change count before and after
 * each one. The rows share one list and run in order, so an option filed by one row is still there
 * for the next. Where the count must stand still, the test also confirms that the same object is
 * found again.
 */
#include "OptionListFixture.h"
#include "ZynOptionS.h"
#include <functional>

namespace
{
class OptionListChangeCount : public OptionListFixture
{
};
} // namespace

// Every change that can move or drop an option object moves the count, so a kept pointer is asked again;
// a change of a value leaves the object where it is.
TEST_F(OptionListChangeCount, MovesWhenAnOptionObjectCanMoveOrGo)
{
    struct Case
    {
        const char* change;
        bool moves;
        std::function<void()> apply;
    };
    const Case cases[] = {
        {"list installed again", true, [&] { ZynOptionList::Set(&list); }},
        {"no list installed", true, [&] { ZynOptionList::Set(nullptr); ZynOptionList::Set(&list); }},
        {"new option filed", true,
         [&]
         {
             list.InsertOption("RoxLumenCountedLate", new ZynOptionS("RoxLumenCountedLate", "cl", "Counted", false,
                                                                     false, 0xffffffffu, "first", 9, 1));
         }},
        {"option filed over another", true,
         [&]
         {
             list.InsertOption("RoxLumenProcessAfterLineDump",
                               new ZynOptionS("RoxLumenProcessAfterLineDump", "pald", "After line dump", true,
                                              false, 0xffffffffu, "", 9, 1));
         }},
        {"value set", false, [&] { list.GetOption("RoxLumenVerbosity")->SetValue("Trace"); }},
        {"value switched", false, [&] { list.SwitchOption("RoxLumenVerbosity", "Info"); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.change);
        // Fetched anew for each row, since an earlier row may have replaced this very option.
        ZynOption* kept = list.GetOption("RoxLumenProcessAfterLineDump");
        const uint64_t before = ZynOptionList::ChangeCount();
        c.apply();
        // The test asks whether the count differs, not by how much.
        EXPECT_EQ(ZynOptionList::ChangeCount() != before, c.moves);
        // After a move the kept pointer may be stale, so it is compared only when no move is
        // expected.
        if (!c.moves)
        {
            EXPECT_EQ(list.GetOption("RoxLumenProcessAfterLineDump"), kept);
        }
    }
}
