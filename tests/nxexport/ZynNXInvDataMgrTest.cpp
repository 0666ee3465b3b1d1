/*
 * Covers how ZynNXInvDataMgr judges parts, heals invalidation records and reports what remains.
 * The part files written here carry the records as XML; ClassifyOrValidate reads them from the
 * opened part, tries to heal them if asked, and reports the part when at least one stays unhealed.
 * Given a node, it also stores findings there as rule violations, and SynchToNodes does this for a
 * whole structure. What was handled is remembered between calls, so the fixture resets the manager
 * before each test.
 */
#include "ZynNXInvDataMgr.h"
#include "NXToolsTestSupport.h"
#include "ZYNNXInvalidationData.h"

namespace
{
constexpr int kVekInvalid = 16;
// Healing goes by the text of the cause. This cause is healed without any test switch, whereas the
// next one needs the occurrence behind the record's tag.
const char* const kNotClassified = "The part could not be classified automatically";
const char* const kUnloaded = "The parent part of this Occurrence is unloaded";

// Builds one record line for a part file. The cause goes into the attribute unescaped, so it must
// not contain quotes, ampersands or angle brackets.
std::string Invalidation(const std::string& cause, int flag = 0, int component = 0, int classId = 2)
{
    return "<Invalidation cause=\"" + cause + "\" component=\"" + std::to_string(component) +
           "\" classId=\"" + std::to_string(classId) + "\" flag=\"" + std::to_string(flag) + "\"/>\n";
}

// Writes the root element by hand, for parts that need attributes such as jtKind or fem.
std::string RootAttributes(const std::string& attributes, const std::string& body = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" " + attributes + ">\n" +
           body + "</ZynNXPart>\n";
}
} // namespace

class ZynNXInvDataMgrTest : public NXToolsTest
{
protected:
    void SetUp() override
    {
        NXToolsTest::SetUp();
        ZynNXInvDataMgr::ResetForTests();
    }
    // Returns the names of the rule violations in stored order and drops their values, which the
    // tests do not compare.
    std::vector<std::string> Violations(AsmNode* node)
    {
        std::vector<std::string> names;
        for (const auto& [name, value] : node->GetRuleViolations())
            names.push_back(name);
        return names;
    }
};

TEST_F(ZynNXInvDataMgrTest, ManagerNeedsAPartAndARefreshMode)
{
    ZYNNXPart* part = OpenNew("a.prt", "part");
    EXPECT_EQ(Aborted([] { ZynNXInvDataMgr(nullptr, 1); }),
              "Internal error in ZynNXInvDataMgr::ZynNXInvDataMgr()");
    // The abort state is cleared between the cases, so that each expected abort starts from a
    // fresh run.
    gRoxLumen.ResetForTests();
    EXPECT_EQ(Aborted([&] { ZynNXInvDataMgr(part, 0); }),
              "Internal error II in ZynNXInvDataMgr::ZynNXInvDataMgr()");
    gRoxLumen.ResetForTests();
    EXPECT_EQ(Aborted([] { ZynNXInvDataMgr::ClassifyOrValidate(nullptr, 6, 1, 3, 1, nullptr); }),
              "Internal error in ZynNXInvDataMgr::ClassifyOrValidate");
}

TEST_F(ZynNXInvDataMgrTest, HealingAndReportingByCaseAndMessageType)
{
    // A part is reported unless all its records are healed. In "counted once" the first of two
    // records fits both the built-in rule and the switch. Counting it per rule would give 2 healed
    // out of 2 and hide "Bad sketch"; counting it per record gives 1 out of 2, and the part is
    // reported. The switch "xBad sketchx" shows that the cause only has to occur somewhere within
    // the switch text.
    const struct
    {
        std::string name, body, switches;
        int messageType, heal;
        bool reported;
        std::string logged;
    } cases[] = {
        {"unclassified, healed", Invalidation(kNotClassified), "", 3, 1, false,
         "Successfully 'healed' the VEK invalidation"},
        {"unclassified, no healing asked", Invalidation(kNotClassified), "", 3, 0, true, ""},
        {"one of two healed", Invalidation(kNotClassified) + Invalidation("Bad sketch"), "", 2, 1, true, ""},
        {"healed by switch", Invalidation("Bad sketch"), "xBad sketchx", 3, 1, false,
         "Healing invalidation >Bad sketch<"},
        // One record healed by two rules still counts once; the second record stays unhealed.
        {"counted once", Invalidation(kNotClassified) + Invalidation("Bad sketch"), kNotClassified, 3, 1,
         true, ""},
        {"no findings", "", "", 3, 1, false, ""},
    };
    for (const auto& c : cases)
    {
        // Each case reuses the name a.prt with another body. The object manager is emptied first,
        // so that no part from the previous turn is found under that name.
        ZYNNXObjectManager::GetInstance().Cleanup();
        SetTestSwitches(c.switches);
        mStats.entries.clear();
        ClearLog();
        ZYNNXPart* part = OpenNew("a.prt", "part", c.body);
        ZynNXInvDataMgr::ClassifyOrValidate(part, 6, 1, c.messageType, c.heal, nullptr);
        EXPECT_EQ(mStats.Count("a.prt", kVekInvalid), c.reported ? 1 : 0) << c.name;
        EXPECT_EQ(Logged(">a.prt< (or a child of it) does not pass all"), c.reported) << c.name;
        if (!c.logged.empty())
        {
            EXPECT_TRUE(Logged(c.logged)) << c.name;
        }
    }
    SetTestSwitches("");
}

TEST_F(ZynNXInvDataMgrTest, StrictLevelStopsTheRunWithTheReport)
{
    // Set before the call because the abort text quotes the log file name.
    SetOption("LogFile", "run.log");
    ZYNNXPart* part = OpenNew("a.prt", "part", Invalidation("Bad sketch"));
    // Healing is requested here too, but without a matching switch "Bad sketch" stays unhealed.
    // The run then ends with code 229 instead of going on after a log message.
    const std::string text =
        Aborted([&] { ZynNXInvDataMgr::ClassifyOrValidate(part, 4, 1, 22, 1, nullptr); });
    EXPECT_NE(text.find(">a.prt< (or a child of it) does not pass all "), std::string::npos) << text;
    EXPECT_NE(
        text.find("\n@@           for details refer to the >Faulty object< messages above / in the logfile "
                  "run.log"),
        std::string::npos)
        << text;
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 229);
}

TEST_F(ZynNXInvDataMgrTest, NeverAndSmartRepairModesAskNothing)
{
    Write("w_jt.prt", RootAttributes("kind=\"jtwrapper\" jtKind=\"8\""));
    AsmNode* node = Node<AsmLeafNXPart>("w_jt.prt");
    // The same node goes through modes 1 and 2 first and mode 6 last. The violation found at the
    // end shows that the part did qualify, and that the two earlier calls did not mark it as
    // handled.
    for (int mode : {1, 2})
    {
        ZynNXInvDataMgr::ClassifyOrValidate(node->GetNXPart(), mode, 1, 3, 1, node);
        EXPECT_TRUE(node->GetRuleViolations().empty()) << mode;
    }
    ZynNXInvDataMgr::ClassifyOrValidate(node->GetNXPart(), 6, 1, 3, 1, node);
    EXPECT_EQ(Violations(node), std::vector<std::string>{
                                    "Part is a JT wrapper, probably created during Tessal export process"});
}

TEST_F(ZynNXInvDataMgrTest, JtNamedPartOfAnotherTypeOnlyWarnsAndFemPartsAreRuleViolations)
{
    // The name ends with _jt.prt as in the wrapper case with jtKind 8, but the kind is 1. The
    // suffix alone leads to a warning and not to a rule violation.
    Write("w_jt.prt", RootAttributes("kind=\"jtwrapper\" jtKind=\"1\""));
    Write("mesh.prt", RootAttributes("kind=\"part\" fem=\"1\""));
    AsmNode* jt = Node<AsmLeafNXPart>("w_jt.prt");
    AsmNode* fem = Node<AsmLeafNXPart>("mesh.prt");
    ZynNXInvDataMgr::ClassifyOrValidate(jt->GetNXPart(), 6, 1, 3, 1, jt);
    EXPECT_TRUE(jt->GetRuleViolations().empty());
    EXPECT_TRUE(Logged("<, but also ends with >_jt.prt<. Still do not consider this a JT wrapper."));
    ZynNXInvDataMgr::ClassifyOrValidate(fem->GetNXPart(), 6, 1, 3, 1, fem);
    ASSERT_EQ(Violations(fem).size(), 1u);
    // Calling rfind with position 0 tests for a prefix, so the rest of the message may vary.
    EXPECT_EQ(Violations(fem)[0].rfind("Part is a FEM part; for Tessal ", 0), 0u) << Violations(fem)[0];
}

TEST_F(ZynNXInvDataMgrTest, ReverseRoadRecordsFindingsOncePerNode)
{
    // car over two axles, both over the same wheel; a CATIA node hangs below car too.
    Write("wheel.prt", PartText("part", Invalidation("Wheel rule", 0) + Invalidation("Dump only", 1)));
    // The wheel has two records, but the one with flag 1 does not become a violation: only "Wheel
    // rule" is expected on its node.
    Write("axle.prt", PartText("product", Component(1, "wheel.prt", "W")));
    Write("car.prt", PartText("product", Component(1, "axle.prt", "A") + Invalidation("Car rule")));
    AsmNode* car = Node("car.prt");
    AsmNode* front = Node("axle.prt");
    AsmNode* wheel = Node<AsmLeafNXPart>("wheel.prt");
    AsmNode* catia = new AsmLeafV5("v5.CATPart", "v5");
    AsmStruct::GetMainStruct()->AddNode(catia);
    Link(car, front);
    Link(front, wheel);
    Link(car, catia);
    ZynNXSingleton::GetInstance().SetClassificationAndValidation(2);
    ZynNXInvDataMgr::SynchToNodes(*AsmStruct::GetMainStruct(), 3);
    EXPECT_EQ(Violations(car), std::vector<std::string>{"Car rule"});
    EXPECT_EQ(Violations(wheel), std::vector<std::string>{"Wheel rule"});
    // The axle has no record of its own, and the finding on the wheel below it is not passed up to
    // it.
    EXPECT_TRUE(Violations(front).empty());
    // Mode 2 is replaced by 6 for the structure.
    EXPECT_TRUE(Logged("Entering for >car.prt< with >"));
    EXPECT_EQ(mStats.Count("wheel.prt", kVekInvalid), 1);

    // A later pass over the node form skips what was handled.
    mStats.entries.clear();
    // The statistics were emptied just before, so a count of 0 means that this pass reported
    // nothing new for the wheel.
    ZynNXInvDataMgr::SynchToNodes(wheel, 6, 3);
    EXPECT_EQ(mStats.Count("wheel.prt", kVekInvalid), 0);
}

TEST_F(ZynNXInvDataMgrTest, HealingStopsAtRecordsItCannotPlace)
{
    ZYNNXPart* part = OpenNew("a.prt", "part");
    std::string cause = kUnloaded;
    ZYNNXInvalidationData record{};
    // The record only points into the local string, which therefore has to outlive the calls
    // below.
    record.cause = cause.data();
    record.tag = part->GetTag(); // a part, not an occurrence
    ZYNNXInvalidationData* records[] = {&record};
    EXPECT_EQ(ZynNXInvDataMgr::HealInvalidations(records, 1), 0);
    EXPECT_TRUE(Logged("Internal error III in ZynNXInvDataMgr::HealInvalidations"));
    // The array holds a pointer to this record, so changing the tag is enough for the next call.
    // The first tag led to a part instead of an occurrence, this one leads to no object at all;
    // both times 0 records count as healed.
    record.tag = 999999;
    EXPECT_EQ(ZynNXInvDataMgr::HealInvalidations(records, 1), 0);
    EXPECT_TRUE(Logged("Cannot get object with tag >999999<, omit healing"));
    // A null array is accepted even with a count of 1 and yields 0.
    EXPECT_EQ(ZynNXInvDataMgr::HealInvalidations(nullptr, 1), 0);
}
