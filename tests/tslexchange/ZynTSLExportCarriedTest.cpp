// A node's carried entity is written from the entity itself where the copy the writer would make of it
// changes nothing but its id and Obid: the file is the one the copies give, byte for byte.
#include "TestOptionList.h"
#include "ZynTSLExportTestSupport.h"
#include <random>
#include <sstream>

namespace
{
class TslExportCarriedTest : public TslExportTest
{
protected:
    // A part whose file entity is the one given.
    static AsmNode* PartWith(const std::string& partNumber, ZynTSLEntity* file)
    {
        auto* node = new AsmLeafNXPart("/synthetic/" + partNumber + ".prt");
        node->SetProductIdentifier(partNumber);
        node->SetOwnsTslEntities(1);
        node->SetTslFileEntity(file, 1);
        Main().AddNode(node);
        return node;
    }

    static ZynTSLEntity* FileEntity(const std::string& id)
    {
        auto* entity = new ZynTSLEntity(ZynTSLTypeUtils::Tslify("j0NXPrt"), TSL_ENTITY_SOURCE_INFILE);
        entity->SetId(id, 1);
        entity->SetAttrVal("Relativepath", "part" + id + ".prt");
        return entity;
    }

    // Parts whose file entities hold what the direct write must write as the copy would, or leave to it.
    void BuildStructure()
    {
        AsmNode* root = Product("ROOT");
        AsmNode* sub = Product("SUB");
        Link(root, sub);
        std::vector<AsmNode*> parts;
        // Values to escape, ISO-8859 text that becomes UTF-8, UTF-8 text that stays, a switched-off value.
        parts.push_back(Part("PLAIN"));
        parts.push_back(Part("VALUES"));
        ZynTSLEntity* values = parts.back()->GetTslFileEntity();
        values->SetAttrVal("Dataitemdesc", "A & B <c> \"d\" 'e'");
        values->SetAttrVal("Nomenclature", "M\xe4hne");
        values->SetAttrVal("J0note", "Gr\xc3\xbc\xc3\x9f", TSL_ENCODING_UTF8);
        values->SetActivationAttr("Sequence", 0);
        // No Obid (the copy's comes last), a switched-off Obid (stays off), an id attribute.
        ZynTSLEntity* bare = FileEntity("9101");
        ZynTSLEntity* offObid = FileEntity("9102");
        offObid->SetObid("9102");
        offObid->SetActivationAttr("Obid", 0);
        ZynTSLEntity* withId = FileEntity("9103");
        withId->SetAttrVal("x-id", "9103");
        // A list, a source class to move and a settled code are left to the copy.
        ZynTSLEntity* list = FileEntity("9104");
        list->SetAttrVal("J0keywords", "one||two");
        list->SetAttrValType("J0keywords", TSL_ATTR_LIST);
        ZynTSLEntity* inflation = FileEntity("9105");
        inflation->SetAttrVal("J0inflationsourceclass", "j0NXPrt");
        ZynTSLEntity* settled = FileEntity("9106");
        settled->SetAttrVal("Effectiveobid", "A");
        // Switched off for the file, and only for a child run's input file.
        ZynTSLEntity* off = FileEntity("9107");
        off->SetOutputActivation(0);
        ZynTSLEntity* childOnly = FileEntity("9108");
        childOnly->SetOutputActivation(1);
        int n = 0;
        for (ZynTSLEntity* entity : {bare, offObid, withId, list, inflation, settled, off, childOnly})
            parts.push_back(PartWith("CASE" + std::to_string(++n), entity));
        double place[3] = {0, 0, 0};
        for (AsmNode* part : parts)
        {
            place[0] += 1.5;
            Link(sub, part, place);
        }
    }

    // The written file without its name and time lines.
    std::string WrittenText()
    {
        const std::string path = Write("out.tsl");
        std::string text;
        for (const std::string& line : Lines(path))
            if (line.find("<document_name>") == std::string::npos &&
                line.find("<time_stamp>") == std::string::npos)
                text += line + "\n";
        return text;
    }
};

// The escape trace changes no byte, and every kind of attribute a node's entities carry (escaped, converted,
// switched off, lists, ids, settled codes), placements and relations give the bytes of the kept files, in
// either folder mode.
TEST_F(TslExportCarriedTest, TheFileIsTheKeptOneWhateverIsTraced)
{
    for (const int folderMode : {1, 2})
    {
        SCOPED_TRACE(folderMode);
        ResetAll();
        ZynMDAccess::Get().SetTslFolderWriteMode(folderMode);
        BuildStructure();
        const std::string straight = WrittenText();
        SetTestSwitches("ReplaceSpecialXMLChars");
        const std::string copied = WrittenText();
        SetTestSwitches("");
        EXPECT_EQ(straight, copied);
        const std::string kept = std::string(MORLEX_FIXTURES_DIR) + "/tslexchange/every_kind_" +
                                 std::to_string(folderMode) + ".tsl";
        EXPECT_EQ(straight, ReadWholeFile(kept)) << kept;
        EXPECT_NE(straight.find("  Dataitemdesc=\"A &amp; B &lt;c&gt;"), std::string::npos);
        EXPECT_NE(straight.find("  Nomenclature=\"M\xc3\xa4hne\""), std::string::npos);
        EXPECT_NE(straight.find("  J0note=\"Gr\xc3\xbc\xc3\x9f\""), std::string::npos);
        AsmStruct::GetMainStruct()->Clear();
    }
}

// Sibling placements that share some values and change others (the rotation, a translation that gains or
// loses digits, the scale, back to the first one) are written from their relation's shape with the bytes the
// relation entities write.
TEST_F(TslExportCarriedTest, SiblingPlacementsGiveTheBytesTheRelationEntitiesWrite)
{
    struct Placement
    {
        double rotation[3][3];
        double translation[3];
        double scale;
    };
    const Placement placements[] = {
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1.5, 0, 0}, 1},
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {-1234567.25, 0, 0}, 1},
        {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {-1234567.25, 1e-7, 0}, 1},
        {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {3, 1e-7, -0.0}, 2.5},
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1.5, 0, 0}, 1},
    };
    AsmNode* sub = Product("SUB");
    int n = 0;
    for (const Placement& placement : placements)
    {
        AsmLink* link = Link(sub, Part("PLACED" + std::to_string(++n)));
        link->SetTransformation(placement.rotation, placement.translation, &placement.scale);
    }
    const std::string straight = WrittenText();
    SetTestSwitches("ReplaceSpecialXMLChars");
    const std::string entities = WrittenText();
    SetTestSwitches("");
    EXPECT_EQ(straight, entities);
    EXPECT_NE(straight.find("  Tmatrix41=\"-1234567.2500000000000000\"\n"), std::string::npos);
    EXPECT_NE(straight.find("  Tmatrix12=\"-1.0000000000000000\"\n"), std::string::npos);
    EXPECT_NE(straight.find("  Tmatrix44=\"2.5000000000000000\"\n"), std::string::npos);
}

// Parts whose file entities take more layouts than the writer keeps, in random order, with random values:
// plain and not, of the lengths around a value kept in place and around a text step, attributes switched off,
// lists, other encodings, the names the write treats on its own and a name longer than a step. Each structure
// is made twice from its seed, since a write switches the run's flag off: the file written straight is the
// one the copies write.
TEST_F(TslExportCarriedTest, RandomLayoutsAndValuesGiveTheFileTheCopiesWrite)
{
    struct Shape
    {
        std::string name;
        bool active;
        int valueType;
        int encoding;
    };
    const std::vector<std::string> names = {"Relativepath",
                                            "Dataitemdesc",
                                            "Sequence",
                                            "Nomenclature",
                                            "J0note",
                                            "Class",
                                            "Obid",
                                            "Zyn_is_lu",
                                            "x-id",
                                            "J0keywords",
                                            "Effectiveobid",
                                            "J0revision",
                                            "J0averyveryverylongattributenamethattakestwosteps"};
    const auto value = [](std::mt19937& random)
    {
        static const int lengths[] = {0, 1, 2, 3, 4, 7, 8, 9, 15, 16, 17, 18, 19, 31, 32, 33, 47};
        std::string text(static_cast<std::size_t>(lengths[random() % std::size(lengths)]), ' ');
        for (char& c : text)
            c = static_cast<char>('0' + random() % 75);
        static const std::string special = "&<>\"'\n\r\t\xe4\xc3";
        if (!text.empty() && random() % 4 == 0)
            text[random() % text.size()] = special[random() % special.size()];
        return text;
    };
    const auto build = [&](unsigned seed)
    {
        std::mt19937 random(seed);
        std::vector<std::vector<Shape>> layouts(12);
        for (std::vector<Shape>& layout : layouts)
        {
            std::vector<std::string> pool = names;
            std::shuffle(pool.begin(), pool.end(), random);
            pool.resize(1 + random() % 7);
            for (const std::string& name : pool)
                layout.push_back({name, random() % 8 != 0,
                                  random() % 20 == 0 ? TSL_ATTR_LIST : TSL_ATTR_SINGLE,
                                  random() % 5 == 0 ? TSL_ENCODING_UTF8 : TSL_ENCODING_ISO8859});
        }
        AsmNode* root = Product("ROOT");
        AsmNode* sub = Product("SUB");
        Link(root, sub);
        double place[3] = {0, 0, 0};
        for (int part = 0; part < 150; ++part)
        {
            // Runs of one layout, as a file has them, and layouts met again after others.
            const std::vector<Shape>& layout =
                layouts[random() % 3 == 0 ? random() % layouts.size() : part / 10 % 3];
            auto* entity = new ZynTSLEntity(ZynTSLTypeUtils::Tslify("j0NXPrt"), TSL_ENTITY_SOURCE_INFILE);
            entity->SetId(std::to_string(20000 + part), 1);
            // Some entities differ from their layout in one attribute's flags only.
            const std::size_t changed = random() % 3 == 0 ? random() % layout.size() : layout.size();
            for (std::size_t at = 0; at < layout.size(); ++at)
            {
                const Shape& shape = layout[at];
                const bool other = at == changed;
                const int encoding = other && random() % 2 == 0
                                         ? TSL_ENCODING_UTF8 + TSL_ENCODING_ISO8859 - shape.encoding
                                         : shape.encoding;
                entity->SetAttrVal(shape.name, value(random), encoding);
                if (shape.valueType != TSL_ATTR_SINGLE)
                    entity->SetAttrValType(shape.name, shape.valueType);
                if (shape.active == (other && encoding == shape.encoding))
                    entity->SetActivationAttr(shape.name, 0);
            }
            place[0] += 1.5;
            Link(sub, PartWith("RANDOM" + std::to_string(part), entity), place);
        }
    };
    for (const int folderMode : {1, 2})
        for (const unsigned seed : {11u, 12u, 13u})
        {
            SCOPED_TRACE(testing::Message() << "folder mode " << folderMode << ", seed " << seed);
            const auto write = [&](const std::string& switches)
            {
                ResetAll();
                ZynMDAccess::Get().SetTslFolderWriteMode(folderMode);
                build(seed);
                SetTestSwitches(switches);
                const std::string text = WrittenText();
                SetTestSwitches("");
                return text;
            };
            const std::string straight = write("");
            EXPECT_EQ(straight, write("ReplaceSpecialXMLChars"));
            EXPECT_NE(straight.find("&amp;"), std::string::npos);
        }
}

// The run's own flag on an entity is written with it once: the entity written straight has it switched off
// afterwards, as the copy's writer does.
TEST_F(TslExportCarriedTest, TheRunsFlagIsWrittenOnceAndThenSwitchedOff)
{
    AsmNode* sub = Product("SUB");
    Link(sub, Part("FIRST"));
    AsmNode* flagged = Part("FLAGGED");
    flagged->GetTslFileEntity()->SetAttrVal("Zyn_is_lu", "0");
    const double place[3] = {1, 0, 0};
    Link(sub, flagged, place);
    const std::string text = WrittenText();
    EXPECT_NE(text.find("  Zyn_is_lu=\"0\"\n"), std::string::npos);
    EXPECT_EQ(flagged->GetTslFileEntity()->IsAttrActive("Zyn_is_lu"), 0);
    EXPECT_EQ(WrittenText().find("Zyn_is_lu"), std::string::npos);
}

// Services that revert the JT clone work-around on the entity being written still see a copy of every node
// entity, and the file shows what they did.
TEST_F(TslExportCarriedTest, RegisteredRevertServicesGetACopy)
{
    struct Reverting : ZynTSLExportServices
    {
        void RevertJtCloneChanges(AsmNode*, ZynTSLEntity* entity) override
        {
            entity->SetAttrVal("J0reverted", "1");
            ++calls;
        }
        int calls = 0;
    } services;
    ZynTSLExportServices::Register(&services);
    BuildStructure();
    const std::string text = WrittenText();
    ZynTSLExportServices::Register(nullptr);
    std::size_t marked = 0;
    for (std::size_t at = text.find("  J0reverted=\"1\""); at != std::string::npos;
         at = text.find("  J0reverted=\"1\"", at + 1))
        ++marked;
    // Every node entity written is marked: at most the two switched off are not in the file.
    EXPECT_GE(static_cast<int>(marked) + 2, services.calls);
    EXPECT_GE(services.calls, 14);
}
} // namespace

// Only the services that serve nothing may have the node's own entity written: any other object, made before
// or after them, gets a copy. Their "none" of the revert and of the DS/DZ write is told once for all nodes,
// and once again after a reset.
TEST_F(TslExportCarriedTest, OnlyTheNoneServicesLeaveTheEntityAndSayNoneOnce)
{
    struct Serving : ZynTSLExportServices
    {
    };
    ZynTSLEntity entity("J0nxprt", TSL_ENTITY_SOURCE_INTERNAL);
    std::ostringstream out;
    Serving before;
    EXPECT_FALSE(before.RevertLeavesEntity(nullptr, entity));
    for (int round = 0; round < 2; ++round)
    {
        ClearLog();
        for (int node = 0; node < 3; ++node)
        {
            ZynTSLExportServices& none = ZynTSLExportServices::Get();
            EXPECT_TRUE(none.RevertLeavesEntity(nullptr, entity));
            none.WriteNodeDSDZ(nullptr, out);
        }
        Serving after;
        EXPECT_FALSE(after.RevertLeavesEntity(nullptr, entity));
        EXPECT_FALSE(before.RevertLeavesEntity(nullptr, entity));
        for (const char* operation : {"RevertJtCloneChanges", "WriteNodeDSDZ"})
            EXPECT_EQ(CountInFile(std::string(operation) + ": none, not available in this build"), 1)
                << operation << " round " << round << "\n"
                << Log();
        ZynTSLExportServices::ResetForTests();
    }
    EXPECT_TRUE(out.str().empty());
}
