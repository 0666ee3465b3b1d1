#include "SdaiC.h"
#include "ZynSdaiError.h"
#include <gtest/gtest.h>

namespace
{
ZynObjFactory Factory(int tag)
{
    // Distinct factories to tell the records apart; never called.
    static ZynObjFactory kFactories[] = {[](SdaiInstance) -> Obj* { return nullptr; },
                                         [](SdaiInstance) -> Obj* { return nullptr; },
                                         [](SdaiInstance) -> Obj* { return nullptr; }};
    return kFactories[tag];
}
} // namespace

TEST(SdaiErrorText, CodesOfTheStandardAndUnknownOnes)
{
    const struct
    {
        int code;
        const char* text;
    } cases[] = {{0, "No error"},
                 {30, "Session is not open"},
                 {185, "SDAI-model access read-write"},
                 {210, "Entity definition not defined"},
                 {460, "Attribute invalid"},
                 {1000, "Underlying system error"},
                 {-1, "unknown error code"},
                 {211, "unknown error code"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(SdaiC::GetErrorText(c.code), c.text) << c.code;
        EXPECT_EQ(ZynSdaiError(c.code).GetMessage(), c.text) << c.code;
    }
}

TEST(SdaiHandlers, OrderedByDescendingNumberNewestFirstAmongEquals)
{
    SdaiC session;
    session.RegisterHandler(3, "placement", Factory(0));
    session.RegisterHandler(17, "group_assignment", Factory(1));
    session.RegisterHandler(17, "presentation_layer_assignment", Factory(2));
    session.RegisterHandler(1, "cartesian_point", Factory(0));
    session.RegisterHandler(20, "representation_context", Factory(0));
    std::vector<std::string> names;
    for (const auto& record : session.GetHandlers())
        names.push_back(record.entityName + ":" + std::to_string(record.order));
    EXPECT_EQ(names,
              (std::vector<std::string>{"representation_context:20", "presentation_layer_assignment:17",
                                        "group_assignment:17", "placement:3", "cartesian_point:1"}));
    EXPECT_EQ(session.GetHandlers()[1].factory, Factory(2));
}

TEST(SdaiInstances, IdentityIgnoresTheLowBitsOfTheModelPart)
{
    EXPECT_FALSE(SdaiC::IsValidInstance(SdaiC::NullInstance()));
    EXPECT_TRUE(SdaiC::IsValidInstance(SdaiInstance{0, 1}));
    EXPECT_TRUE(SdaiC::IsValidInstance(SdaiInstance{1 << 16, 0}));
    EXPECT_TRUE(SdaiC::IsSameInstance(SdaiInstance{(2 << 16) | 7, 5}, SdaiInstance{2 << 16, 5}));
    EXPECT_FALSE(SdaiC::IsSameInstance(SdaiInstance{2 << 16, 5}, SdaiInstance{3 << 16, 5}));
    EXPECT_FALSE(SdaiC::IsSameInstance(SdaiInstance{2 << 16, 5}, SdaiInstance{2 << 16, 6}));
}
