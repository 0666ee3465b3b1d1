/*
 * Checks the journal that records the wrapper calls a program makes, one line per call with its
 * arguments and, for Open, its result. The first test runs a series of calls and compares the
 * whole file with the expected lines, so a missing, extra or reordered line fails it. The second
 * points the journal at a path that cannot be opened and checks that the calls still work. Each
 * test sets the environment variable first, then calls Reload and Reset before the first call to
 * be recorded.
 */
#include "ZYNNXJournal.h"
#include "NXWrapperTestSupport.h"
#include "ScopedEnv.h"
#include "ZYNNXPart.h"
#include "ZYNNXPartClassificator.h"
#include "ZYNNXSession.h"
#include <vector>

namespace
{
// A newline at the end of the text adds no empty last line, while empty lines in between are kept.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
} // namespace

class ZYNNXJournalTest : public NXWrapperTest
{
protected:
    // The ScopedEnv of a test body is already destroyed when this runs, so Reload takes the
    // controls from the environment left after it.
    void TearDown() override
    {
        ZYNNXJournal::Reset();
        NXWrapperTest::TearDown();
        ZYNNXControls::Reload();
    }
};

TEST_F(ZYNNXJournalTest, ProgramCallsAreJournalledInOrderWithoutTheLibrarysOwnCalls)
{
    const std::string journal = Path("calls.txt");
    ScopedEnv env("ZYNNX_STANDIN_JOURNAL", journal);
    ZYNNXControls::Reload();
    ZYNNXJournal::Reset();
    const std::string part = Write("p.prt", PartText("part"));

    ZYNNXLoadOptions::SetComponentLoad(2);
    const char* dirs[] = {"/data/a", nullptr};
    ZYNNXLoadOptions::SetLoadFromDirs(dirs);
    ZYNNXSession::EnableRedo(false);
    ZYNNXSession::EnableDynamicUpdate(true);
    // The quotes and the tab are there for the escaping: the journal must show them as \" and \t,
    // which keeps the call on one line.
    ZYNNXSession::AddToleratedErrorMessage("File \"x\" is\tread-only", nullptr);
    ZYNNXPartClassificator::SetClassifyValidateMode(4);
    ZYNNXPart* p = ZYNNXPart::Open(part.c_str(), nullptr, 0, 0, 4, "", 0);
    ASSERT_NE(p, nullptr);
    // A failed open is journalled too, with null as its result.
    ZYNNXPart* none = ZYNNXPart::Open(Path("none.prt").c_str(), nullptr, 0, 0, 4, "", 0);
    p->SetTargetTransience(1);
    p->WriteAttributeC("REVISION", "B", "", 0, 2); // not among the journalled calls
    ZYNNXObjectManager::GetInstance().SaveAllParts(127);
    ZYNNXSession::CloseAll();
    EXPECT_EQ(none, nullptr);

    const std::string tag = "#" + std::to_string(p->GetTag());
    const std::vector<std::string> expected = {
        "ZYNNXLoadOptions::SetComponentLoad(2)",
        "ZYNNXLoadOptions::SetLoadFromDirs([\"/data/a\"])",
        "ZYNNXSession::EnableRedo(false)",
        "ZYNNXSession::EnableDynamicUpdate(true)",
        "ZYNNXSession::AddToleratedErrorMessage(\"File \\\"x\\\" is\\tread-only\", null)",
        "ZYNNXPartClassificator::SetClassifyValidateMode(4)",
        "ZYNNXPart::Open(\"" + part + "\", null, 0, 0, 4, \"\", 0) = " + tag,
        "ZYNNXPart::Open(\"" + Path("none.prt") + "\", null, 0, 0, 4, \"\", 0) = null",
        "ZYNNXPart::SetTargetTransience(" + tag + ", 1)",
        // The saves SaveAllParts makes are its own.
        "ZYNNXObjectManager::SaveAllParts(127)",
        "ZYNNXSession::CloseAll()",
    };
    EXPECT_EQ(Lines(Read(journal)), expected);
}

TEST_F(ZYNNXJournalTest, AJournalThatCannotBeWrittenLeavesTheCallsAlone)
{
    ScopedEnv env("ZYNNX_STANDIN_JOURNAL", Path("missing/folder/calls.txt"));
    ZYNNXControls::Reload();
    ZYNNXJournal::Reset();
    const std::string part = Write("p.prt", PartText("part"));
    EXPECT_NE(ZYNNXPart::Open(part.c_str(), nullptr, 0, 0, 1, "", 0), nullptr);
    // A second journalled call after the failure, so that a message repeated per call would show
    // up below.
    ZYNNXSession::EnableRedo(true);
    const std::string log = Log();
    const auto first = log.find("Cannot open the call journal");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("Cannot open the call journal", first + 1), std::string::npos);
}
