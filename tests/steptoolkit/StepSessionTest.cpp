/*
 * Tests how the toolkit starts and stops and how errors reach the caller. A full run goes through
 * GN_INI with a readable configuration, sdaiOpenSession and the model calls, then sdaiCloseSession
 * before GN_SHD. The tests that look at the states in between take these steps by hand, while the
 * last one relies on the fixture. An error goes both to the handler on top of the stack, if there
 * is one, and to the state read by sdaiErrorQuery.
 */
#include "StepTestSupport.h"

#include <vector>

namespace
{
// Shared by the whole program run, so a test that looks at it clears it first.
std::vector<SdaiErrorCode> gHandled;
void RecordError(SdaiErrorCode code)
{
    gHandled.push_back(code);
}
void OtherHandler(SdaiErrorCode) {}
} // namespace

TEST(StepIdentifierTest, SplitJoinAndModelIdentifiers)
{
    // Key 7 goes into the upper half of the model part, 7 * 65536 = 458752, and the instance
    // number is kept as it is.
    SdaiInstance id = CD_JoinId(7, 1234);
    EXPECT_EQ(id.model, 7u << 16);
    EXPECT_EQ(id.model & 0xFFFFu, 0u) << "the low 16 bits of the model part stay 0";
    EXPECT_EQ(id.instance, 1234u);
    CD_Key model = 0, instance = 0;
    CD_SplitId(id, &model, &instance);
    EXPECT_EQ(model, 7u);
    EXPECT_EQ(instance, 1234u);
    SdaiModel modelId = CD_ModelIdOfKey(7);
    EXPECT_EQ(modelId.model, id.model);
    EXPECT_EQ(modelId.instance, 0u);
    CD_SplitId(SdaiInstance{0, 0}, &model, &instance);
    EXPECT_EQ(model, 0u);
    EXPECT_EQ(instance, 0u);
}

TEST(StepStartTest, ConfigurationMustBeReadable)
{
    TempFolder temp("morlex_step_");
    EXPECT_NE(GN_INI((temp.Path() + "/missing.cfg").c_str()), 0);
    EXPECT_NE(GN_INI(temp.Path().c_str()), 0) << "a folder is not a configuration file";
    EXPECT_NE(GN_INI(nullptr), 0);
    // Has to come before the successful start below: the failed starts must not have left anything
    // to shut down.
    EXPECT_NE(GN_SHD(), 0) << "nothing was started";
    EXPECT_EQ(sc_stp("x.stp", "x.stp", "x.stp"), SC_CDA_PROBLEM) << "no session";
    EXPECT_EQ(GN_INI(temp.Write("toolkit.cfg", "").c_str()), 0);
    EXPECT_EQ(GN_SHD(), 0);
}

TEST(StepSessionTest, ErrorStateClearsExceptSessionNotOpen)
{
    TempFolder temp("morlex_step_");
    ASSERT_EQ(GN_INI(temp.Write("toolkit.cfg", "").c_str()), 0);
    EXPECT_EQ(sdaiErrorQuery(), sdaiSS_NOPN);
    EXPECT_EQ(sdaiErrorQuery(), sdaiSS_NOPN) << "30 stays until a session opens";
    EXPECT_EQ(sdaiGetEntity(CD_ModelIdOfKey(1), "product"), nullptr);
    EXPECT_EQ(sdaiErrorQuery(), sdaiSS_NOPN);

    SdaiSession session = sdaiOpenSession();
    EXPECT_NE(session, 0);
    EXPECT_EQ(sdaiErrorQuery(), 0);
    // A session is open but it has no model 1, so the instance cannot exist.
    sdaiIsKindOfBN(SdaiInstance{1u << 16, 1}, "product");
    EXPECT_EQ(sdaiErrorQuery(), sdaiEI_NEXS);
    EXPECT_EQ(sdaiErrorQuery(), 0) << "the query clears the code";
    sdaiOpenSession();
    EXPECT_EQ(sdaiErrorQuery(), sdaiSS_OPN);

    sdaiCloseSession(session);
    EXPECT_EQ(sdaiErrorQuery(), sdaiSS_NOPN);
    EXPECT_EQ(sdaiErrorQuery(), sdaiSS_NOPN);
    EXPECT_EQ(GN_SHD(), 0);
}

TEST(StepSessionTest, HandlerStackHoldsFifteen)
{
    TempFolder temp("morlex_step_");
    ASSERT_EQ(GN_INI(temp.Write("toolkit.cfg", "").c_str()), 0);
    SdaiSession session = sdaiOpenSession();
    gHandled.clear();
    // One OtherHandler at the bottom and 14 times RecordError, for i from 1 to 14, make 15.
    sdaiSetErrorHandler(OtherHandler);
    for (int i = 1; i < 15; ++i)
        sdaiSetErrorHandler(RecordError);
    EXPECT_EQ(sdaiErrorQuery(), 0) << "15 handlers fit";
    sdaiSetErrorHandler(RecordError);
    EXPECT_EQ(sdaiErrorQuery(), sdaiSY_ERR) << "a 16th push fails";
    EXPECT_EQ(gHandled, std::vector<SdaiErrorCode>{sdaiSY_ERR}) << "the handler on top hears of errors";

    // A look-up takes the handler off, so an unknown name reaches only the error state.
    gHandled.clear();
    // sdaiRestoreErrorHandler returns the handler that is on top after the pop. One pop here and
    // 13 in the loop take off the 14 RecordError entries; the next removes OtherHandler and
    // returns null.
    SdaiErrorHandler top = sdaiRestoreErrorHandler();
    EXPECT_EQ(top, RecordError);
    for (int i = 1; i < 14; ++i)
        sdaiRestoreErrorHandler();
    EXPECT_EQ(sdaiRestoreErrorHandler(), nullptr) << "the last pop leaves no handler";
    EXPECT_EQ(sdaiGetEntity(CD_ModelIdOfKey(1), "product"), nullptr);
    EXPECT_EQ(sdaiErrorQuery(), sdaiMO_NEXS);
    EXPECT_TRUE(gHandled.empty());
    sdaiCloseSession(session);
    GN_SHD();
}

TEST_F(StepToolkitTest, UnknownEntityNamesSet210)
{
    SdaiModel model = NewModel();
    EXPECT_EQ(sdaiGetEntity(model, "no_such_entity"), nullptr);
    EXPECT_EQ(sdaiErrorQuery(), sdaiED_NDEF);
    EXPECT_NE(sdaiGetEntity(model, "PRODUCT"), nullptr) << "names are found in any case";
    EXPECT_EQ(sdaiErrorQuery(), 0);
    SdaiInstance product = sdaiCreateInstanceBN(model, "product");
    EXPECT_EQ(sdaiIsKindOfBN(product, "no_such_entity"), 0);
    EXPECT_EQ(sdaiErrorQuery(), sdaiED_NDEF);
    EXPECT_EQ(sdaiGetEntityExtentBN(model, "no_such_entity"), 0u);
    EXPECT_EQ(sdaiErrorQuery(), sdaiED_NDEF);
    sdaiCreateInstanceBN(model, "no_such_entity");
    EXPECT_EQ(sdaiErrorQuery(), sdaiED_NDEF);
}
