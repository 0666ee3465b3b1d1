#include "XmlTestSupport.h"
#include "ZynXMLFileGeneric.h"
#include "ZynXMLSlotPool.h"
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
using XmlArena = XmlTest;

bool Aligned(const void* address, size_t alignment)
{
    return reinterpret_cast<uintptr_t>(address) % alignment == 0;
}
} // namespace

TEST_F(XmlArena, StoreClearsReadEntitiesAndAddedOnesAlike)
{
    ZynXMLReaderGeneric reader;
    const std::string document = "<r a=\"1\"><c b=\"a value longer than the short-string buffer\">text</c>"
                                 "<c/><c/></r>";
    ASSERT_EQ(reader.ParseString(document), 0);
    ZynXMLFileGeneric* store = reader.GetXMLFile();
    ASSERT_EQ(store->GetAllEntities().size(), 4u);
    ZynXMLEntity* root = store->GetRoots().front();
    auto* added = new ZynXMLEntity("added");
    added->SetAttr("x", std::string("a heap value longer than sixteen characters"));
    store->AddEntity(added, 0);
    root->AddChild(added);
    added->SetFather(root);
    root->SetAttr("z", std::string("set after the parse, longer than sixteen"));
    EXPECT_EQ(root->GetChildren().size(), 4u);
    EXPECT_EQ(root->GetChildren()[0]->GetAttrValOrEmpty(ZynXMLEntity::CDATA), "text");
    EXPECT_EQ(root->GetAttrValOrEmpty("z"), "set after the parse, longer than sixteen");

    store->Clear();
    EXPECT_TRUE(store->GetAllEntities().empty());
    EXPECT_TRUE(store->GetRoots().empty());
    ASSERT_EQ(reader.ParseString("<again><x/></again>"), 0);
    ASSERT_EQ(store->GetRoots().size(), 1u);
    EXPECT_EQ(store->GetRoots().front()->GetChildren().front()->GetPathText(), "/again/x");
}

// The attribute map an entity was asked for ends with the entity: an entity of a later document, even at the
// same address, answers its own attributes.
TEST_F(XmlArena, AttributeMapsEndWithTheirEntities)
{
    ZynXMLReaderGeneric reader;
    ASSERT_EQ(reader.ParseString("<r a=\"1\"><c b=\"2\"/></r>"), 0);
    ZynXMLFileGeneric* store = reader.GetXMLFile();
    for (ZynXMLEntity* entity : store->GetAllEntities())
        EXPECT_EQ(entity->Attributes().size(), 1u);
    const ZynXMLEntity* before = store->GetRoots().front();
    store->Clear();
    ASSERT_EQ(reader.ParseString("<r x=\"3\" y=\"4\"><c/></r>"), 0);
    const ZynXMLEntity* root = store->GetRoots().front();
    EXPECT_EQ(root->Attributes(), (std::map<std::string, std::string>{{"x", "3"}, {"y", "4"}}))
        << (root == before ? "at the same address" : "elsewhere");
    EXPECT_TRUE(root->GetChildren().front()->Attributes().empty());
}

TEST(XmlSlotPool, SlotsKeepTheirBytesAndThePoolServesAgainAfterTheLastFree)
{
    struct Record
    {
        char bytes[40];
    };
    ZynXMLSlotPool pool(sizeof(Record));
    std::vector<void*> slots;
    for (int i = 0; i < 5000; ++i)
    {
        slots.push_back(pool.Allocate());
        ASSERT_TRUE(Aligned(slots.back(), alignof(std::max_align_t)));
        std::memset(slots.back(), i % 251, sizeof(Record));
    }
    EXPECT_EQ(pool.GetLiveSlots(), 5000u);
    for (size_t i = 0; i < slots.size(); ++i)
        ASSERT_EQ(static_cast<char*>(slots[i])[sizeof(Record) - 1], static_cast<char>(i % 251)) << i;
    void* freed = slots[17];
    pool.Free(freed);
    pool.Free(nullptr);
    EXPECT_EQ(pool.GetLiveSlots(), 4999u);
    slots[17] = pool.Allocate();
    for (void* slot : slots)
        pool.Free(slot);
    EXPECT_EQ(pool.GetLiveSlots(), 0u);
    // After the last slot went, the pool starts afresh and serves as before.
    void* again = pool.Allocate();
    std::memset(again, 1, sizeof(Record));
    pool.Free(again);
}

// The child list keeps each child's name beside it: across the list's growth on the arena every name stays
// with its own child, and a look-up by the shared name, by an equal text and by another letter case
// answers what the children themselves say.
TEST_F(XmlArena, ChildNamesStayWithTheirChildrenAcrossGrowth)
{
    ZynXMLReaderGeneric reader;
    std::string document = "<r>";
    for (int i = 0; i < 40; ++i)
        document +=
            "<c" + std::to_string(i % 7) + ">" + std::to_string(i) + "</c" + std::to_string(i % 7) + ">";
    ASSERT_EQ(reader.ParseString(document + "</r>"), 0);
    const ZynXMLEntity* root = reader.GetXMLFile()->GetRoots().front();
    const ZynXMLEntity::ChildVector& children = root->GetChildren();
    ASSERT_EQ(children.size(), 40u);
    int index = 0;
    for (const ZynXMLChildList::Entry* entry = children.EntriesBegin(); entry != children.EntriesEnd();
         ++entry, ++index)
    {
        EXPECT_EQ(entry->child, children[static_cast<size_t>(index)]);
        EXPECT_EQ(entry->name, &entry->child->GetNameRef());
        EXPECT_EQ(entry->child->GetAttrValOrEmpty(ZynXMLEntity::CDATA), std::to_string(index));
    }
    const ZynXMLEntity* c3 = children[3];
    // c3 stands at 3, 10, ..., 38: the last one is found, with one warning per further match.
    EXPECT_EQ(root->GetChild(c3->GetNameRef()), children[38]);
    EXPECT_EQ(root->GetChild(std::string("c3")), children[38]);
    EXPECT_EQ(LogLines("@@ WARNING : ").size(), 10u);
    EXPECT_EQ(root->GetChild("C3"), nullptr);
    EXPECT_EQ(root->GetChildValue("c6", 1), "34");
    // The standard algorithms walk the list as the plain list of children.
    EXPECT_EQ(std::find(children.begin(), children.end(), c3), std::next(children.begin(), 3));
    EXPECT_EQ(std::count_if(children.begin(), children.end(),
                            [](const ZynXMLEntity* child) { return child->GetNameRef() == "c3"; }),
              6);
}
