// What the PLMXML writer writes, the PLMXML reader reads back: in the process (writer -> reader -> builder)
// and on the roads (NX parts -> PLMXML -> structure file and -> NX parts again). The differences the file
// format keeps are listed in one test.
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "LogCaptureTest.h"
#include "PlmxmlTestSupport.h"
#include "RunProgram.h"
#include "TempFolder.h"
#include "ZynMetaAttribute.h"
#include "ZynPLMXMLAsmBuilder.h"
#include "ZynPLMXMLFile.h"
#include "ZynPLMXMLReader.h"
#include "ZynStringTools.h"

#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <sstream>

using ::testing::HasSubstr;

namespace
{
// cos 30 and sin 30 as the writer's ten decimals keep them; translations whole in 1e-7 m.
const double kCos = std::sqrt(3.0) / 2.0;
// Stored row by row. The sine has opposite signs on the two sides of the diagonal, so reading rows
// as columns would turn the part the other way and be noticed.
const double kRotZ30[3][3] = {{kCos, 0.5, 0}, {-0.5, kCos, 0}, {0, 0, 1}};
const double kRotX90[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
const double kIdentity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// A link's placement without its scale, the rotation row by row as [i * 3 + j]. The members start
// at zero.
struct Placement
{
    std::array<double, 9> rotation{};
    std::array<double, 3> translation{};
};

Placement PlacementOf(const AsmLink* link)
{
    double rotation[3][3];
    double translation[3];
    double scale = 0;
    // The call also delivers the scale, which is dropped here; a test that cares about it has to
    // ask the link itself.
    link->GetTransformation(rotation, translation, scale);
    Placement placement;
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            placement.rotation[i * 3 + j] = rotation[i][j];
        placement.translation[i] = translation[i];
    }
    return placement;
}

void ExpectNear(const Placement& actual, const Placement& expected, const std::string& what)
{
    // The tolerance leaves room for the file's ten decimals: cos 30 is off by about 2e-11 after
    // rounding. The translation 123.4567 mm is 0.1234567 m in the file and loses nothing.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(actual.rotation[i], expected.rotation[i], 1e-9) << what << " rotation " << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual.translation[i], expected.translation[i], 1e-9) << what << " translation " << i;
}

// name -> category, value type and meta type of a node's attribute maps.
std::map<std::string, std::string> Describe(const std::map<std::string, ZynMetaAttribute*>& attributes)
{
    // Flattens each attribute into one text, so that maps from two structures compare by content
    // and not by pointer. Material becomes "Design|2|2|Steel": category, value type, meta type,
    // value.
    std::map<std::string, std::string> described;
    for (const auto& [name, attribute] : attributes)
        described[name] = attribute->GetCategory() + "|" + std::to_string(attribute->GetValueType()) + "|" +
                          std::to_string(attribute->GetMetaType()) + "|" + attribute->GetValue();
    return described;
}

// The third constructor argument is the encoding, fixed to 2 here, which these tests use for
// UTF-8. The result is a raw pointer that the callers pass on to a node.
ZynMetaAttribute* Attribute(const std::string& name, const std::string& value, int type, int metaType,
                            const std::string& category)
{
    auto* attribute = new ZynMetaAttribute(name, value, 2, type, metaType);
    attribute->SetCategory(category);
    return attribute;
}

// The structure is built in the main structure, which starts empty.
class PlmxmlRoundTrip : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        AsmStruct::GetMainStruct()->Clear();
    }

    // A product with a sub-assembly and a leaf, the leaf used twice; ids as the exporter numbers them.
    void BuildStructure(int encoding = 2)
    {
        // The graph is top -> sub, top -> leaf and sub -> leaf, so the leaf has two fathers and
        // must come back as one node with two links.
        AsmStruct& main = *AsmStruct::GetMainStruct();
        top = new AsmNodeNXProd(folder.File("top.prt"));
        sub = new AsmNodeNXProd(folder.File("sub.prt"));
        leaf = new AsmLeafNXPart(folder.File("leaf.prt"));
        // The nodes are numbered in this order, giving id1 for top, id2 for sub and id3 for leaf.
        // The tests look the nodes up by these ids after reading.
        int number = 1;
        for (AsmNode* node : {top, sub, leaf})
        {
            node->SetExternalNameNew("id" + std::to_string(number++), 0);
            node->SetMetaDataEncoding(encoding);
            main.AddNode(node);
        }
        top->SetProductIdentifier("TOP-1");
        top->SetProductRevision("B");
        // Contains characters that XML reserves, so the label survives only if it is escaped on
        // writing and restored on reading.
        top->SetProductLabel("Top & <frame>");
        sub->SetProductIdentifier("SUB-2");
        leaf->SetProductIdentifier("LEAF-3");
        // The attributes differ in value type and category, one has an empty category and one has
        // quotes in its value, so that a mixed-up field shows in Describe().
        top->AddMetaAttributes({{"Material", Attribute("Material", "Steel", 2, 2, "Design")},
                                {"Count", Attribute("Count", "4", 3, 2, "")},
                                {"Note", Attribute("Note", "a \"quoted\" note", 2, 2, "Text")}});
        top->AddPhysMetaAttribute(Attribute("Mass", "2.5", 5, 3, "Physics"));
        const double translations[3][3] = {{123.4567, -20, 0.5}, {10, 0, 0}, {0, 0, 12.5}};
        const double one = 1.0;
        // Assigned, not appended: a second call in the same test leaves no pointers to links of
        // the earlier structure. The order is the one the tests later index by.
        links = {new AsmLink(top, sub, 1), new AsmLink(top, leaf, 1), new AsmLink(sub, leaf, 1)};
        // Points to the rows of three matrices, one per link, so the loop can pass rotation and
        // translation by the same index.
        const double(*rotations[3])[3] = {kRotZ30, kIdentity, kRotX90};
        for (size_t i = 0; i < links.size(); ++i)
        {
            links[i]->SetTransformation(rotations[i], translations[i], &one);
            // Link ids start at 10 and so stay apart from the node numbers 1 to 3.
            links[i]->SetId(static_cast<int64_t>(10 + i));
            links[i]->SetInstanceName("Inst." + std::to_string(i));
        }
    }
    std::string Write(int encoding = 2)
    {
        const std::string path = folder.File("test.plmxml");
        {
            // The inner block destroys the file object before the path is returned, so the caller
            // reads a finished file.
            ZynPLMXMLFile file(path);
            // Set ahead of the header, so that the header and the texts after it are in one
            // encoding.
            file.SetEncoding(encoding);
            file.EmitXMLHeader();
            file.StartAsmStruct(AsmStruct::GetMainStruct());
            // Each part is followed by the instances of its child links. The first part written is
            // top, which the tests rely on when they look at record 0.
            for (AsmNode* node : AsmStruct::GetMainStruct()->GetNodes())
            {
                file.WritePart(node);
                for (AsmLink* link : node->ChildLinks())
                    file.WriteInstance(link);
            }
            file.EndAsmStruct();
        }
        return path;
    }

    // The file read back into the emptied main structure; the reader lives as long as the fixture.
    std::unique_ptr<ZynPLMXMLAsmBuilder> ReadBack(const std::string& path)
    {
        // From here on top, sub, leaf and links belong to the structure that was emptied and must
        // not be used; expectations have to be taken beforehand.
        AsmStruct::GetMainStruct()->Clear();
        // A further call replaces the reader an earlier builder was given, so that builder has to
        // be finished with by then. No encoding is set here; the reader takes it from the file.
        reader = std::make_unique<ZynPLMXMLReader>();
        EXPECT_EQ(reader->ParseFile(path), 0);
        auto builder = std::make_unique<ZynPLMXMLAsmBuilder>(reader.get());
        EXPECT_EQ(builder->Build(), 0);
        return builder;
    }

    TempFolder folder{"plmxml_round_trip_"};
    std::unique_ptr<ZynPLMXMLReader> reader;
    AsmNode* top = nullptr;
    AsmNode* sub = nullptr;
    AsmNode* leaf = nullptr;
    std::vector<AsmLink*> links;
};
} // namespace

TEST_F(PlmxmlRoundTrip, AWrittenFileReadsBackWithItsNodesLinksPlacementsAndMetaAttributes)
{
    BuildStructure();
    // What was written is copied into plain values while the nodes still exist, because the main
    // structure is cleared before reading.
    const auto metaWritten = Describe(top->GetMetaAttributes());
    std::map<std::string, ZynMetaAttribute*> physical;
    physical["Mass"] = top->FindPhysMetaAttribute("Mass");
    const auto physWritten = Describe(physical);
    std::vector<Placement> placements;
    for (const AsmLink* link : links)
        placements.push_back(PlacementOf(link));
    const std::string path = Write();
    AsmStruct::GetMainStruct()->Clear();

    // Declared before the builder and therefore destroyed after it, since the builder is given a
    // pointer to it.
    ZynPLMXMLReader reader;
    ASSERT_EQ(reader.ParseFile(path), 0);
    EXPECT_EQ(reader.GetAuthor(), PLMXML_AUTHOR_MORLEX) << "the program's mark in any customer mode";
    ZynPLMXMLAsmBuilder builder(&reader);
    ASSERT_EQ(builder.Build(), 0);
    EXPECT_EQ(builder.GetNumStructuralErrors(), 0);

    AsmNode* readTop = builder.GetNode("id1");
    AsmNode* readSub = builder.GetNode("id2");
    AsmNode* readLeaf = builder.GetNode("id3");
    ASSERT_TRUE(readTop && readSub && readLeaf);
    EXPECT_EQ(readTop->GetProductIdentifier(), "TOP-1");
    EXPECT_EQ(readTop->GetProductRevision(), "B");
    EXPECT_EQ(readTop->GetProductLabel(), "Top & <frame>");
    EXPECT_EQ(readTop->GetExternalName(), "top.prt");
    EXPECT_EQ(readSub->GetExternalName(), "sub.prt");
    // The node type text is restored for all three nodes, the leaf included. The class is compared
    // for the two assemblies, as the leaf comes back as another class.
    for (const auto& [read, written] : std::vector<std::pair<AsmNode*, std::string>>{
             {readTop, "ASM-PRT"}, {readSub, "ASM-PRT"}, {readLeaf, "GEO-PRT"}})
        EXPECT_EQ(read->GetZynNodeType(), written);
    EXPECT_EQ(readTop->GetZynNodeTypeByClass(), "ASM-PRT");
    EXPECT_EQ(readSub->GetZynNodeTypeByClass(), "ASM-PRT");
    EXPECT_EQ(Describe(readTop->GetMetaAttributes()), metaWritten);
    std::map<std::string, ZynMetaAttribute*> readPhysical;
    readPhysical["Mass"] = readTop->FindPhysMetaAttribute("Mass");
    ASSERT_NE(readPhysical["Mass"], nullptr);
    EXPECT_EQ(Describe(readPhysical), physWritten);

    ASSERT_EQ(readTop->GetNumChildLinks(), 2);
    ASSERT_EQ(readSub->GetNumChildLinks(), 1);
    // Listed in the order of BuildStructure(), so that entry i belongs to placements[i] and to the
    // name "Inst." + i.
    const std::vector<const AsmLink*> readLinks = {readTop->GetChildLink(0), readTop->GetChildLink(1),
                                                   readSub->GetChildLink(0)};
    // readLeaf stands here twice on purpose: both uses have to lead to the same node, not to two
    // copies.
    const std::vector<AsmNode*> children = {readSub, readLeaf, readLeaf};
    for (size_t i = 0; i < readLinks.size(); ++i)
    {
        EXPECT_EQ(readLinks[i]->GetChild(), children[i]);
        ExpectNear(PlacementOf(readLinks[i]), placements[i], "link " + std::to_string(i));
        EXPECT_EQ(readLinks[i]->GetInstanceName(), "Inst." + std::to_string(i));
    }
}

TEST_F(PlmxmlRoundTrip, TheDifferencesTheFormatKeeps)
{
    BuildStructure();
    const double scale = 2.0;
    const double translation[3] = {1, 2, 3};
    // The third link, sub -> leaf, gets a scale of 2 in place of 1, which makes it visible whether
    // the scale is read.
    links[2]->SetTransformation(kIdentity, translation, &scale);
    const auto back = ReadBack(Write());
    ZynPLMXMLAsmBuilder& builder = *back;

    // A leaf's representation names its file with the representation format appended.
    EXPECT_EQ(builder.GetNode("id3")->GetExternalName(), "leaf.prt.jt");
    EXPECT_EQ(builder.GetNode("id3")->GetZynNodeTypeByClass(), "JT");
    EXPECT_EQ(builder.GetNode("id3")->GetZynNodeType(), "GEO-PRT") << "the written node type is kept as text";
    // The scale is written as the last number of the Transform but not read.
    double rotation[3][3];
    double read[3];
    double readScale = 0;
    builder.GetNode("id2")->GetChildLink(0)->GetTransformation(rotation, read, readScale);
    // 2 was set and 1 comes back, while the translation next to it keeps its 3 mm.
    EXPECT_EQ(readScale, 1.0);
    EXPECT_NEAR(read[2], 3.0, 1e-9);
    // A root's placement and name are not read: the root Instance only names the root part.
    EXPECT_EQ(builder.GetNode("id1")->GetNumFatherLinks(), 0);
}

namespace
{
// A text as UTF-8, from the encoding it is held in.
std::string AsUTF8(const std::string& text, int encoding)
{
    // Encoding 1 is ISO 8859-1 in this test and is converted; 2 is UTF-8 already and passes
    // unchanged.
    return encoding == 1 ? ZynStringTools::ConvertToUTF8(text) : text;
}
} // namespace

// Every text comes back as it was, whichever encoding it is held in and the file is written in; line ends
// and tabs survive the reader's normalisation. What XML or the file's encoding cannot hold becomes '_'.
TEST_F(PlmxmlRoundTrip, TextsComeBackInEitherEncoding)
{
    struct Case
    {
        const char* what;
        std::string text;
        // The encoding the node declares for its texts, which need not be the real one: one case
        // declares 2 for ISO 8859-1 bytes and still expects correct UTF-8.
        int held;
        int file;
        // What is expected after reading. It is kept in one encoding, so results from either kind
        // of file compare against the same text.
        std::string back; // UTF-8
    };
    const std::string latin1 = "L\xE4nge";
    const std::string utf8 = "L\xC3\xA4nge";
    // An XML parser turns raw CR LF into LF and raw tabs in attributes into blanks, so those cases
    // hold only if the writer uses character references. The euro sign has three bytes but becomes
    // a single '_', being one character. The literals around \x01 and \x1F are split because the
    // letters b and c would otherwise be taken as hex digits.
    const Case cases[] = {
        {"ISO 8859-1 into UTF-8", latin1, 1, 2, utf8},
        {"ISO 8859-1 into ISO 8859-1", latin1, 1, 1, utf8},
        {"UTF-8 into ISO 8859-1", utf8, 2, 1, utf8},
        {"UTF-8 into UTF-8", utf8, 2, 2, utf8},
        {"said to be UTF-8 but ISO 8859-1", latin1, 2, 2, utf8},
        {"line ends and tabs", "a\nb\r\nc\td\re", 2, 2, "a\nb\r\nc\td\re"},
        {"line ends in ISO 8859-1", "a\nb\rc", 1, 1, "a\nb\rc"},
        {"a reference's form", "#id5", 2, 2, "#id5"},
        {"markup", "<a b=\"&amp;\" c='&#9;'>", 2, 2, "<a b=\"&amp;\" c='&#9;'>"},
        {"control characters",
         "a\x01"
         "b\x1F"
         "c",
         2, 1, "a_b_c"},
        {"no ISO 8859-1 letter", "\xE2\x82\xAC", 2, 1, "_"},
        {"no XML character", "a\xEF\xBF\xBF", 2, 2, "a_"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AsmStruct::GetMainStruct()->Clear();
        BuildStructure(c.held);
        // The bare text goes into the identifier, so "#id5" stands at the very start there and
        // could be mistaken for a reference. The other places add letters of their own, which
        // tells them apart when one is mixed up with another.
        top->SetProductIdentifier(c.text);
        top->SetProductLabel(c.text + "L");
        links[0]->SetInstanceName("I" + c.text + "I");
        auto* attribute = new ZynMetaAttribute("N" + c.text, "V" + c.text, c.held, ZYN_VALUE_TYPE_STRING,
                                               ZYN_META_TYPE_PRODUCT_USER_PROPERTY);
        attribute->SetCategory("C" + c.text);
        top->AddMetaAttribute(attribute);
        const std::string path = Write(c.file);
        // Checks the file as XML first, so a writing error is reported as such and not as a failed
        // read.
        ASSERT_EQ(plmxmltest::ParseError(ReadWholeFile(path)), "");
        const auto builder = ReadBack(path);
        ASSERT_EQ(reader->GetEncoding(), c.file);
        // The reader's records hold texts in the file's encoding, so they are converted by c.file
        // and not by the encoding the node had when written.
        EXPECT_EQ(AsUTF8(reader->GetParts().at(0)->name, c.file), c.back) << "the Part's name";
        EXPECT_EQ(AsUTF8(reader->GetInstances().at(0)->description, c.file), c.back) << "the root's name";
        AsmNode* read = builder->GetNode("id1");
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(AsUTF8(read->GetProductIdentifier(), c.file), c.back);
        EXPECT_EQ(AsUTF8(read->GetProductLabel(), c.file), c.back + "L");
        ASSERT_EQ(read->GetNumChildLinks(), 2);
        EXPECT_EQ(AsUTF8(read->GetChildLink(0)->GetInstanceName(), c.file), "I" + c.back + "I");
        const std::string name = "N" + c.back;
        // The attributes are found by name in the encoding of the file, so for ISO 8859-1 the
        // UTF-8 name is converted back before the search.
        const ZynMetaAttribute* found =
            read->FindMetaAttribute(c.file == 1 ? ZynStringTools::ConvertFromUTF8(name) : name);
        ASSERT_NE(found, nullptr);
        const ZynMetaAttribute& back = *found;
        EXPECT_EQ(back.GetValueUTF8(), "V" + c.back);
        EXPECT_EQ(AsUTF8(back.GetCategory(), c.file), "C" + c.back);
    }
}

// A meta attribute named as the node type's user value does not replace the node type it follows.
TEST_F(PlmxmlRoundTrip, AMetaAttributeNamedAsTheNodeTypeLeavesTheNodeType)
{
    BuildStructure();
    top->AddMetaAttribute(
        Attribute("ZYN_NODETYPE", "GEO", ZYN_VALUE_TYPE_STRING, ZYN_META_TYPE_UNDEFINED, ""));
    // The temporary builder lives until the end of the full expression, long enough for the node
    // it returns to be asked.
    EXPECT_EQ(ReadBack(Write())->GetNode("id1")->GetZynNodeType(), "ASM-PRT");
}

namespace
{
// The body is inserted unescaped and brings its own line ends; kind is "product" for files with
// components and "part" for the leaf.
std::string NxPart(const std::string& kind, const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"" + kind + "\">\n" +
           body + "</ZynNXPart>\n";
}

std::string NxComponent(int id, const std::string& name, const std::string& file, const std::string& rotation,
                        const std::string& translation)
{
    return "  <Component id=\"" + std::to_string(id) + "\" name=\"" + name + "\" file=\"" + file +
           "\">\n    <Placement rotation=\"" + rotation + "\" translation=\"" + translation +
           "\" scale=\"1\"/>\n  </Component>\n";
}

struct NxComponentRecord
{
    std::string file;
    std::string name;
    Placement placement;
};

std::vector<NxComponentRecord> ComponentsOf(const std::string& text)
{
    std::vector<NxComponentRecord> components;
    // Group 1 is the name and group 2 the file, which is why the record below is filled with 2
    // before 1. A component whose attributes stand in another order is not matched and shows up as
    // a wrong count.
    const std::regex component("<Component [^>]*name=\"([^\"]*)\" file=\"([^\"]*)\"[^>]*>\\s*<Placement "
                               "rotation=\"([^\"]*)\" translation=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), component); it != std::sregex_iterator();
         ++it)
    {
        NxComponentRecord record{(*it)[2], (*it)[1], {}};
        std::istringstream rotation((*it)[3].str());
        // Reads the nine numbers separated by blanks; a missing one stays 0 and fails the
        // comparison of placements.
        for (double& value : record.placement.rotation)
            rotation >> value;
        std::istringstream translation((*it)[4].str());
        for (double& value : record.placement.translation)
            translation >> value;
        components.push_back(record);
    }
    return components;
}

std::string Attr(const std::string& element, const std::string& name)
{
    // A hyphen ends a word, so \b alone would let "id" match inside "Asm-node-id"; callers
    // therefore pass the full attribute name. A missing attribute gives an empty string.
    const std::regex pattern("\\b" + name + "=\"([^\"]*)\"");
    std::smatch match;
    return std::regex_search(element, match, pattern) ? match[1].str() : std::string();
}

// The file a node names, without the representation suffix the PLMXML file adds to leaves.
std::string FileOf(const std::map<std::string, std::string>& files, const std::string& id)
{
    // An unknown id is returned in angle brackets, so a dangling link shows in the comparison
    // instead of vanishing.
    std::string file = files.count(id) ? files.at(id) : "<" + id + ">";
    if (file.ends_with(".prt.jt"))
        file.resize(file.size() - 3);
    return file;
}

// "father -> child" per link by the nodes' files, and the product identifier per file, of an internal
// structure file.
std::pair<std::vector<std::string>, std::map<std::string, std::string>> StructureOf(const std::string& text)
{
    std::map<std::string, std::string> files;
    std::map<std::string, std::string> identifiers;
    std::vector<std::pair<std::string, std::string>> linkIds;
    for (size_t at = text.find("<Internal_entity_type_"); at != std::string::npos;
         at = text.find("<Internal_entity_type_", at + 1))
    {
        // Takes the text from the tag's start up to the first "/>", which is enough because the
        // data are in attributes.
        const std::string element = text.substr(at, text.find("/>", at) - at);
        if (element.starts_with("<Internal_entity_type_asmnode"))
        {
            files[Attr(element, "Asm-node-id")] = Attr(element, "External_name");
            identifiers[Attr(element, "Asm-node-id")] = Attr(element, "Product_identifier");
        }
        else if (element.starts_with("<Internal_entity_type_asmlink"))
            linkIds.emplace_back(Attr(element, "Asm-link-father-id"), Attr(element, "Asm-link-child-id"));
    }
    std::vector<std::string> links;
    for (const auto& [father, child] : linkIds)
        links.push_back(FileOf(files, father) + " -> " + FileOf(files, child));
    // Sorting makes two files comparable that list their links in different order; repeated links
    // stay and still count.
    std::sort(links.begin(), links.end());
    std::map<std::string, std::string> byFile;
    for (const auto& [id, identifier] : identifiers)
        byFile[FileOf(files, id)] = identifier;
    return {links, byFile};
}

class PlmxmlRoundTripRoad : public ::testing::Test
{
protected:
    RunResult Run(const std::vector<std::string>& arguments)
    {
        // The program runs in the test's folder. detect_leaks=0 switches off the leak check of an
        // AddressSanitizer build, which would otherwise turn a leak into a failing exit code.
        return RunProgram(MORLEX_EXE, arguments, folder.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }
    // The stem ends up in the name of the structure file, roxlumen_internal_asm.<stem>.tsl, so
    // scans with different stems do not overwrite each other.
    RunResult Scan(const std::string& input, const std::string& stem)
    {
        return Run({"-RoxLumenReverse=Yes", "-InFile=" + input, "-OutFormat=TSL",
                    "-OutFile=" + folder.File(stem + ".tsl"), "-RoxLumenGotoSleepMode=No",
                    "-RoxLumenGenericTestSwitch=WriteOnlyAsmFile"});
    }
    void WriteAssembly()
    {
        // The same assembly as in BuildStructure(), here as NX part files: a turn of 30 degrees
        // about z for sub, none for the leaf in top, and 90 degrees about x for the leaf in sub.
        const std::string rotZ = "0.8660254037844386 0.5 0 -0.5 0.8660254037844386 0 0 0 1";
        folder.Write(
            "top.prt",
            NxPart("product", "  <Attribute name=\"PARTNUMBER\" type=\"string\">TOP-1</Attribute>\n"
                              "  <Attribute name=\"NOMENCLATURE\" type=\"string\">Frame</Attribute>\n" +
                                  NxComponent(1, "SUB.1", "sub.prt", rotZ, "123.4567 -20 0.5") +
                                  NxComponent(2, "LEAF.1", "leaf.prt", "1 0 0 0 1 0 0 0 1", "10 0 0")));
        folder.Write(
            "sub.prt",
            NxPart("product", "  <Attribute name=\"PARTNUMBER\" type=\"string\">SUB-2</Attribute>\n" +
                                  NxComponent(1, "LEAF.2", "leaf.prt", "1 0 0 0 0 1 0 -1 0", "0 0 12.5")));
        folder.Write("leaf.prt",
                     NxPart("part", "  <Attribute name=\"PARTNUMBER\" type=\"string\">LEAF-3</Attribute>\n"));
    }

    TempFolder folder{"plmxml_round_trip_road_"};
};
} // namespace

TEST_F(PlmxmlRoundTripRoad, TheReverseRoadsFileReadsBackAsTheStructureOfTheNxParts)
{
    WriteAssembly();
    const RunResult written =
        Run({"-RoxLumenReverse=Yes", "-InFile=" + folder.File("top.prt"), "-OutFormat=PLMXML",
             "-OutFile=" + folder.File("test.stp"), "-RoxLumenGotoSleepMode=No"});
    ASSERT_EQ(written.exitCode, 0) << written.output;
    // The output was asked for as test.stp; the format decides the ending, so the result is
    // test.plmxml.
    ASSERT_TRUE(std::filesystem::exists(folder.File("test.plmxml"))) << written.output;

    // The scan of the NX parts is the reference: the same program and options then read the PLMXML
    // file, so a difference comes from the way through PLMXML.
    const RunResult fromNx = Scan(folder.File("top.prt"), "nx");
    ASSERT_EQ(fromNx.exitCode, 0) << fromNx.output;
    const RunResult fromPlmxml = Scan(folder.File("test.plmxml"), "back");
    ASSERT_EQ(fromPlmxml.exitCode, 0) << fromPlmxml.output;
    const auto nx = StructureOf(ReadWholeFile(folder.File("roxlumen_internal_asm.nx.tsl")));
    const auto back = StructureOf(ReadWholeFile(folder.File("roxlumen_internal_asm.back.tsl")));
    EXPECT_EQ(back.first, nx.first);
    EXPECT_EQ(back.second, nx.second);
    // Compared with fixed values too, because two empty structures would also be equal.
    EXPECT_EQ(back.first,
              (std::vector<std::string>{"sub.prt -> leaf.prt", "top.prt -> leaf.prt", "top.prt -> sub.prt"}));
    EXPECT_EQ(back.second.at("top.prt"), "TOP-1");

    // Forward into NX again, in a folder of its own: the leaf is read back as its JT representation.
    TempFolder forward("plmxml_round_trip_forward_");
    // The original parts are not copied along, so top.prt and sub.prt found in this folder
    // afterwards come from the run.
    std::filesystem::copy_file(folder.File("test.plmxml"), forward.File("test.plmxml"));
    forward.Write("leaf.prt.jt", "ZYNJT 1\nkind part\n");
    // No -RoxLumenReverse here: this run goes from PLMXML to NX.
    const RunResult toNx = RunProgram(
        MORLEX_EXE, {"-InFile=" + forward.File("test.plmxml"), "-OutFormat=NX", "-RoxLumenGotoSleepMode=No"},
        forward.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_EQ(toNx.exitCode, 0) << toNx.output;
    for (const std::string part : {"top.prt", "sub.prt"})
    {
        SCOPED_TRACE(part);
        const auto original = ComponentsOf(ReadWholeFile(folder.File(part)));
        const auto rebuilt = ComponentsOf(ReadWholeFile(forward.File(part)));
        ASSERT_EQ(rebuilt.size(), original.size());
        // Components are compared by position, so their order within a part has to survive both
        // conversions as well.
        for (size_t i = 0; i < original.size(); ++i)
        {
            const std::string expectedFile =
                original[i].file == "leaf.prt" ? "leaf.prt.jt" : original[i].file;
            EXPECT_EQ(rebuilt[i].file, expectedFile);
            ExpectNear(rebuilt[i].placement, original[i].placement, part + " component " + std::to_string(i));
        }
    }
}
