/*
 * Checks that AsmAddServices::AddComponent puts a child part under a father part as a new
 * component, and that input it cannot use ends the run with a text telling the causes apart. The
 * parts are small XML files written to a temporary folder and opened through ZYNNXPart. The object
 * manager, the system utilities' state and the reference set option outlive a test, so the fixture
 * resets the first two on both sides of it and puts the option back.
 */
#include "AsmAddServices.h"
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "ZYNNXComponent.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXSysUtilsState.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace
{
// The body goes between the root tags unescaped, so it must be well-formed XML already and end
// with a newline to keep the closing tag on its own line.
std::string PartText(const std::string& kind, const std::string& body = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"" + kind + "\">\n" +
           body + "</ZynNXPart>\n";
}

class AsmAddServicesTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZYNNXObjectManager::GetInstance().Cleanup();
        ZYNNXSysUtilsState::ResetForTests();
        // Kept for TearDown, because a value set by one test would otherwise stay in force for the
        // tests after it.
        mRefset = ZynOptionList::Text("RoxLumenInsertionRefsetNameProduct");
    }
    void TearDown() override
    {
        SetOption("RoxLumenInsertionRefsetNameProduct", mRefset);
        ZYNNXObjectManager::GetInstance().Cleanup();
        ZYNNXSysUtilsState::ResetForTests();
        LogCaptureTest::TearDown();
    }

    ZYNNXPart* Open(const std::string& name, const std::string& kind, const std::string& body = "")
    {
        const std::string path = mFolder.Write(name, PartText(kind, body));
        return ZYNNXPart::Open(path.c_str(), nullptr, 0, 0, 1, nullptr, 0);
    }

    TempFolder mFolder{"asmadd_"};
    std::string mRefset;
};
} // namespace

// The new component is named after the part number NX reports for the child and inserted under the products'
// reference set; a second call adds a second component.
TEST_F(AsmAddServicesTest, ComponentCarriesThePartNumberAndTheProductsReferenceSet)
{
    struct Case
    {
        const char* refset;
        const char* childBody;
        const char* expectedName;
    };
    const Case cases[] = {
        {"", "<Attribute name=\"PARTNUMBER\" type=\"string\">P-4711</Attribute>\n", "P-4711"},
        {"FINAL_PART", "<Attribute name=\"PARTNUMBER\" type=\"string\">P-4712</Attribute>\n", "P-4712"},
        // Without a part number NX names the component after the file.
        {"MODEL", "", "CHILD"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.refset);
        // Every case uses the names father.prt and child.prt again, so the parts of the case
        // before are dropped before the files are written anew.
        ZYNNXObjectManager::GetInstance().Cleanup();
        SetOption("RoxLumenInsertionRefsetNameProduct", c.refset);
        ZYNNXPart* father = Open("father.prt", "product");
        ZYNNXPart* child = Open("child.prt", "part", c.childBody);
        ASSERT_NE(father, nullptr);
        ASSERT_NE(child, nullptr);
        ZYNNXComponent* first = AsmAddServices::AddComponent(father, child);
        ZYNNXComponent* second = AsmAddServices::AddComponent(father, child);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // The same father and child are given twice: the calls must return two separate
        // components, not the first one again.
        EXPECT_NE(first, second);
        EXPECT_EQ(father->GetChildCount(2), 2);
        EXPECT_EQ(first->Data().name, c.expectedName);
        EXPECT_EQ(first->Data().file, "child.prt");
        EXPECT_EQ(first->Data().refset, c.refset);
        EXPECT_EQ(first->GetPrototype(), child);
    }
}

// A missing father and a missing child share the plain text, a father of kind simulation gives II,
// and a child whose update fails gives III. No expected text is contained in another, so a
// substring match is enough to tell them apart.
TEST_F(AsmAddServicesTest, EachFailureEndsTheRunWithItsOwnText)
{
    ZYNNXPart* father = Open("father.prt", "product");
    ZYNNXPart* child = Open("child.prt", "part");
    ZYNNXPart* simulation = Open("motion.sim", "simulation");
    ZYNNXPart* refused = Open("refused.prt", "part", "<Fixture updateFailure=\"1\"/>\n");
    struct Case
    {
        ZYNNXPart* father;
        ZYNNXPart* child;
        const char* text;
    };
    const Case cases[] = {
        {nullptr, child, "Internal error in AsmAddServices::AddComponent"},
        {father, nullptr, "Internal error in AsmAddServices::AddComponent"},
        {simulation, child, "Internal error II in AsmAddServices::AddComponent"},
        {father, refused, "Internal error III in AsmAddServices::AddComponent"},
    };
    for (const Case& c : cases)
    {
        EXPECT_THAT(AbortText([&] { AsmAddServices::AddComponent(c.father, c.child); }), HasSubstr(c.text));
        // The abort works on the global run object, which is reset here so that the next row does
        // not start with what this one left.
        gRoxLumen.ResetForTests();
    }
}
