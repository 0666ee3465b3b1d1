#include "ZynXMLArena.h"
#include "XmlTestSupport.h"
#include "ZynXMLArenaArray.h"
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

TEST(XmlArenaMemory, PiecesAreAlignedDisjointAndHeldUntilRelease)
{
    ZynXMLArena arena;
    EXPECT_FALSE(arena.Holds(&arena));
    // Small and odd sizes, then pieces larger than the first block and larger than a huge page.
    const size_t sizes[] = {
        1, 3, 8, 40, 104, 7, ZynXMLArena::FIRST_BLOCK + 1, ZynXMLArena::HUGE_PAGE * 3 + 5, 16, 1};
    std::vector<std::pair<char*, size_t>> pieces;
    for (size_t size : sizes)
        for (size_t alignment : {size_t(1), size_t(8), alignof(std::max_align_t)})
        {
            auto* piece = static_cast<char*>(arena.Allocate(size, alignment));
            ASSERT_TRUE(Aligned(piece, alignment)) << size << " " << alignment;
            std::memset(piece, static_cast<int>(pieces.size() % 251), size);
            pieces.emplace_back(piece, size);
        }
    for (size_t index = 0; index < pieces.size(); ++index)
    {
        const auto& [piece, size] = pieces[index];
        EXPECT_TRUE(arena.Holds(piece));
        EXPECT_TRUE(arena.Holds(piece + size - 1));
        // No later piece overwrote this one.
        EXPECT_EQ(piece[0], static_cast<char>(index % 251));
        EXPECT_EQ(piece[size - 1], static_cast<char>(index % 251));
    }
    EXPECT_GE(arena.GetReservedBytes(), ZynXMLArena::HUGE_PAGE * 3);
    int onTheHeap = 0;
    EXPECT_FALSE(arena.Holds(&onTheHeap));
    arena.Release();
    EXPECT_EQ(arena.GetReservedBytes(), 0u);
    EXPECT_FALSE(arena.Holds(pieces.front().first));
    // A released arena serves again.
    EXPECT_TRUE(arena.Holds(arena.Allocate(10, 8)));
}

TEST(XmlArenaMemory, ContainersOnTheArenaAndOnTheHeapCompareByTheirArena)
{
    ZynXMLArena arena;
    ZynXMLArenaAllocator<int> onArena(&arena);
    ZynXMLArenaAllocator<double> alsoOnArena(onArena);
    ZynXMLArenaAllocator<int> onHeap;
    EXPECT_TRUE(onArena == alsoOnArena);
    EXPECT_FALSE(onArena == onHeap);
    std::vector<int, ZynXMLArenaAllocator<int>> numbers(onArena);
    for (int i = 0; i < 10000; ++i)
        numbers.push_back(i);
    EXPECT_TRUE(arena.Holds(numbers.data()));
    EXPECT_EQ(numbers[9999], 9999);
    std::vector<int, ZynXMLArenaAllocator<int>> plain(onHeap);
    plain.assign(100, 7);
    EXPECT_FALSE(arena.Holds(plain.data()));
}

// Inserts at the front, in the middle and at the end move long texts across every growth, on an arena and on
// the heap alike; only the heap array's memory lies outside the arena.
TEST(XmlArenaMemory, ArraysKeepTheirElementsInOrderAcrossGrowthOnTheArenaAndOnTheHeap)
{
    ZynXMLArena arena;
    for (ZynXMLArena* where : {&arena, static_cast<ZynXMLArena*>(nullptr)})
    {
        ZynXMLArenaArray<std::string, 1> texts;
        std::vector<std::string> expected;
        for (int i = 0; i < 40; ++i)
        {
            const std::string text = "text number " + std::to_string(i) + " longer than the short buffer";
            const size_t position = i % 3 == 0 ? 0 : i % 3 == 1 ? expected.size() / 2 : expected.size();
            EXPECT_EQ(*texts.insert(texts.begin() + position, text, where), text);
            expected.insert(expected.begin() + static_cast<long>(position), text);
        }
        EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.end()), expected);
        EXPECT_EQ(arena.Holds(&texts.front()), where != nullptr);
        texts.clear();
        EXPECT_TRUE(texts.empty());
        texts.push_back("again", where);
        EXPECT_EQ(texts.back(), "again");
    }
}

// A store holds the entities the reader made on its arena beside entities made elsewhere and added to it;
// clearing it ends both kinds the right way, and the store serves a second document after it.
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

TEST(XmlSlotPool, FreedSlotsAreReusedAndTheLastFreeGivesTheMemoryBack)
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
    EXPECT_EQ(pool.Allocate(), freed);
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
