#include "AsmStructUtils.h"
#include "ZynFileTools.h"
#include "ZynTSLExportTestSupport.h"
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
class TslExportUtilsTest : public TslExportTest
{
};

TEST_F(TslExportUtilsTest, SplitsZgsTextsIntoFilledNumberParts)
{
    struct Case
    {
        std::string text;
        int result;
        std::string mainPart, subPart, rest;
    };
    const Case cases[] = {
        {"1.2", 0, "0001", "002", ""},
        {"7", 0, "", "007", ""},
        {"0042,011 ZGS", 0, "0042", "011", "ZGS"},
        {"1,2.3", 1, "", "", ""}, // "2.3" is no integer
        {"A.1", 1, "", "", ""},
        {"12ZGS", 1, "", "", ""}, // ZGS text without a blank
        {"12345.6789", 0, "12345", "6789", ""},
        {"", 1, "", "", ""},
    };
    for (const Case& c : cases)
    {
        std::string mainPart = "x", subPart = "x", rest = "x";
        EXPECT_EQ(ZynTSLExportUtils::SplitZGS(c.text, mainPart, subPart, rest), c.result) << c.text;
        if (c.result == 0)
        {
            EXPECT_EQ(mainPart, c.mainPart) << c.text;
            EXPECT_EQ(subPart, c.subPart) << c.text;
            EXPECT_EQ(rest, c.rest) << c.text;
        }
    }
    EXPECT_EQ(ZynTSLExportUtils::GetZGSMainPart("7"), "");
    EXPECT_EQ(ZynTSLExportUtils::GetZGSSubPart("7"), "007");
    EXPECT_EQ(ZynTSLExportUtils::GetZGSMainPart("A.1"), "A.1");
    EXPECT_EQ(ZynTSLExportUtils::GetZGSSubPart("A.1"), "");
}

// Every value, binary fractions, a negative zero, the smallest and the largest doubles, gives what "%.16f"
// gives.
TEST_F(TslExportUtilsTest, PlacementCellsAreWrittenAsSixteenDecimalPlaces)
{
    const double cases[] = {0.0,
                            -0.0,
                            1.0,
                            -1.0,
                            10.5,
                            -2.25,
                            0.125,
                            1.0 / 65536,
                            -1.0 / 65536,
                            65535.0 / 65536,
                            43981.0 / 65536, // every decimal place a different digit pair
                            -(12345 + 54321.0 / 65536),
                            3.0 / 131072, // seventeen binary places
                            0.1,
                            1.1,
                            -0.7071067811865476,
                            123456.789,
                            1e-300,
                            std::numeric_limits<double>::denorm_min(),
                            std::ldexp(1.0, 36) + 1.0 / 65536,
                            std::ldexp(1.0, 37) - 1.0 / 65536, // the largest with all sixteen places
                            std::ldexp(1.0, 37),
                            std::ldexp(1.0, 53) - 1,
                            std::ldexp(1.0, 53),
                            -1e20,
                            std::numeric_limits<double>::max()};
    for (double value : cases)
    {
        std::string text = "x";
        ZynTSLExportUtils::AppendPlacementCell(text, value);
        char expected[400];
        std::snprintf(expected, sizeof expected, "x%.16f", value);
        EXPECT_EQ(text, expected) << value;
    }
}

// Pairs asked again, or asked for the first time below the last pair kept in order, at every distance from
// the last one and around the sizes the search steps back by, between pairs that keep rising: each takes the
// id of its first question, as a plain map of first questions gives it.
TEST_F(TslExportUtilsTest, PairsAskedAtAnyDistanceBelowTheLastKeepTheIdOfTheirFirstQuestion)
{
    std::map<std::pair<uint64_t, uint64_t>, int> expected;
    int next = ZynTSLFile::GetInstance()->GetHighestEntityId() + 1;
    const auto ask = [&](uint64_t left, uint64_t right)
    {
        const auto [it, added] = expected.try_emplace({left, right}, next);
        next += added ? 1 : 0;
        EXPECT_EQ(ZynTSLExportUtils::GetIntTSLNumberOfPair(left, right), it->second) << left << "_" << right;
    };
    // The pairs kept in order: rights rising by two, each with a left of 1.
    std::vector<std::pair<uint64_t, uint64_t>> kept;
    uint64_t right = 10;
    const auto rise = [&](int count)
    {
        for (int n = 0; n < count; ++n, right += 2)
        {
            ask(1, right);
            kept.emplace_back(1, right);
        }
    };
    rise(3000);
    std::mt19937 random(64);
    for (const std::size_t distance :
         {0, 1, 2, 14, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 1000, 2047, 2048, 2049, 2999})
    {
        const auto [left, keptRight] = kept[kept.size() - 1 - distance];
        ask(left, keptRight);
        // Just below and just above the kept pair, and between it and its neighbour: not kept in order.
        ask(left, keptRight - 1);
        ask(left + 1, keptRight);
        ask(left - 1, keptRight);
        ask(left, keptRight + 1);
        ask(left, keptRight);
        rise(1 + static_cast<int>(random() % 40));
    }
    // Everything again, in a random order, with new pairs in between.
    std::vector<std::pair<uint64_t, uint64_t>> asked;
    for (const auto& [pair, id] : expected)
        asked.push_back(pair);
    std::shuffle(asked.begin(), asked.end(), random);
    for (std::size_t n = 0; n < asked.size(); ++n)
    {
        ask(asked[n].first, asked[n].second);
        if (n % 97 == 0)
            rise(1);
    }
    EXPECT_EQ(ZynTSLFile::GetInstance()->GetHighestEntityId(), next - 1);
}

TEST_F(TslExportUtilsTest, IdMapGivesOneIdPerKeyFromTheHighestEntityId)
{
    EXPECT_EQ(ZynTSLExportUtils::GetIntTSLID("first"), "2001");
    EXPECT_EQ(ZynTSLExportUtils::GetIntTSLID("second"), "2002");
    EXPECT_EQ(ZynTSLExportUtils::GetIntTSLID("first"), "2001");
    // Ids handed out elsewhere raise the start; the entity writer's container ids share the map.
    ZynTSLFile::GetInstance()->SetHighestEntityId(5000);
    EXPECT_EQ(ZynTSLExportUtils::GetIntTSLID("third"), "5001");
    EXPECT_EQ(ZynTSLIdAccess::Get("fourth"), "5002");
    EXPECT_EQ(ZynTSLExportUtils::GetIntTSLID("fourth"), "5002");
    EXPECT_EQ(ZynTSLFile::GetInstance()->GetHighestEntityId(), 5002);
}

TEST_F(TslExportUtilsTest, NodeIdsFollowTheObjectNotItsName)
{
    AsmNode* a = Part("SAME");
    AsmNode* b = Part("SAME");
    EXPECT_NE(ZynTSLExport::GetTslFileID(a), ZynTSLExport::GetTslFileID(b));
    EXPECT_EQ(ZynTSLExport::GetTslFileID(a), ZynTSLExport::GetTslFileID(a));
    EXPECT_NE(ZynTSLExport::GetTslMasterID(a), ZynTSLExport::GetTslVersionID(a, 0));
    EXPECT_EQ(ZynTSLExport::GetTslVersionID(a, 1), "ID" + ZynTSLExport::GetTslVersionID(a, 0));
}

// Keys of nodes, links and id pairs are kept by their numbers: asked by number or by text they give one id,
// and a text that only looks like such a key (a leading zero, a number too long, a stray suffix) keeps its
// own.
TEST_F(TslExportUtilsTest, NumberedKeysGiveTheIdOfTheirText)
{
    AsmNode* node = Part("P");
    AsmNode* other = Part("Q");
    AsmLink* link = Link(node, other);
    const std::string n = node->GetAddressString();
    struct Case
    {
        std::string text;
        std::string id;
    };
    const Case same[] = {
        {n + "_MstID", ZynTSLExport::GetTslMasterID(node)},
        {n + "_VsnID", ZynTSLExport::GetTslVersionID(node, 0)},
        {n + "_1FdID", ZynTSLExport::GetTslPrimFolderID(node)},
        {n + "_2FdID", ZynTSLExport::GetTslSecFolderID(node)},
        {n + "_FilID", ZynTSLExport::GetTslFileID(node)},
        {link->GetAddressString(), ZynTSLExport::GetTslLinkID(link)},
        {"12_34", ZynTSLExportUtils::GetIntTSLID("12_34")},
        {"0_18446744073709551615", ZynTSLExportUtils::GetIntTSLID("0_18446744073709551615")},
    };
    std::set<std::string> ids;
    for (const Case& c : same)
    {
        EXPECT_EQ(ZynTSLExportUtils::GetIntTSLID(c.text), c.id) << c.text;
        EXPECT_TRUE(ids.insert(c.id).second) << c.text;
    }
    EXPECT_EQ(ZynTSLExport::GetTslFileID(other),
              ZynTSLExportUtils::GetIntTSLID(other->GetAddressString() + "_FilID"));
    EXPECT_NE(ZynTSLExportUtils::GetIntTSLID("34_12"), ZynTSLExportUtils::GetIntTSLID("12_34"));
    const std::string serial = n.substr(1);
    const std::string lookAlikes[] = {"N0" + serial + "_MstID",
                                      "N" + serial + "_MstIDx",
                                      "N" + serial + "_mstID",
                                      "N_MstID",
                                      "L0" + serial,
                                      "L",
                                      "012_34",
                                      "12_34_",
                                      "12_",
                                      "_34",
                                      "12_+34",
                                      "99999999999999999999_1",
                                      "18446744073709551616_1",
                                      "n" + serial + "_MstID",
                                      n + "_MstID "};
    std::vector<std::string> given;
    for (const std::string& text : lookAlikes)
    {
        given.push_back(ZynTSLExportUtils::GetIntTSLID(text));
        EXPECT_TRUE(ids.insert(given.back()).second) << text;
    }
    // Asked again, each look-alike keeps the id it got.
    for (std::size_t i = 0; i < std::size(lookAlikes); ++i)
        EXPECT_EQ(ZynTSLExportUtils::GetIntTSLID(lookAlikes[i]), given[i]) << lookAlikes[i];
    EXPECT_EQ(ids.size(), std::size(same) + std::size(lookAlikes));
}

// The list and matrix ids of an entity with a numbered id are kept by the entity's number: each key text
// still has its own id, asked again it keeps it, and the entity's own list ids are those of their texts.
TEST_F(TslExportUtilsTest, ListAndMatrixIdsOfEntitiesGiveTheIdOfTheirText)
{
    const std::string keys[] = {"7_listID_name",
                                "7_listID_name0",
                                "7_listID_name1",
                                "7_listID_name10",
                                "7_listID_name1_0",
                                "8_listID_name0",
                                "07_listID_name0",
                                "x7_listID_name0",
                                "7_matrixID",
                                "7_matrixID_row0",
                                "7_",
                                "7_listID_Name0",
                                "4294967295_listID_name0",
                                "4294967296_listID_name0"};
    std::map<std::string, std::string> given;
    std::set<std::string> ids;
    for (const std::string& key : keys)
    {
        given[key] = ZynTSLExportUtils::GetIntTSLID(key);
        EXPECT_TRUE(ids.insert(given[key]).second) << key;
    }
    for (const std::string& key : keys)
        EXPECT_EQ(ZynTSLExportUtils::GetIntTSLID(key), given[key]) << key;
    ZynTSLEntity entity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    entity.SetId("7", 0);
    EXPECT_EQ(entity.GetListId("name"), given["7_listID_name"]);
    EXPECT_EQ(entity.GetListItemId("name", 10), given["7_listID_name10"]);
    EXPECT_EQ(entity.GetMatrixId(), given["7_matrixID"]);
}

// Serials far apart are kept apart wherever the map keeps them, and a pair of ids asked by its two ids gets
// the id of its text, also when the two are not both numbers.
TEST_F(TslExportUtilsTest, LargeSerialsAndPairsGiveTheIdOfTheirText)
{
    using IdOf = ZynTSLExportUtils::IdOf;
    const uint64_t serials[] = {
        0, 1, (uint64_t{1} << 22) - 1, uint64_t{1} << 22, uint64_t{1} << 40, uint64_t{1} << 62};
    std::set<std::string> ids;
    for (uint64_t serial : serials)
    {
        const std::string id = ZynTSLExportUtils::GetIntTSLID(IdOf::File, serial);
        EXPECT_EQ(ZynTSLExportUtils::GetIntTSLID("N" + std::to_string(serial) + "_FilID"), id) << serial;
        EXPECT_EQ(ZynTSLExportUtils::GetIntTSLID(IdOf::File, serial), id) << serial;
        EXPECT_NE(ZynTSLExportUtils::GetIntTSLID(IdOf::Link, serial), id) << serial;
        EXPECT_TRUE(ids.insert(id).second) << serial;
    }
    // Asked from the largest down: serials below the first one asked.
    for (auto serial = std::rbegin(serials); serial != std::rend(serials); ++serial)
    {
        const std::string id = ZynTSLExportUtils::GetIntTSLID(IdOf::Version, *serial);
        EXPECT_EQ(ZynTSLExportUtils::GetIntTSLID("N" + std::to_string(*serial) + "_VsnID"), id) << *serial;
        EXPECT_TRUE(ids.insert(id).second) << *serial;
    }
    const std::pair<std::string, std::string> pairs[] = {
        {"12", "34"}, {"34", "12"}, {"012", "34"}, {"12", ""}, {"", "34"}, {"<unknown tsl item id>", "7"},
        {"L5", "6"},  {"N5", "6"},  {"1", "2_3"}};
    for (const auto& [left, right] : pairs)
    {
        const std::string id = ZynTSLExportUtils::GetIntTSLIDOfPair(left, right);
        EXPECT_EQ(ZynTSLExportUtils::GetIntTSLID(left + "_" + right), id) << left << "_" << right;
        EXPECT_TRUE(ids.insert(id).second) << left << "_" << right;
    }
    EXPECT_EQ(ZynTSLExportUtils::GetIntTSLIDOfPair("12", "34"), ZynTSLExportUtils::GetIntTSLID("12_34"));
}

// The ids of node ends, links and pairs asked by number are the same whether the id map is traced or not:
// the same questions, asked once untraced and once traced from the same start, give the same ids, for
// serials kept by index and for those kept apart, asked first, again and out of order.
TEST_F(TslExportUtilsTest, IdsByNumberAreTheSameTracedOrNot)
{
    using IdOf = ZynTSLExportUtils::IdOf;
    const IdOf kinds[] = {IdOf::Master,    IdOf::Version, IdOf::PrimFolder,
                          IdOf::SecFolder, IdOf::File,    IdOf::Link};
    const uint64_t serials[] = {40, 41, 42, 41, 7, uint64_t{1} << 23, 40, uint64_t{1} << 40, 43};
    const std::pair<uint64_t, uint64_t> pairs[] = {{5, 6}, {5, 7}, {5, 6}, {4, 9}, {uint64_t{1} << 33, 1},
                                                   {8, 8}, {4, 9}};
    const auto ask = [&]
    {
        // The ids handed out before stay taken: the ids are compared by their distance from the start.
        ZynTSLExportUtils::ResetForTests();
        const int start = ZynTSLFile::GetInstance()->GetHighestEntityId();
        std::vector<int> ids;
        for (uint64_t serial : serials)
            for (IdOf kind : kinds)
                ids.push_back(ZynTSLExportUtils::GetIntTSLNumber(kind, serial) - start);
        for (const auto& [left, right] : pairs)
            ids.push_back(ZynTSLExportUtils::GetIntTSLNumberOfPair(left, right) - start);
        return ids;
    };
    const std::vector<int> untraced = ask();
    SetTestSwitches("ZynTSLExportUtils");
    const std::vector<int> traced = ask();
    const bool wasTraced = ZynTSLExportUtils::IsDebug();
    SetTestSwitches("");
    EXPECT_TRUE(wasTraced);
    EXPECT_EQ(traced, untraced);
    // Each distinct question took one new id.
    EXPECT_EQ(std::set<int>(untraced.begin(), untraced.end()).size(), 7 * std::size(kinds) + 5);
}

// Node ends and links asked untraced in a random order, by number and by their keys' texts, answer as a plain
// map of first questions: the first question of a key takes the next entity number, every later one repeats
// it. Among the serials: the first one asked of each kind, serials below it, at the end of the indexed
// range and past it, far away, and serials that make the table grow past the indexed range.
TEST_F(TslExportUtilsTest, IdsByNumberAnswerAsAPlainMapOfFirstQuestions)
{
    using IdOf = ZynTSLExportUtils::IdOf;
    constexpr uint64_t kBase = 1000;
    constexpr uint64_t kIndexed = uint64_t{1} << 22;
    std::mt19937 random(61);
    std::vector<uint64_t> serials = {
        kBase, kBase - 1, 0, kBase + kIndexed - 1, kBase + kIndexed, kBase + kIndexed + 1, uint64_t{1} << 40};
    for (int n = 0; n < 300; ++n)
        serials.push_back(kBase + random() % 5000);
    for (int n = 0; n < 10; ++n)
        serials.push_back(kBase + kIndexed / 2 + random() % kIndexed);
    const char* const suffixes[] = {"_MstID", "_VsnID", "_1FdID", "_2FdID", "_FilID"};
    const auto keyText = [&](int kind, uint64_t serial)
    {
        return kind == static_cast<int>(IdOf::Link) ? "L" + std::to_string(serial)
                                                    : "N" + std::to_string(serial) + suffixes[kind];
    };
    std::map<std::pair<int, uint64_t>, int> expected;
    int next = ZynTSLFile::GetInstance()->GetHighestEntityId() + 1;
    const auto ask = [&](int kind, uint64_t serial, bool byText)
    {
        const auto [it, added] = expected.try_emplace({kind, serial}, next);
        next += added ? 1 : 0;
        const int id = byText ? std::stoi(ZynTSLExportUtils::GetIntTSLID(keyText(kind, serial)))
                              : ZynTSLExportUtils::GetIntTSLNumber(static_cast<IdOf>(kind), serial);
        EXPECT_EQ(id, it->second) << keyText(kind, serial) << (byText ? " by text" : " by number");
    };
    // The first serial asked of each kind is where its table starts.
    for (int kind = 0; kind < 6; ++kind)
        ask(kind, kBase, false);
    for (int n = 0; n < 6000; ++n)
        ask(static_cast<int>(random() % 6), serials[random() % serials.size()], random() % 4 == 0);
    EXPECT_FALSE(ZynTSLExportUtils::IsDebug());
}

// Pairs of ids and list ids of entities, asked in rising order as a write mostly asks them, then again and
// in shuffled order, by number and by text: the first question of a key takes the next entity number and
// every later one repeats it, wherever the map keeps the key.
TEST_F(TslExportUtilsTest, PairsAndListIdsAskedInAnyOrderKeepTheIdOfTheirFirstQuestion)
{
    std::mt19937 random(16);
    std::vector<std::pair<uint64_t, uint64_t>> pairs;
    for (uint64_t right = 100; right < 400; right += 1 + random() % 3)
        for (uint64_t left = 1 + random() % 5; left < 20; left += 3 + random() % 9)
            pairs.emplace_back(left, right);
    pairs.emplace_back(UINT32_MAX, UINT32_MAX);
    pairs.emplace_back(uint64_t{1} << 32, 500);
    pairs.emplace_back(7, uint64_t{1} << 32);
    std::vector<std::pair<uint64_t, int>> items;
    for (uint64_t entity = 50; entity < 150; entity += 1 + random() % 4)
        for (int item = 0; item < 4; ++item)
            items.emplace_back(entity, item);
    const auto pairText = [](const std::pair<uint64_t, uint64_t>& pair)
    { return std::to_string(pair.first) + "_" + std::to_string(pair.second); };
    const auto itemText = [](const std::pair<uint64_t, int>& item)
    { return std::to_string(item.first) + "_listID_name" + std::to_string(item.second); };
    std::map<std::string, int> expected;
    int next = ZynTSLFile::GetInstance()->GetHighestEntityId() + 1;
    const auto check = [&](const std::string& key, const std::string& id)
    {
        const auto [it, added] = expected.try_emplace(key, next);
        next += added ? 1 : 0;
        EXPECT_EQ(id, std::to_string(it->second)) << key;
    };
    const auto askPair = [&](const std::pair<uint64_t, uint64_t>& pair, int way)
    {
        const std::string key = pairText(pair);
        if (way == 0)
            check(key, std::to_string(ZynTSLExportUtils::GetIntTSLNumberOfPair(pair.first, pair.second)));
        else if (way == 1)
            check(key, ZynTSLExportUtils::GetIntTSLIDOfPair(std::to_string(pair.first),
                                                            std::to_string(pair.second)));
        else
            check(key, ZynTSLExportUtils::GetIntTSLID(key));
    };
    const auto askItem = [&](const std::pair<uint64_t, int>& item, int way)
    {
        ZynTSLEntity entity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
        entity.SetId(std::to_string(item.first), 0);
        check(itemText(item), way == 0 ? entity.GetListItemId("name", item.second)
                                       : ZynTSLExportUtils::GetIntTSLID(itemText(item)));
    };
    // Rising, each asked twice in a row, by changing ways; then all again shuffled, interleaved, with keys
    // not asked before.
    for (std::size_t n = 0; n < pairs.size(); ++n)
        for (int repeat = 0; repeat < 2; ++repeat)
            askPair(pairs[n], static_cast<int>((n + repeat) % 3));
    for (std::size_t n = 0; n < items.size(); ++n)
        for (int repeat = 0; repeat < 2; ++repeat)
            askItem(items[n], static_cast<int>((n + repeat) % 2));
    for (uint64_t right = 399; right >= 100; right -= 7)
        pairs.emplace_back(3, right);
    for (uint64_t entity = 149; entity >= 50; entity -= 5)
        items.emplace_back(entity, 9);
    std::shuffle(pairs.begin(), pairs.end(), random);
    std::shuffle(items.begin(), items.end(), random);
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t n = 0; n < std::max(pairs.size(), items.size()); ++n)
        {
            if (n < pairs.size())
                askPair(pairs[n], static_cast<int>(random() % 3));
            if (n < items.size())
                askItem(items[n], static_cast<int>(random() % 2));
        }
    EXPECT_EQ(ZynTSLFile::GetInstance()->GetHighestEntityId(), next - 1);
}

TEST_F(TslExportUtilsTest, FileTypeOfANodeByItsSuffixOrKind)
{
    struct Case
    {
        std::string name;
        int lu;
        std::string type;
    };
    const Case cases[] = {
        {"a.CATProduct", 0, "j0CatPrd"},
        {"a.CATProduct", 3, "j0CatArc"},
        {"a.CATPart", 3, "j0CatPrt"},
        {"a.CATPART", 0, "j0CatPrt"},
        {"a.cgr", 0, "j0CatCgr"},
        {"a.tiff", 0, "TIFF"},
        {"a.zip", 0, "j0CatArc"},
        {"a.model", 0, "j0CTMod"},
        {"a.xml", 0, "j0TBPar"},
        // Letter case aside, and names no longer than the suffix.
        {"a.CatDrawing", 0, "j0CatDrw"},
        {"b.vxrARCHIVE", 0, "j0CatArc"},
        {"a.TiF", 0, "TIFF"},
        {"tif", 0, "TIFF"},
        {"a.ZIP", 0, "j0CatArc"},
        {"xMODEL", 0, "j0CTMod"},
        // Bytes of a UTF-8 name around the suffix stay as they are.
        {"\xC3\xA9t\xC3\xA9.Cgr", 0, "j0CatCgr"},
        {"\xC3\xA9.ziP", 0, "j0CatArc"},
    };
    for (const Case& c : cases)
    {
        AsmNode node("/w/" + c.name);
        node.SetIsLU(c.lu);
        EXPECT_EQ(ZynTSLExportUtils::GetNodeFileType(&node, 0), c.type) << c.name << " lu " << c.lu;
    }
    AsmLeafNXJT jt("/w/a.jt");
    EXPECT_EQ(ZynTSLExportUtils::GetNodeFileType(&jt, 0), "JT");
    AsmNodeNXProd product("/w/a.prt");
    EXPECT_EQ(ZynTSLExportUtils::GetNodeFileType(&product, 0), "j0NXAsm");
    EXPECT_EQ(ZynTSLExportUtils::GetJ0dataitemproctype(&product, 0), "j03D");

    AsmNode unknown("/w/a.unknownkind");
    EXPECT_EQ(ZynTSLExportUtils::GetNodeFileType(&unknown, 0),
              "<unknown node file type (missing extension?)>");
    EXPECT_TRUE(Logged("does not yet support this type of node"));
    EXPECT_EQ(ZynTSLExportUtils::GetJ0dataitemproctype(&unknown, 0), "");
}

// An NX node's file type follows what NodeIsA says of its class and of its stored node type, the product
// before the part and the part before the drawing; a file suffix comes first.
TEST_F(TslExportUtilsTest, FileTypeOfAnNXNodeByItsClassOrStoredType)
{
    struct Case
    {
        std::unique_ptr<AsmNode> node;
        std::string stored;
        std::string type;
    };
    Case cases[] = {
        {std::make_unique<AsmLeafNXPart>("/w/a.prt"), "", "j0NXPrt"},
        {std::make_unique<AsmLeafNXPart>("/w/a.prt"), "DRW-PRT", "j0NXPrt"},
        {std::make_unique<AsmLeafNXPart>("/w/a.prt"), "ASM-PRT", "j0NXAsm"},
        {std::make_unique<AsmLeafNXPart>("/w/a.CATPart"), "", "j0CatPrt"},
        {std::make_unique<AsmLeafNXDrw>("/w/a.prt"), "", "j0NXDrw"},
        {std::make_unique<AsmLeafNXDrw>("/w/a.prt"), "GEO-PRT", "j0NXPrt"},
        {std::make_unique<AsmNode>("/w/a.prt"), "GEO-PRT", "j0NXPrt"},
        {std::make_unique<AsmNode>("/w/a.prt"), "DRW-PRT", "j0NXDrw"},
    };
    for (Case& c : cases)
    {
        if (!c.stored.empty())
            c.node->SetZynNodeType(c.stored);
        EXPECT_EQ(ZynTSLExportUtils::GetNodeFileType(c.node.get(), 0), c.type)
            << c.node->GetClassId() << " " << c.stored;
        const bool nxPart = c.type == "j0NXPrt";
        EXPECT_EQ(AsmStructUtils::NodeIsA(c.node.get(), ASMNODE_TYPE_NX_PART) != 0,
                  nxPart || (c.node->GetClassId() == AsmNode::ASMNODE_LEAF_NXPART))
            << c.node->GetClassId() << " " << c.stored;
    }
    // A 4.6 unit is an archive whatever its class.
    AsmLeafNXPart lu("/w/a.prt");
    lu.SetIsLU(2);
    EXPECT_EQ(ZynTSLExportUtils::GetNodeFileType(&lu, 0), "j0CatArc");
}

// The file type as its rows give it, each suffix compared letter by letter, letter case aside.
std::string PlainFileType(AsmNode* node, int nxProduct)
{
    const std::string name = node->GetExternalName();
    const auto capital = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    const auto endsWith = [&](const std::string& suffix)
    {
        if (name.size() < suffix.size())
            return false;
        for (std::size_t i = 0; i < suffix.size(); ++i)
            if (capital(name[name.size() - suffix.size() + i]) != suffix[i])
                return false;
        return true;
    };
    const bool lu46 = node->GetIsLU() == 2 || node->GetIsLU() == 3;
    if (endsWith("CATPRODUCT") && !lu46)
        return "j0CatPrd";
    const std::pair<const char*, const char*> suffixes[] = {
        {"CATPART", "j0CatPrt"}, {"CATDRAWING", "j0CatDrw"}, {"MODEL", "j0CTMod"}, {"CGR", "j0CatCgr"},
        {"TXT", "j0CatTxt"},     {"XML", "j0TBPar"},         {"TIF", "TIFF"},      {"TIFF", "TIFF"}};
    for (const auto& [suffix, type] : suffixes)
        if (endsWith(suffix))
            return type;
    if (endsWith("VXRARCHIVE") || lu46)
        return "j0CatArc";
    if (nxProduct >= 0 ? nxProduct == 1 : AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PRODUCT) != 0)
        return "j0NXAsm";
    const std::pair<asmnode_type, const char*> kinds[] = {{ASMNODE_TYPE_NX_PART, "j0NXPrt"},
                                                          {ASMNODE_TYPE_NX_DRAWING, "j0NXDrw"},
                                                          {ASMNODE_TYPE_NX_JT, "JT"},
                                                          {ASMNODE_TYPE_NX_KIN_ARCHIVE, "j0NXKin"}};
    for (const auto& [kind, type] : kinds)
        if (AsmStructUtils::NodeIsA(node, kind))
            return type;
    if (endsWith("ZIP"))
        return "j0CatArc";
    if (ZynFileTools::IsXLSNode(node))
        return "j0NXDt";
    return "<unknown node file type (missing extension?)>";
}

std::unique_ptr<AsmNode> NodeOfKind(int kind, const std::string& path)
{
    switch (kind)
    {
    case 0:
        return std::make_unique<AsmLeafNXPart>(path);
    case 1:
        return std::make_unique<AsmNodeNXProd>(path);
    case 2:
        return std::make_unique<AsmLeafNXDrw>(path);
    case 3:
        return std::make_unique<AsmLeafNXJT>(path);
    case 4:
        return std::make_unique<AsmLeafNXKinArc>(path);
    case 5:
        return std::make_unique<AsmLeafCGR>(path, "");
    default:
        return std::make_unique<AsmNode>(path);
    }
}

// Names that end with no file suffix skip the suffixes; every name gets the type the rows give, whatever its
// kind, its unit kind and what the caller knows of it being an NX product.
TEST_F(TslExportUtilsTest, FileTypeOfAnyNameIsTheTypeItsRowsGive)
{
    // Suffixes, their last letters and near misses, in any letter case; names shorter than three letters.
    const std::vector<std::string> ends = {
        "",           "p",       "rt",         "prt",      "PRT",      ".prt",       "part",    "Part",
        "ART",        "CATPart", "catpartx",   "xcatpart", "uct",      "CATProduct", "product", "PRODUCT",
        "CATDrawing", "ing",     "drawing",    "model",    "DEL",      "odel",       "cgr",     "gr",
        "CGRX",       "txt",     "TXT",        "xt",       "xml",      "ML",         "tif",     "TIFF",
        "iff",        "IF",      "vxrarchive", "ARCHIVE",  "ive",      "zip",        "ZIP",     "ip",
        "jt",         "xls",     "XLSX",       "dwg",      "\xC3\xA9", "\xC3\xA9t",  "\xFFzip", "ZI\xD0"};
    const std::vector<std::string> starts = {"", "a", "/w/b.", "\xC3\xA9.", "x.y."};
    std::mt19937 random(20261219);
    const auto anyCase = [&random](std::string text)
    {
        for (char& c : text)
            if (random() % 2)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            else
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    int compared = 0;
    for (const std::string& end : ends)
        for (int round = 0; round < 6; ++round)
        {
            const std::string name = starts[random() % starts.size()] + (round == 0 ? end : anyCase(end));
            std::unique_ptr<AsmNode> node = NodeOfKind(static_cast<int>(random() % 7), "/w/" + name);
            node->SetIsLU(static_cast<int>(random() % 6));
            for (int nxProduct : {-1, 0, 1})
            {
                EXPECT_EQ(ZynTSLExportUtils::NodeFileTypeText(node.get(), nxProduct),
                          PlainFileType(node.get(), nxProduct))
                    << "name " << node->GetExternalName() << " class " << node->GetClassId() << " lu "
                    << node->GetIsLU() << " nxProduct " << nxProduct;
                ++compared;
            }
        }
    EXPECT_EQ(compared, static_cast<int>(ends.size()) * 6 * 3);
}

TEST_F(TslExportUtilsTest, ReadingTypesFromNodesOrLinksEndsTheRun)
{
    AsmNode node("/w/a.CATPart");
    std::string domain;
    EXPECT_EQ(AbortFact([&] { ZynTSLExportUtils::GetNodeMasterType(&node, 1, domain); }),
              "TSL Export : readFromNode is NYI");
    EXPECT_EQ(AbortFact([&] { ZynTSLExportUtils::GetNodeFileType(&node, 1); }),
              "ZynTSLExportUtils::GetNodeFileType - readFromNode is NYI");
}

TEST_F(TslExportUtilsTest, MasterTypeOfACollectorAndRelationTypeOfALink)
{
    AsmNode* father = Product("F1");
    AsmNode* collector = Product("C1");
    collector->SetMarker("ASM-NODE-IS-COLLECTOR", "1");
    std::string domain;
    EXPECT_EQ(ZynTSLExportUtils::GetNodeMasterType(collector, 0, domain), "j0PrtMst");
    EXPECT_EQ(ZynTSLExportUtils::GetNodeVersionType(collector, 0), "j0PrtVer");

    // An assembly child gets the assembly relation registered for the pair; a 46 LU product a file relation.
    AsmLink* toAssembly = Link(father, collector);
    EXPECT_EQ(ZynTSLExportUtils::GetLinkRelType(toAssembly, 0), "j2pPrdSt");
    auto* lu = new AsmNode("/w/lu.CATProduct");
    Main().AddNode(lu);
    lu->SetIsLU(2);
    AsmLink* toLU = Link(father, lu);
    EXPECT_EQ(ZynTSLExportUtils::GetLinkRelType(toLU, 0), "j2PbiDti");
    std::string left, right;
    ZynTSLExportUtils::GetLinkEndTypes(toLU, left, right, 0);
    EXPECT_EQ(left, "j0ProDoc");
    EXPECT_EQ(right, "j0CatArc");
    ZynMDAccess::Get().SetTslFolderWriteMode(1);
    EXPECT_EQ(ZynTSLExportUtils::GetLinkRelType(toLU, 0), "j2Attach");
}

TEST_F(TslExportUtilsTest, ArtificialRootStaysOutOfASingleRootStructure)
{
    SetTestSwitches("AddArtRootInTsl");
    AsmNode* root = Product("ARR00000000");
    root->SetArtificialRoot(1);
    AsmNode* child = Product("ONE");
    child->SetOrigRoot(1);
    Link(root, child);
    EXPECT_EQ(ZynTSLExportUtils::KeepArtRootInTslFile(), 0);
    AsmNode* second = Product("TWO");
    second->SetOrigRoot(1);
    Link(root, second);
    EXPECT_EQ(ZynTSLExportUtils::KeepArtRootInTslFile(), 1);
    SetTestSwitches("AddArtRootInTsl,OmitArtRootInTsl");
    EXPECT_EQ(ZynTSLExportUtils::KeepArtRootInTslFile(), 0);
}
} // namespace
