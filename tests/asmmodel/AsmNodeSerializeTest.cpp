/*
 * Checks that a node survives the trip through the meta entity which its serialiser fills.
 * MadeAgain writes the node into an entity with one AsmNodeSerialize and has a second one build a
 * new node from that entity, and Described flattens both nodes into one string, so that a single
 * comparison covers the texts and numbers together. The special serialise settings are switched
 * through static calls, outside the node, so the fixture turns them on before a test and off again
 * after it.
 */
#include "AsmNodeSerialize.h"
#include "AsmNode.h"
#include "LogCaptureTest.h"
#include "ZynTSLEntity.h"
#include "ZynTSLTypeUtils.h"
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Every value a node is made of, each field and flag by its own getter.
std::string Described(const AsmNode& node)
{
    std::string text;
    // The bar after each text ties it to its place in the list: "ab" followed by an empty text
    // gives "ab||", while "a" followed by "b" gives "a|b|". A value that lands in the neighbouring
    // field therefore changes the result.
    for (const std::string& field :
         {node.GetId(), node.GetFilename(), node.GetLocalname(), node.GetExternalName(),
          node.GetExternalPath(), node.GetExternalNameNew(), node.GetExternalPathNew(),
          node.GetProductIdentifier(), node.GetTslProductIdentifier(), node.GetProductLabel(),
          node.GetProductRevision(), node.GetProductDefinition(), node.GetProductDescription(),
          node.GetDocUuid()})
        text += field + "|";
    for (int number :
         {node.GetIsAdditionalRep(), node.GetCreateFile(), node.GetIsExternal(), node.GetIsExternalImported(),
          node.GetIsLU(), node.GetIsVxr(), node.GetIsSuppr(), node.GetIsComp(), node.GetIsOrigRoot(),
          node.GetNodeClassification(), node.GetMetaDataEncoding()})
        text += std::to_string(number) + ",";
    return text;
}

class AsmNodeSerializeTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        // As while the internal structure file is read: names as set, values unconverted.
        ZynTSLTypeUtils::SetSpecialAsmSerializeSettings(1);
    }
    void TearDown() override
    {
        ZynTSLTypeUtils::SetSpecialAsmSerializeSettings(0);
        LogCaptureTest::TearDown();
    }

    // The node made again from the meta entity its writing serialiser fills.
    static std::unique_ptr<AsmNode> MadeAgain(AsmNode& node, std::string* element = nullptr)
    {
        AsmNodeSerialize writing(&node);
        writing.SynchFromNode();
        ZynTSLEntity* meta = writing.GetEntity(ASM_SER_ENTITY_TYPE_META, 1, 0);
        EXPECT_NE(meta, nullptr);
        if (element)
        {
            std::ostringstream out;
            writing.Serialize(&out);
            *element = out.str();
        }
        // This serialiser is given the entity and not the first node, so what it knows about the
        // node has to have come through the entity.
        AsmNodeSerialize reading(meta);
        reading.SynchToNode();
        return std::unique_ptr<AsmNode>(reading.GetNode());
    }
};
} // namespace

// Every field a node carries comes back from its meta entity, texts as held and numbers as set.
TEST_F(AsmNodeSerializeTest, NodeMadeFromItsMetaEntityHasEveryFieldItWasWrittenFrom)
{
    const struct
    {
        const char* what;
        // The position in this list decides the setter, from t[0] for the id to t[13] for the
        // document uuid. Fourteen different texts show two fields swapped on the way, equal texts
        // show a field lost because it repeats another one, and the last row has characters that
        // markup would have to escape and blanks at both ends.
        std::vector<std::string> texts;
    } cases[] = {
        {"all empty", std::vector<std::string>(14, "")},
        {"all the same", std::vector<std::string>(14, "part.prt")},
        {"all different",
         {"id.prt", "/d/f.prt", "loc", "ext.prt", "/e/", "new.prt", "/n/", "PN 1", "PN t", "Label", "B",
          "def", "desc", "uuid"}},
        {"markup and blanks", std::vector<std::string>(14, " a<b>&\"c' ")},
    };
    for (const auto& each : cases)
    {
        SCOPED_TRACE(each.what);
        AsmNode node("dummy", "dummy");
        // The encoding has to come before the label, because SetProductLabel throws a ZynError on
        // a node without one.
        node.SetMetaDataEncoding(TSL_ENCODING_UTF8);
        const std::vector<std::string>& t = each.texts;
        node.SetId(t[0]);
        node.SetFilename(t[1]);
        node.SetLocalname(t[2]);
        node.SetExternalName(t[3], 0);
        node.SetExternalPath(t[4], 0);
        node.SetExternalNameNew(t[5], 0);
        node.SetExternalPathNew(t[6], 0);
        node.SetProductIdentifier(t[7]);
        node.SetTslProductIdentifier(t[8]);
        node.SetProductLabel(t[9]);
        node.SetProductRevision(t[10]);
        node.SetProductDefinition(t[11]);
        node.SetProductDescription(t[12]);
        node.SetDocUuid(t[13]);
        node.SetIsAdditionalRep(1);
        // Numbers such as -1 and 3 show that the number itself travels; a field reduced to yes or
        // no would come back as 1.
        node.SetCreateFile(-1);
        node.SetIsExternal(1, 0);
        node.SetIsLU(3);
        node.SetIsSuppr(1);
        node.SetOrigRoot(1);
        node.SetNodeClassification(3);
        const std::unique_ptr<AsmNode> again = MadeAgain(node);
        EXPECT_EQ(Described(*again), Described(node));
    }
}
