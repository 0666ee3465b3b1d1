/*
 * Checks how the option list classifies an input path. Format sets the InFile option and asks the
 * list for a format number, while Predicates puts a path through five yes/no helpers. Content
 * outranks the name: model.tsl holding an ISO-10303-21 line counts as STEP, while a.tsl is taken
 * as TSL by its name.
 */
#include "EngineTestSupport.h"
#include "ZynOptionListImpl.h"

// Reaches the option list's private input-format helpers.
class InputFormatHelpers : public EngineTest
{
protected:
    static int Format(const std::string& inFile)
    {
        SetOption("InFile", inFile);
        return static_cast<ZynOptionListImpl*>(ZynOptionList::Get())->GetInputFormat();
    }
    // Catia, STEP, TSL, VDAFS and MicroStation answers for a path.
    static std::vector<bool> Predicates(const std::string& path)
    {
        return {ZynOptionListImpl::IsCatiaFormat(path), ZynOptionListImpl::IsStepFormat(path),
                ZynOptionListImpl::IsTslFormat(path), ZynOptionListImpl::IsVdafsFormat(path),
                ZynOptionListImpl::IsMstnFormat(path)};
    }
    TempFolder dir{"morlex_informat_"};
};

TEST_F(InputFormatHelpers, InFileFormatFollowsTheImportFactory)
{
    const std::string step = dir.Write("model.tsl", "ISO-10303-21;\n");
    EXPECT_EQ(Format(step), 0x80000);
    EXPECT_EQ(Format(dir.Path() + "/assy.tsl"), 0x4000000);
    // The unsigned constant does not fit a 32-bit int, so the cast makes it -65536 to match
    // Format's int result. The upper-case suffix gets the same answer as part.prt.
    EXPECT_EQ(Format(dir.Path() + "/assy.TSL"), static_cast<int>(0xFFFF0000u));
    EXPECT_EQ(Format(dir.Path() + "/part.prt"), static_cast<int>(0xFFFF0000u));
    EXPECT_EQ(Predicates("a.tsl"), (std::vector<bool>{false, false, true, false, false}));
    EXPECT_EQ(Predicates(step), (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(Predicates("a.CATProduct"), (std::vector<bool>{false, false, false, false, false}));
}
