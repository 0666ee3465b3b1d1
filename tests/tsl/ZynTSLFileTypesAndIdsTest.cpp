#include "TslTestSupport.h"
#include <random>

using ZynTSLFileTypesAndIdsTest = TslTest;

// On random files of elements whose types are registered or near them (the same first eight letters and a
// letter more or less, a longer type differing only past them or in the case of a letter, each in runs and
// alone), a read keeps exactly the elements whose types the registry takes, in file order and of their
// types. The registry changes between the reads of one test, so a kept answer of an earlier read is stale.
TEST_F(ZynTSLFileTypesAndIdsTest, ElementsAreKeptAsTheRegistryTakesTheirTypes)
{
    ZynTSLTypeUtils::RegisterFolderType("j0LongFolderType");
    const std::string master = ZynTSLTypeUtils::Tslify("j0PrtMst");
    const std::string longFolder = ZynTSLTypeUtils::Tslify("j0LongFolderType");
    std::vector<std::string> types = {master,
                                      ZynTSLTypeUtils::Tslify("j0PrtVer"),
                                      ZynTSLTypeUtils::Tslify("j0NXPrt"),
                                      longFolder,
                                      master + "x",
                                      master.substr(0, 7),
                                      master.substr(0, 7) + "T",
                                      longFolder.substr(0, longFolder.size() - 1) + "f",
                                      longFolder.substr(0, 9),
                                      longFolder + "s"};
    std::mt19937 random(6101);
    for (int read = 0; read < 12; ++read)
    {
        ZynTSLFile::ResetModelForTests();
        // A type registered after the first reads: it was refused before.
        if (read == 6)
            ZynTSLTypeUtils::RegisterFolderType("j0LongFolderTypf");
        std::vector<std::string> body;
        std::vector<std::pair<std::string, std::string>> expected;
        std::string type = types[0];
        for (int element = 0; element < 200; ++element)
        {
            if (random() % 3 == 0)
                type = types[random() % types.size()];
            const std::string id = "ID" + std::to_string(100 + element);
            body.push_back("<" + type + " x-id=\"" + id + "\"");
            body.push_back("  Dataitemdesc=\"D" + std::to_string(element) + "\"");
            body.push_back("/>");
            if (ZynTSLTypeUtils::IsRegisteredEntityType(type))
                expected.emplace_back(id, type);
        }
        SCOPED_TRACE(read);
        ZynTSLFile* file = Read(folder.Write("types.tsl", TslText(body)));
        std::vector<std::pair<std::string, std::string>> kept;
        for (ZynTSLEntity* entity : file->GetEntities())
            kept.emplace_back(entity->GetPrefixedId(), entity->GetType());
        EXPECT_EQ(kept, expected);
        EXPECT_EQ(file->HasError(), 0);
    }
}

// Whether a file holds a KEM relation is told by the types of its entities, each type asked as its entities
// come: a file of other types after one of KEM relations, and the other way round.
TEST_F(ZynTSLFileTypesAndIdsTest, KemRelationsAreToldByTheTypesOfTheFile)
{
    const std::string master = "<" + ZynTSLTypeUtils::Tslify("j0PrtMst") + " x-id=\"ID7\" />";
    const std::string kem =
        "<" + ZynTSLTypeUtils::Tslify("j2DINBmi") +
        " x-id=\"ID8\" Left-r=\"ID7\" Right-r=\"ID7\" Class1=\"j0PrtMst\" Class2=\"j0PrtMst\" />";
    const struct
    {
        std::vector<std::string> body;
        int kemRelations;
    } files[] = {{{master}, 0},      {{master, kem}, 1}, {{master}, 0},
                 {{kem, master}, 1}, {{kem}, 1},         {{master}, 0}};
    for (const auto& [body, kemRelations] : files)
    {
        ZynTSLFile::ResetModelForTests();
        ZynTSLFile* file = Read(folder.Write("kem.tsl", TslText(body)));
        EXPECT_EQ(file->GetEntities().size(), body.size());
        EXPECT_EQ(file->HasKEMRelEntity(), kemRelations) << body.size();
    }
}

// On random files whose elements name numbered ids (some twice, with leading zeros, lower case), ids that are
// no number, no id, or two ids, read while an entity made before holds the unknown id: every entity gets
// the id, and the look-up by prefixed id (the unknown one too) finds the entities, that it gets when each
// entity is traced and so takes every id the way every id is set.
TEST_F(ZynTSLFileTypesAndIdsTest, ReadIdsAreLookedUpAsTracedEntitiesTakeThem)
{
    const std::string type = ZynTSLTypeUtils::Tslify("j0PrtMst");
    const std::vector<std::string> shapes = {"ID%", "ID%", "ID%", "ID0%", "id%", "%", "IDX%", "ID", ""};
    std::mt19937 random(6102);
    const auto someId = [&]
    {
        std::string id = shapes[random() % shapes.size()];
        if (const std::size_t at = id.find('%'); at != std::string::npos)
            id.replace(at, 1, std::to_string(random() % 40));
        return id;
    };
    struct Picture
    {
        std::vector<std::string> ids;
        // Of each entity's id, and of the unknown id: the entity the look-up finds, by its place in the read
        // (-1: the one made before the read, -2: another or none).
        std::vector<int> found;
        int unknown;
        bool operator==(const Picture&) const = default;
    };
    const auto read = [&](const std::string& text, const std::string& switches)
    {
        ZynTSLFile::ResetModelForTests();
        const ZynTSLEntity before(type, TSL_ENTITY_SOURCE_INTERNAL);
        SetTestSwitches(switches);
        ZynTSLFile* file = Read(folder.Write("ids.tsl", text));
        SetTestSwitches("");
        const std::vector<ZynTSLEntity*>& entities = file->GetEntities();
        const auto placeOf = [&](const ZynTSLEntity* entity)
        {
            if (entity == &before)
                return -1;
            const auto at = std::find(entities.begin(), entities.end(), entity);
            return at == entities.end() ? -2 : static_cast<int>(at - entities.begin());
        };
        Picture picture{};
        for (ZynTSLEntity* entity : entities)
        {
            picture.ids.push_back(entity->GetPrefixedId());
            picture.found.push_back(placeOf(ZynTSLEntity::FindRegisteredPrefixedId(entity->GetPrefixedId())));
        }
        picture.unknown = placeOf(ZynTSLEntity::FindRegisteredPrefixedId(before.GetPrefixedId()));
        ZynTSLFile::ResetForTests();
        return picture;
    };
    for (int file = 0; file < 40; ++file)
    {
        std::vector<std::string> body;
        for (int element = 0; element < 30; ++element)
        {
            const unsigned shape = random() % 6;
            std::string line = "<" + type;
            if (shape != 0)
                line += " Partnumber=\"P" + std::to_string(element) + "\"";
            if (shape != 1)
                line += " x-id=\"" + someId() + "\"";
            if (shape == 2)
                line += " x-id=\"" + someId() + "\"";
            body.push_back(line);
            body.push_back("/>");
        }
        const std::string text = TslText(body);
        SCOPED_TRACE(text);
        const Picture plain = read(text, "");
        const Picture traced = read(text, "ZynTSLEntity");
        EXPECT_TRUE(plain == traced);
        EXPECT_EQ(plain.ids.size(), 30u);
    }
}
