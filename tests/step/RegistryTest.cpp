/*
 * Checks the registry that creates models and finds them by key, the material records a model
 * keeps, the answers the engine services draw from both, and the text of a model dump. The
 * registry is one shared instance, so each test that uses it fills it and ends with
 * DeleteInstance; the next GetInstance then starts empty. Model ids come from a counter outside
 * the registry, which has to be reset separately. Tests of materials and of the dump build a model
 * directly and need no registry.
 */
#include "SdaiC.h"
#include "ZynCDAModel.h"
#include "ZynEngineServices.h"
#include "ZynMaterialInfo.h"
#include "ZynModel.h"
#include "ZynModelList.h"
#include "ZynModelRegistry.h"
#include <gtest/gtest.h>
#include <sstream>

namespace
{
// Keys come back in the iterator's order, so comparing the result checks the order of the models
// as well as which ones are present.
std::vector<std::string> Keys(ZynModelRegistry& registry)
{
    std::vector<std::string> keys;
    ZynModelList models = registry.GetIterator();
    while (models.HasNext())
        keys.push_back(models.Next()->GetKey());
    return keys;
}

// Red alone varies, so a test can tell two materials apart by components[0].
COLOR Color(float red)
{
    return COLOR{{red, 0.5f, 0.25f, 1.0f}};
}
} // namespace

TEST(ModelRegistry, IdentifiersCountFromOneInCreationOrder)
{
    // Models made by earlier tests in the same process advance the id counter, so without this
    // reset the first id need not be 1.
    ZynModel::ResetIdsForTests();
    ZynModelRegistry* registry = ZynModelRegistry::GetInstance();
    const std::int64_t first = registry->CreateModel(1, "a.stp")->GetId();
    const std::int64_t second = registry->CreateModel(1, "b.stp")->GetId();
    // A model built directly takes the next id, 3, from the same counter but does not join the
    // registry: Keys below still lists two models.
    ZynModel standalone(1, "c.stp", false);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(standalone.GetId(), 3);
    EXPECT_EQ(Keys(*registry), (std::vector<std::string>{"a.stp", "b.stp"}));
    EXPECT_EQ(registry->GetCurrentModel(), nullptr) << "creating a model does not make it current";
    ZynModelRegistry::DeleteInstance();
}

// A name is first compared with the keys, exactly and with case, and the first match wins: two
// models "x" give index 0. "/NULL" falls back to the default models only if no model has that key,
// and then the last default wins. With b and c both default it gives index 2, but a model really
// named "/NULL" is found at index 1 although index 0 is the default.
TEST(ModelRegistry, FindModelByKeyAndTheNullNameFindsTheLastDefaultModel)
{
    const struct
    {
        std::vector<std::pair<std::string, bool>> models; // key, default
        std::string name;
        int expected; // index of the found model, -1 none
    } cases[] = {
        {{{"a", false}, {"b", true}, {"c", true}}, "b", 1},
        {{{"a", false}, {"b", true}, {"c", true}}, "/NULL", 2},
        {{{"a", true}, {"b", false}}, "/NULL", 0},
        {{{"a", false}, {"b", false}}, "/NULL", -1},
        {{{"a", true}, {"/NULL", false}}, "/NULL", 1},
        {{{"a", true}}, "A", -1},
        {{{"x", false}, {"x", true}}, "x", 0},
    };
    for (const auto& c : cases)
    {
        // A new registry for each row keeps the models of earlier rows from being found.
        ZynModelRegistry* registry = ZynModelRegistry::GetInstance();
        std::vector<ZynModel*> made;
        for (const auto& [key, isDefault] : c.models)
        {
            made.push_back(registry->CreateModel(1, key));
            made.back()->SetDefault(isDefault);
        }
        EXPECT_EQ(registry->FindModel(c.name), c.expected < 0 ? nullptr : made[c.expected]) << c.name;
        ZynModelRegistry::DeleteInstance();
    }
}

TEST(ModelRegistry, CurrentModelByNameAndAFreshRegistryAfterDeletion)
{
    ZynModelRegistry* registry = ZynModelRegistry::GetInstance();
    ZynModel* model = registry->CreateModel(1, "in.stp");
    EXPECT_TRUE(registry->SetCurrentModelByName("in.stp"));
    EXPECT_EQ(registry->GetCurrentModel(), model);
    EXPECT_EQ(registry->GetCurrentModelId(), model->GetId());
    // A failed lookup clears the current model instead of keeping the former one. Id 0 then means
    // none, which cannot clash with a model because ids count from 1.
    EXPECT_FALSE(registry->SetCurrentModelByName("other.stp"));
    EXPECT_EQ(registry->GetCurrentModel(), nullptr);
    EXPECT_EQ(registry->GetCurrentModelId(), 0);

    ZynModelRegistry::DeleteInstance();
    // The old pointer is dead after DeleteInstance, so the instance has to be fetched again.
    ZynModelRegistry* fresh = ZynModelRegistry::GetInstance();
    EXPECT_EQ(fresh->GetModelCount(), 0);
    EXPECT_EQ(fresh->GetCurrentModel(), nullptr);
    EXPECT_FALSE(fresh->GetIterator().HasNext());
    ZynModelRegistry::DeleteInstance();
}

TEST(ModelRegistry, RemovingTheCurrentModelLeavesNoCurrentModel)
{
    ZynModelRegistry* registry = ZynModelRegistry::GetInstance();
    registry->CreateModel(1, "a");
    registry->SetCurrentModel(registry->CreateModel(1, "b"));
    // Removing a model that is not current must leave the current one alone; the removal of "b"
    // further down is what clears it.
    registry->RemoveModel("a");
    EXPECT_EQ(Keys(*registry), std::vector<std::string>{"b"});
    EXPECT_NE(registry->GetCurrentModel(), nullptr);
    registry->RemoveModel("b");
    EXPECT_EQ(registry->GetCurrentModel(), nullptr);
    EXPECT_EQ(registry->FindDefaultModel(), nullptr);
    ZynModelRegistry::DeleteInstance();
}

TEST(ModelMaterials, ASecondRecordOfATagReplacesTheFirstAndCopiesAreKept)
{
    ZynModel model(1, "m", false);
    // A null record is ignored and creates no entry for the tag.
    model.AddMaterialInfo(7, nullptr);
    EXPECT_FALSE(model.HasMaterialInfo(7));
    {
        // The block ends the life of both records before the model is asked again, and the second
        // is renamed after it was added. The model can still answer "copper" only if it stored its
        // own copy.
        ZynMaterialInfo first("steel", Color(0.1f));
        model.AddMaterialInfo(7, &first);
        ZynMaterialInfo second("copper", Color(0.9f));
        model.AddMaterialInfo(7, &second);
        second.SetName("changed after adding");
    }
    ASSERT_TRUE(model.HasMaterialInfo(7));
    EXPECT_EQ(model.GetMaterialInfo(7)->GetName(), "copper");
    EXPECT_FLOAT_EQ(model.GetMaterialInfo(7)->GetColor().components[0], 0.9f);
    EXPECT_TRUE(model.GetMaterialInfo(7)->HasStyling());
    EXPECT_EQ(model.GetMaterialInfo(8), nullptr);
    model.ClearMaterialInfos();
    EXPECT_FALSE(model.HasMaterialInfo(7));
}

TEST(ModelRegistry, AnswersTheEngineAboutReadModelsAndMaterials)
{
    // The engine services are static, so they are reset before and after the test to keep this
    // registration from reaching other tests.
    ZynEngineServices::ResetForTests();
    ZynModelRegistry::RegisterWithEngine();
    ZynModelRegistry* registry = ZynModelRegistry::GetInstance();
    ZynModel* withoutData = registry->CreateModel(1, "empty.stp");
    ZynModel* read = registry->CreateModel(1, "read.stp");
    // Setting CDA data is what makes a model count as read for HasStepModel. StepModelCount below
    // still gives 2, since it counts the model without data too.
    read->SetCDAModel(
        new ZynCDAModelStep("read.stp", "read.stp", "repository000000", SdaiInstance{1 << 16, 0}, "", 1));
    EXPECT_TRUE(ZynEngineServices::HasStepModel("read.stp"));
    EXPECT_FALSE(ZynEngineServices::HasStepModel("empty.stp")) << "a model without data was not read";
    EXPECT_FALSE(ZynEngineServices::HasStepModel("other.stp"));
    EXPECT_EQ(ZynEngineServices::StepModelCount(), 2);

    std::string name;
    bool styling = false;
    COLOR color{};
    EXPECT_FALSE(ZynEngineServices::GetMaterialInfo(3, name, styling, color)) << "no current model";
    // Materials are looked up in the current model, and that model needs no CDA data to answer.
    registry->SetCurrentModel(withoutData);
    ZynMaterialInfo info("paint", Color(0.75f));
    withoutData->AddMaterialInfo(3, &info);
    ASSERT_TRUE(ZynEngineServices::GetMaterialInfo(3, name, styling, color));
    EXPECT_EQ(name, "paint");
    EXPECT_TRUE(styling);
    EXPECT_FLOAT_EQ(color.components[0], 0.75f);
    ZynModelRegistry::DeleteInstance();
    ZynEngineServices::ResetForTests();
}

TEST(ModelDump, DescribesTheModelAndItsMissingData)
{
    ZynModel model(1, "/d/out.stp", false);
    model.SetName("shown");
    std::ostringstream log;
    model.Dump(&log);
    // The id is taken from the model because its value depends on how many models were made
    // before. The empty description still gets its padded label.
    const std::string expected = "ZynModel - /d/out.stp\n" + std::string(40, '=') +
                                 "\n"
                                 "Name:           shown\n"
                                 "Description:    \n"
                                 "ID:             " +
                                 std::to_string(model.GetId()) +
                                 "\n"
                                 "CDA model data:\n"
                                 "No CDA model present!\n"
                                 "\n";
    EXPECT_EQ(log.str(), expected);
    // A null stream is accepted; the call just has to return.
    model.Dump(nullptr);
}
