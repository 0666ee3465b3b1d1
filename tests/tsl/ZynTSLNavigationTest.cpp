#include "TslTestSupport.h"
#include "ZynTSLIdMap.h"
#include <algorithm>
#include <map>
#include <memory>
#include <random>

class ZynTSLNavigationTest : public TslTest
{
protected:
    // master 1 -ItemRev(3)-> version 2 -assembly(5)-> master 4; all in one list.
    void SetUp() override
    {
        TslTest::SetUp();
        Load();
    }

    void Load()
    {
        const std::string path =
            folder.Write("nav.tsl", TslText({"<J0prtmst x-id=\"ID1\"/>", "<J0prtver x-id=\"ID2\"/>",
                                             "<Itemrev x-id=\"ID3\" Left-r=\"ID1\" Right-r=\"ID2\" "
                                             "Class1=\"j0PrtMst\" Class2=\"j0PrtVer\"/>",
                                             "<J0prtmst x-id=\"ID4\"/>",
                                             "<J2pprdst x-id=\"ID5\" Left-r=\"ID2\" Right-r=\"ID4\"/>"}));
        entities = Read(path)->GetEntities();
        ZynTSLEntityGrid::GetInstance()->Complete();
    }
    std::vector<ZynTSLEntity*> entities;
};

TEST_F(ZynTSLNavigationTest, UniqueChildAndFatherWithAndWithoutGrid)
{
    for (bool grid : {true, false})
    {
        if (!grid)
        {
            // The grid switch is decided by the first entity of the process.
            ZynTSLFile::ResetForTests();
            ZynTSLEntityGrid::ResetForTests();
            ZynTSLEntity::ResetForTests();
            SetTestSwitches("DontUseEntityGrid");
            Load();
        }
        ZynTSLEntity* relation = nullptr;
        ZynTSLEntity* child = nullptr;
        EXPECT_EQ(
            entities[0]->GetUniqueChildEntity(entities, REL_MASTER_TO_VERSION, "<undef>", relation, child), 0)
            << grid;
        EXPECT_EQ(relation, entities[2]);
        EXPECT_EQ(child, entities[1]);
        ZynTSLEntity* father = nullptr;
        EXPECT_EQ(entities[1]->GetUniqueFatherEntity(entities, REL_MASTER_TO_VERSION, father), 0);
        EXPECT_EQ(father, entities[0]);
    }
}

TEST_F(ZynTSLNavigationTest, AllChildrenAndFathers)
{
    const auto children = entities[1]->GetAllFatherOrChildEntities(entities, 0, "");
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0], entities[3]);
    const auto fathers = entities[1]->GetAllFatherOrChildRelEntities(entities, 1, "ItemRev");
    ASSERT_EQ(fathers.size(), 1u);
    EXPECT_EQ(fathers[0], entities[2]);
    EXPECT_EQ(entities[4]->IsAssyRelEntity(), 1);
}

TEST_F(ZynTSLNavigationTest, MissingFatherRelationWarnsOnce)
{
    ZynTSLEntity* relation = nullptr;
    entities[0]->GetUniqueFatherRelEntity(entities, REL_ASSY, relation);
    entities[0]->GetUniqueFatherRelEntity(entities, REL_ASSY, relation);
    EXPECT_EQ(relation, nullptr);
    EXPECT_EQ(CountInFile("Did not find a unique (REL_ASSY) father relation for entity ID1"), 1);
}

TEST_F(ZynTSLNavigationTest, AssemblyRelationAndBack)
{
    ZynTSLEntity* itemRev = entities[2];
    itemRev->MakeAssmRelEntity();
    EXPECT_EQ(itemRev->GetType(), "J2pprdst");
    EXPECT_EQ(itemRev->IsAssyRelEntity(), 1);
    EXPECT_EQ(ZynTSLEntity::FindRegisteredPrefixedId("ID3"), itemRev);
    itemRev->MakeGeoRelEntity();
    EXPECT_EQ(itemRev->GetType(), "Itemrev");
    EXPECT_EQ(itemRev->IsAssyRelEntity(), 0);
    entities[0]->MakeGeoRelEntity();
    EXPECT_TRUE(Logged("Called ZynTSLEntity::MakeGeoRelEntity for non assmrel entity:"));
}

// Decimal ids are hashed by their value, so "7", "007" and "ID7" meet in one bucket: each still finds only
// its own entity, in the grid, in its relations and in the look-up by prefixed id.
TEST_F(ZynTSLNavigationTest, IdsOfOneValueStayApart)
{
    ZynTSLFile::ResetForTests();
    ZynTSLEntityGrid::ResetForTests();
    ZynTSLEntity::ResetForTests();
    const std::string path = folder.Write(
        "same.tsl", TslText({"<J0prtmst x-id=\"ID007\"/>", "<J0prtver x-id=\"ID7\"/>",
                             "<Itemrev x-id=\"ID70\" Left-r=\"ID007\" Right-r=\"ID7\" Class1=\"j0PrtMst\" "
                             "Class2=\"j0PrtVer\"/>"}));
    const std::vector<ZynTSLEntity*> read = Read(path)->GetEntities();
    ZynTSLEntityGrid& grid = *ZynTSLEntityGrid::GetInstance();
    grid.Complete();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(grid.GetEntityById("007"), read[0]);
    EXPECT_EQ(grid.GetEntityById("7"), read[1]);
    EXPECT_EQ(grid.GetEntityById("0007"), nullptr);
    EXPECT_EQ(grid.GetEntityByPrefixedId("ID007"), read[0]);
    EXPECT_EQ(grid.GetEntityByPrefixedId("id7"), read[1]);
    EXPECT_EQ(ZynTSLEntity::FindRegisteredPrefixedId("ID007"), read[0]);
    EXPECT_EQ(ZynTSLEntity::FindRegisteredPrefixedId("ID7"), read[1]);
    EXPECT_EQ(ZynTSLEntity::FindRegisteredPrefixedId("7"), nullptr);
    const auto children = grid.GetChildRelEntities(read[0]);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0], read[2]);
    EXPECT_TRUE(grid.GetChildRelEntities(read[1]).empty());
    ASSERT_EQ(grid.GetFatherRelEntities(read[1]).size(), 1u);
    EXPECT_TRUE(grid.GetFatherRelEntities(read[0]).empty());
}

// Numbered ids are kept as their value, every other key as its text: keys that read alike stay apart, and
// taking one out leaves the others.
TEST_F(ZynTSLNavigationTest, IdLookUpKeepsNumberedAndOtherKeysApart)
{
    const std::vector<std::string> keys = {"ID0",
                                           "ID00",
                                           "ID7",
                                           "ID007",
                                           "id7",
                                           "ID",
                                           "IDx7",
                                           "ID7x",
                                           "ID-7",
                                           "7",
                                           "",
                                           "ID999999999999999999",
                                           "ID1000000000000000000",
                                           "ID18446744073709551623"};
    ZynTSLIdMap<int> byPrefixed("ID");
    ZynTSLIdMap<int> byBare("");
    for (std::size_t n = 0; n < keys.size(); ++n)
    {
        byPrefixed[keys[n]] = static_cast<int>(n) + 1;
        byBare[keys[n]] = static_cast<int>(n) + 1;
    }
    ASSERT_EQ(byPrefixed.Size(), keys.size());
    ASSERT_EQ(byBare.Size(), keys.size());
    for (std::size_t n = 0; n < keys.size(); ++n)
    {
        ASSERT_NE(byPrefixed.Find(keys[n]), nullptr) << keys[n];
        EXPECT_EQ(*byPrefixed.Find(keys[n]), static_cast<int>(n) + 1) << keys[n];
        ASSERT_NE(byBare.Find(keys[n]), nullptr) << keys[n];
        EXPECT_EQ(*byBare.Find(keys[n]), static_cast<int>(n) + 1) << keys[n];
    }
    EXPECT_EQ(byPrefixed.Find("ID0007"), nullptr);
    EXPECT_EQ(byPrefixed.Find("ID8"), nullptr);
    EXPECT_EQ(byBare.Find("07"), nullptr);
    for (const std::string gone : {"ID7", "ID007", "ID18446744073709551623"})
    {
        byPrefixed.Erase(gone);
        EXPECT_EQ(byPrefixed.Find(gone), nullptr) << gone;
    }
    EXPECT_EQ(*byPrefixed.Find("id7"), 5);
    EXPECT_EQ(*byPrefixed.Find("ID999999999999999999"), 12);
    EXPECT_EQ(*byPrefixed.Find("ID1000000000000000000"), 13);
    EXPECT_EQ(byPrefixed.Size(), keys.size() - 3);
}

// The look-up answers as a map of the key texts does, whatever mix of near, far and other keys is added,
// changed and taken out: numbers that start in the hashed part and are taken into the table as it grows,
// numbers taken out and added again, keys that are no numbers.
TEST(ZynTSLIdMapTest, AnswersAsAMapOfTextsOnRandomKeys)
{
    std::mt19937 random(20261217);
    const auto randomKey = [&random]() -> std::string
    {
        const unsigned kind = random() % 10;
        if (kind < 6)
            return "ID" + std::to_string(random() % 6000);
        if (kind < 8)
            return "ID" + std::to_string(random() % 200000000);
        if (kind == 8)
            return "ID0" + std::to_string(random() % 50);
        return "x" + std::to_string(random() % 100);
    };
    for (int round = 0; round < 4; ++round)
    {
        ZynTSLIdMap<int> map("ID");
        std::map<std::string, int> expected;
        if (round % 2 == 1)
            map.Reserve(3000);
        for (int step = 0; step < 30000; ++step)
        {
            const std::string key = randomKey();
            const unsigned action = random() % 4;
            if (action < 2)
            {
                map[key] = step;
                expected[key] = step;
            }
            else if (action == 2)
            {
                map.Erase(key);
                expected.erase(key);
            }
            else
            {
                // A key asked for with [] is made with a zero value.
                EXPECT_EQ(map[key], expected[key]) << key;
            }
            const std::string probe = randomKey();
            const int* found = map.Find(probe);
            const auto it = expected.find(probe);
            ASSERT_EQ(found != nullptr, it != expected.end()) << probe << " at step " << step;
            if (found)
            {
                EXPECT_EQ(*found, it->second) << probe;
            }
        }
        EXPECT_EQ(map.Size(), expected.size());
        for (const auto& [key, value] : expected)
        {
            const int* found = map.Find(key);
            ASSERT_NE(found, nullptr) << key;
            EXPECT_EQ(*found, value) << key;
        }
        map.Clear();
        EXPECT_EQ(map.Size(), 0u);
        EXPECT_EQ(map.Find("ID1"), nullptr);
    }
}

// A value taken out and added again starts as a new one, in the table and in the hashed part alike.
TEST(ZynTSLIdMapTest, KeyAddedAgainStartsEmpty)
{
    ZynTSLIdMap<std::vector<int>> map("ID");
    for (const std::string key : {"ID5", "ID99999999", "IDx"})
    {
        map[key].push_back(1);
        map.Erase(key);
        EXPECT_EQ(map.Find(key), nullptr) << key;
        EXPECT_TRUE(map[key].empty()) << key;
    }
    EXPECT_EQ(map.Size(), 3u);
}

// The grid gives each entity the relations whose ends lead to it by their prefixed id, for ids that are
// numbers, numbers with leading zeros, texts and ends spelled in lower case, on random files.
TEST_F(ZynTSLNavigationTest, GridRelationsAreTheRelationsWhoseEndsLeadToTheEntity)
{
    const std::vector<std::string> ids = {"ID7", "ID007", "IDX1", "ID12a", "ID70", "ID0", "ID00"};
    std::mt19937 random(1216);
    for (int round = 0; round < 20; ++round)
    {
        ZynTSLFile::ResetForTests();
        ZynTSLEntityGrid::ResetForTests();
        ZynTSLEntity::ResetForTests();
        std::vector<std::string> lines;
        for (std::size_t n = 0; n < ids.size(); ++n)
            lines.push_back("<J0prtmst x-id=\"" + ids[n] + "\"/>");
        const auto end = [&]
        {
            std::string id = ids[random() % ids.size()];
            if (random() % 3 == 0)
                id.replace(0, 2, "id");
            return id;
        };
        for (int relation = 0; relation < 12; ++relation)
            lines.push_back("<J2pprdst x-id=\"ID9" + std::to_string(relation) + "\" Left-r=\"" + end() +
                            "\" Right-r=\"" + end() + "\"/>");
        const std::string path = folder.Write("random.tsl", TslText(lines));
        const std::vector<ZynTSLEntity*> read = Read(path)->GetEntities();
        ZynTSLEntityGrid& grid = *ZynTSLEntityGrid::GetInstance();
        grid.Complete();
        for (std::size_t n = 0; n < ids.size(); ++n)
        {
            SCOPED_TRACE(testing::Message() << round << " " << ids[n]);
            std::vector<ZynTSLEntity*> fathers;
            std::vector<ZynTSLEntity*> children;
            for (ZynTSLEntity* relation : read)
            {
                if (!relation->IsRelEntity())
                    continue;
                ZynTSLEntity* left = grid.GetEntityByPrefixedId(relation->GetLeftId());
                ZynTSLEntity* right = grid.GetEntityByPrefixedId(relation->GetRightId());
                if (left && right && right == read[n])
                    fathers.push_back(relation);
                if (left && right && left == read[n])
                    children.push_back(relation);
            }
            auto sorted = [](std::vector<ZynTSLEntity*> list)
            {
                std::sort(list.begin(), list.end());
                return list;
            };
            EXPECT_EQ(sorted(grid.GetFatherRelEntities(read[n])), sorted(fathers));
            EXPECT_EQ(sorted(grid.GetChildRelEntities(read[n])), sorted(children));
        }
    }
}

// The kinds a relation's type tells are those of its type under the registry's settings when first asked,
// for entities of one type made before and after a setting changed; the version-to-file kind is its class,
// asked before and after the class was read.
TEST_F(ZynTSLNavigationTest, RelationKindsFollowTheTypeAndTheSettings)
{
    const auto relation = [](const std::string& type, const std::string& className)
    {
        auto entity = std::make_unique<ZynTSLEntity>(ZynTSLTypeUtils::Tslify(type), TSL_ENTITY_SOURCE_INFILE);
        entity->SetAttrVal("Class", className);
        return entity;
    };
    for (const int checks : {1, 0, 1})
    {
        ZynTSLTypeUtils::SetRegistrationChecks(checks);
        for (const char* type : {"j2Attach", "ItmToVis", "j2PbiDti"})
        {
            SCOPED_TRACE(std::string("type ") + type + " checks " + std::to_string(checks));
            const auto first = relation(type, type);
            const auto second = relation(type, "j2PbiDti");
            for (ZynTSLEntity* entity : {first.get(), second.get()})
            {
                EXPECT_EQ(entity->IsFolderToFileRelEntity(),
                          ZynTSLTypeUtils::HasTslSpelling(entity->GetTypeRef(), "j2Attach") ? 1 : 0);
                EXPECT_EQ(entity->IsFileToVisuFileRelEntity(),
                          ZynTSLTypeUtils::IsItmToVisRelType(entity->GetTypeRef()));
                EXPECT_EQ(entity->IsExportCollectionEntity(), 0);
            }
            EXPECT_EQ(first->IsVersionToFileRelEntity(), std::string(type) == "j2PbiDti" ? 1 : 0);
            EXPECT_EQ(first->GetClass(), type);
            EXPECT_EQ(first->IsVersionToFileRelEntity(), std::string(type) == "j2PbiDti" ? 1 : 0);
            EXPECT_EQ(second->IsVersionToFileRelEntity(), 1);
        }
    }
    const auto collection =
        std::make_unique<ZynTSLEntity>(ZynTSLTypeUtils::Tslify("I4secol"), TSL_ENTITY_SOURCE_INFILE);
    EXPECT_EQ(collection->IsExportCollectionEntity(), 1);
}

// A folder's first file child of a class: none of the class, one, several (the first relation decides), and
// relations with an end missing (each end is read alone, with its warning), with and without a trace of
// reads.
TEST_F(ZynTSLNavigationTest, FolderFileChildOfAClassIsTheFirstMatchingRelation)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> files; // the class of each file, in the order of their relations
        std::vector<bool> rightMissing; // the relation to that file has no Right-r
        int expected;                   // the index of the file found, -1 for none
        const char* warning;
    };
    const Case cases[] = {
        {"none of the class", {"j0NXPrt", "j0NXAsm"}, {false, false}, -1, ""},
        {"no child at all", {}, {}, -1, ""},
        {"one", {"j0NXPrt", "j0CatPrd", "j0NXAsm"}, {false, false, false}, 1, ""},
        {"several", {"j0CatPrd", "j0NXPrt", "j0CatPrd"}, {false, false, false}, 0, ""},
        {"a right end missing",
         {"j0CatPrd", "j0CatPrd"},
         {true, false},
         1,
         "Cannot get registered 'right' entity"},
    };
    // Without the grid every relation is a candidate, the one without its right end too.
    for (const std::string trace :
         {"", "DumpEntityAttrAccess", "DontUseEntityGrid", "DontUseEntityGrid DumpEntityAttrAccess"})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + " switches >" + trace + "<");
            ZynTSLFile::ResetForTests();
            ZynTSLEntityGrid::ResetForTests();
            ZynTSLEntity::ResetForTests();
            SetTestSwitches(trace);
            std::vector<std::string> lines = {"<J0prodoc x-id=\"ID1\" Class=\"j0ProDoc\"/>"};
            for (std::size_t f = 0; f < c.files.size(); ++f)
            {
                const std::string file = std::to_string(100 + f);
                const std::string rel = std::to_string(200 + f);
                lines.push_back("<J0nxprt x-id=\"ID" + file + "\" Class=\"" + c.files[f] + "\"/>");
                lines.push_back("<J2attach x-id=\"ID" + rel + "\" Class=\"j2Attach\" Left-r=\"ID1\"" +
                                (c.rightMissing[f] ? std::string() : " Right-r=\"ID" + file + "\"") + "/>");
            }
            const std::string path = folder.Write("folder.tsl", TslText(lines));
            const std::vector<ZynTSLEntity*> read = Read(path)->GetEntities();
            ZynTSLEntityGrid::GetInstance()->Complete();
            ClearLog();
            ZynTSLEntity* relation = nullptr;
            ZynTSLEntity* child = nullptr;
            // The relations are asked in the grid's order (that of their places in memory) or in file order.
            const bool grid = trace.find("DontUseEntityGrid") == std::string::npos;
            const std::vector<ZynTSLEntity*>& candidates =
                grid ? ZynTSLEntityGrid::GetInstance()->GetChildRelEntities(read[0]) : read;
            int expected = -1;
            for (ZynTSLEntity* candidate : candidates)
                for (std::size_t f = 0; expected < 0 && f < c.files.size(); ++f)
                    if (candidate == read[2 + 2 * f] && !c.rightMissing[f] && c.files[f] == "j0CatPrd")
                        expected = static_cast<int>(f);
            EXPECT_EQ(expected < 0, c.expected < 0);
            const int answer =
                read[0]->GetUniqueChildEntity(read, REL_FOLDER_TO_FILE, "j0CatPrd", relation, child);
            EXPECT_EQ(answer, expected < 0 ? 1 : 0);
            EXPECT_EQ(child, expected < 0 ? nullptr : read[1 + 2 * expected]);
            EXPECT_EQ(relation, expected < 0 ? nullptr : read[2 + 2 * expected]);
            if (!grid)
            {
                EXPECT_EQ(expected, c.expected);
            }
            if (*c.warning && !grid)
            {
                EXPECT_TRUE(Logged(c.warning));
            }
        }
    SetTestSwitches("");
}

// The relations of an entity come in the order they were first added, each once, whatever order their places
// in memory have and however often they were added.
TEST_F(ZynTSLNavigationTest, GridRelationsComeInTheOrderTheyWereFirstAddedEachOnce)
{
    std::mt19937 random(1707);
    for (const char* order : {"as made", "reversed", "shuffled", "some twice", "two blocks", "interleaved"})
    {
        SCOPED_TRACE(order);
        ZynTSLEntityGrid::ResetForTests();
        ZynTSLEntity::ResetForTests();
        std::vector<std::unique_ptr<ZynTSLEntity>> made;
        const auto make = [&made](const std::string& type, int id)
        {
            made.push_back(
                std::make_unique<ZynTSLEntity>(ZynTSLTypeUtils::Tslify(type), TSL_ENTITY_SOURCE_INFILE));
            made.back()->SetId("ID" + std::to_string(id), 0);
            return made.back().get();
        };
        ZynTSLEntity* master = make("j0PrtMst", 1);
        ZynTSLEntity* version = make("j0PrtVer", 2);
        std::vector<ZynTSLEntity*> relations;
        for (int n = 0; n < 12; ++n)
        {
            ZynTSLEntity* relation = make("j2pPrdSt", 10 + n);
            relation->SetLeftId("ID2");
            relation->SetRightId("ID1");
            relations.push_back(relation);
        }
        std::vector<ZynTSLEntity*> added = relations;
        std::vector<ZynTSLEntity*> byAddress = relations;
        std::sort(byAddress.begin(), byAddress.end(), std::less<ZynTSLEntity*>());
        if (std::string(order) == "two blocks")
        {
            // Each half in address order, the later half first.
            added.assign(byAddress.begin() + 6, byAddress.end());
            added.insert(added.end(), byAddress.begin(), byAddress.begin() + 6);
        }
        else if (std::string(order) == "interleaved")
        {
            // Two runs in address order whose addresses overlap.
            added.clear();
            for (std::size_t n = 0; n < byAddress.size(); n += 2)
                added.push_back(byAddress[n]);
            for (std::size_t n = 1; n < byAddress.size(); n += 2)
                added.push_back(byAddress[n]);
        }
        else if (std::string(order) == "reversed")
            std::reverse(added.begin(), added.end());
        else if (std::string(order) == "shuffled")
            std::shuffle(added.begin(), added.end(), random);
        else if (std::string(order) == "some twice")
            for (int n = 0; n < 4; ++n)
                added.insert(added.begin() + static_cast<long>(random() % added.size()),
                             relations[random() % relations.size()]);
        ZynTSLEntityGrid& grid = *ZynTSLEntityGrid::GetInstance();
        grid.AddEntity(master);
        grid.AddEntity(version);
        for (ZynTSLEntity* relation : added)
            grid.AddEntity(relation);
        grid.Complete();
        std::vector<ZynTSLEntity*> expected;
        for (ZynTSLEntity* relation : added)
            if (std::find(expected.begin(), expected.end(), relation) == expected.end())
                expected.push_back(relation);
        EXPECT_EQ(grid.GetFatherRelEntities(master), expected);
        EXPECT_EQ(grid.GetChildRelEntities(version), expected);
        ZynTSLEntityGrid::ResetForTests();
    }
}
