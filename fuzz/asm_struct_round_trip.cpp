// Round trip of the internal structure file: a structure made from the input (node texts held in UTF-8 or in
// ISO 8859-1 with any letter and control character, any finite placement, a TSL entity's texts of both
// encodings) is written by the exporter and read by the importer's direct read.
// Promised: every node comes back with its texts (held in UTF-8 once read), every link with its father, its
// texts and its placement exactly, every entity text with its value and encoding.
#include "AsmLink.h"
#include "AsmNode.h"
#include "InternalFileSupport.h"
#include "ZynStringTools.h"
#include "ZynTSLEntity.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace
{
// The input read front to back; past its end every read gives zeros.
class Input
{
public:
    Input(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    uint8_t Byte() { return mAt < mSize ? mData[mAt++] : 0; }
    // A text of up to 15 ISO 8859-1 letters, none of them NUL.
    std::string Latin1()
    {
        std::string text(Byte() % 16, ' ');
        for (char& c : text)
            c = static_cast<char>(Byte());
        std::replace(text.begin(), text.end(), '\0', '0');
        return text;
    }
    // The same letters in UTF-8, with a letter ISO 8859-1 does not hold when asked.
    std::string Utf8()
    {
        std::string text = ZynStringTools::ConvertToUTF8(Latin1());
        if (Byte() % 4 == 0)
            text += "\xE2\x82\xAC";
        return text;
    }
    double Real()
    {
        std::array<uint8_t, sizeof(double)> bytes{};
        for (uint8_t& b : bytes)
            b = Byte();
        double value = 0;
        std::memcpy(&value, bytes.data(), sizeof value);
        return std::isfinite(value) ? value : 0.0;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
};

struct NodeTexts
{
    std::string label, revision, definition, description, uuid;
};

NodeTexts TextsOf(const AsmNode& node)
{
    return {node.GetProductLabel(), node.GetProductRevision(), node.GetProductDefinition(),
            node.GetProductDescription(), node.GetDocUuid()};
}

bool SameTexts(const NodeTexts& a, const NodeTexts& b)
{
    return a.label == b.label && a.revision == b.revision && a.definition == b.definition &&
           a.description == b.description && a.uuid == b.uuid;
}

struct Placement
{
    double rotation[3][3];
    double translation[3];
    double scale;
};

Placement PlacementOf(AsmLink& link)
{
    Placement p{};
    link.GetTransformation(p.rotation, p.translation, p.scale);
    return p;
}

bool SamePlacement(const Placement& a, const Placement& b)
{
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            if (a.rotation[i][j] != b.rotation[i][j])
                return false;
        if (a.translation[i] != b.translation[i])
            return false;
    }
    return a.scale == b.scale;
}

// What the reading run must give back of one node and its father link.
struct Expected
{
    NodeTexts texts;
    std::string father;
    std::string instance;
    std::string linkDescription;
    Placement placement{};
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Scope scope;
    fuzz::ResetStructureModel();
    ZynStringTools::SetUTF8Conversion(1);
    Input input(data, size);
    AsmStruct& main = *AsmStruct::GetMainStruct();
    const int count = 1 + input.Byte() % 6;
    std::vector<AsmNode*> nodes;
    std::vector<Expected> expected;
    // Entities the nodes hold; they outlive the structure that refers to them. A version comes with its
    // master, as the reader asks of every product.
    ZynTSLEntity master("J0prtmst", TSL_ENTITY_SOURCE_INFILE);
    master.SetId("6", 0);
    master.SetAttrVal("Partnumber", "P0", TSL_ENCODING_ISO8859);
    ZynTSLEntity version("J0prtver", TSL_ENTITY_SOURCE_INFILE);
    version.SetId("7", 0);
    const std::string latin1 = input.Latin1();
    const std::string utf8 = input.Utf8();
    version.SetAttrVal("Nomenclature", latin1, TSL_ENCODING_ISO8859);
    version.SetAttrVal("J0desc", utf8, TSL_ENCODING_UTF8);
    for (int i = 0; i < count; ++i)
    {
        const std::string name = "n" + std::to_string(i);
        auto* node = new AsmNode(fuzz::ScratchDir() + "/" + name + ".prt", name + ".prt");
        node->SetId(name);
        node->SetProductIdentifier("P" + std::to_string(i));
        const bool latin = input.Byte() % 2 == 0;
        node->SetMetaDataEncoding(latin ? TSL_ENCODING_ISO8859 : TSL_ENCODING_UTF8);
        Expected each;
        auto text = [&](std::string& kept)
        {
            const std::string held = latin ? input.Latin1() : input.Utf8();
            kept = latin ? ZynStringTools::ConvertToUTF8(held) : held;
            return held;
        };
        node->SetProductLabel(text(each.texts.label));
        node->SetProductRevision(text(each.texts.revision));
        node->SetProductDefinition(text(each.texts.definition));
        node->SetProductDescription(text(each.texts.description));
        node->SetDocUuid(text(each.texts.uuid));
        main.AddNode(node);
        if (i == 0)
        {
            node->SetTslMasterEntity(&master, 0);
            node->SetTslVersionEntity(&version, 0);
        }
        else
        {
            AsmNode* father = nodes[input.Byte() % nodes.size()];
            Placement& p = each.placement;
            for (auto& row : p.rotation)
                for (double& value : row)
                    value = input.Real();
            for (double& value : p.translation)
                value = input.Real();
            p.scale = input.Real();
            AsmLink* link = new AsmLink(father, node, p.rotation, p.translation, p.scale, 1);
            each.father = father->GetId();
            each.instance = input.Utf8();
            each.linkDescription = input.Utf8();
            link->SetInstanceName(each.instance);
            link->SetProductDescription(each.linkDescription);
            each.placement = PlacementOf(*link);
        }
        nodes.push_back(node);
        expected.push_back(each);
    }

    const std::string written = fuzz::WriteInternalFile("out.tsl");
    std::ifstream in(written, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string detail = "written " + fuzz::Show(text);
    // Read as a child run reads the file its parent wrote, the structure emptied first.
    main.Clear();
    FUZZ_CHECK(fuzz::ReadInternalFile(written), "read failed\n" + detail);
    FUZZ_CHECK(main.GetNumNodes() == count, detail);
    for (int i = 0; i < count; ++i)
    {
        AsmNode* node = main.GetNodeById("n" + std::to_string(i));
        FUZZ_CHECK(node, "node " + std::to_string(i) + "\n" + detail);
        FUZZ_CHECK(SameTexts(TextsOf(*node), expected[i].texts),
                   "texts of node " + std::to_string(i) + "\n" + detail);
        if (i == 0)
        {
            ZynTSLEntity* read = node->GetTslVersionEntity();
            FUZZ_CHECK(read, detail);
            FUZZ_CHECK(read->GetAttrVal("Nomenclature") == latin1 &&
                           read->GetAttrEncoding("Nomenclature") == TSL_ENCODING_ISO8859,
                       "Latin-1 text " + fuzz::Show(read->GetAttrVal("Nomenclature")) + "\n" + detail);
            const int utf8Encoding = read->GetAttrEncoding("J0desc");
            const std::string utf8Read = read->GetAttrVal("J0desc");
            FUZZ_CHECK(utf8Encoding == TSL_ENCODING_UTF8 ? utf8Read == utf8
                                                         : ZynStringTools::ConvertToUTF8(utf8Read) == utf8,
                       "UTF-8 text " + fuzz::Show(utf8Read) + "\n" + detail);
            continue;
        }
        FUZZ_CHECK(node->GetNumFatherLinks() == 1, detail);
        AsmLink* link = node->GetFatherLink(0);
        FUZZ_CHECK(link->GetFather()->GetId() == expected[i].father, detail);
        FUZZ_CHECK(link->GetInstanceName() == expected[i].instance &&
                       link->GetProductDescription() == expected[i].linkDescription,
                   "link texts of node " + std::to_string(i) + "\n" + detail);
        FUZZ_CHECK(SamePlacement(PlacementOf(*link), expected[i].placement),
                   "placement of node " + std::to_string(i) + "\n" + detail);
    }
    fuzz::ResetStructureModel();
    return 0;
}
