/*
 * Exercises ZynXMLEntity without a parser: entities are built by hand, changed, linked, dumped,
 * written and deleted, and each result is checked together with the exact log text it causes.
 * LogLines picks messages by their prefix, so a check for one severity is not disturbed by lines
 * of another. Some state lives outside the entities, namely the line counter behind
 * ResetLineCounter and the registered NX access. Tests that touch these must reset them or allow
 * for what an earlier call left.
 */
#include "XmlTestSupport.h"
#include "ZYNNXObject.h"
#include "ZynProcessorInfo.h"
#include "ZynXMLNXObjectAccess.h"

namespace
{
using XmlEntity = XmlTest;

// Answers with constants and never looks at the object it is given, so a test can mirror a null
// ZYNNXObject pointer.
class FakeNXAccess : public ZynXMLNXObjectAccess
{
public:
    std::string GetShortObjectName(ZYNNXObject*) override { return "bracket_01"; }
    std::map<std::string, std::string> GetProperties(ZYNNXObject*) override
    {
        // The map sorts by key, so DB_PART_NO comes before MATERIAL although it is listed second
        // here.
        return {{"MATERIAL", "steel"}, {"DB_PART_NO", "4711"}};
    }
};
} // namespace

TEST_F(XmlEntity, MissingAttributeGivesPlaceholderOrEmpty)
{
    ZynXMLEntity entity("e");
    entity.SetAttr("empty", std::string());
    // An attribute set to an empty string counts as present, so reading it with 0 gives "" and no
    // message.
    EXPECT_TRUE(entity.HasAttr("empty"));
    EXPECT_EQ(entity.GetAttrVal("empty", 0), "");
    // For a missing attribute the second argument decides: 1 gives "" silently, 0 gives a
    // placeholder text and one debug line. The empty-log check has to stand before the call with
    // 0.
    EXPECT_EQ(entity.GetAttrVal("Missing", 1), "");
    EXPECT_TRUE(file.str().empty());
    // The placeholder is not empty, so a caller passing 0 cannot detect a missing attribute by
    // testing for "". It starts with the program name, which is why the expected text is put
    // together at run time.
    EXPECT_EQ(entity.GetAttrVal("Missing", 0),
              "<" + ZynProcessorInfo::GetInstance().GetProgramName() +
                  ": unknown attrval for attr [Missing] within xml entity ID-1>");
    const auto debug = LogLines("@@ DEBUG   : ");
    ASSERT_EQ(debug.size(), 1u);
    EXPECT_NE(
        debug[0].find("[DBGWARNING] Try to access non-existing attribute >Missing< within xml entity ID-1"),
        std::string::npos);
}

TEST_F(XmlEntity, SettingAttributesAndFathersTwiceWarns)
{
    ZynXMLEntity entity("e"), first("f1"), second("f2");
    entity.SetAttr("x", 1);
    // The second value replaces the first and warns once. The warning names the attribute and the
    // entity, not the values.
    entity.SetAttr("x", 2);
    entity.SetAttr("d", 0.5);
    EXPECT_EQ(entity.GetAttrVal("x", 0), "2");
    // A double is kept as text with seven decimals, so 0.5 reads back as 0.5000000.
    EXPECT_EQ(entity.GetAttrVal("d", 0), "0.5000000");
    EXPECT_EQ(LogLines("@@ WARNING : "),
              std::vector<std::string>{"Resetting attribute >x< on xml entity >e<"});
    entity.SetFather(&first);
    // The first SetFather is silent and the second one warns, naming the new father f2. This
    // message has the prefix "WARNING!:", so the attribute warning above does not show up in the
    // list and no ClearLog is needed.
    entity.SetFather(&second);
    EXPECT_EQ(entity.GetFather(), &second);
    EXPECT_EQ(LogLines("@@ WARNING!: "),
              std::vector<std::string>{"Resetting direct father of xml entity >e< to >f2<"});
}

TEST_F(XmlEntity, ChildLookUpTakesTheLastOfEqualNames)
{
    ZynXMLEntity father("p"), b1("b"), c("c"), b2("b");
    b2.SetAttr(ZynXMLEntity::CDATA, std::string("text of b2"));
    for (ZynXMLEntity* child : {&b1, &c, &b2})
        father.AddChild(child);
    // Names are compared with case: "B" finds neither "b", gives null and logs nothing.
    EXPECT_EQ(father.GetChild("B"), nullptr);
    EXPECT_TRUE(file.str().empty());
    // The children were added as b1, c, b2, so the later b2 wins over b1. The ambiguity is logged
    // as a warning, together with info lines that begin with the start tag of the father.
    EXPECT_EQ(father.GetChild("b"), &b2);
    EXPECT_EQ(LogLines("@@ WARNING : "), std::vector<std::string>{"Found two child entities with name >b<"});
    EXPECT_EQ(LogLines("@@ INFO    : ").front(), "<p>");
    ClearLog();
    // Both calls return "" for a child that does not exist. The flag changes the message: 1 leaves
    // a debug line, 0 a warning naming the parent and the child sought.
    EXPECT_EQ(c.GetChildValue("none", 1), "");
    EXPECT_EQ(LogLines("@@ DEBUG   : ").size(), 1u);
    EXPECT_EQ(c.GetChildValue("none", 0), "");
    EXPECT_EQ(LogLines("@@ WARNING!: "), std::vector<std::string>{"<c> has no <none> child"});
}

TEST_F(XmlEntity, DumpListsAttributesInNameOrder)
{
    ZynXMLEntity entity("e"), child("c");
    entity.SetAttr("zeta", std::string("2"));
    entity.SetAttr("alpha", std::string("1"));
    entity.AddChild(&child);
    // The attributes were set as zeta, alpha and come out sorted. The child c is not listed with
    // these arguments.
    entity.Dump(0, 0);
    EXPECT_EQ(LogLines("@@ INFO    : "),
              (std::vector<std::string>{"<e>", "  alpha=\"1\"", "  zeta=\"2\"", "</e>"}));
}

// Every read of the attributes sees the latest change, whichever view was read before it.
TEST_F(XmlEntity, AttributeViewsFollowEveryChange)
{
    ZynXMLEntity entity("e"), other("e");
    entity.SetAttr("b", std::string("1"));
    // Read on purpose between two changes: a view kept from this call would show up as stale in
    // the comparisons below.
    EXPECT_EQ(entity.Attributes(), (std::map<std::string, std::string>{{"b", "1"}}));
    entity.SetAttr("a", std::string("2"));
    entity.SetAttr("c", std::string("3"));
    entity.SetAttr("b", std::string("4"));
    const std::map<std::string, std::string> expected{{"a", "2"}, {"b", "4"}, {"c", "3"}};
    EXPECT_EQ(entity.Attributes(), expected);
    EXPECT_EQ(entity.GetAttributes(), expected);
    std::vector<std::string> listed;
    // An element of the list reaches its name through a pointer and holds its value directly.
    for (const ZynXMLEntity::Attr& attribute : entity.AttrList())
        listed.push_back(*attribute.name + "=" + attribute.value);
    EXPECT_EQ(listed, (std::vector<std::string>{"a=2", "b=4", "c=3"}));
    // Four SetAttr calls give three attributes, because the second one for "b" replaced its value.
    EXPECT_EQ(entity.GetAttrCount(), 3);
    EXPECT_FALSE(entity.HasAttr("B"));
    // The same attribute name on another entity must not touch the value held by this one.
    other.SetAttr("a", std::string("other"));
    EXPECT_EQ(entity.GetAttrValOrEmpty("a"), "2");
    EXPECT_EQ(other.GetName(), "e");
}

TEST_F(XmlEntity, WritePassNumbersEntitiesInBothLayouts)
{
    ZynXMLEntity r("r"), c1("c1"), c2("c2");
    for (ZynXMLEntity* child : {&c1, &c2})
    {
        // Both directions are linked by hand: writing goes down to the children, and the path of
        // c2 further below has to include r.
        r.AddChild(child);
        child->SetFather(&r);
    }
    // A null stream writes nothing but still numbers the entities, so line numbers can be had
    // without any output.
    r.WriteToStream(nullptr, 0, 0);
    EXPECT_EQ(r.GetLineNumber() + c1.GetLineNumber() + c2.GetLineNumber(), "124");
    // The counter is not part of any one entity, so it is set back before the second pass is
    // numbered.
    ZynXMLEntity::ResetLineCounter();
    r.SetAttr("x", std::string("a<b & \"c\""));
    std::ostringstream out;
    r.WriteToStream(&out, 0, 1);
    // After the reset r has 0, c1 has 1 and c2 has 3. The attribute x takes no number, as this
    // layout keeps it on the line of the start tag.
    EXPECT_EQ(r.GetLineNumber() + c1.GetLineNumber() + c2.GetLineNumber(), "013");
    // The one-line layout is XML: values are escaped.
    EXPECT_EQ(out.str(),
              "<r  x=\"a&lt;b &amp; &quot;c&quot;\">\n    <c1>\n    </c1>\n    <c2>\n    </c2>\n</r>\n");
    EXPECT_EQ(c2.GetPathText(), "/r/c2");
    EXPECT_EQ(r.GetPath().GetElementCount(), 1u);
}

TEST_F(XmlEntity, DeleteChildrenEmptiesTheList)
{
    auto* root = new ZynXMLEntity("r");
    auto* child = new ZynXMLEntity("c");
    // The grandchild is there so that deletion has to go below the direct children. The test
    // itself deletes nothing but the root.
    child->AddChild(new ZynXMLEntity("g"));
    root->AddChild(child);
    root->DeleteChildren();
    EXPECT_TRUE(root->GetChildren().empty());
    EXPECT_EQ(root->GetChild("c"), nullptr);
    std::ostringstream out;
    root->WriteToStream(&out, 0, 0);
    EXPECT_EQ(out.str(), "<r>\n</r>\n");
    delete root;
}

TEST_F(XmlEntity, NXObjectMirrorNeedsTheRegisteredAccess)
{
    ZYNNXObject* object = nullptr;
    // Takes away any access registered earlier, so that the constructor has to abort with its
    // message.
    ZynXMLNXObjectAccess::Register(nullptr);
    EXPECT_NE(AbortText([&] { ZynXMLEntity mirror(object); }).find("no access to NX objects is registered"),
              std::string::npos);
    FakeNXAccess access;
    ZynXMLNXObjectAccess::Register(&access);
    ZynXMLEntity mirror(object);
    // The access is a local object, so it is taken out before it goes out of scope. The checks
    // that follow also show that the mirror reads its name and properties without it.
    ZynXMLNXObjectAccess::Register(nullptr);
    EXPECT_EQ(mirror.GetName(), "bracket_01");
    EXPECT_EQ(mirror.GetAttributes(),
              (std::map<std::string, std::string>{{"DB_PART_NO", "4711"}, {"MATERIAL", "steel"}}));
}
