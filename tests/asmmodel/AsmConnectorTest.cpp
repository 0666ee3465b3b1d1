/*
 * Checks that an AsmConnector takes the names of its end nodes when it is made, so that renaming a
 * node later does not reach it, and that missing ends give placeholder texts. The dump is checked
 * through the captured log.
 */
#include "AsmConnector.h"
#include "AsmNode.h"
#include "LogCaptureTest.h"

namespace
{
class AsmConnectorTest : public LogCaptureTest
{
};
} // namespace

TEST_F(AsmConnectorTest, EndsAndNamesAreTakenWhenMade)
{
    AsmNode drawing("/d/a.CATDrawing"), part("/d/a.CATPart");
    AsmConnector connector(&drawing, &part);
    EXPECT_EQ(connector.GetFromObject(), &drawing);
    EXPECT_EQ(connector.GetToObject(), &part);
    EXPECT_EQ(connector.GetFromName(), "a.CATDrawing");
    EXPECT_EQ(connector.GetIndex(), -1);
    const std::string before = connector.GetFromNodeName(0);
    drawing.SetExternalName("b.CATDrawing", 0);
    EXPECT_EQ(connector.GetFromNodeName(0), before);
    // The names under 0 and 1 are held apart: setting one leaves the other.
    connector.SetFromNodeName("renamed", 1);
    EXPECT_EQ(connector.GetFromNodeName(1), "renamed");
    EXPECT_EQ(connector.GetFromNodeName(0), before);

    AsmConnector loose(nullptr, nullptr);
    EXPECT_EQ(loose.GetFromNodeName(0), "<unknown target>");
    EXPECT_EQ(loose.GetToNodeName(1), "<unknown source>");
    EXPECT_EQ(loose.GetFromObject(), nullptr);
    EXPECT_EQ(loose.GetFromName(), "<unknown>");
}

TEST_F(AsmConnectorTest, DumpShowsTheMMLTypeOnlyForMMLConnectors)
{
    AsmNode a("/d/a.prt"), b("/d/b.prt");
    AsmConnector connector(&a, &b);
    connector.Dump();
    EXPECT_TRUE(Logged(" Connector Type       : Ref-to-Ref"));
    EXPECT_TRUE(Logged("           SubType    : <unknown>"));
    // Must come before the second dump, as the log keeps what both write.
    EXPECT_FALSE(Logged("MMLType"));
    connector.SetType(ASM_CONNECTOR_SUBTYPE_MML);
    connector.Dump();
    EXPECT_TRUE(Logged("           MMLType    : "));
    EXPECT_EQ(CountInFile(" " + std::string(34, '-')), 4);
}
