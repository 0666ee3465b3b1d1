/*
 * Writes assembly structures to text, reads them back, and checks what survives, what is refused
 * and with which logged reason. The fixture holds a source structure; a typical test fills it,
 * takes the text from AsmStructFile::WriteToText, edits that text, and gives it to a fresh
 * AsmStructFile and AsmStruct. Later tests compare two ways to one result: the writer against a
 * plain recursive walk, or the reader on a text against the same text with a character reference
 * in its header, which makes it keep all meta entities. Serial numbers differ from one writing or
 * reading to the next, so helpers turn them into distances before texts are compared. Registration
 * checks and serialize settings are global state, so the order in which they are switched matters.
 */
#include "AsmStructFile.h"
#include "AsmLink.h"
#include "AsmLinkSerialize.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmNodeSerialize.h"
#include "AsmStruct.h"
#include "AsmStructGenerator.h"
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "ZynError.h"
#include "ZynStringTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLTypeUtils.h"
#include <algorithm>
#include <cmath>
#include <expat.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>

namespace
{
// Gives the tests a source structure to fill, a temporary folder, and the log capture of the base
// class, which Logged, LogLines and ClearLog look into.
class AsmStructFileTest : public LogCaptureTest
{
protected:
    // The base class is set up first. The other two steps reset state that outlives a single test.
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        // This holds only up to the first writing in a test, because writing a file turns the
        // checks on again. A test that makes entities after a write has to switch them off once
        // more, as NextEntitySerial does.
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        // The main structure is shared by the whole process, so nodes an earlier test left there
        // are dropped.
        AsmStruct::GetMainStruct()->Clear();
    }

    // Makes a node whose identifier and label derive from its id: "left" gives "PN left" and
    // "Label of left". Two nodes with the same id therefore differ only by their path, which is
    // what the duplicate id cases need.
    AsmNode* Node(const std::string& path, const std::string& id)
    {
        AsmNode* node = new AsmNodeNXProd(path);
        node->SetId(id);
        node->SetProductIdentifier("PN " + id);
        node->SetMetaDataEncoding(2);
        node->SetProductLabel("Label of " + id);
        source.AddNode(node);
        return node;
    }

    // Links child below father with a fixed rotation and a translation that differs in x. The link
    // is not handed to the structure: constructing it with both nodes is enough for it to show up
    // in their ChildLinks and FatherLinks.
    static AsmLink* Place(AsmNode* father, AsmNode* child, double x, const std::string& instance)
    {
        // A proper rotation about z: each of the first two rows has length 0.36 + 0.64 = 1, and
        // they are perpendicular. The digits in y and z reach the seventh decimal, the last one
        // the file is expected to keep.
        const double rotation[3][3] = {{0.6, -0.8, 0}, {0.8, 0.6, 0}, {0, 0, 1}};
        const double translation[3] = {x, -2.5000001, 1e-7};
        AsmLink* link = new AsmLink(father, child, rotation, translation, 1.0, 1);
        link->SetInstanceName(instance);
        return link;
    }

    // Nodes by file name, fathers by file name: the shape of a structure independent of object identity.
    static std::multiset<std::string> Shape(AsmStruct& structure)
    {
        // A multiset, so that two nodes giving the same line still count twice. Node order does
        // not matter to the result, but the order of a node's father links does, as they are
        // joined into one line.
        std::multiset<std::string> shape;
        for (AsmNode* node : structure.GetNodes())
        {
            std::string line = node->GetFilename() + "|" + node->GetId() + "|" +
                               node->GetProductIdentifier() + "|" + node->GetProductLabel() + "|" +
                               std::to_string(node->GetIsOrigRoot()) + "<-";
            for (AsmLink* link : node->FatherLinks())
                line += link->GetFather()->GetFilename() + "/" + link->GetInstanceName() + "/" +
                        std::to_string(link->GetRelCount()) + ",";
            shape.insert(line);
        }
        return shape;
    }

    // A version entity on every node with children and a relation entity on its first child link.
    std::vector<std::unique_ptr<ZynTSLEntity>> AddEntitiesToFathers()
    {
        // The returned vector owns the entities, while nodes and links get bare pointers. A caller
        // has to hold the vector for as long as it writes the structure.
        std::vector<std::unique_ptr<ZynTSLEntity>> entities;
        int number = 100;
        for (AsmNode* node : source.GetNodes())
            if (node->GetNumChildLinks() > 0)
            {
                // The reference points into the vector and may dangle after the next emplace_back,
                // so the version entity is finished and attached before the relation entity is
                // made.
                auto& version = entities.emplace_back(
                    std::make_unique<ZynTSLEntity>("j0PrtVer", TSL_ENTITY_SOURCE_INFILE));
                // One counter serves both kinds, so ids do not repeat: the first father gets 100
                // for its version and 101 for its relation, the next one 102 and 103.
                version->SetId(std::to_string(number++), 0);
                // The ampersand has to be escaped in the file, so the value also exercises that
                // path.
                version->SetAttrVal("Partnumber", "P & " + node->GetId(), 2);
                node->SetTslVersionEntity(version.get(), 0);
                auto& relation = entities.emplace_back(
                    std::make_unique<ZynTSLEntity>("ItemRev", TSL_ENTITY_SOURCE_INFILE));
                relation->SetId(std::to_string(number++), 0);
                node->GetChildLink(0)->SetTslEntity(relation.get());
            }
        return entities;
    }

    // Filled by the tests through Node and Place. It stays alive while a text is read back, so the
    // serial numbers of its links are still taken when the read links get theirs.
    AsmStruct source;
    TempFolder folder;
};
} // namespace

// Goes through a real file on disk and compares the structure read with the source, first as a
// whole through Shape, then by details Shape leaves out: placements, entities, encoding and class.
TEST_F(AsmStructFileTest, RoundTripKeepsNodesLinksPlacementsAndEntities)
{
    // Two roots, a diamond below the first, two nodes with the same id, a relation entity on one link.
    AsmNode* root = Node("/d/root.prt", "root");
    AsmNode* left = Node("/d/left.prt", "left");
    AsmNode* right = Node("/d/right.prt", "same");
    AsmNode* shared = Node("/d/shared.prt", "shared");
    AsmNode* twin = Node("/d/twin.prt", "same");
    AsmNode* second = Node("/d/second.prt", "second");
    // The flag is part of the line Shape builds, so the comparison below covers it.
    root->SetOrigRoot(1);
    ZynTSLEntity relation("ItemRev", TSL_ENTITY_SOURCE_INFILE);
    relation.SetId("42", 0);
    // Ampersand and less-than sign cannot stand bare in an XML attribute. The same text must come
    // back unescaped.
    relation.SetAttrVal("Note", "a & b < c", 2);
    ZynTSLEntity version("j0PrtVer", TSL_ENTITY_SOURCE_INFILE);
    version.SetId("7", 0);
    shared->SetTslVersionEntity(&version, 0);
    // The one link with a relation count. The others leave it unset, which reads back as -1.
    Place(root, left, 1.2345678, "L")->SetRelCount(3);
    Place(root, right, 2, "R");
    AsmLink* withEntity = Place(left, shared, 3, "S1");
    withEntity->SetTslEntity(&relation);
    Place(right, shared, 4, "S2");
    Place(second, twin, 5, "T");

    const std::string path = folder.File(std::string(AsmStructFile::NAME_PREFIX) + "run.tsl");
    // Both ends answer success as a value, so an assertion stops the test here instead of letting
    // every later check fail on an empty structure.
    ASSERT_TRUE(AsmStructFile::Write(path, source));
    AsmStruct read;
    AsmStructFile file;
    ASSERT_TRUE(file.Read(path, read));

    EXPECT_EQ(read.GetNumNodes(), source.GetNumNodes());
    EXPECT_EQ(Shape(read), Shape(source));
    // Only root and second have no father. A link joined to the wrong end would change this count,
    // for example when twin lost its father.
    EXPECT_EQ(read.GetNumRootNodes(), 2);
    AsmNode* readShared = read.GetNodeById("shared");
    ASSERT_NE(readShared, nullptr);
    // The source node was made as an AsmNodeNXProd; the node read back must answer the class id
    // ASMNODE.
    EXPECT_EQ(readShared->GetClassId(), AsmNode::ASMNODE);
    ASSERT_NE(readShared->GetTslVersionEntity(), nullptr);
    // The id was set as "7"; the entity answers it with the prefix, the form in which groups name
    // it.
    EXPECT_EQ(readShared->GetTslVersionEntity()->GetPrefixedId(), "ID7");
    EXPECT_EQ(readShared->GetMetaDataEncoding(), 2);
    // The twin keeps its own father although its id repeats another node's.
    AsmNode* readTwin = read.GetNodeByExtName("twin.prt", 0, 1);
    // Looked up by file name, since the id "same" belongs to right as well. Had the link joined by
    // id, it would have gone to right, the first node with that id, and twin would have no father.
    ASSERT_EQ(readTwin->GetNumFatherLinks(), 1);
    EXPECT_EQ(readTwin->GetFatherLink(0)->GetFather()->GetId(), "second");
    // Placements to seven decimals; an unset relation count stays unset.
    AsmLink* readLink = nullptr;
    // The shared node has a link from left and one from right. Picking by instance name keeps the
    // test independent of their order.
    for (AsmLink* link : readShared->FatherLinks())
        if (link->GetInstanceName() == "S1")
            readLink = link;
    ASSERT_NE(readLink, nullptr);
    EXPECT_EQ(readLink->GetRelCount(), -1);
    EXPECT_EQ(readLink->Compare(withEntity, 1), 0);
    double rotation[3][3], translation[3], scale;
    readLink->GetTransformation(rotation, translation, scale);
    // Half a unit of the seventh decimal. With six decimals the value would come back as
    // -2.500000, off by 1e-7, and fail.
    EXPECT_NEAR(translation[1], -2.5000001, 5e-8);
    EXPECT_NEAR(rotation[0][1], -0.8, 5e-8);
    ASSERT_NE(readLink->GetTslEntity(), nullptr);
    EXPECT_EQ(readLink->GetTslEntity()->GetAttrVal("Note"), "a & b < c");
    // A link id is a serial number taken when the link is made, not a value carried over from the
    // file.
    EXPECT_NE(readLink->GetId(), withEntity->GetId());
    AsmLink* first = read.GetNodeById("left")->GetFatherLink(0);
    first->GetTransformation(rotation, translation, scale);
    // Rounded to six decimals this would be 1.234568, which is 2e-7 away and so outside the
    // tolerance.
    EXPECT_NEAR(translation[0], 1.2345678, 5e-8);
    EXPECT_EQ(first->GetRelCount(), 3);
}

// Checks the fixed text around the groups, and how the name of the internal file is built from
// that of the TSL file and recognised again.
TEST_F(AsmStructFileTest, FrameIsThatOfATslFile)
{
    Node("/d/a.prt", "a");
    // A null third argument starts the writing at the roots of the structure; a node given there
    // would be the single start.
    const std::string text = AsmStructFile::WriteToText("/out/x.tsl", source, nullptr);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix that does not scan the text.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", 0), 0u);
    EXPECT_NE(text.find("<iso_10303_28 representation_category=\"OSEB\" version=\"TS-1\">\n"),
              std::string::npos);
    EXPECT_NE(text.find("<osb:uos            \n"), std::string::npos);
    EXPECT_NE(text.find("<Internal_entity_type_asmnode"), std::string::npos);
    const std::string footer = "/>\n</osb:uos>\n</express_data>\n</iso_10303_28>\n";
    // The footer begins with the end of an element, so the last group must be closed directly
    // before the section ends, with nothing after the final line.
    EXPECT_EQ(text.substr(text.size() - footer.size()), footer);
    // The prefix goes between the folder and the file name, so the internal file lies beside the
    // file it belongs to.
    EXPECT_EQ(AsmStructFile::NameFor("/out/x.tsl"), "/out/roxlumen_internal_asm.x.tsl");
    EXPECT_TRUE(AsmStructFile::IsInternalFileName("/out/roxlumen_internal_asm.x.tsl"));
    // The prefix is compared with its letter case.
    EXPECT_FALSE(AsmStructFile::IsInternalFileName("/out/ROXLUMEN_INTERNAL_ASM.x.tsl"));
    // A file named without a folder is named as the same file with its folder.
    EXPECT_EQ(AsmStructFile::NameFor("x.tsl"), "roxlumen_internal_asm.x.tsl");
    EXPECT_TRUE(AsmStructFile::IsInternalFileName("roxlumen_internal_asm.x.tsl"));
    EXPECT_FALSE(AsmStructFile::IsInternalFileName("x.tsl"));
}

// A link whose end cannot be found throws a ZynError, unlike a malformed text, for which ReadText
// answers false.
TEST_F(AsmStructFileTest, LinkWithAMissingEndEndsTheRun)
{
    AsmNode* father = Node("/d/f.prt", "f");
    AsmNode* child = Node("/d/c.prt", "c");
    Place(father, child, 1, "i");
    std::string text = AsmStructFile::WriteToText("x", source, nullptr);
    // Without keys the link joins by node id; an id that names no node aborts.
    for (const char* key : {"Asm-link-father-key", "Asm-link-child-key", "Asm-node-key"})
        for (size_t pos = text.find(key); pos != std::string::npos; pos = text.find(key))
            text.replace(pos, std::string(key).size(), "Unused-key-" + std::to_string(pos));
    // The loop above renamed each key attribute with its position in the text. The position keeps
    // the names distinct: a link element has both a father and a child key, and XML refuses an
    // element with two attributes of one name.
    const size_t child_id = text.find("Asm-link-child-id=\"c\"");
    ASSERT_NE(child_id, std::string::npos);
    // 21 is the length of the whole attribute, the 17 characters of its name plus the equals sign,
    // two quotes and the one-letter id. The new attribute is just as long.
    text.replace(child_id, 21, "Asm-link-child-id=\"x\"");
    AsmStruct read;
    AsmStructFile file;
    EXPECT_THROW(file.ReadText(text, read), ZynError);
    EXPECT_TRUE(Logged("Did not find child node with ID x"));
}

// Three kinds of unusable input: an unclosed text, a file that does not exist, and a text with a
// document type declaration. All three make the read answer false and leave the structure empty,
// so one reader and one structure serve them in turn.
TEST_F(AsmStructFileTest, BrokenFilesAreRefusedWithTheirReason)
{
    AsmStruct read;
    AsmStructFile file;
    EXPECT_FALSE(file.ReadText("<iso_10303_28><express_data>", read));
    EXPECT_TRUE(Logged("The internal structure file is no well-formed TSL file"));
    EXPECT_FALSE(file.Read(folder.File("missing.tsl"), read));
    // Checked after both refusals above, which share this structure.
    EXPECT_EQ(read.GetNumNodes(), 0);
    // Entities that would expand a short file into a huge name are never defined.
    const std::string expanding =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<!DOCTYPE a [<!ENTITY x \"xxxxxxxxxxxxxxxx\"><!ENTITY y \"&x;&x;&x;&x;\">]>\n"
        "<iso_10303_28><express_data>&y;</express_data></iso_10303_28>\n";
    EXPECT_FALSE(file.ReadText(expanding, read));
    EXPECT_TRUE(Logged("it holds a document type declaration in line 2"));
    EXPECT_EQ(read.GetNumNodes(), 0);
}

// Reads a file that did not come from the writer, so the reader cannot depend on habits of the
// writer. Without keys the link has to find its ends by node id.
TEST_F(AsmStructFileTest, HandWrittenFileWithAndWithoutKeysReads)
{
    const std::string path =
        std::string(MORLEX_FIXTURES_DIR) + "/asmmodel/roxlumen_internal_asm.two_nodes.tsl";
    std::string text = ReadWholeFile(path);
    ASSERT_FALSE(text.empty());
    // The order counts: the second round strips the keys from the same string the first round
    // read.
    for (bool keys : {true, false})
    {
        // An attribute missing from the fixture would make find answer npos, and replace then
        // throws std::out_of_range, so a changed fixture cannot quietly turn this into a second
        // round with keys.
        if (!keys)
            for (const char* key : {" Asm-node-key=\"1\"", " Asm-node-key=\"2\"",
                                    " Asm-link-father-key=\"1\"", " Asm-link-child-key=\"2\""})
                text.replace(text.find(key), std::string(key).size(), "");
        AsmStruct read;
        AsmStructFile file;
        ASSERT_TRUE(file.ReadText(text, read));
        ASSERT_EQ(read.GetNumNodes(), 2);
        AsmNode* top = read.GetNodeById("top.prt");
        ASSERT_EQ(top->GetNumChildLinks(), 1);
        // Compared as pointers: the link must lead to the very node the structure holds, not to
        // another one with equal values.
        EXPECT_EQ(top->GetChildLink(0)->GetChild(), read.GetNodeById("part.prt"));
        EXPECT_EQ(top->GetTslVersionEntity()->GetAttrVal("Partnumber"), "P1");
        EXPECT_EQ(top->GetExternalFullPath(), "/d/top.prt");
    }
}

// A missing entity is less serious than a missing node: the read succeeds, a warning is logged,
// and the node is left without that entity.
TEST_F(AsmStructFileTest, EntityNamedButNotInTheFileIsWarnedAboutAndLeftOut)
{
    const std::string path =
        std::string(MORLEX_FIXTURES_DIR) + "/asmmodel/roxlumen_internal_asm.two_nodes.tsl";
    std::string text = ReadWholeFile(path);
    const std::string named = "ASM_SER_ENTITY_TYPE_TSL_VERSION_ENTITY=\"ID7\"";
    // Makes sure that the first node does name ID7, without which the last checks would not show
    // that a good name still works beside a bad one.
    ASSERT_NE(text.find(named), std::string::npos);
    // The second node names an entity the file does not hold; the first still finds its own.
    text.replace(text.find(" Asm-node-key=\"2\""), 0, " ASM_SER_ENTITY_TYPE_TSL_MASTER_ENTITY=\"ID8\"");
    AsmStruct read;
    AsmStructFile file;
    ASSERT_TRUE(file.ReadText(text, read));
    EXPECT_TRUE(Logged("Entity >ID8< named by the internal structure file is missing"));
    // The name must not leave a placeholder behind.
    EXPECT_EQ(read.GetNodeById("part.prt")->GetTslMasterEntity(), nullptr);
    ASSERT_NE(read.GetNodeById("top.prt")->GetTslVersionEntity(), nullptr);
    EXPECT_EQ(read.GetNodeById("top.prt")->GetTslVersionEntity()->GetAttrVal("Partnumber"), "P1");
}

namespace
{
// The data section of a file as the writer wrote it before groups wrote their meta entities without a copy:
// every entity through a copy, in the same order.
std::string DataWrittenThroughCopies(AsmStruct& structure)
{
    // Gives the expected text for the comparison with the real writer. A node's group comes first,
    // then for each child link the child's whole subtree, then the link's own group.
    std::ostringstream out;
    // The setting is global. It must be on while groups are serialized and is put back to 0 before
    // returning, so that later code does not inherit it.
    ZynTSLTypeUtils::SetSpecialAsmSerializeSettings(1);
    std::set<const AsmNode*> written;
    // Held in a std::function and captured by reference, because the lambda has to call itself.
    std::function<void(AsmNode*)> write = [&](AsmNode* node)
    {
        // The insertion fails for a node already written. This ends the walk at shared nodes and
        // also in cycles.
        if (!written.insert(node).second)
            return;
        // The group is empty until it is synchronised with its node, so this order is fixed. The
        // link's group below works the same way.
        AsmNodeSerialize nodeGroup(node);
        nodeGroup.SynchFromNode();
        nodeGroup.Serialize(&out);
        for (AsmLink* link : node->ChildLinks())
        {
            // The child goes before the link, so the nodes at both ends stand in the text ahead of
            // the link that joins them.
            write(link->GetChild());
            AsmLinkSerialize linkGroup(link);
            linkGroup.SynchFromLink();
            linkGroup.Serialize(&out);
        }
    };
    for (AsmNode* root : structure.GetRootNodes())
        write(root);
    ZynTSLTypeUtils::SetSpecialAsmSerializeSettings(0);
    return out.str();
}

// The text with every attribute value that follows one of the starts (an attribute's name, '=' and the quote,
// and any fixed start of the value) and holds only the given digits, up to its closing quote, given to edit,
// which answers what stands in the place of the whole attribute. Left to right, as a regular expression's
// alternatives would match; a plain scan keeps the sanitizer builds of these tests quick.
std::string
EditNumberAttributes(const std::string& text, const std::vector<std::string>& starts, const char* digits,
                     size_t length,
                     const std::function<std::string(const std::string&, const std::string&)>& edit)
{
    // Two positions drive the loop: everything before from is already in the result, and the
    // search goes on at at. A rejected match moves only the second, so its text is copied
    // unchanged later on.
    std::string result;
    size_t from = 0;
    for (size_t at = 0;;)
    {
        // The nearest of all the starts wins. The comparison is strict, so at the same place the
        // start listed first is taken; npos is the largest value and therefore counts as not
        // found.
        size_t found = std::string::npos;
        const std::string* start = nullptr;
        for (const std::string& each : starts)
            if (const size_t place = text.find(each, at); place < found)
                found = place, start = &each;
        if (!start)
            break;
        const size_t value = found + start->size();
        const size_t end = text.find_first_not_of(digits, value);
        // Set before the checks, so a rejected match is stepped over by one character and the loop
        // cannot stand still.
        at = found + 1;
        // Rejected are a value that runs to the end of the text, one with a character outside the
        // digits, an empty one, and one of another length if a length is asked for. A length of 0
        // accepts any.
        if (end == std::string::npos || text[end] != '"' || end == value || (length && end - value != length))
            continue;
        result.append(text, from, found - from);
        result += edit(*start, text.substr(value, end - value));
        // Both positions go behind the closing quote, so what edit answered is not searched again.
        from = at = end + 1;
    }
    result.append(text, from, std::string::npos);
    return result;
}

// The text with each meta entity's id (its serial number in hexadecimal) given as its distance from the
// first one: two writings compare equal when they made the same entities in the same steps.
std::string WithIdsFromFirst(const std::string& text)
{
    // Holds -1 until the first id is met; the lambda keeps it by reference from one call to the
    // next. Ids ending in 1A and 1C, equal before that, become +0 and +2.
    long long first = -1;
    // The length of 16 picks out the ids of meta entities. An entity the tests number themselves,
    // such as ID100, has too few digits and stays as it is.
    return EditNumberAttributes(text, {"x-id=\"ID"}, "0123456789ABCDEF", 16,
                                [&first](const std::string&, const std::string& digits)
                                {
                                    const long long serial = std::stoll(digits, nullptr, 16);
                                    if (first < 0)
                                        first = serial;
                                    return "x-id=\"+" + std::to_string(serial - first) + "\"";
                                });
}
} // namespace

// Compares the data section of the real writer with that of DataWrittenThroughCopies for a
// generated structure. The two writings follow one another, so their serial numbers differ and
// only their distances are compared.
TEST_F(AsmStructFileTest, GroupsAreWrittenAsThroughCopiesOfTheirEntities)
{
    asmgen::Generate(source, 300);
    // Entities on some nodes and links, so that groups write more than their meta entity.
    const std::vector<std::unique_ptr<ZynTSLEntity>> entities = AddEntitiesToFathers();
    // The end of the tag that opens the data section; the first group starts on the next line.
    const std::string marker = "c=\"\">\n";
    const std::string text = AsmStructFile::WriteToText("x", source, nullptr);
    const size_t data = text.find(marker) + marker.size();
    const std::string footer = "</osb:uos>\n";
    const std::string written = text.substr(data, text.rfind(footer) - data);
    const std::string expected = DataWrittenThroughCopies(source);
    // Proves that relation entities reached the text. Without any, the comparison would cover meta
    // entities alone.
    ASSERT_NE(written.find("ASM_SER_ENTITY_TYPE_TSL_REL_ENTITY"), std::string::npos);
    EXPECT_EQ(WithIdsFromFirst(written), WithIdsFromFirst(expected));
}

// The reader feeds the parser piece by piece, which must not change the line or the reason it
// reports. Here expat gets the whole text in one call to supply the expected message.
TEST_F(AsmStructFileTest, LargeBrokenFileIsRefusedWithTheLineTheParserFindsInTheWholeText)
{
    asmgen::Generate(source, 300);
    std::string text = AsmStructFile::WriteToText("x", source, nullptr);
    // The text has to be far larger than one piece for the break to fall into a later one.
    ASSERT_GT(text.size(), 200000u);
    // An element left open far into the text, beyond the first pieces the reader feeds.
    text.replace(text.find("/>", text.size() * 4 / 5), 2, ">");
    // The last argument of XML_Parse marks the text as complete, so an element still open at its
    // end is an error too.
    XML_Parser whole = XML_ParserCreate("UTF-8");
    ASSERT_EQ(XML_Parse(whole, text.data(), static_cast<int>(text.size()), 1), XML_STATUS_ERROR);
    // Taken before the parser is freed, since code and line number are read from it.
    const std::string reason = std::string(XML_ErrorString(XML_GetErrorCode(whole))) + " in line " +
                               std::to_string(XML_GetCurrentLineNumber(whole));
    XML_ParserFree(whole);
    AsmStruct read;
    AsmStructFile file;
    EXPECT_FALSE(file.ReadText(text, read));
    EXPECT_TRUE(Logged(reason)) << reason;
    // Groups ahead of the break were well formed, yet none of their nodes may be left in the
    // structure.
    EXPECT_EQ(read.GetNumNodes(), 0);
}

// A meta entity is kept after the read if some group names it, whether the name comes before or
// after the element it refers to. Others are gone, while ordinary entities such as ID7 stay.
TEST_F(AsmStructFileTest, ReaderKeepsTheEntitiesGroupsNameAndDropsTheOtherMetaEntities)
{
    const std::string path =
        std::string(MORLEX_FIXTURES_DIR) + "/asmmodel/roxlumen_internal_asm.two_nodes.tsl";
    const std::string original = ReadWholeFile(path);
    ASSERT_FALSE(original.empty());
    // As written; a node naming the link's meta entity; a link naming the first node's meta entity, which the
    // second node's group comes after.
    const std::string partKey = " Asm-node-key=\"2\"";
    const std::string linkKey = " Asm-link-father-key=\"1\"";
    struct Case
    {
        const char* what;
        // The text to find, and what is put right behind it. As it is an attribute, the insertion
        // lands inside the same element.
        std::string before;
        std::string inserted;
        // The type expected for the part's master entity and for the link's entity; null stands
        // for none.
        const char* partMaster;
        const char* linkEntity;
        std::vector<std::string> kept;
    };
    // The two later cases name in opposite directions. The node refers to IDA3, the meta element
    // of the link; the link refers back to IDA1, the meta element of the first node.
    const Case cases[] = {
        {"as written", partKey, "", nullptr, nullptr, {"ID7"}},
        {"node names a link's meta",
         partKey,
         " ASM_SER_ENTITY_TYPE_TSL_MASTER_ENTITY=\"IDA3\"",
         AsmSerialize::LINK_TYPE,
         nullptr,
         {"ID7", "IDA3"}},
        {"link names a node's meta",
         linkKey,
         " ASM_SER_ENTITY_TYPE_TSL_REL_ENTITY=\"IDA1\"",
         nullptr,
         AsmSerialize::NODE_TYPE,
         {"IDA1", "ID7"}},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.what);
        std::string text = original;
        const size_t at = text.find(each.before);
        ASSERT_NE(at, std::string::npos);
        text.insert(at + each.before.size(), each.inserted);
        AsmStruct read;
        AsmStructFile file;
        ASSERT_TRUE(file.ReadText(text, read));
        std::vector<std::string> kept;
        for (const auto& entity : file.GetEntities())
            kept.push_back(entity->GetPrefixedId());
        // Compared with their order, not just as a set: IDA1 comes before ID7, and IDA3 after it.
        EXPECT_EQ(kept, each.kept);
        AsmNode* part = read.GetNodeById("part.prt");
        ASSERT_NE(part, nullptr);
        ZynTSLEntity* master = part->GetTslMasterEntity();
        // A missing entity and a null expectation both become an empty text, since a null pointer
        // cannot be compared as a string.
        EXPECT_EQ(master ? master->GetTypeRef() : "", each.partMaster ? each.partMaster : "");
        ASSERT_EQ(part->GetNumFatherLinks(), 1);
        ZynTSLEntity* relation = part->GetFatherLink(0)->GetTslEntity();
        EXPECT_EQ(relation ? relation->GetTypeRef() : "", each.linkEntity ? each.linkEntity : "");
        // A named meta entity is whole: what its group wrote is still there.
        if (relation)
        {
            EXPECT_EQ(relation->GetAttrVal("Asm-node-id"), "top.prt");
        }
        EXPECT_EQ(read.GetNodeById("top.prt")->GetTslVersionEntity()->GetAttrVal("Partnumber"), "P1");
    }
}

// Keys are compared character by character, so "02" and "2" differ although the numbers are equal.
// If several nodes have one key, the first of them is joined.
TEST_F(AsmStructFileTest, LinksJoinTheFirstNodeOfTheirKeyTakenAsText)
{
    const std::string path =
        std::string(MORLEX_FIXTURES_DIR) + "/asmmodel/roxlumen_internal_asm.two_nodes.tsl";
    const std::string original = ReadWholeFile(path);
    struct Case
    {
        const char* partKey;
        const char* childKey;
        const char* child; // null: the link's child is not found
    };
    // In the case with key 1 both nodes have the key of the top node. Father and child key then
    // both lead to the first node, which would link it to itself.
    const Case cases[] = {{"02", "02", "part.prt"},
                          {"02", "2", nullptr},
                          {"2", "02", nullptr},
                          // The top node's own key: a link of the node to itself is refused.
                          {"1", "1", "top.prt"},
                          {"x2", "x2", "part.prt"},
                          // Keys close to the other node's, far from it, beyond the keys read and the least.
                          {"3", "3", "part.prt"},
                          {"3", "4", nullptr},
                          {"0", "0", "part.prt"},
                          {"0", "00", nullptr},
                          {"900000000000", "900000000000", "part.prt"},
                          {"900000000000", "900000000001", nullptr},
                          {"1234567890123456789", "1234567890123456789", "part.prt"}};
    for (const Case& each : cases)
    {
        SCOPED_TRACE(std::string(each.partKey) + " / " + each.childKey);
        std::string text = original;
        const std::string partKey = "Asm-node-key=\"2\"";
        text.replace(text.find(partKey), partKey.size(),
                     "Asm-node-key=\"" + std::string(each.partKey) + "\"");
        const std::string childKey = "Asm-link-child-key=\"2\"";
        text.replace(text.find(childKey), childKey.size(),
                     "Asm-link-child-key=\"" + std::string(each.childKey) + "\"");
        AsmStruct read;
        AsmStructFile file;
        // With keys present, the node id is no fallback: a node with the id part.prt does exist
        // here, yet the key does not match and the read aborts. The message names the id all the
        // same.
        if (!each.child)
        {
            EXPECT_THROW(file.ReadText(text, read), ZynError);
            EXPECT_TRUE(Logged("Did not find child node with ID part.prt"));
            continue;
        }
        // Compared as std::string, because comparing the two character pointers would compare
        // addresses.
        if (std::string(each.child) == "top.prt")
        {
            EXPECT_THROW(file.ReadText(text, read), ZynError);
            EXPECT_TRUE(Logged("Link of the internal structure file joins the node with ID top.prt to itself"));
            continue;
        }
        ASSERT_TRUE(file.ReadText(text, read));
        AsmNode* top = read.GetNodeById("top.prt");
        ASSERT_EQ(top->GetNumChildLinks(), 1);
        EXPECT_EQ(top->GetChildLink(0)->GetChild()->GetId(), each.child);
    }
}

namespace
{
// The text with every number a key attribute holds given as its distance from the first key: two structures
// read from one file write the same text when they were made alike, whatever serial numbers their nodes took.
std::string WithKeysFromFirst(const std::string& text)
{
    // One starting number serves all three attributes, as link keys repeat the keys of nodes. Keys
    // 40 and 41 with a link from 40 to 41 give +0, +1, +0 and +1, so the joins stay visible.
    long long first = -1;
    const std::string keys = EditNumberAttributes(
        text, {"Asm-node-key=\"", "Asm-link-father-key=\"", "Asm-link-child-key=\""}, "0123456789", 0,
        [&first](const std::string& start, const std::string& digits)
        {
            const long long serial = std::stoll(digits);
            if (first < 0)
                first = serial;
            // The start ends with the opening quote. It is cut off and put back together with the
            // plus sign, giving for example Asm-node-key="+1".
            return start.substr(0, start.size() - 1) + "\"+" + std::to_string(serial - first) + "\"";
        });
    // Link ids are serial numbers too; nothing refers to them.
    return EditNumberAttributes(keys, {"Asm-link-id=\""}, "0123456789", 0,
                                [](const std::string&, const std::string&) { return "Asm-link-id=\"\""; });
}
} // namespace

// Reads one text in both modes of the reader, with meta elements read out directly and with meta
// entities kept, then writes both results again. Equal texts and equal lists of kept entities show
// that the modes agree.
TEST_F(AsmStructFileTest, GroupsReadOutOfTheirMetaEntitiesMakeWhatTheKeptEntitiesMake)
{
    asmgen::Generate(source, 300);
    // Entities on some nodes and links, which the groups name, and one node with texts that need escaping.
    const std::vector<std::unique_ptr<ZynTSLEntity>> entities = AddEntitiesToFathers();
    // The second node gets texts with markup characters, quotes and a tab, and the link to its
    // first child an instance name with an ampersand. It must have a child for this.
    source.GetNodes()[1]->SetProductDescription("<a & \"b\">\tc");
    source.GetNodes()[1]->GetChildLink(0)->SetInstanceName("i & 'j'");
    const std::string text = AsmStructFile::WriteToText("x", source, nullptr);
    // A value with a reference anywhere keeps every meta entity until its node or link is made, as before
    // meta entities were read out.
    std::string keptText = text;
    const std::string header = "<iso_10303_28_header";
    // The attribute starts like the name of an entity and its value holds a reference.
    // IdsGroupsMayName cannot tell ids from such a text and answers nothing, so the reader has to
    // keep all meta entities. The header is no group, so nothing else changes.
    keptText.insert(keptText.find(header) + header.size(), " ASM_SER_ENTITY_TYPE_NONE=\"&amp;\"");
    const std::string marker = "c=\"\">\n";
    std::string written[2];
    std::vector<std::string> kept[2];
    for (int each = 0; each < 2; ++each)
    {
        AsmStruct read;
        AsmStructFile file;
        ASSERT_TRUE(file.ReadText(each == 0 ? text : keptText, read));
        EXPECT_EQ(read.GetNumNodes(), source.GetNumNodes());
        for (const auto& entity : file.GetEntities())
            kept[each].push_back(entity->GetPrefixedId());
        // Cut at the start of the data section, so the header is not part of the comparison.
        const std::string again = AsmStructFile::WriteToText("x", read, nullptr);
        written[each] = WithKeysFromFirst(WithIdsFromFirst(again.substr(again.find(marker))));
    }
    EXPECT_EQ(kept[0], kept[1]);
    // As many as were attached before writing: the meta entities are gone after the read, in the
    // second mode too.
    EXPECT_EQ(kept[0].size(), entities.size());
    EXPECT_EQ(written[0], written[1]);
}

// Puts the id of the father's meta element into the link's group, once plainly and once with its
// last character as a reference. The parser resolves the reference, so both spellings must keep
// the same entity.
TEST_F(AsmStructFileTest, MetaEntityALaterGroupNamesIsKeptWhateverTheNameIsWrittenWith)
{
    AsmNode* father = Node("/d/f.prt", "f");
    AsmNode* child = Node("/d/c.prt", "c");
    Place(father, child, 1, "i");
    const std::string text = AsmStructFile::WriteToText("x", source, nullptr);
    // The first group is the father's node; the link's group comes last.
    const std::string node = "<" + std::string(AsmSerialize::NODE_TYPE) + " x-id=\"";
    // The id is cut out of the text because it is a serial number and cannot be known beforehand.
    const size_t idAt = text.find(node) + node.size();
    const std::string id = text.substr(idAt, text.find('"', idAt) - idAt);
    const std::string link = "<" + std::string(AsmSerialize::LINK_TYPE);
    // The last character becomes its decimal character code: an id ending in 7 ends in &#55;
    // instead. A plain search for the id would not find that spelling.
    for (const std::string& written :
         {id, id.substr(0, id.size() - 1) + "&#" + std::to_string(int{id.back()}) + ";"})
    {
        SCOPED_TRACE(written);
        std::string named = text;
        named.insert(named.find(link) + link.size(),
                     " ASM_SER_ENTITY_TYPE_TSL_REL_ENTITY=\"" + written + "\"");
        AsmStruct read;
        AsmStructFile file;
        ASSERT_TRUE(file.ReadText(named, read));
        // The father's meta entity alone is kept. Those of the child and of the link are named by
        // no group.
        ASSERT_EQ(file.GetEntities().size(), 1u);
        EXPECT_EQ(file.GetEntities()[0]->GetPrefixedId(), id);
        AsmNode* readChild = read.GetNodeById("c");
        ASSERT_EQ(readChild->GetNumFatherLinks(), 1);
        ZynTSLEntity* relation = readChild->GetFatherLink(0)->GetTslEntity();
        ASSERT_NE(relation, nullptr);
        EXPECT_EQ(relation->GetTypeRef(), AsmSerialize::NODE_TYPE);
        // The kept entity still has the attributes its own group was written with.
        EXPECT_EQ(relation->GetAttrVal("Asm-node-id"), "f");
    }
}

namespace
{
// The nodes below the roots as the file holds their groups: depth first, each once.
std::vector<std::string> FileNamesInWritingOrder(AsmStruct& structure)
{
    // A node is listed before its children, and a shared node at the place it is first reached.
    // Nodes in a cycle that no root leads to would be left out.
    std::vector<std::string> names;
    std::set<const AsmNode*> seen;
    std::function<void(AsmNode*)> visit = [&](AsmNode* node)
    {
        if (!seen.insert(node).second)
            return;
        names.push_back(node->GetFilename());
        for (AsmLink* link : node->ChildLinks())
            visit(link->GetChild());
    };
    for (AsmNode* root : structure.GetRootNodes())
        visit(root);
    return names;
}

// Each father's child links by child file name and instance name, in their order.
std::map<std::string, std::vector<std::string>> ChildLinksInOrder(AsmStruct& structure)
{
    // Keyed by file name, so the nodes need distinct ones, or their lists would run together. A
    // node without children gets no entry.
    std::map<std::string, std::vector<std::string>> links;
    for (AsmNode* node : structure.GetNodes())
        for (AsmLink* link : node->ChildLinks())
            links[node->GetFilename()].push_back(link->GetChild()->GetFilename() + "/" +
                                                 link->GetInstanceName());
    return links;
}
} // namespace

// The order of nodes and of each father's links is part of the result. Both modes of the reader
// must give the order in which the groups were written.
TEST_F(AsmStructFileTest, NodesAndLinksAreMadeInTheOrderOfTheirGroups)
{
    // More groups than the reader holds in one block, with entities on some of them.
    asmgen::Generate(source, 300);
    const std::vector<std::unique_ptr<ZynTSLEntity>> entities = AddEntitiesToFathers();
    const std::string text = AsmStructFile::WriteToText("x", source, nullptr);
    // A reference anywhere keeps every meta entity until its node or link is made.
    std::string keptText = text;
    const std::string header = "<iso_10303_28_header";
    keptText.insert(keptText.find(header) + header.size(), " ASM_SER_ENTITY_TYPE_NONE=\"&amp;\"");
    // Pointers are used so that the trace can tell the two texts apart by their address.
    for (const std::string* each : std::vector<const std::string*>{&text, &keptText})
    {
        SCOPED_TRACE(each == &text ? "meta entities read out" : "meta entities kept");
        AsmStruct read;
        AsmStructFile file;
        ASSERT_TRUE(file.ReadText(*each, read));
        std::vector<std::string> made;
        for (AsmNode* node : read.GetNodes())
            made.push_back(node->GetFilename());
        // The structure lists its nodes as they were added, so this shows the order in which the
        // reader made them.
        EXPECT_EQ(made, FileNamesInWritingOrder(source));
        EXPECT_EQ(ChildLinksInOrder(read), ChildLinksInOrder(source));
    }
}

namespace
{
// The groups of a written text in their order: "node id" for a node group, "father id>child id" for a link's.
std::vector<std::string> GroupsInOrder(const std::string& text)
{
    // Compiled once and reused. Which of the three groups matched tells a node's id from the two
    // ids of a link.
    static const std::regex group("Asm-node-id=\"([^\"]*)\"|Asm-link-father-id=\"([^\"]*)\"|"
                                  "Asm-link-child-id=\"([^\"]*)\"");
    std::vector<std::string> groups;
    // The father id starts a new entry with ">" and the child id completes the latest entry, so f
    // and then c give "f>c". This needs the father id ahead of the child id within a link's
    // element.
    for (std::sregex_iterator it(text.begin(), text.end(), group), end; it != end; ++it)
        if ((*it)[1].matched)
            groups.push_back((*it)[1].str());
        else if ((*it)[2].matched)
            groups.push_back((*it)[2].str() + ">");
        else
            groups.back() += (*it)[3].str();
    return groups;
}

// The groups a walk writes from the start nodes that remembers every node it wrote.
std::vector<std::string> GroupsOfAWalkRememberingEveryNode(const std::vector<AsmNode*>& starts)
{
    // The plain form of the writer's walk: a set remembers all nodes met, whatever the shape of
    // the structure. It serves as the expected answer for the writer.
    std::vector<std::string> groups;
    std::set<const AsmNode*> written;
    std::function<void(AsmNode*)> write = [&](AsmNode* node)
    {
        if (!written.insert(node).second)
            return;
        groups.push_back(node->GetId());
        for (AsmLink* link : node->ChildLinks())
        {
            write(link->GetChild());
            // The link is noted even if its child was met before, so two links between the same
            // nodes give two entries.
            groups.push_back(node->GetId() + ">" + link->GetChild()->GetId());
        }
    };
    for (AsmNode* start : starts)
        write(start);
    return groups;
}
} // namespace

// From the roots the expected order begins r, a, s, c, s>c, a>s, a>s, r>a, b, b>s, r>b. The node s
// is written once but each link to it appears; then x follows with its cycle.
TEST_F(AsmStructFileTest, WriterWritesEveryNodeOnceWhereverItIsMetAgain)
{
    // r above a and b, which share s (once through two links of a); c below s alone; x above d, which is in a
    // cycle with e; a cycle of f and g that nothing else reaches.
    std::map<std::string, AsmNode*> nodes;
    for (const char* name : {"r", "a", "b", "s", "c", "x", "d", "e", "f", "g"})
        nodes[name] = Node("/d/" + std::string(name) + ".prt", name);
    const std::pair<const char*, const char*> links[] = {{"r", "a"}, {"r", "b"}, {"a", "s"}, {"a", "s"},
                                                         {"b", "s"}, {"s", "c"}, {"x", "d"}, {"d", "e"},
                                                         {"e", "d"}, {"f", "g"}, {"g", "f"}};
    // The running number makes the instance names distinct: the two links from a to s are s3 and
    // s4.
    for (int number = 0; const auto& [father, child] : links)
    {
        ++number;
        Place(nodes[father], nodes[child], number, child + std::to_string(number));
    }
    AsmNode* const a = nodes["a"];
    AsmNode* const s = nodes["s"];
    AsmNode* const d = nodes["d"];
    AsmNode* const f = nodes["f"];
    // A null start stands for the roots of the structure. The other cases start inside the
    // structure, where the start node may have fathers that are not written.
    const struct
    {
        const char* name;
        AsmNode* singleRoot;
    } cases[] = {{"the roots", nullptr},
                 {"a node with one father", a},
                 {"a shared node", s},
                 {"a node in a cycle", d},
                 {"a node in a cycle nothing reaches", f}};
    for (const auto& each : cases)
    {
        SCOPED_TRACE(each.name);
        const std::string text = AsmStructFile::WriteToText("x", source, each.singleRoot);
        // Starting at d gives d, e, e>d, d>e: the cycle closes with a link to a node already
        // written.
        EXPECT_EQ(GroupsInOrder(text),
                  GroupsOfAWalkRememberingEveryNode(each.singleRoot ? std::vector<AsmNode*>{each.singleRoot}
                                                                    : source.GetRootNodes()));
    }
}

namespace
{
// A random structure: file names of their own, ids from a few (a father and its child never share one), every
// node below one or two earlier ones, a relation entity on some links and a version entity on some nodes.
std::vector<std::unique_ptr<ZynTSLEntity>> RandomStructure(AsmStruct& structure, std::mt19937& random)
{
    // Returned to the caller, who has to keep it while the structure is in use, because nodes and
    // links hold bare pointers to the entities.
    std::vector<std::unique_ptr<ZynTSLEntity>> entities;
    auto entity = [&](const char* type, int number)
    {
        auto& made = entities.emplace_back(std::make_unique<ZynTSLEntity>(type, TSL_ENTITY_SOURCE_INFILE));
        made->SetId(std::to_string(number), 0);
        return made.get();
    };
    // Between 20 and 79 nodes. With seven ids to choose from, some ids are bound to repeat.
    const int count = 20 + static_cast<int>(random() % 60);
    std::vector<AsmNode*> nodes;
    for (int i = 0; i < count; ++i)
    {
        AsmNode* node = new AsmNodeNXProd("/d/n" + std::to_string(i) + ".prt");
        node->SetId("id" + std::to_string(random() % 7));
        if (random() % 4 == 0)
            node->SetTslVersionEntity(entity("j0PrtVer", 1000 + i), 0);
        structure.AddNode(node);
        // The first node has no father, the others get one or two tries. Both tries may pick the
        // same father, which gives two links between one pair.
        for (int fathers = i == 0 ? 0 : 1 + static_cast<int>(random() % 2); fathers > 0; --fathers)
        {
            // Fathers come from the nodes made so far, so the structure has no cycles.
            AsmNode* father = nodes[random() % nodes.size()];
            // A father with the same id is passed over without another try, so a node may stay
            // without a father and become a further root. In a text without keys, both ends of
            // such a link would be found as the same node, and the reader refuses that.
            if (father->GetId() == node->GetId())
                continue;
            const double rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
            // The number of the node shows up in its placement, so a link that ends up at another
            // node is noticed.
            const double translation[3] = {static_cast<double>(i), 0, 0};
            AsmLink* link = new AsmLink(father, node, rotation, translation, 1.0, 1);
            link->SetInstanceName("i" + std::to_string(i) + "_" + std::to_string(fathers));
            // The ids cannot meet: node 5 uses 2011 and 2012, node 6 uses 2013 and 2014, and
            // version entities stay below 1080.
            if (random() % 4 == 0)
                link->SetTslEntity(entity("ItemRev", 2000 + 2 * i + fathers));
        }
        // Added after the links are made, so a node cannot be picked as its own father.
        nodes.push_back(node);
    }
    return entities;
}

// The structure read, by the nodes' places in it: each node with its links in their order, their values and
// the entities of nodes and links.
std::string Described(AsmStruct& structure)
{
    // The description depends on the order of nodes and links and on nothing that changes between
    // two reads, such as addresses or serial numbers.
    const std::vector<AsmNode*> nodes = structure.GetNodes();
    // Nodes are referred to by their place, because ids repeat and could hide a link joined to the
    // wrong node.
    std::map<const AsmNode*, size_t> place;
    for (size_t i = 0; i < nodes.size(); ++i)
        place[nodes[i]] = i;
    auto entity = [](const ZynTSLEntity* each) { return each ? each->GetPrefixedId() : std::string("-"); };
    std::ostringstream out;
    for (AsmNode* node : nodes)
    {
        out << node->GetFilename() << " " << node->GetId() << " " << entity(node->GetTslVersionEntity())
            << " children";
        for (AsmLink* link : node->ChildLinks())
        {
            double rotation[3][3], translation[3], scale = 0;
            link->GetTransformation(rotation, translation, scale);
            out << " " << place[link->GetChild()] << "/" << link->GetInstanceName() << "/" << translation[0]
                << "/" << entity(link->GetTslEntity());
        }
        out << " fathers";
        for (AsmLink* link : node->FatherLinks())
            out << " " << place[link->GetFather()] << "/" << link->GetInstanceName();
        out << "\n";
    }
    return out.str();
}

// The starts include the blank before the attribute, so it disappears together with its separator.
// Links in such a text have to be joined by node id.
std::string WithoutKeys(const std::string& text)
{
    return EditNumberAttributes(text,
                                {" Asm-node-key=\"", " Asm-link-father-key=\"", " Asm-link-child-key=\""},
                                "0123456789", 0, [](const std::string&, const std::string&) { return ""; });
}

// The elements of the data section in a random order.
std::string GroupsShuffled(const std::string& text, std::mt19937& random)
{
    // Expects each element of the section to end in "/>" and a line break; the 3 added below is
    // the length of that ending. The text before and after the section stays in place.
    const std::string marker = "c=\"\">\n";
    const size_t begin = text.find(marker) + marker.size();
    const size_t end = text.find("</osb:uos>");
    std::vector<std::string> elements;
    for (size_t at = begin; at < end;)
    {
        const size_t next = text.find("/>\n", at) + 3;
        elements.push_back(text.substr(at, next - at));
        at = next;
    }
    // A link may now stand ahead of both its nodes, and a node ahead of its father, which the
    // writer itself does not produce.
    std::shuffle(elements.begin(), elements.end(), random);
    std::string shuffled = text.substr(0, begin);
    for (const std::string& element : elements)
        shuffled += element;
    return shuffled + text.substr(end);
}

// The first name of an entity of the kind in the text made to name one the file does not hold.
std::string NamingAMissingEntity(std::string text, const std::string& kind)
{
    // Puts a 9 behind the prefix, so ID2011 becomes ID92011, far above the numbers RandomStructure
    // gives out. A text without such a name is returned unchanged.
    const std::string named = kind + "=\"ID";
    if (const size_t at = text.find(named); at != std::string::npos)
        text.insert(at + named.size(), "9");
    return text;
}
} // namespace

// The reader may make a link as soon as its nodes exist, or wait until all nodes are made. Both
// must give the same order of links, the same entities, and the same abort and warnings for random
// structures.
TEST_F(AsmStructFileTest, LinksMadeAmongTheNodesGiveWhatLinksMadeAfterEveryNodeGive)
{
    // A reference in the header keeps every meta entity until its node or link is made, and a link read from
    // a kept meta entity is made once every node is made, as every link was before.
    auto afterEveryNode = [](std::string text)
    {
        const std::string header = "<iso_10303_28_header";
        return text.insert(text.find(header) + header.size(), " ASM_SER_ENTITY_TYPE_NONE=\"&amp;\"");
    };
    for (unsigned seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Each seed has its own generator, so a failing one can be run alone. The shuffle goes on
        // with the state the structure left behind.
        std::mt19937 random(seed);
        AsmStruct written;
        const std::vector<std::unique_ptr<ZynTSLEntity>> entities = RandomStructure(written, random);
        const std::string text = AsmStructFile::WriteToText("x", written, nullptr);
        const std::string shuffled = GroupsShuffled(text, random);
        // The cases without keys join by id, where repeated ids make it important which node
        // counts as the first. The shuffled ones move links ahead of the nodes they need.
        const struct
        {
            const char* name;
            std::string text;
        } cases[] = {
            {"as written", text},
            {"without keys", WithoutKeys(text)},
            {"groups shuffled", shuffled},
            {"groups shuffled, without keys", WithoutKeys(shuffled)},
            {"missing entities",
             NamingAMissingEntity(NamingAMissingEntity(text, "ASM_SER_ENTITY_TYPE_TSL_REL_ENTITY"),
                                  "ASM_SER_ENTITY_TYPE_TSL_VERSION_ENTITY")},
        };
        for (const auto& each : cases)
        {
            SCOPED_TRACE(each.name);
            // The first entry is for the text as it is, the second for the one with the reference
            // in its header.
            std::string made[2];
            for (int old = 0; old < 2; ++old)
            {
                // Log lines are part of the comparison, so those of the other read must be gone.
                ClearLog();
                AsmStruct read;
                AsmStructFile file;
                // An abort is turned into text and compared as well. The assertion inside the
                // lambda leaves just the lambda, so the description below is built in either case.
                const std::string aborted = AbortTextWithoutTime(
                    [&] { ASSERT_TRUE(file.ReadText(old ? afterEveryNode(each.text) : each.text, read)); });
                // Also taken after an abort, so whatever had been made by then has to agree too.
                made[old] = Described(read) + aborted;
                for (const std::string& line : LogLines("named by the internal structure file is missing"))
                    made[old] += "\n" + line;
            }
            EXPECT_EQ(made[0], made[1]);
        }
    }
}

namespace
{
// The lines of every meta element's attributes in reverse order.
std::string MetaAttributesReversed(const std::string& text)
{
    // Works by lines: a meta element starts on a line of its own with its id, has one attribute on
    // each further line and ends with a line holding just "/>". The id stays in front; the other
    // attributes change places.
    std::istringstream in(text);
    std::ostringstream out;
    std::vector<std::string> attributes;
    bool inMeta = false;
    for (std::string line; std::getline(in, line);)
    {
        if (!inMeta && (line.starts_with("<Internal_entity_type_asmnode") ||
                        line.starts_with("<Internal_entity_type_asmlink")))
        {
            out << line << "\n";
            // An element that closes on its first line has no attribute lines to collect.
            inMeta = line.find("/>") == std::string::npos;
            continue;
        }
        if (inMeta && line == "/>")
        {
            // The collected lines are put out before the closing line. With inMeta back at false,
            // that line itself is then written by the branch for ordinary lines.
            for (auto it = attributes.rbegin(); it != attributes.rend(); ++it)
                out << *it << "\n";
            attributes.clear();
            inMeta = false;
        }
        if (inMeta)
            attributes.push_back(line);
        else
            out << line << "\n";
    }
    return out.str();
}

// The text with the n-th occurrence of what replaced by with.
std::string ReplacedAt(std::string text, const std::string& what, const std::string& with, int n)
{
    // Counts from 0, so n = 3 means the fourth occurrence. With fewer occurrences the text comes
    // back unchanged.
    size_t at = text.find(what);
    for (; at != std::string::npos && n > 0; --n)
        at = text.find(what, at + 1);
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
    return text;
}

// The id the n-th meta element of nodes is written with, as the entity keeps it.
std::string NodeMetaId(const std::string& text, int n)
{
    // Also counts from 0, so 2 gives the third node. The ID prefix belongs to the search text and
    // is left out of the answer, the form SetId takes. The text must hold more than n such
    // elements.
    const std::string start = "<Internal_entity_type_asmnode x-id=\"ID";
    size_t at = text.find(start);
    for (; n > 0; --n)
        at = text.find(start, at + 1);
    at += start.size();
    return text.substr(at, text.find('"', at) - at);
}

// Tells how far the serial numbers have come by making an entity and reading its own. The probe
// takes a number itself, so it is part of any difference between two calls.
uint64_t NextEntitySerial()
{
    // Writing a file turns the checks of registered types back on.
    ZynTSLTypeUtils::SetRegistrationChecks(0);
    const ZynTSLEntity probe("j0PrtVer", TSL_ENTITY_SOURCE_INTERNAL);
    return std::stoull(probe.GetAddressAsString(), nullptr, 16);
}
} // namespace

// Compares nodes made straight from meta elements with nodes made through their entities. Beyond
// the structure, the comparison takes in the serial numbers used, the texts of nodes, the log, and
// what the structure writes again.
TEST_F(AsmStructFileTest, MetaElementsReadWithoutTheirEntitiesGiveWhatTheEntitiesGive)
{
    // A reference in the header makes every meta entity, as every one was made before elements were read out.
    auto withEntities = [](std::string text)
    {
        const std::string header = "<iso_10303_28_header";
        return text.insert(text.find(header) + header.size(), " ASM_SER_ENTITY_TYPE_NONE=\"&amp;\"");
    };
    for (unsigned seed = 1; seed <= 8; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The writing in the round before turned the checks on, and the next structure needs its
        // entities made without them.
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        std::mt19937 random(seed);
        AsmStruct written;
        const std::vector<std::unique_ptr<ZynTSLEntity>> entities = RandomStructure(written, random);
        // A random structure has at least 20 nodes, so places 1 and 2 exist.
        written.GetNodes()[1]->SetProductDescription("<a & \"b\">");
        written.GetNodes()[2]->SetMetaDataEncoding(2);
        // A label outside ASCII, given as UTF-8 bytes, with the encoding set on the node
        // beforehand.
        written.GetNodes()[2]->SetProductLabel("L\xC3\xA4nge");
        const std::string text = AsmStructFile::WriteToText("x", written, nullptr);
        const std::string registeredId = NodeMetaId(text, 2);
        // Apart from the first, the cases change what a reader of the usual layout might count on:
        // the order of attributes, the form of the id, a missing id or value, an additional
        // attribute, and an id that is already in use.
        const struct
        {
            const char* name;
            std::string text;
            // An entity made before the read under the id of the third node's meta element.
            bool registered = false;
        } cases[] = {
            {"as written", text},
            {"without keys", WithoutKeys(text)},
            {"attributes reversed", MetaAttributesReversed(text)},
            {"attributes reversed, without keys", MetaAttributesReversed(WithoutKeys(text))},
            {"ids without their prefix", ZynStringTools::ReplaceSubString(text, "x-id=\"ID", "x-id=\"")},
            {"ids with two prefixes", ZynStringTools::ReplaceSubString(text, "x-id=\"ID", "x-id=\"IDid")},
            {"an element without id", ReplacedAt(text, "x-id=\"ID", "Other=\"ID", 3)},
            {"an element without a value", ReplacedAt(text, "Product_label=", "Other=", 1)},
            {"an element with more", ReplacedAt(text, "  Filename=", "  Extra=\"1\"\n  Filename=", 2)},
            {"an id already taken", text, true},
        };
        for (const auto& each : cases)
        {
            SCOPED_TRACE(each.name);
            std::string made[2];
            for (int old = 0; old < 2; ++old)
            {
                ClearLog();
                // Taken before anything else is made in this run. The call also turns the
                // registration checks off, which the writing at the end of the run before had
                // turned on.
                const uint64_t before = NextEntitySerial();
                // Declared ahead of the structure and the reader, so it outlives both, and it is
                // made anew for each run.
                std::unique_ptr<ZynTSLEntity> taken;
                if (each.registered)
                {
                    taken = std::make_unique<ZynTSLEntity>("j0PrtVer", TSL_ENTITY_SOURCE_INFILE);
                    taken->SetId(registeredId, 0);
                }
                AsmStruct read;
                AsmStructFile file;
                const std::string aborted = AbortTextWithoutTime(
                    [&] { ASSERT_TRUE(file.ReadText(old ? withEntities(each.text) : each.text, read)); });
                // The number of serials used is compared too: a read that makes no entities must
                // still move the count on as far as one that makes them all.
                made[old] =
                    Described(read) + aborted + "\nserials " + std::to_string(NextEntitySerial() - before);
                for (AsmNode* node : read.GetNodes())
                    made[old] += "\n" + node->GetProductLabel() + "|" + node->GetProductDescription() + "|" +
                                 std::to_string(node->GetMetaDataEncoding()) + "|" + node->GetExternalName();
                // The entity made beforehand must be treated alike in both runs: either it is
                // still the one found under its id, or in neither.
                if (each.registered)
                    made[old] += "\nregistered " + std::to_string(ZynTSLEntity::FindRegisteredPrefixedId(
                                                                      "ID" + registeredId) == taken.get());
                // Gathered marker by marker, so the order of messages of different kinds is not
                // compared.
                for (const char* marker :
                     {"internal structure file", "Did not find", "Bad type", "SetAttrVal"})
                    for (const std::string& line : LogLines(marker))
                        made[old] += "\n" + line;
                // After an abort the structure may be incomplete, so it is not written again. What
                // was gathered up to here is still compared.
                if (!aborted.empty())
                    continue;
                const std::string again = AsmStructFile::WriteToText("x", read, nullptr);
                made[old] += "\n" + WithKeysFromFirst(WithIdsFromFirst(again.substr(again.find("c=\"\">"))));
            }
            EXPECT_EQ(made[0], made[1]);
        }
    }
}

namespace
{
// The ids groups may name, found the plain way: at every place the prefix stands at, front to back, a name
// going on up to an equals sign and a quoted value.
std::optional<std::vector<std::string>> IdsNamedFrontToBack(const std::string& text)
{
    // A zero byte or a byte from 0xFE up among the first two points to two-byte text or a byte
    // order mark. Names cannot be searched bytewise there, so nothing can be told.
    if (text.size() >= 2 &&
        (text[0] == '\0' || text[1] == '\0' || static_cast<unsigned char>(text[0]) >= 0xFE))
        return std::nullopt;
    const std::string prefix = "ASM_SER_ENTITY_TYPE_";
    // Takes the rest of the name, an equals sign with optional white space around it, and the
    // opening quote, which is captured because the value ends at the same kind of quote.
    const std::regex nameAndEquals(R"([^ \t\n\r="'>/]*[ \t\n\r]*=[ \t\n\r]*(["']))");
    std::set<std::string> ids;
    // Goes on one character further, not behind the match, so a prefix inside a name or a value is
    // found as well. The scan knows no markup and may therefore report an id that no group names.
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1))
    {
        std::smatch match;
        const auto rest = text.begin() + static_cast<std::ptrdiff_t>(at + prefix.size());
        // The match has to begin right behind the prefix. Without this flag the search would skip
        // ahead and pick up some later attribute.
        if (!std::regex_search(rest, text.end(), match, nameAndEquals,
                               std::regex_constants::match_continuous))
            continue;
        const size_t open = at + prefix.size() + static_cast<size_t>(match.length(0));
        const size_t close = text.find(match.str(1), open);
        // Without a closing quote the extent of the value is unknown, so the whole answer is given
        // up and not just this name.
        if (close == std::string::npos)
            return std::nullopt;
        const std::string value = text.substr(open, close - open);
        // Characters for which the parser's value may differ from the bytes in the text:
        // references are resolved, and tabs and line breaks in an attribute become blanks.
        for (char c : value)
            if (c == '&' || c == '\t' || c == '\n' || c == '\r' || static_cast<unsigned char>(c) >= 0x80)
                return std::nullopt;
        // The set sorts the ids and drops repeated ones, the form the function under test has to
        // answer in.
        ids.insert(value);
    }
    return std::vector<std::string>(ids.begin(), ids.end());
}

// Brings the answer of the class into the same type as that of the plain search. The order is
// kept, so an unsorted answer would still be noticed.
std::optional<std::vector<std::string>> IdsGroupsMayName(const std::string& text)
{
    const auto found = AsmStructFile::IdsGroupsMayName(text);
    if (!found)
        return std::nullopt;
    return std::vector<std::string>(found->begin(), found->end());
}
} // namespace

// No answer at all and an empty list mean different things: with the first the ids cannot be told,
// with the second no group names one. The cases pin down both, then random texts compare the two
// searches.
TEST_F(AsmStructFileTest, IdsGroupsMayNameAreThoseFoundFrontToBack)
{
    using Ids = std::optional<std::vector<std::string>>;
    auto found = [](std::initializer_list<std::string> ids) { return Ids(std::vector<std::string>(ids)); };
    // Built by length, as a literal made of a zero byte would be taken for an empty text.
    const std::string zero(1, '\0');
    const struct
    {
        const char* what;
        std::string text;
        Ids ids;
    } cases[] = {
        {"empty", "", found({})},
        {"one zero byte", zero, found({})},
        {"two-byte text", "<" + zero + "a", std::nullopt},
        {"two-byte text, second byte", zero + "<", std::nullopt},
        {"byte order mark", "\xFE\xFF", std::nullopt},
        {"at the start", "ASM_SER_ENTITY_TYPE_A=\"ID1\"", found({"ID1"})},
        {"prefix at the end", "<a x=\"1\" ASM_SER_ENTITY_TYPE_", found({})},
        {"no value", "<a ASM_SER_ENTITY_TYPE_A ASM_SER_ENTITY_TYPE_B=ID2/>", found({})},
        {"value not closed", "<a ASM_SER_ENTITY_TYPE_A=\"ID1\"/> <b ASM_SER_ENTITY_TYPE_B=\"ID2",
         std::nullopt},
        {"reference", "<a ASM_SER_ENTITY_TYPE_A=\"ID&#49;\"/>", std::nullopt},
        {"tab", "<a ASM_SER_ENTITY_TYPE_A='I\tD'/>", std::nullopt},
        {"eight-bit", "<a ASM_SER_ENTITY_TYPE_A='\xC3\xA4'/>", std::nullopt},
        {"spaces and quotes", "<a ASM_SER_ENTITY_TYPE_A \n= 'ID3' ASM_SER_ENTITY_TYPE_B=\"I'D\"/>",
         found({"I'D", "ID3"})},
        {"sorted, each once",
         "<a ASM_SER_ENTITY_TYPE_A=\"ID9\" ASM_SER_ENTITY_TYPE_B=\"ID1\"/><b ASM_SER_ENTITY_TYPE_A=\"ID9\"/>",
         found({"ID1", "ID9"})},
        {"inside a value", "<a x=\"ASM_SER_ENTITY_TYPE_\" ASM_SER_ENTITY_TYPE_B='ID2'/>", found({"ID2"})},
        {"value holding one", "<a x=\"ASM_SER_ENTITY_TYPE_C='ID4'\"/>", found({"ID4"})},
        {"twice in a row", "ASM_SER_ENTITY_TYPE_ASM_SER_ENTITY_TYPE_X=\"\"", found({""})},
    };
    for (const auto& each : cases)
    {
        SCOPED_TRACE(each.what);
        // Both searches are held against the written answer, so the plain one is tested itself
        // before it judges the random texts.
        EXPECT_EQ(IdsGroupsMayName(each.text), each.ids);
        EXPECT_EQ(IdsNamedFrontToBack(each.text), each.ids);
    }
    // Texts of pieces the scan reacts to, in random order.
    const std::vector<std::string> pieces = {" ASM_SER_ENTITY_TYPE_A=\"ID7\"",
                                             " ASM_SER_ENTITY_TYPE_B = 'ID12'",
                                             " ASM_SER_ENTITY_TYPE_C=\"",
                                             "ASM_SER_ENTITY_TYPE_",
                                             "ASM_SER_ENTITY_TYPE",
                                             "SER_ENTITY_TYPE_",
                                             "_",
                                             "TSL_REL_ENTITY",
                                             "=",
                                             "\"",
                                             "'",
                                             " ",
                                             "\t",
                                             "\n",
                                             "\r",
                                             ">",
                                             "/",
                                             "&amp;",
                                             "\xC3\xA4",
                                             "ID7",
                                             "ID12",
                                             "<a ",
                                             zero,
                                             "\xFE"};
    // A fixed seed, so that a failing text comes up again in the next run.
    std::mt19937 random(7);
    int named = 0, none = 0;
    for (int round = 0; round < 4000; ++round)
    {
        std::string text;
        // Up to 24 pieces, and possibly none, so the empty text is among them.
        const int count = std::uniform_int_distribution<int>(0, 24)(random);
        for (int n = 0; n < count; ++n)
            text += pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(random)];
        const Ids expected = IdsNamedFrontToBack(text);
        // Counts the rounds with at least one id and, below, those without an answer. If nearly
        // all texts fell into one kind, the comparison would show little.
        named += expected && !expected->empty();
        none += !expected;
        // Stops at the first difference and prints the text, instead of reporting thousands of
        // rounds.
        ASSERT_EQ(IdsGroupsMayName(text), expected) << "text >" << text << "<";
    }
    // The random texts reach both kinds of answer often.
    EXPECT_GT(named, 200);
    // 200 of 4000 rounds is one in twenty.
    EXPECT_GT(none, 200);
}

TEST_F(AsmStructFileTest, NodesWhoseTextsAreTooLongToBeHeldReadAsWritten)
{
    // Beyond 65535 bytes of texts a node's group keeps its meta entity; its names repeating each other are
    // held once.
    AsmNode* father = Node("/d/f.prt", "f");
    AsmNode* child = Node("/d/c.prt", "c");
    AsmNode* repeated = Node("/d/r.prt", "r");
    // The description alone is above the limit of 65535 bytes.
    child->SetProductDescription(std::string(70000, 'd'));
    repeated->SetProductDescription(std::string(40000, 'e'));
    // Equal to the description on purpose: held twice, the two would take 80000 bytes and pass the
    // limit, but held once they take 40000 and stay below it.
    repeated->SetProductLabel(std::string(40000, 'e'));
    Place(father, child, 1, "i");
    Place(father, repeated, 2, "j");
    const std::string text = AsmStructFile::WriteToText("x", source, nullptr);
    AsmStruct read;
    AsmStructFile file;
    ASSERT_TRUE(file.ReadText(text, read));
    EXPECT_EQ(Shape(read), Shape(source));
    EXPECT_EQ(read.GetNodeById("c")->GetProductDescription(), child->GetProductDescription());
    EXPECT_EQ(read.GetNodeById("r")->GetProductDescription(), repeated->GetProductDescription());
    // The father has no description, so a long text of another node must not turn up here.
    EXPECT_EQ(read.GetNodeById("f")->GetProductDescription(), "");
    // The meta entity kept for the long description is dropped again once its node is made.
    EXPECT_TRUE(file.GetEntities().empty());
    // Going beyond the limit is an ordinary case for the reader and leaves no message in the log.
    EXPECT_TRUE(LogLines("internal structure file").empty());
}
