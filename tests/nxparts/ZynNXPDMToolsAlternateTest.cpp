/*
 * Checks where ZynNXPDMTools takes a value from when an attribute such as PARTNUMBER, NOMENCLATURE
 * or REVISION is empty. Possible sources are the master data extension, the components that
 * reference the part, the base name of the file and the rules in the option
 * RoxLumenMetaDataEmptyExit. Besides the value, most tests check the choice text, which names the
 * source, or the log. The extension is played by MasterData, which has to be registered before the
 * query and is removed again in TearDown.
 */
#include "NXPartsTestSupport.h"
#include "ZynNXPartsAccess.h"
#include "ZynStringTools.h"

namespace
{
// Master data of the product: its PARTNUMBER in the master-data extension.
class MasterData : public ZynNXPartsAccess
{
public:
    bool CurrentModeRequires(int) override { return true; }
    std::string GetModeDescription(int) override { return ""; }
    bool CreateArtificialRoof(const std::string&) override { return false; }
    bool IsAtHome() override { return false; }
    // Returns 1 with a value for PARTNUMBER, and -1 with an empty text for every other name, so
    // only the part number can come from this source.
    int GetPRTMDDataAttr(ZYNNXPart*, const std::string& name, std::string& value) override
    {
        value = name == "PARTNUMBER" ? "MD-4711" : "";
        return value.empty() ? -1 : 1;
    }
    bool GetAllChildren(const std::string&, std::list<std::string>&) override { return false; }
};
} // namespace

class ZynNXPDMToolsAlternateTest : public NXPartsTest
{
protected:
    // The registered object is a local of the test body and already gone when this runs. The
    // pointer is therefore dropped first, before the base class cleans up.
    void TearDown() override
    {
        ZynNXPartsAccess::Register(nullptr);
        NXPartsTest::TearDown();
    }
    // A product using bolt.prt three times, the components holding the given nomenclatures.
    ZYNNXPart* BoltUsedThrice(const std::string& first, const std::string& second, const std::string& third)
    {
        // The part file has to exist before the assembly that refers to it is opened.
        Write("bolt.prt", PartText("part"));
        std::string body;
        int id = 1;
        for (const std::string& nomenclature : {first, second, third})
        {
            // Each component gets its own id and instance name, B1 to B3, but all of them point to
            // the same file. The nomenclature sits on the component, not on the part.
            body += Component(id, "bolt.prt", "B" + std::to_string(id), "",
                              Attribute("NOMENCLATURE", nomenclature));
            ++id;
        }
        // An EXPECT, because the ASSERT macros of googletest cannot be used in a function that
        // returns a value.
        EXPECT_NE(OpenNew("asm.prt", "product", body), nullptr);
        // Opening the assembly loads the bolt along with it, so the part is fetched from the
        // object manager by its full path. Callers check the result for null.
        return ZYNNXObjectManager::GetInstance().GetC(Path("bolt.prt").c_str(), ZYN_NXOBJECT_CLASSID_PART);
    }
};

TEST_F(ZynNXPDMToolsAlternateTest, EmptyPartNumberTakesTheFileBaseNameByDefault)
{
    ZYNNXPart* part = OpenNew("A4711.prt", "part");
    std::string choice;
    // The argument 1 asks for a substitute when the attribute is empty; with 0 the empty text
    // would be returned as it is.
    EXPECT_EQ(ZynNXPDMTools::GetPartNumber(part, 1, choice), "A4711");
    EXPECT_EQ(choice, "Filename (without extension)");
    EXPECT_TRUE(Logged("Attribute >PARTNUMBER<    is not set for"));
    EXPECT_TRUE(Logged("alternate partnumber   is >A4711<"));
    EXPECT_TRUE(Logged("(=Filename (without extension))"));
}

TEST_F(ZynNXPDMToolsAlternateTest, ProductPartNumberComesFromTheMasterDataExtensionFirst)
{
    MasterData masterData;
    ZynNXPartsAccess::Register(&masterData);
    ZYNNXPart* product = OpenNew("asm.prt", "product");
    std::string choice;
    // The file name would have given asm, so this result shows that the extension is asked before
    // the file name.
    EXPECT_EQ(ZynNXPDMTools::GetPartNumber(product, 1, choice), "MD-4711");
    EXPECT_EQ(choice, "Part Property <VOZ_MasterData::PartNumber>");
    EXPECT_TRUE(
        Logged("Using PARTNUMBER from master data extension (VOZ_MasterData), adjusted value = >MD-4711<"));
}

TEST_F(ZynNXPDMToolsAlternateTest, NomenclatureIsPickedFromReferencingComponentsFirstValuePrevails)
{
    ZYNNXPart* bolt = BoltUsedThrice("Bolt", "Bolt", "Screw");
    ASSERT_NE(bolt, nullptr);
    // The values arrive as Bolt, Bolt, Screw. The first is taken, the second agrees with it, and
    // the third only causes a message about the contradiction, which must appear once.
    EXPECT_EQ(ZynNXPDMTools::GetNomenclature(bolt, 1), "Bolt");
    EXPECT_EQ(CountInFile("Pickup >NOMENCLATURE< attribute value >Bolt< for >bolt.prt<"), 1);
    EXPECT_EQ(CountInFile("When trying to pickup >NOMENCLATURE< attribute value for >bolt.prt<"), 1);
    EXPECT_TRUE(Logged("contradicting values >Bolt< and >Screw< (within asm.prt) are encountered"));
}

// The rules of RoxLumenMetaDataEmptyExit for an empty REVISION.
TEST_F(ZynNXPDMToolsAlternateTest, EmptyExitRulesAreTrimmedAndTheLastSemicolonIsOptional)
{
    struct Case
    {
        const char* option;
        const char* value;
        const char* choice;
    };
    // Blanks around a value are dropped, so two blanks, A and two more still give A. Names are
    // compared with their letter case, so a rule for revision does not serve REVISION, and a rule
    // for another attribute is ignored. A literal value and a missing rule both leave the choice
    // unknown; only the returned value separates them.
    const Case cases[] = {
        {"REVISION: <empty>; ", "", "(constant empty value)"},
        {"REVISION: <empty>", "", "(constant empty value)"},
        {"REVISION: A;", "A", "<unknown attribute choice>"},
        {"REVISION:  A  ", "A", "<unknown attribute choice>"},
        {"revision: A; ", "", "<unknown attribute choice>"},
        {"PARTNUMBER: <basename>; ", "", "<unknown attribute choice>"},
        {"REVISION: <basename>", "rev", "Filename (without extension)"},
    };
    // One part serves all cases, since only the option changes and each call has to follow its
    // current text.
    ZYNNXPart* part = OpenNew("rev.prt", "part");
    for (const Case& c : cases)
    {
        SetOption("RoxLumenMetaDataEmptyExit", c.option);
        std::string choice;
        EXPECT_EQ(ZynNXPDMTools::GetAlternateAttribute(part, "REVISION", choice), c.value) << c.option;
        EXPECT_EQ(choice, c.choice) << c.option;
    }
}

TEST_F(ZynNXPDMToolsAlternateTest, AnAbortRuleEndsTheRunWithCode295AlsoAsTheLastItem)
{
    ZYNNXPart* part = OpenNew("A4711.prt", "part");
    // The abort rule is tried once with a closing separator and once as the last item behind
    // another rule, without one.
    for (const char* option : {"PARTNUMBER: <abort>; ", "NOMENCLATURE: x; PARTNUMBER: <abort>"})
    {
        SetOption("RoxLumenMetaDataEmptyExit", option);
        const std::string text = Aborted([&] { ZynNXPDMTools::GetPartNumber(part, 1); });
        EXPECT_EQ(
            text,
            "Encountered an empty attribute (PARTNUMBER) on >" + Path("A4711.prt") +
                "<. This may be overcome by changing the value of -RoxLumenMetaDataEmptyExit, currently "
                "set to >" +
                ZynStringTools::Strip(option, " ", 2) + " <")
            << option;
        EXPECT_EQ(gRoxLumen.GetAbortCode(), 295);
        // Clears the recorded abort. Otherwise the code 295 of the first round would still be
        // there and the check in the second round would prove nothing.
        gRoxLumen.ResetForTests();
    }
}
