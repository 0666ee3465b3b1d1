/*
 * Checks a node class of an assembly model through its public calls: names and paths, links,
 * flags, markers, attributes, entity slots, renaming, dumps, and the block pool that nodes and
 * links share. A typical test builds nodes, runs a sequence of setters and compares what the
 * getters return with a table of literals or with a plain model kept beside the node. Many tests
 * then make a copy with Create(false) and edit it, since fields that hold equal texts must still
 * behave as separate fields. Options, test switches, the captured log and the main structure are
 * state outside the nodes, so tests set or clear them before the step they measure. A link made
 * with new enters the lists of both its ends and belongs to the father, which is why tests detach
 * a child with keep set to 1 before the two go out of scope.
 */
#include "AsmNode.h"
#include "AsmLabelHookAccess.h"
#include "AsmLink.h"
#include "AsmNodeKinds.h"
#include "AsmPool.h"
#include "AsmStruct.h"
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "ZynError.h"
#include "ZynFileTools.h"
#include "ZynMetaAttribute.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenUtils.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLTypeUtils.h"
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <vector>

namespace
{
// Fixture of all tests below. It inherits the log capture behind Logged, CountInFile and ClearLog,
// and lets a test create entities such as j0PrtVer without registering their types first.
class AsmNodeTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynTSLTypeUtils::SetRegistrationChecks(0); // any entity type will do here
    }
};

// A father with children linked in order; the father owns the links.
struct Family
{
    std::unique_ptr<AsmNode> father = std::make_unique<AsmNode>("F.CATProduct", "");
    std::vector<std::unique_ptr<AsmNode>> children;
    AsmLink* Link(const std::string& name)
    {
        children.push_back(std::make_unique<AsmNode>(name, ""));
        return new AsmLink(father.get(), children.back().get(), 1);
    }
};
} // namespace

// With a file and an id, the id also becomes the local name, and an empty id falls back to the
// last part of the file: /a/b.CATPart with an empty id gives b.CATPart for both, with X it gives X
// for both. The external name stays empty for the plain node kind.
TEST_F(AsmNodeTest, ConstructionNamesTheNodeFromItsFileOrFullPath)
{
    AsmNode plain("/a/b.CATPart", "");
    EXPECT_EQ(plain.GetLocalname(), "b.CATPart");
    EXPECT_EQ(plain.GetId(), "b.CATPart");
    EXPECT_EQ(plain.GetExternalName(), "");
    AsmNode named("/a/b.CATPart", "X");
    EXPECT_EQ(named.GetLocalname(), "X");
    EXPECT_EQ(named.GetId(), "X");

    // The constructor with one full path splits it into the name x.prt and the folder /d/, which
    // keeps its separator, and starts the new name and the new unique path equal to the old ones.
    AsmLeafNXPart nx("/d/x.prt");
    EXPECT_EQ(nx.GetClassId(), 1011);
    EXPECT_EQ(nx.GetFilename(), "/d/x.prt");
    EXPECT_EQ(nx.GetExternalName(), "x.prt");
    EXPECT_EQ(nx.GetExternalPath(), "/d/");
    EXPECT_EQ(nx.GetExternalNameNew(), "x.prt");
    EXPECT_EQ(nx.GetUniqueExternalFullPath(), ZynSystemTools::GetUniquePath("/d/x.prt"));
    EXPECT_EQ(nx.GetUniqueExternalFullPathNew(), ZynSystemTools::GetUniquePath("/d/x.prt"));
    EXPECT_EQ(nx.GetIsExternal(), 0);

    // This kind takes a file and an id as well, but it starts as external and takes the whole
    // given file, folder included, as its external name.
    AsmLeafV5 v5("/d/p.CATPart", "");
    EXPECT_EQ(v5.GetClassId(), 1004);
    EXPECT_EQ(v5.GetIsExternal(), 1);
    EXPECT_EQ(v5.GetExternalName(), "/d/p.CATPart");
}

// A suffix does not tell a file from a folder: only the file system does.
TEST_F(AsmNodeTest, FullPathOfAnExistingFolderIsItsOwnDirectoryPart)
{
    TempFolder folder;
    // Writing a file below x.prt makes x.prt a folder, although its name looks like that of a part
    // file.
    folder.Write("x.prt/inner.prt", "");
    const std::string file = folder.Write("y.prt", "");
    // An existing folder is its own folder part with a separator added. An existing file and a
    // path that is missing on disk both give the folder above them.
    const struct
    {
        std::string path, extPath;
    } rows[] = {
        {folder.File("x.prt"), folder.File("x.prt") + "/"},
        {file, folder.Path() + "/"},
        {folder.File("missing.prt"), folder.Path() + "/"},
    };
    for (const auto& row : rows)
    {
        AsmLeafNXPart node(row.path);
        EXPECT_EQ(node.GetExternalPath(), row.extPath) << row.path;
        // Only the folder part depends on the disk. The name of the existing folder x.prt is still
        // taken from the path text, as the file tools take it.
        EXPECT_EQ(node.GetExternalName(), ZynFileTools::GetFileName(row.path)) << row.path;
    }
}

// Pins the numbers and texts that belong to each node kind. They are written out as literals here,
// so a change of a class id or a type name shows up in this table.
TEST_F(AsmNodeTest, KindsAnswerTheirClassTextsAndTypeNames)
{
    struct Case
    {
        std::unique_ptr<AsmNode> node;
        int classId;
        const char* typeName;
        const char* nodeType;
        // Tells whether GetTypeName redirects the pointer it is handed the address of. In this
        // table the kinds made from a file and an id do so, and the NX kinds made from a full path
        // leave it alone.
        bool hasCell;
    };
    Case cases[] = {
        {std::make_unique<AsmLeafCGR>("a.cgr", ""), 1001, "CGR", "<undefined>", true},
        {std::make_unique<AsmLeafV4>("a.model", ""), 1003, "CATIA V4", "<undefined>", true},
        {std::make_unique<AsmNodeProdV5>("a.CATProduct", ""), 1005, "CATIA V5 Product", "<undefined>", true},
        {std::make_unique<AsmNodeDrawV5>("a.CATDrawing", ""), 1006, "CATIA V5 Drawing", "<undefined>", true},
        {std::make_unique<AsmLeafOther>("a.txt", ""), 1009, "Other", "<undefined>", true},
        {std::make_unique<AsmNodeNXProd>("/d/a.prt"), 1013, "NX PRODUCT", "ASM-PRT", false},
        {std::make_unique<AsmLeafNXDrw>("/d/a.prt"), 1012, "NX DRAWING", "DRW-PRT", false},
        {std::make_unique<AsmLeafNXJT>("/d/a.jt"), 1014, "NX JT", "JT", false},
        {std::make_unique<AsmLeafNXKinArc>("/d/a.zip"), 1015, "NX Kin", "KIN-ZIP", false},
    };
    for (Case& c : cases)
    {
        // The pointer starts at a local marker, so comparing it with the marker's address after
        // the call shows whether GetTypeName moved it.
        uint64_t marker = 0;
        uint64_t* cell = &marker;
        EXPECT_EQ(c.node->GetClassId(), c.classId);
        EXPECT_STREQ(c.node->GetTypeName(&cell), c.typeName);
        EXPECT_EQ(cell != &marker, c.hasCell) << c.typeName;
        EXPECT_EQ(c.node->GetZynNodeTypeByClass(), c.nodeType);
    }
    // Both 999 and 1016 name no kind and give the same text, so numbers between known kinds are
    // covered as well as numbers below them.
    EXPECT_EQ(AsmNode::GetClassIdName(1016), "<unknown classid>");
    EXPECT_EQ(AsmNode::GetClassIdName(999), "<unknown classid>");
    EXPECT_EQ(AsmNode::GetClassIdName(1020), "ASMNODE_CREO");
    // A CGR leaf also answers 1, so this question is wider than a comparison with the class ids of
    // the V5 product or drawing.
    EXPECT_EQ(AsmLeafCGR("x.cgr", "").IsCatiaV5(), 1);
    EXPECT_EQ(AsmLeafOther("x.txt", "").IsCatiaV5(), 0);
}

// Create must give an object of the same derived class with the same names, markers and entity
// pointers, but outside the link structure of its source.
TEST_F(AsmNodeTest, FactoryCopiesKindNamesAndSharedEntitiesButNoLinks)
{
    AsmNodeProdV5 source("P.CATProduct", "");
    source.SetProductIdentifier("P1");
    source.SetMarker("m", "v");
    // The test owns this entity and deletes it at the end. The nodes that point to it in between
    // must not do so.
    auto* version = new ZynTSLEntity("j0PrtVer", TSL_ENTITY_SOURCE_INFILE);
    source.SetTslVersionEntity(version, 0);
    AsmNode child("c.CATPart", "");
    new AsmLink(&source, &child, 1);
    // Asks for the hash before copying, so the copy is taken from a node that already holds a
    // computed hash.
    source.GetHash();

    // Create hands back a raw pointer that the caller has to delete, hence the unique_ptr around
    // it.
    std::unique_ptr<AsmNode> copy(source.Create(false));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetClassId(), 1005);
    EXPECT_NE(dynamic_cast<AsmNodeProdV5*>(copy.get()), nullptr);
    EXPECT_EQ(copy->GetProductIdentifier(), "P1");
    EXPECT_EQ(copy->HasMarker("m"), 1);
    // The copy holds the same pointer as the source and does not own it, so deleting the copy
    // leaves the entity alive.
    EXPECT_EQ(copy->GetTslVersionEntity(), version);
    EXPECT_EQ(copy->GetNumChildLinks(), 0);
    EXPECT_EQ(copy->GetOwnsTslEntities(), 0);
    EXPECT_NE(copy->GetAddressString(), source.GetAddressString());

    // A copy that owns copies of the entities deletes them; the source's entity stays alive.
    copy->CopyTslEntities(&source);
    // CopyTslEntities puts a separate entity in place of the shared one. Its source mark is
    // INTERNAL, where the original was created with INFILE.
    EXPECT_NE(copy->GetTslVersionEntity(), version);
    EXPECT_EQ(copy->GetTslVersionEntity()->GetSource(), TSL_ENTITY_SOURCE_INTERNAL);
    copy.reset();
    // Reading the original after the copy is gone shows that only the copy's own entity was
    // deleted with it.
    EXPECT_EQ(version->GetType(), "j0PrtVer");
    // The child is destroyed before the source, which still owns the link, so the child leaves the
    // link first. The 1 keeps the link itself alive for its owner.
    child.RemoveFatherLink(child.GetFatherLink(0), 1);
    delete version;

    // Some kinds cannot be made by the factory: Create logs a message and returns null, so a
    // caller has to check the result.
    AsmNodeNX nx("/d/a.prt");
    EXPECT_EQ(nx.Create(false), nullptr);
    EXPECT_TRUE(Logged("AsmNode::Create - returning NULL"));
}

// Nodes of every kind and their links share one pool of blocks: made, freed in a mixed order and made again,
// every living node keeps its names and links and every link its ends and name.
TEST_F(AsmNodeTest, PooledNodesAndLinksFreedInAnyOrderKeepTheirData)
{
    std::vector<std::unique_ptr<AsmNode>> nodes;
    // Adds one node, of a kind chosen by number % 3, and links it below the first node. The first
    // node gets no link of its own and ends up as father of all the others, so links and three
    // node classes draw blocks in turn.
    const auto make = [&nodes](int number)
    {
        const std::string name = "node_" + std::to_string(number) + "_with_a_name_of_some_length.prt";
        switch (number % 3)
        {
        case 0:
            nodes.push_back(std::make_unique<AsmNodeNXProd>(name));
            break;
        case 1:
            nodes.push_back(std::make_unique<AsmLeafNXPart>(name));
            break;
        default:
            nodes.push_back(std::make_unique<AsmNode>(name, ""));
        }
        if (nodes.size() > 1)
        {
            // The constructor enters the link in the lists of both ends, so the pointer is needed
            // here only to name it.
            AsmLink* link = new AsmLink(nodes.front().get(), nodes.back().get(), 1);
            // The instance name repeats the child's id with _1 behind it, so the check at the end
            // can tell whether a link still belongs to its node after blocks were reused.
            link->SetInstanceName(nodes.back()->GetId() + "_1");
        }
    };
    for (int i = 0; i < 600; ++i)
        make(i);
    // Every third node leaves, with the link to it; its blocks go back to the pool.
    for (size_t i = 599; i >= 1; --i)
        if (i % 3 == 1)
        {
            // The 0 deletes the link while both ends are still alive, and only then is the node
            // erased. Walking down from 599 keeps the index equal to the node's number, because an
            // erase moves only entries that were visited already.
            nodes.front()->RemoveChildLink(nodes[i]->GetFatherLink(0), 0);
            nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i));
        }
    // The second batch starts after 200 of the first 600 nodes have left, so it can be served from
    // the freed blocks. The vector ends with 400 + 200 = 600 nodes.
    for (int i = 600; i < 800; ++i)
        make(i);
    // An assert rather than an expect, because the loop below uses the vector's indexes to fetch
    // child links and would run past the list if the counts differed.
    ASSERT_EQ(nodes.front()->GetNumChildLinks(), static_cast<int>(nodes.size()) - 1);
    for (size_t i = 1; i < nodes.size(); ++i)
    {
        // The first node has no link, so child link i - 1 leads to node i. Removing and adding
        // kept both lists in the same order.
        const AsmLink* link = nodes.front()->GetChildLink(static_cast<int>(i) - 1);
        ASSERT_EQ(link->GetChild(), nodes[i].get());
        EXPECT_EQ(link->GetFather(), nodes.front().get());
        EXPECT_EQ(link->GetInstanceName(), nodes[i]->GetId() + "_1");
        EXPECT_EQ(nodes[i]->GetFatherLink(0), link);
        EXPECT_EQ(nodes[i]->GetFilename().substr(0, 5), "node_");
        // The names contain no folder, so the id taken from the last part of the file equals the
        // whole file name. A block overwritten by another object would break this equality.
        EXPECT_EQ(nodes[i]->GetId(), nodes[i]->GetFilename());
    }
}

// The hash is computed on the first call and then kept, so the identifier and the id have to be
// final before anyone asks for it.
TEST_F(AsmNodeTest, HashIsComputedOnceFromIdentifierIdAndComponentFlag)
{
    AsmNode node("x", "B");
    node.SetProductIdentifier("A");
    // The hashed text is the product identifier A, the id B and the component flag 0 written one
    // after the other.
    const uint32_t expected = static_cast<uint32_t>(ZynSystemTools::GetHash("AB0"));
    EXPECT_EQ(node.GetHash(), expected);
    node.SetProductIdentifier("Z");
    // The identifier is Z by now, yet the answer is still the hash of AB0.
    EXPECT_EQ(node.GetHash(), expected);
}

// RemoveFather goes by index, RemoveFatherLink by pointer. In both the last argument decides
// whether the link object survives: 1 only takes it out of this node's list, 0 deletes it too.
TEST_F(AsmNodeTest, RemovalDeletesTheLinkOnlyWithoutKeep)
{
    AsmNode child("c", "");
    AsmNode a("a", ""), b("b", ""), c("c2", "");
    AsmLink* la = new AsmLink(&a, &child, 1);
    AsmLink* lb = new AsmLink(&b, &child, 1);
    AsmLink* lc = new AsmLink(&c, &child, 1);
    // Index 1 is the link to b. The entries behind it move up, so lc goes from index 2 to index 1.
    child.RemoveFather(1, 1);
    ASSERT_EQ(child.GetNumFatherLinks(), 2);
    EXPECT_EQ(child.GetFatherLink(0), la);
    EXPECT_EQ(child.GetFatherLink(1), lc);
    EXPECT_EQ(lb->GetChild(), &child); // kept alive, still owned by b

    AsmNode stranger("s", "");
    AsmLink* foreign = new AsmLink(&stranger, &a, 1);
    child.RemoveFatherLink(foreign, 0); // not listed: nothing happens, not deleted
    EXPECT_EQ(foreign->GetFather(), &stranger);
    // Takes the foreign link off the list of a, so that the answer of a to IsIsolated below rests
    // on its child link alone.
    a.RemoveFatherLink(foreign, 1);

    // Two links are left, so 2 is the first index past the end. It throws just as a negative index
    // does.
    EXPECT_THROW(child.RemoveFather(2, 1), ZynError);
    EXPECT_THROW(child.RemoveFather(-1, 1), ZynError);
    EXPECT_TRUE(Logged("Internal error in AsmNode::RemoveFather (Removing father link >2< from node >"));
    // The links only leave the child's list. Their fathers still hold them, so the child becomes
    // isolated while a, which still lists la, does not.
    for (AsmLink* link : {la, lc})
        child.RemoveFatherLink(link, 1);
    EXPECT_EQ(child.IsRoot(), 1);
    EXPECT_EQ(child.IsIsolated(), 1);
    EXPECT_EQ(a.IsIsolated(), 0);
}

// A list may hold the same link more than once, and removal by index first looks up the link and
// then erases the first entry that holds it.
TEST_F(AsmNodeTest, RemovingALinkListedTwiceErasesTheFirstEntry)
{
    AsmNode father("f", ""), child("c", "");
    AsmLink* link = new AsmLink(&father, &child, 1);
    AsmNode other("o", "");
    AsmLink* middle = new AsmLink(&father, &other, 1);
    // The constructor has already listed the link, so the children are now link, middle, link.
    father.AddChildLink(link);
    // Index 2 names the last entry, but the one erased is the equal entry at index 0. What remains
    // is middle, link rather than link, middle.
    father.RemoveChildLink(2, 1);
    ASSERT_EQ(father.GetNumChildLinks(), 2);
    EXPECT_EQ(father.GetChildLink(0), middle);
    EXPECT_EQ(father.GetChildLink(1), link);
}

// Room reserved for links, ahead of them, between them or less than they take, keeps every link and its child
// in order, and lists grow past the room as before.
TEST_F(AsmNodeTest, ReservedLinkRoomKeepsTheLinksAndTheirChildrenInOrder)
{
    AsmNode father("f", "");
    std::vector<std::unique_ptr<AsmNode>> children;
    for (int i = 0; i < 9; ++i)
        children.push_back(std::make_unique<AsmNode>("c" + std::to_string(i), ""));
    std::vector<AsmLink*> links;
    // The first number is the room for child links, the second the room for father links. Nine
    // links follow, so two places are not enough and the list has to grow.
    father.ReserveLinks(2, 0);
    for (int i = 0; i < 9; ++i)
    {
        // Four links exist already when more room is asked for, so the list has to carry them over
        // to the larger room.
        if (i == 4)
            father.ReserveLinks(20, 0);
        // Asks for less room than the six links already take. The call must neither shrink nor cut
        // the list.
        if (i == 6)
            father.ReserveLinks(1, 0);
        links.push_back(new AsmLink(&father, children[i].get(), 1));
    }
    // A child changed under its link after the room was taken is read anew.
    links[3]->SetChild(children[8].get());
    father.ReserveLinks(40, 0);
    // Compares pointers and order in one step: the father holds the same nine link objects in the
    // order in which they were made.
    ASSERT_EQ(father.ChildLinks(), links);

    AsmNode shared("s", "");
    // Reserves on the father side alone, where a node shared by two assemblies has more than one
    // entry.
    shared.ReserveLinks(0, 3);
    AsmLink* first = new AsmLink(&father, &shared, 1);
    AsmNode other("o", "");
    AsmLink* second = new AsmLink(&other, &shared, 1);
    EXPECT_EQ(shared.FatherLinks(), (std::vector<AsmLink*>{first, second}));
    EXPECT_EQ(shared.IsRoot(), 0);
    // The shared node leaves both links with keep set. The first link stays with its father, and
    // the second is deleted through the other node, so neither is deleted twice.
    shared.RemoveFatherLink(first, 1);
    shared.RemoveFatherLink(second, 1);
    other.RemoveChildLink(second, 0);
}

// Setting a nonzero LU kind has a side effect on the main structure, which remembers that such
// nodes exist. Reading the kind from text has no such effect.
TEST_F(AsmNodeTest, LUKindsAndTheirTexts)
{
    // The main structure is shared by the tests, so the mark is lowered first to see who raises
    // it.
    AsmStruct::GetMainStruct()->SetHasLUNodes(0);
    AsmNode node("x", "");
    node.SetIsLU(2);
    EXPECT_EQ(AsmStruct::GetMainStruct()->HasLUNodes(), 1);
    // Setting the kind back to 0 does not lower the mark, since other nodes may still be of an LU
    // kind.
    node.SetIsLU(0);
    EXPECT_EQ(AsmStruct::GetMainStruct()->HasLUNodes(), 1);
    AsmStruct::GetMainStruct()->SetHasLUNodes(0);
    // The text 4 sets the node's kind, but the mark in the main structure stays 0 on this way.
    node.SetLUFromString("4");
    EXPECT_EQ(node.GetIsLU(), 4);
    EXPECT_EQ(AsmStruct::GetMainStruct()->HasLUNodes(), 0);
    EXPECT_EQ(node.GetLUString(), "<Extracted LU root (102)>");
    // An empty text leaves the kind as it was and does not reset it to 0.
    node.SetLUFromString("");
    EXPECT_EQ(node.GetIsLU(), 4);
    // The whole text has to be a number. With 12a the leading 12 is not used either: the call logs
    // a message and the 4 stays.
    node.SetLUFromString("12a");
    EXPECT_EQ(node.GetIsLU(), 4);
    EXPECT_TRUE(Logged("AsmNode::SetLUFromString: Trying to set non-integer value >12a<"));
    // A negative number is an integer and is therefore taken, but it has no text of its own and
    // reads as unknown.
    node.SetLUFromString("-1");
    EXPECT_EQ(node.GetLUString(), "<unknown LU>");
    node.SetIsLU(5);
    EXPECT_EQ(node.GetLUString(), "<Extracted LU sub  (102)>");
}

// The mark of an original root can be raised but not lowered by the setter, and a drawing passes
// it on to the part below it.
TEST_F(AsmNodeTest, OriginalRootMarkOnlyRisesAndPassesThroughAnNXDrawing)
{
    AsmStruct::GetMainStruct(); // the structure answers the node-type questions
    AsmNode node("x", "");
    node.SetOrigRoot(1);
    node.SetOrigRoot(0);
    EXPECT_EQ(node.GetIsOrigRoot(), 1);

    AsmLeafNXDrw drawing("/d/drw.prt");
    AsmLeafNXPart part("/d/part.prt");
    AsmLink* link = new AsmLink(&drawing, &part, 1);
    // The call on the drawing marks its linked part instead: the drawing still reads 0 and the
    // part reads 1, even though the value passed is 0.
    drawing.SetOrigRoot(0);
    EXPECT_EQ(drawing.GetIsOrigRoot(), 0);
    EXPECT_EQ(part.GetIsOrigRoot(), 1);
    part.RemoveFatherLink(link, 1);
}

// A marker warns when an existing value is replaced by a different one. Setting the same value
// again, as with c and 4, stays silent.
TEST_F(AsmNodeTest, MarkersWarnOnlyOnChangedValues)
{
    AsmNode a("a", ""), b("b", "");
    a.SetExternalName("a.prt", 0);
    a.SetMarker("a", "1");
    a.SetMarker("b", "2");
    b.SetMarker("b", "3");
    b.SetMarker("c", "4");
    b.SetMarker("c", "4");
    EXPECT_FALSE(Logged("Resetting marker"));
    // Copying merges into the markers already there: a is new, b changes from 3 to 2 and gives the
    // single warning, and c stays because the source does not have it.
    b.CopyMarkers(&a);
    EXPECT_EQ(b.GetMarkers(), (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}, {"c", "4"}}));
    EXPECT_EQ(CountInFile("Resetting marker"), 1);
    std::string value = "old";
    // For a missing marker the call returns 0 and also empties the text passed in, so a caller
    // cannot leave a default in it.
    EXPECT_EQ(b.GetMarker("missing", value), 0);
    EXPECT_EQ(value, "");
    b.DeleteMarker("a");
    EXPECT_EQ(b.HasMarker("a"), 0);
}

// Filling an attribute that was empty counts as a first value and is silent. Only replacing x by
// y, a nonempty value by another one, gives the warning.
TEST_F(AsmNodeTest, GeneralAttributesWarnWhenAValueIsReplaced)
{
    AsmNode node("x", "");
    node.SetGeneralAttribute("n", "");
    node.SetGeneralAttribute("n", "x");
    EXPECT_FALSE(Logged("Resetting attribute"));
    node.SetGeneralAttribute("n", "y");
    EXPECT_TRUE(Logged("Resetting attribute >n< on ><"));
    EXPECT_EQ(node.GetGeneralAttribute("n"), "y");
    // A missing name reads as an empty text, the same as an attribute set empty.
    // HasGeneralAttribute is the call that tells the two apart.
    EXPECT_EQ(node.GetGeneralAttribute("none"), "");
}

// The flag says that a name was set at some time, not that there is one now, so callers that need
// a name also have to look at the text.
TEST_F(AsmNodeTest, OutputFileNameFlagStaysOnceSet)
{
    AsmNode node("x", "");
    node.SetOutputFileName("out.stp");
    node.SetOutputFileName("");
    EXPECT_EQ(node.GetOutputFileName(), "");
    EXPECT_EQ(node.HasOutputFileName(), 1);
}

// The first argument of GetFileSize chooses the file under the old name (1) or the new name (0),
// the second forces a new look at the disk. Without it, the size read first is returned even after
// the file has grown from 5 to 10 bytes.
TEST_F(AsmNodeTest, FileSizeIsCachedUntilRefreshed)
{
    TempFolder folder;
    const std::string path = folder.Write("a.prt", "12345");
    AsmNode node(path);
    EXPECT_EQ(node.GetFileSize(1, 0), 5u);
    folder.Write("a.prt", "1234567890");
    EXPECT_EQ(node.GetFileSize(1, 0), 5u);
    EXPECT_EQ(node.GetFileSize(1, 1), 10u);
}

// The cached sizes travel with a copy, and each side refreshes its own.
TEST_F(AsmNodeTest, CachedFileSizesTravelWithACopy)
{
    TempFolder folder;
    AsmNode node(folder.Write("a.prt", "12345"));
    // The new path starts equal to the old one, so a new name alone is enough to point to b.prt in
    // the same folder.
    node.SetExternalNameNew("b.prt", 0);
    folder.Write("b.prt", "123");
    EXPECT_EQ(node.GetFileSize(1, 0), 5u);
    EXPECT_EQ(node.GetFileSize(0, 0), 3u);
    folder.Write("a.prt", "1234567890");
    // The file has already grown to 10 bytes when the copy is made, so a 5 read from the copy can
    // only come from the size it took over.
    std::unique_ptr<AsmNode> copy(node.Create(false));
    EXPECT_EQ(copy->GetFileSize(1, 0), 5u);
    EXPECT_EQ(copy->GetFileSize(0, 0), 3u);
    EXPECT_EQ(copy->GetFileSize(1, 1), 10u);
    // The refresh on the copy did not reach the source, which still answers with the size it read
    // first.
    EXPECT_EQ(node.GetFileSize(1, 0), 5u);
}

// A missing file is not remembered: the next question sees the file once it is there, for the old and the
// new name alike, and a refresh to a missing file forgets the size.
TEST_F(AsmNodeTest, FileSizeOfMissingFileIsAskedAgain)
{
    TempFolder folder;
    AsmNode node(folder.Path() + "/a.prt");
    node.SetExternalNameNew("b.prt", 0);
    // A size of 0 for a missing file is not kept. If it were, the files written below would go on
    // reading 0 until someone asked for a refresh.
    EXPECT_EQ(node.GetFileSize(1, 0), 0u);
    EXPECT_EQ(node.GetFileSize(0, 0), 0u);
    folder.Write("a.prt", "12345");
    folder.Write("b.prt", "123");
    EXPECT_EQ(node.GetFileSize(1, 0), 5u);
    EXPECT_EQ(node.GetFileSize(0, 0), 3u);
    std::remove((folder.Path() + "/a.prt").c_str());
    // The file is gone, but a plain question still gives the remembered 5. Only the refresh on the
    // next line notices it.
    EXPECT_EQ(node.GetFileSize(1, 0), 5u);
    EXPECT_EQ(node.GetFileSize(1, 1), 0u);
    // The refresh concerned the old name only, so the size kept for the new name is still there.
    EXPECT_EQ(node.GetFileSize(0, 0), 3u);
}

// Names pass through the unique path form when they are set, and the unique full path has to
// follow each change of folder or name.
TEST_F(AsmNodeTest, ExternalNamesTakePendingPostfixesAndKeepUniquePathsCurrent)
{
    AsmNode node("x", "");
    // The text /NULL is kept exactly as given, in contrast to the ordinary name set after it.
    node.SetExternalName("/NULL", 0);
    EXPECT_EQ(node.GetExternalName(), "/NULL");
    node.SetExternalName("/w/P.CATProduct", 0);
    EXPECT_EQ(node.GetExternalName(), ZynSystemTools::GetUniquePath("/w/P.CATProduct"));

    AsmNode paths("z", "");
    paths.SetExternalPath("/d/", 0);
    paths.SetExternalName("a.prt", 0);
    // The full path on the old side does not double the separator that the folder brings along.
    EXPECT_EQ(paths.GetExternalFullPath(), "/d/a.prt");
    EXPECT_EQ(paths.GetUniqueExternalFullPath(), ZynSystemTools::GetUniquePath("/d/a.prt"));
    paths.SetExternalPathNew("/d/", 0);
    paths.SetExternalNameNew("a.prt", 0);
    // On the new side a separator is put behind the folder even if it ends with one, so the same
    // texts give /d//a.prt here and /d/a.prt above. Comparing old and new therefore needs the
    // unique forms, not these full paths.
    EXPECT_EQ(paths.GetExternalFullPathNew(), "/d//a.prt");
    // As second argument, 1 makes the path setter reach the whole subtree. The name setter throws
    // when it is given.
    EXPECT_THROW(paths.SetExternalName("b.prt", 1), ZynError);
}

// The new name, path and unique path start as the old ones; a change on either side must leave the other
// side's text as it was.
TEST_F(AsmNodeTest, NewNamesAndPathsKeepTheirTextWhenTheOldOnesChange)
{
    AsmLeafNXPart node("/d/x.prt");
    // Saved before any change, because the new unique path has to be compared with its own earlier
    // text and not with the old side.
    const std::string uniqueNew = node.GetUniqueExternalFullPathNew();
    node.SetExternalName("y.prt", 0);
    node.SetExternalPath("/e/", 0);
    EXPECT_EQ(node.GetExternalName(), ZynSystemTools::GetUniquePath("y.prt"));
    EXPECT_EQ(node.GetExternalNameNew(), "x.prt");
    // The reader with Get and the one without must agree, whether the new name has a text of its
    // own or still repeats the old one.
    EXPECT_EQ(node.ExternalNameNew(), "x.prt");
    EXPECT_EQ(node.GetExternalPathNew(), "/d/");
    EXPECT_EQ(node.GetUniqueExternalFullPathNew(), uniqueNew);
    EXPECT_EQ(node.UniqueExternalFullPathNew(), uniqueNew);

    // Equal again, then apart again from the other side.
    node.SetExternalNameNew(node.GetExternalName(), 0);
    node.SetExternalPathNew("/e/", 0);
    node.SetExternalName("z.prt", 0);
    EXPECT_EQ(node.GetExternalNameNew(), ZynSystemTools::GetUniquePath("y.prt"));
    EXPECT_EQ(node.GetExternalPathNew(), "/e/");
    node.SetExternalNameNew("w.prt", 0);
    EXPECT_EQ(node.GetExternalName(), ZynSystemTools::GetUniquePath("z.prt"));
    // The new side again shows the folder /e/ followed by a second separator, this time with a
    // name different from the old one.
    EXPECT_EQ(node.GetExternalFullPathNew(), "/e//" + ZynSystemTools::GetUniquePath("w.prt"));

    // The new side of the copy must keep its text when the copy's old name changes, just as on the
    // source.
    std::unique_ptr<AsmNode> copy(node.Create(false));
    copy->SetExternalName("v.prt", 0);
    EXPECT_EQ(copy->GetExternalNameNew(), node.GetExternalNameNew());
    EXPECT_EQ(copy->GetUniqueExternalFullPathNew(), node.GetUniqueExternalFullPathNew());
}

// The local name and the name often repeat the id, the unique path the file name: every order of setters must
// read as if each field kept its own text, on the node and on a copy of it.
TEST_F(AsmNodeTest, NamesThatRepeatTheIdOrTheFileNameKeepTheirTextEitherWay)
{
    struct Case
    {
        std::vector<std::pair<char, const char*>> steps; // I id, L local, E name, F file, P path
        const char* id;
        const char* local;
        const char* name;
        // None of the step letters here sets a new name, so each row expects the starting text
        // a.prt.
        const char* nameNew;
        const char* file;
        // The unique path follows the folder and the external name, not the file name: after P
        // /e/, F /e/a.prt and F /f/a.prt the file is /f/a.prt and the unique path is still
        // /e/a.prt.
        const char* unique;
    } cases[] = {
        {{}, "a.prt", "a.prt", "a.prt", "a.prt", "/d/a.prt", "/d/a.prt"},
        {{{'I', "b"}}, "b", "a.prt", "a.prt", "a.prt", "/d/a.prt", "/d/a.prt"},
        {{{'I', "b"}, {'I', "a.prt"}}, "a.prt", "a.prt", "a.prt", "a.prt", "/d/a.prt", "/d/a.prt"},
        {{{'L', "c"}, {'I', "c"}, {'I', "d"}}, "d", "c", "a.prt", "a.prt", "/d/a.prt", "/d/a.prt"},
        {{{'L', "z"}, {'L', "a.prt"}, {'I', "k"}}, "k", "a.prt", "a.prt", "a.prt", "/d/a.prt", "/d/a.prt"},
        {{{'E', "b.prt"}, {'I', "b.prt"}, {'I', "q"}},
         "q",
         "a.prt",
         "b.prt",
         "a.prt",
         "/d/a.prt",
         "/d/b.prt"},
        {{{'E', "a.prt"}, {'I', "e"}}, "e", "a.prt", "a.prt", "a.prt", "/d/a.prt", "/d/a.prt"},
        {{{'I', "b"}, {'E', "b"}, {'I', "c"}}, "c", "a.prt", "b", "a.prt", "/d/a.prt", "/d/b"},
        {{{'F', "/e/x.prt"}}, "a.prt", "a.prt", "a.prt", "a.prt", "/e/x.prt", "/d/a.prt"},
        {{{'F', "/e/x.prt"}, {'F', "/d/a.prt"}}, "a.prt", "a.prt", "a.prt", "a.prt", "/d/a.prt", "/d/a.prt"},
        {{{'P', "/e/"}, {'F', "/e/a.prt"}, {'F', "/f/a.prt"}},
         "a.prt",
         "a.prt",
         "a.prt",
         "a.prt",
         "/f/a.prt",
         "/e/a.prt"},
        {{{'F', "/e/x.prt"}, {'P', "/e/"}, {'I', "x.prt"}, {'E', "x.prt"}},
         "x.prt",
         "a.prt",
         "x.prt",
         "a.prt",
         "/e/x.prt",
         "/e/x.prt"}};
    for (const Case& c : cases)
    {
        AsmLeafNXPart node("/d/a.prt");
        // Collects the steps of the row as text, so that a failed check names the order of setters
        // that led to it.
        std::string steps;
        for (const auto& [kind, value] : c.steps)
        {
            switch (kind)
            {
            case 'I':
                node.SetId(value);
                break;
            case 'L':
                node.SetLocalname(value);
                break;
            case 'E':
                node.SetExternalName(value, 0);
                break;
            case 'F':
                node.SetFilename(value);
                break;
            default:
                node.SetExternalPath(value, 0);
            }
            steps += std::string(1, kind) + value + " ";
        }
        // The copy gets another id and file name before anything is read. If its names only
        // referred to those texts, or if it shared them with the source, the checks below would
        // see other or /other.
        std::unique_ptr<AsmNode> copy(node.Create(false));
        copy->SetId("other");
        copy->SetFilename("/other");
        for (const AsmNode* read : std::vector<const AsmNode*>{&node, copy.get()})
        {
            EXPECT_EQ(read->GetLocalname(), c.local) << steps;
            EXPECT_EQ(read->LocalName(), c.local) << steps;
            EXPECT_EQ(read->GetExternalName(), c.name) << steps;
            EXPECT_EQ(read->ExternalName(), c.name) << steps;
            EXPECT_EQ(read->GetExternalNameNew(), c.nameNew) << steps;
            EXPECT_EQ(read->GetUniqueExternalFullPath(), c.unique) << steps;
            EXPECT_EQ(read->UniqueExternalFullPath(), c.unique) << steps;
            // No row changes the new side, so this stays at the path the node was made from,
            // whatever happens to the old side.
            EXPECT_EQ(read->GetUniqueExternalFullPathNew(), "/d/a.prt") << steps;
        }
        // Checked on the source only, because the copy was given a different id and file name
        // above.
        EXPECT_EQ(node.GetId(), c.id) << steps;
        EXPECT_EQ(node.GetFilename(), c.file) << steps;
    }
}

// A node named by file and id starts with an empty name and unique path of its own; an empty text and a text
// of its own set after it must read back as set, also when the id then changes and on a copy.
TEST_F(AsmNodeTest, NamesOfTheirOwnReadAsSetFromEmptyOnward)
{
    // The rows include a text that goes from empty to set and back to empty. An empty text must
    // count as a value of its own and not as a sign that the field follows the id.
    struct Case
    {
        const char* file;
        // The id also becomes the local name, here a. In the rows where file and id are both
        // empty, the local name starts empty and must not turn into b when the id does.
        const char* idGiven;
        std::vector<std::pair<char, const char*>> steps; // I id, L local, E name
        const char* local;
        const char* name;
    } cases[] = {
        {"/d/a.prt", "a", {}, "a", ""},
        {"/d/a.prt", "a", {{'L', ""}, {'I', "b"}}, "", ""},
        {"/d/a.prt", "a", {{'L', "c"}, {'L', ""}, {'I', "b"}}, "", ""},
        {"/d/a.prt", "a", {{'E', "n.prt"}, {'I', "b"}}, "a", "n.prt"},
        {"/d/a.prt", "a", {{'E', "a"}, {'I', "b"}}, "a", "a"},
        {"/d/a.prt", "a", {{'E', "a"}, {'E', ""}, {'I', "b"}}, "a", ""},
        {"", "", {{'I', "b"}}, "", ""},
        {"", "", {{'I', "b"}, {'I', ""}}, "", ""},
    };
    for (const Case& c : cases)
    {
        AsmNode node(c.file, c.idGiven);
        std::string steps;
        for (const auto& [kind, value] : c.steps)
        {
            if (kind == 'I')
                node.SetId(value);
            else if (kind == 'L')
                node.SetLocalname(value);
            else
                node.SetExternalName(value, 0);
            steps += std::string(1, kind) + value + " ";
        }
        // The copy is given a new id, so a local name or name that happened to equal the old id
        // must have been carried over as a text.
        std::unique_ptr<AsmNode> copy(node.Create(false));
        copy->SetId("other");
        for (const AsmNode* read : std::vector<const AsmNode*>{&node, copy.get()})
        {
            EXPECT_EQ(read->LocalName(), c.local) << steps;
            EXPECT_EQ(read->ExternalName(), c.name) << steps;
        }
    }
}

// The new name, path and unique path mostly repeat the old ones: every order of new and old setters must read
// as if each field kept its own text, on the node and on a copy whose old names then change.
TEST_F(AsmNodeTest, NewNamesSetApartAndBackKeepTheirTextEitherWay)
{
    // In the row Q /e/, Q /d/, P /f/ the new path leaves the old one, becomes equal to it again
    // and then sees the old one move away. The new path must stay /d/ and the new unique path
    // /d/a.prt.
    struct Case
    {
        std::vector<std::pair<char, const char*>> steps; // N new name, Q new path, E name, P path
        const char* nameNew;
        const char* pathNew;
        const char* uniqueNew;
    } cases[] = {{{}, "a.prt", "/d/", "/d/a.prt"},
                 {{{'N', "b.prt"}}, "b.prt", "/d/", "/d/b.prt"},
                 {{{'N', "b.prt"}, {'N', "a.prt"}}, "a.prt", "/d/", "/d/a.prt"},
                 {{{'N', "b.prt"}, {'N', "a.prt"}, {'E', "c.prt"}}, "a.prt", "/d/", "/d/a.prt"},
                 {{{'Q', "/e/"}}, "a.prt", "/e/", "/e/a.prt"},
                 {{{'Q', "/e/"}, {'Q', "/d/"}, {'P', "/f/"}}, "a.prt", "/d/", "/d/a.prt"},
                 {{{'E', "c.prt"}, {'P', "/f/"}}, "a.prt", "/d/", "/d/a.prt"},
                 {{{'E', "c.prt"}, {'N', "c.prt"}}, "c.prt", "/d/", "/d/c.prt"},
                 {{{'N', "b.prt"}, {'Q', "/e/"}, {'E', "b.prt"}, {'P', "/e/"}}, "b.prt", "/e/", "/e/b.prt"}};
    for (const Case& c : cases)
    {
        AsmLeafNXPart node("/d/a.prt");
        std::string steps;
        for (const auto& [kind, value] : c.steps)
        {
            switch (kind)
            {
            case 'N':
                node.SetExternalNameNew(value, 0);
                break;
            case 'Q':
                node.SetExternalPathNew(value, 0);
                break;
            case 'E':
                node.SetExternalName(value, 0);
                break;
            default:
                node.SetExternalPath(value, 0);
            }
            steps += std::string(1, kind) + value + " ";
        }
        // The old name and path of the copy now change, while the same expected texts apply to it
        // and to the source, so the copy's new side may not follow its old side.
        std::unique_ptr<AsmNode> copy(node.Create(false));
        copy->SetExternalName("x.prt", 0);
        copy->SetExternalPath("/x/", 0);
        for (const AsmNode* read : std::vector<const AsmNode*>{&node, copy.get()})
        {
            EXPECT_EQ(read->GetExternalNameNew(), c.nameNew) << steps;
            EXPECT_EQ(read->ExternalNameNew(), c.nameNew) << steps;
            EXPECT_EQ(read->GetExternalPathNew(), c.pathNew) << steps;
            EXPECT_EQ(read->GetUniqueExternalFullPathNew(), c.uniqueNew) << steps;
            EXPECT_EQ(read->UniqueExternalFullPathNew(), c.uniqueNew) << steps;
        }
    }
}

// The id, the local name and the name each read as the text last set on them, whichever of them the others
// repeat at the time: random orders of setters on a node made from a full path (an import's case: the id is
// set, the names keep the file name) and from a file and id, checked after every step against their plain
// texts, also on a copy that goes on being edited apart from its source.
TEST_F(AsmNodeTest, IdLocalNameAndNameReadAsLastSetInAnyOrder)
{
    // The plain model: three separate strings without any sharing, which the node has to match
    // after each step.
    struct Texts
    {
        std::string id, local, name;
    };
    // Few values, so that the three fields often become equal and part again. The list contains
    // the empty text, the name from the starting path and one that is longer than the others.
    const char* const values[] = {"", "a.prt", "b.prt", "c", "a_long_name_beyond_a_short_text.prt"};
    // The seed is fixed, so with the same library a failing sequence comes up again on the next
    // run.
    std::mt19937 random(20);
    std::uniform_int_distribution<int> pick(0, 4);
    const auto step = [&](AsmNode& node, Texts& texts, std::string& trace)
    {
        const std::string value = values[pick(random)];
        // The pick lies between 0 and 4, so the remainder is 0 or 1 twice and 2 once: the id and
        // the local name change about twice as often as the external name.
        switch (pick(random) % 3)
        {
        case 0:
            node.SetId(value);
            texts.id = value;
            trace += "I";
            break;
        case 1:
            node.SetLocalname(value);
            texts.local = value;
            trace += "L";
            break;
        default:
            node.SetExternalName(value, 0);
            texts.name = value;
            trace += "E";
        }
        trace += value + " ";
        // All three fields are read after each step and not only the one just set, so a setter
        // that disturbs a neighbour is reported at the step where it happens.
        EXPECT_EQ(node.GetId(), texts.id) << trace;
        EXPECT_EQ(node.LocalName(), texts.local) << trace;
        EXPECT_EQ(node.GetLocalname(), texts.local) << trace;
        EXPECT_EQ(node.ExternalName(), texts.name) << trace;
        EXPECT_EQ(node.GetExternalName(), texts.name) << trace;
    };
    for (int round = 0; round < 300; ++round)
    {
        const bool fromPath = round % 2 == 0;
        std::unique_ptr<AsmNode> node =
            fromPath ? std::make_unique<AsmNode>("/d/a.prt") : std::make_unique<AsmNode>("/d/a.prt", "c");
        // The model has to start with what each constructor sets: a full path gives all three
        // fields a.prt, while a file and an id give c twice and leave the external name empty.
        Texts texts = fromPath ? Texts{"a.prt", "a.prt", "a.prt"} : Texts{"c", "c", ""};
        std::string trace = fromPath ? "path: " : "file and id: ";
        // Six random steps bring the source into a mixed state before it is copied. The copy's
        // model starts from the same texts.
        for (int i = 0; i < 6; ++i)
            step(*node, texts, trace);
        std::unique_ptr<AsmNode> copy(node->Create(false));
        Texts copyTexts = texts;
        std::string copyTrace = trace + "| copy: ";
        trace += "| source: ";
        for (int i = 0; i < 4; ++i)
        {
            // Steps on the copy and on the source take turns, so a text still shared between them
            // would show in whichever is checked next.
            step(*copy, copyTexts, copyTrace);
            step(*node, texts, trace);
        }
    }
}

// Each name and path keeps the text last given to it while the texts it often repeats change: every text of
// a node read after setter sequences from each way a node is made, on the node and on a copy whose own names
// then change.
TEST_F(AsmNodeTest, EveryNameAndPathReadsAsLastSetWhateverTheOthersRepeat)
{
    // Rows fill this struct by position, so the order of the fields has to match the order of the
    // texts in the table.
    struct Texts
    {
        // The first six fields belong to the old side and the file, the last three to the new
        // side. Moving one here without changing the rows would shift the expectations silently,
        // as all have the same type.
        std::string id, local, name, path, file, unique, nameNew, pathNew, uniqueNew;
    };
    struct Case
    {
        // p full path "/d/a.prt", f file "/d/a.prt" and id "c", x full path and external names, v a file kind
        // named by the file as given
        char made;
        std::vector<std::pair<char, const char*>> steps; // I id, L local, E name, P path, F file, N new name,
                                                         // Q new path, S the four names, each the value
        Texts expected;
    } cases[] = {
        {'p', {}, {"a.prt", "a.prt", "a.prt", "/d/", "/d/a.prt", "/d/a.prt", "a.prt", "/d/", "/d/a.prt"}},
        {'p',
         {{'I', "b"}},
         {"b", "a.prt", "a.prt", "/d/", "/d/a.prt", "/d/a.prt", "a.prt", "/d/", "/d/a.prt"}},
        {'p',
         {{'E', "b.prt"}},
         {"a.prt", "a.prt", "b.prt", "/d/", "/d/a.prt", "/d/b.prt", "a.prt", "/d/", "/d/a.prt"}},
        {'p',
         {{'P', "/e/"}},
         {"a.prt", "a.prt", "a.prt", "/e/", "/d/a.prt", "/e/a.prt", "a.prt", "/d/", "/d/a.prt"}},
        {'p',
         {{'F', "/e/x.prt"}},
         {"a.prt", "a.prt", "a.prt", "/d/", "/e/x.prt", "/d/a.prt", "a.prt", "/d/", "/d/a.prt"}},
        {'p',
         {{'F', "/e/x.prt"}, {'P', "/e/"}, {'E', "x.prt"}},
         {"a.prt", "a.prt", "x.prt", "/e/", "/e/x.prt", "/e/x.prt", "a.prt", "/d/", "/d/a.prt"}},
        {'p',
         {{'N', "b.prt"}, {'E', "c.prt"}},
         {"a.prt", "a.prt", "c.prt", "/d/", "/d/a.prt", "/d/c.prt", "b.prt", "/d/", "/d/b.prt"}},
        {'p',
         {{'N', "b.prt"}, {'N', "a.prt"}, {'Q', "/d/"}, {'E', "c.prt"}, {'P', "/f/"}},
         {"a.prt", "a.prt", "c.prt", "/f/", "/d/a.prt", "/f/c.prt", "a.prt", "/d/", "/d/a.prt"}},
        {'p',
         {{'L', "k"}, {'I', "k"}, {'E', "k"}, {'I', "m"}},
         {"m", "k", "k", "/d/", "/d/a.prt", "/d/k", "a.prt", "/d/", "/d/a.prt"}},
        {'p',
         {{'S', "b.prt"}},
         {"a.prt", "a.prt", "b.prt", "/s/", "/d/a.prt", "/s/b.prt", "b.prt", "/s/", "/s/b.prt"}},
        {'f', {}, {"c", "c", "", "", "/d/a.prt", "", "", "", ""}},
        {'f', {{'P', "/d/"}, {'E', "a.prt"}}, {"c", "c", "a.prt", "/d/", "/d/a.prt", "/d/a.prt", "", "", ""}},
        {'f',
         {{'P', "/d/"}, {'E', "a.prt"}, {'I', "a.prt"}, {'I', "z"}},
         {"z", "c", "a.prt", "/d/", "/d/a.prt", "/d/a.prt", "", "", ""}},
        {'f',
         {{'S', "b.prt"}, {'F', "/s/b.prt"}, {'P', "/t/"}},
         {"c", "c", "b.prt", "/t/", "/s/b.prt", "/t/b.prt", "b.prt", "/s/", "/s/b.prt"}},
        {'x', {}, {"a.prt", "a.prt", "n.prt", "/g/", "/d/a.prt", "/g/n.prt", "n.prt", "/g/", "/g/n.prt"}},
        {'x',
         {{'E', "o.prt"}, {'P', "/h/"}, {'I', "i"}},
         {"i", "a.prt", "o.prt", "/h/", "/d/a.prt", "/h/o.prt", "n.prt", "/g/", "/g/n.prt"}},
        {'x',
         {{'N', "q.prt"}, {'Q', "/j/"}, {'N', "n.prt"}, {'Q', "/g/"}, {'E', "r.prt"}},
         {"a.prt", "a.prt", "r.prt", "/g/", "/d/a.prt", "/g/r.prt", "n.prt", "/g/", "/g/n.prt"}},
        {'v', {}, {"a.CATPart", "a.CATPart", "/d/a.CATPart", "", "/d/a.CATPart", "", "", "", ""}},
        {'v',
         {{'I', "k"}, {'P', "/e/"}},
         {"k", "a.CATPart", "/d/a.CATPart", "/e/", "/d/a.CATPart", "/e/d/a.CATPart", "", "", ""}},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<AsmNode> node;
        // The letter picks the constructor. The kind made for v takes its whole file as external
        // name, so with the folder /e/ its unique path becomes /e/d/a.CATPart, where the doubled
        // separator of the join is gone.
        if (c.made == 'p')
            node = std::make_unique<AsmLeafNXPart>("/d/a.prt");
        else if (c.made == 'f')
            node = std::make_unique<AsmNode>("/d/a.prt", "c");
        else if (c.made == 'v')
            node = std::make_unique<AsmLeafV5>("/d/a.CATPart", "");
        else
        {
            // Old and new names start out equal here, yet they differ from the file: the file is
            // /d/a.prt and both unique paths are /g/n.prt.
            const std::string name = "n.prt", path = "/g/";
            node = std::make_unique<AsmNode>("/d/a.prt", AsmNode::ExternalNames{name, path, name, path});
        }
        std::string steps(1, c.made);
        for (const auto& [kind, value] : c.steps)
        {
            switch (kind)
            {
            case 'I':
                node->SetId(value);
                break;
            case 'L':
                node->SetLocalname(value);
                break;
            case 'E':
                node->SetExternalName(value, 0);
                break;
            case 'P':
                node->SetExternalPath(value, 0);
                break;
            case 'F':
                node->SetFilename(value);
                break;
            case 'N':
                node->SetExternalNameNew(value, 0);
                break;
            case 'Q':
                node->SetExternalPathNew(value, 0);
                break;
            default:
                // Sets four texts in one call, with the value as old and new name and /s/ as both
                // folders. The id, local name and file name are not touched.
                node->SetExternalNames(value, "/s/", value, "/s/");
            }
            steps += std::string(" ") + kind + value;
        }
        const Texts& e = c.expected;
        // The same expectations serve the copy and, later, the source.
        const auto check = [&e, &steps](const AsmNode& read)
        {
            EXPECT_EQ(read.GetId(), e.id) << steps;
            EXPECT_EQ(read.LocalName(), e.local) << steps;
            EXPECT_EQ(read.ExternalName(), e.name) << steps;
            EXPECT_EQ(read.GetExternalPath(), e.path) << steps;
            EXPECT_EQ(read.GetFilename(), e.file) << steps;
            EXPECT_EQ(read.GetUniqueExternalFullPath(), e.unique) << steps;
            EXPECT_EQ(read.ExternalNameNew(), e.nameNew) << steps;
            EXPECT_EQ(read.GetExternalPathNew(), e.pathNew) << steps;
            EXPECT_EQ(read.GetUniqueExternalFullPathNew(), e.uniqueNew) << steps;
            // True exactly when the two unique paths differ. A node with neither path set compares
            // two empty texts and therefore reports no rename.
            EXPECT_EQ(read.RenamesUniquePath(), e.unique != e.uniqueNew) << steps;
        };
        // The copy is checked before it is edited, so this shows that copying alone carries over
        // each text, including those that repeat another field.
        std::unique_ptr<AsmNode> copy(node->Create(false));
        check(*copy);
        // The copy's own edits leave the source's texts as they were.
        copy->SetId("other");
        copy->SetExternalNames("o.prt", "/o/", "p.prt", "/p/");
        copy->SetFilename("/o/o.prt");
        check(*node);
    }
}

// With 1 as second argument the path goes down the child links. The check is made two levels below
// the start, so passing it on to direct children alone would not be enough.
TEST_F(AsmNodeTest, RecursivePathSetterReachesTheSubtree)
{
    AsmNode top("t", ""), mid("m", ""), leaf("l", "");
    new AsmLink(&top, &mid, 1);
    new AsmLink(&mid, &leaf, 1);
    top.SetExternalPath("/new", 1);
    EXPECT_EQ(leaf.GetExternalPath(), "/new");
    // Both children leave their links with keep set, as their fathers own these links and are
    // destroyed after them.
    mid.RemoveFatherLink(mid.GetFatherLink(0), 1);
    leaf.RemoveFatherLink(leaf.GetFatherLink(0), 1);
}

// AdjustFileNames takes the file name from the external name but does nothing when the input file
// is a .tsl, unless the test switch of the same name is set.
TEST_F(AsmNodeTest, AdjustFileNamesSkipsTslInputUnlessSwitched)
{
    // The ending of this option's value is what holds the call back in the first check. The file
    // does not have to exist for that.
    SetOption("InFile", "/in/run.tsl");
    AsmNode node("/d/old.prt", "");
    node.SetExternalName("new.prt", 0);
    node.AdjustFileNames(1);
    EXPECT_EQ(node.GetFilename(), "/d/old.prt");
    SetTestSwitches("AdjustFileNames");
    node.AdjustFileNames(1);
    // The folder of the old file stays, and the external name new.prt goes in without its suffix.
    // The local name follows the new file name.
    EXPECT_EQ(node.GetFilename(), "/d/new");
    EXPECT_EQ(node.GetLocalname(), "new");
    AsmNode nameless("/e/keep.prt", "other");
    // There is no external name to take over, so the file name stays as it is. The local name is
    // still set anew from it and changes from other to keep.prt.
    nameless.AdjustFileNames(0);
    EXPECT_EQ(nameless.GetFilename(), "/e/keep.prt");
    EXPECT_EQ(nameless.GetLocalname(), "keep.prt");
}

// The first identifier survives later changes, while the TSL identifier and the original SNR, not
// set here, read the current one.
TEST_F(AsmNodeTest, ProductIdentifierKeepsItsFirstValueAndLongFormFollowsTheOption)
{
    AsmNode node("x", "");
    node.SetProductIdentifier("A1");
    node.SetProductIdentifier("A2");
    EXPECT_EQ(node.GetInitialProductIdentifier(), "A1");
    EXPECT_EQ(node.GetTslProductIdentifier(), "A2");
    EXPECT_EQ(node.GetOriginalSNR(), "A2");

    struct Case
    {
        // The option names the parts to join: #PN# gives the identifier and #RE# the revision.
        const char* format;
        const char* revision;
        // Parts are joined by an underscore, not by the dash in the format. An empty revision
        // leaves no stray underscore, a second #RE# adds nothing, and a format without a known
        // part gives the plain identifier 4711.
        const char* expected;
    } cases[] = {{"#PN#-#RE#", "B", "4711_B"},
                 {"#PN#-#RE#", "", "4711"},
                 {"#NO#", "B", "4711"},
                 {"#RE##PN##RE#", "B", "B_4711"},
                 {"", "B", "4711"}};
    for (const Case& c : cases)
    {
        AsmNode item("x", "");
        item.SetProductIdentifier("4711");
        item.SetProductRevision(c.revision);
        SetOption("CatiaNodeProductIdentifierLong", c.format);
        EXPECT_EQ(item.GetProductIdentifierLong(), c.expected) << c.format;
    }
}

// The first product identifier reads the current one until the current one changes.
TEST_F(AsmNodeTest, FirstProductIdentifierSurvivesEveryOrderOfSetters)
{
    struct Case
    {
        std::vector<std::pair<char, const char*>> steps; // 'P': product identifier, 'I': first identifier
        // The first nonempty identifier counts, so an empty one followed by B and C gives B.
        // Setting the first identifier to an empty text makes it follow the current one again: A,
        // then an empty first identifier, then B gives B.
        const char* initial;
    } cases[] = {{{{'P', "A"}, {'P', "A"}, {'P', "B"}}, "A"},
                 {{{'P', ""}, {'P', "B"}, {'P', "C"}}, "B"},
                 {{{'I', "X"}, {'P', "B"}}, "X"},
                 {{{'P', "A"}, {'I', "Z"}, {'P', "B"}}, "Z"},
                 {{{'P', "A"}, {'I', "Z"}, {'I', "A"}, {'P', "B"}}, "A"},
                 {{{'P', "A"}, {'I', ""}, {'P', "B"}}, "B"},
                 {{{'P', "A"}, {'P', ""}, {'P', "B"}}, "A"}};
    for (const Case& c : cases)
    {
        AsmNode node("x", "");
        std::string steps;
        for (const auto& [kind, value] : c.steps)
        {
            kind == 'P' ? node.SetProductIdentifier(value) : node.SetInitialProductIdentifier(value);
            steps += std::string(1, kind) + value + " ";
        }
        EXPECT_EQ(node.GetInitialProductIdentifier(), c.initial) << steps;
        std::unique_ptr<AsmNode> copy(node.Create(false));
        // The copy must hold its first identifier as a text of its own, or it would now read
        // other.
        copy->SetProductIdentifier("other");
        EXPECT_EQ(copy->GetInitialProductIdentifier(), c.initial) << steps;
    }
}

// Rare texts set empty read as before, whether or not the node ever held a rare field.
TEST_F(AsmNodeTest, RareTextsSetEmptyReadEmptyOrTheirFallback)
{
    // Each row pairs a setter with its getter through member function pointers, so one loop covers
    // fields that behave alike except for what they read when empty.
    struct Case
    {
        const char* name;
        void (AsmNode::*set)(const std::string&);
        std::string (AsmNode::*get)() const;
        // An empty TSL identifier or original SNR falls back to the product identifier, here P.
        // The other texts simply read empty.
        const char* emptyReads;
    } cases[] = {
        {"definition", &AsmNode::SetProductDefinition, &AsmNode::GetProductDefinition, ""},
        {"description", &AsmNode::SetProductDescription, &AsmNode::GetProductDescription, ""},
        {"tsl identifier", &AsmNode::SetTslProductIdentifier, &AsmNode::GetTslProductIdentifier, "P"},
        {"original SNR", &AsmNode::SetOriginalSNR, &AsmNode::GetOriginalSNR, "P"},
        {"uuid", &AsmNode::SetDocUuid, &AsmNode::GetDocUuid, ""},
        {"name refd", &AsmNode::SetExternalNameRefd, &AsmNode::GetExternalNameRefd, ""},
        {"node type", &AsmNode::SetZynNodeType, &AsmNode::GetZynNodeType, ""},
        {"output file", &AsmNode::SetOutputFileName, &AsmNode::GetOutputFileName, ""}};
    for (const Case& c : cases)
    {
        // The bare node is only ever given an empty text, the used one holds v first and is then
        // emptied. Both have to read the same afterwards.
        AsmNode bare("x", ""), used("y", "");
        bare.SetProductIdentifier("P");
        used.SetProductIdentifier("P");
        (bare.*c.set)("");
        (used.*c.set)("v");
        EXPECT_EQ((used.*c.get)(), "v") << c.name;
        (used.*c.set)("");
        EXPECT_EQ((bare.*c.get)(), c.emptyReads) << c.name;
        EXPECT_EQ((used.*c.get)(), c.emptyReads) << c.name;
    }
    AsmNode node("x", "");
    node.SetProductDefinition("");
    node.SetProductDescription("");
    // Setting an empty text still counts as having set the field, so an explicit empty value can
    // be told apart from one that was not given.
    EXPECT_EQ(node.GetWasSet(4), 1);
    EXPECT_EQ(node.GetWasSet(5), 1);
}

// The label and the revision share a record that either one makes: each reads empty until set, and a
// copy takes its own.
TEST_F(AsmNodeTest, LabelAndRevisionReadEmptyUntilSetAndTravelWithACopy)
{
    AsmNode node("x", "");
    // The label setter throws as long as no encoding is set, so this has to come first.
    node.SetMetaDataEncoding(2);
    node.SetProductLabel("");
    EXPECT_EQ(node.GetProductLabel(), "");
    // Setting the revision must not bring up anything but an empty text in the label that shares
    // its record.
    node.SetProductRevision("B");
    EXPECT_EQ(node.GetProductLabel(), "");
    EXPECT_EQ(node.GetProductRevision(), "B");
    node.SetProductLabel("Bolt");
    // The copy is taken while both texts are filled. Emptying them on the source afterwards must
    // leave Bolt and B on the copy.
    const std::unique_ptr<AsmNode> copy(node.Create(false));
    node.SetProductLabel("");
    node.SetProductRevision("");
    EXPECT_EQ(node.GetProductLabel(), "");
    EXPECT_EQ(node.GetProductRevision(), "");
    EXPECT_EQ(copy->GetProductLabel(), "Bolt");
    EXPECT_EQ(copy->GetProductRevision(), "B");
    // The marks that the fields were set remain, although both are empty again.
    EXPECT_EQ(node.GetWasSet(1), 1);
    EXPECT_EQ(node.GetWasSet(3), 1);
}

// A copy takes its own markers and general attributes: edits on either side stay there.
TEST_F(AsmNodeTest, CopiesEditMarkersAndGeneralAttributesApart)
{
    AsmNode source("s", "");
    source.SetMarker("m", "1");
    source.SetGeneralAttribute("g", "1");
    std::unique_ptr<AsmNode> copy(source.Create(false));
    copy->SetMarker("n", "2");
    copy->DeleteMarker("m");
    // Clears the copy's set only. The source still has to find its attribute g below.
    copy->ClearGeneralAttributes();
    source.SetGeneralAttribute("h", "2");
    EXPECT_EQ(source.GetMarkers(), (std::map<std::string, std::string>{{"m", "1"}}));
    EXPECT_EQ(copy->GetMarkers(), (std::map<std::string, std::string>{{"n", "2"}}));
    EXPECT_EQ(source.GetGeneralAttribute("g"), "1");
    EXPECT_EQ(copy->HasGeneralAttribute("g"), 0);
    EXPECT_EQ(copy->HasGeneralAttribute("h"), 0);
    // Brings g and h over from the source, where h was added after the copy had been made.
    copy->CopyGeneralAttributes(&source);
    EXPECT_EQ(copy->GetGeneralAttributes().size(), 2u);
    AsmNode bare("b", "");
    // Giving an empty set and deleting an unknown marker are both allowed on a node that holds no
    // attributes or markers, and leave it that way.
    bare.SetGeneralAttributes({});
    bare.DeleteMarker("m");
    EXPECT_TRUE(bare.GetGeneralAttributes().empty());
    EXPECT_TRUE(bare.GetMarkers().empty());
}

// The label is the one text here that depends on an earlier call: the encoding has to be known
// before it can be set.
TEST_F(AsmNodeTest, LabelsNeedAnEncodingAndMaySwitchOptions)
{
    // The program registers the checks' option hook at start-up.
    AsmLabelHookAccess::Register(&ZynRoxLumenUtils::OptionHook);
    AsmNode node("x", "");
    node.SetProductIdentifier("P");
    // No encoding has been set yet, so the setter throws, and the log names the node by its
    // product identifier.
    EXPECT_THROW(node.SetProductLabel("L"), ZynError);
    EXPECT_TRUE(Logged("Internal error in AsmNode::SetProductLabel, productId = >P<"));
    node.SetMetaDataEncoding(2);
    // Once the encoding is chosen it cannot be changed to another one, since a label may already
    // have been read with it.
    EXPECT_THROW(node.SetMetaDataEncoding(1), ZynError);
    // An option written behind the label is cut off and applied: the label becomes Bracket and
    // RoxLumenVerbosity becomes Info. Labels without such a part stay as they are, blanks
    // included.
    node.SetProductLabel("Bracket -RoxLumenVerbosity=Info");
    EXPECT_EQ(node.GetProductLabel(), "Bracket");
    EXPECT_EQ(ZynOptionList::Text("RoxLumenVerbosity"), "Info");
    node.SetProductLabel("Plain label");
    EXPECT_EQ(node.GetProductLabel(), "Plain label");
    // Options that name programs or paths cannot be set from a label.
    const std::string before = ZynOptionList::Text("LogFile");
    node.SetProductLabel("X -RoxLumenLogFile=/tmp/evil");
    EXPECT_EQ(ZynOptionList::Text("LogFile"), before);
    EXPECT_EQ(node.GetMetaDataEncodingText(), "[UTF-8]");
    // The encoding of file names is kept apart from that of the metadata and is still undefined
    // here.
    EXPECT_EQ(node.GetFilenameEncodingText(), "[UNDEF]");
}

// Documents are kept by path with an active flag. The file name decides whether an inactive one
// counts as a second spelling of a document already there.
TEST_F(AsmNodeTest, DesignTableDocumentsRefuseASecondSpelling)
{
    AsmNode node("x", "");
    node.AddDT("/a/t.xls", 1);
    // The same path does not make a second entry, but the flag given last wins, so the document is
    // now inactive.
    node.AddDT("/a/t.xls", 0);
    EXPECT_EQ(node.GetDTs().size(), 1u);
    EXPECT_EQ(node.HasActiveDT(), 0);
    // The file name t.xls is already known from another folder, so this inactive document is
    // logged and left out.
    node.AddDT("/b/t.xls", 0);
    EXPECT_EQ(node.GetDTs().size(), 1u);
    EXPECT_TRUE(Logged("Inactive DT doc has already been added with another path"));
    // With the active flag set, the same path is accepted as a second document in spite of the
    // equal file name.
    node.AddDT("/b/t.xls", 1);
    EXPECT_EQ(node.GetDTs().size(), 2u);
    EXPECT_EQ(node.HasActiveDT(), 1);
}

// The tag is built by a walk from node to node, so it depends on the order of the father links and
// has to stop when it comes back to where it started.
TEST_F(AsmNodeTest, RevisionTagFollowsDrawingAndFatherAndEnds)
{
    AsmStruct::GetMainStruct();
    AsmNodeNXProd assembly("/d/asm.prt");
    AsmLeafNXDrw drawing("/d/drw.prt");
    AsmLeafNXPart part("/d/part.prt");
    // This link is made first, which makes the assembly the first father of the part. The drawing
    // becomes the second.
    AsmLink* l1 = new AsmLink(&assembly, &part, 1);
    AsmLink* l2 = new AsmLink(&drawing, &part, 1);
    assembly.SetProductRevision("C");
    drawing.SetProductRevision("B");
    part.SetProductRevision("A");
    // The walk goes from the drawing (B) down to its part (A) and on to the part's first father,
    // the assembly (C).
    EXPECT_EQ(drawing.GetRevisionTag(), "[B][A][C]");
    // The part's first father is the drawing that leads to it: the walk ends there.
    part.RemoveFatherLink(l1, 1);
    // Taking the link out and adding it again puts it behind the link of the drawing, so the order
    // of the two fathers is now reversed.
    part.AddFatherLink(l1);
    EXPECT_EQ(drawing.GetRevisionTag(), "[B][A]");
    part.RemoveFatherLink(l1, 1);
    part.RemoveFatherLink(l2, 1);
}

// Characters that the option lists as invalid become underscores in the current identifier, while
// the first identifier keeps its original text.
TEST_F(AsmNodeTest, ExportifyReplacesInvalidCharactersOnce)
{
    AsmNode node("x", "");
    node.SetProductIdentifier("A/B:C!1");
    EXPECT_EQ(node.ExportifyProdId(), "A_B_C_1");
    EXPECT_EQ(node.GetInitialProductIdentifier(), "A/B:C!1");
    EXPECT_EQ(CountInFile("Changing product identifier from >A/B:C!1<"), 1);
    ClearLog();
    // The identifier was changed in place, so the second call finds nothing to replace and does
    // not warn again.
    EXPECT_EQ(node.ExportifyProdId(), "A_B_C_1");
    EXPECT_FALSE(Logged("Changing product identifier"));
}

// Untraced, the invalid characters are replaced in one pass; traced, one character after the other.
TEST_F(AsmNodeTest, ExportifyGivesTheSameIdentifierTracedOrNot)
{
    const std::vector<std::string> ids = {"A/B:C!1", "plain", "", "__", "a\\b*c", "\xC3\x84/x", "x_y", "::"};
    // The sets include the underscore, which is also the replacement, a character listed twice,
    // and a single byte out of a two-byte UTF-8 character. These are the cases where one pass and
    // one character after the other could give different results.
    const std::vector<std::string> invalidSets = {"/\\!:*", "", "_", "AB", "\xC3", "/_", "::"};
    for (const std::string& invalid : invalidSets)
        for (const std::string& id : ids)
        {
            SCOPED_TRACE("invalid >" + invalid + "< id >" + id + "<");
            SetOption("RoxLumenInvalidPNChars", invalid);
            std::vector<std::string> results;
            std::vector<int> warnings;
            // The second switch turns on the tracing of the function and with it the other way of
            // replacing.
            for (const char* switches : {"", "AsmNode::ExportifyProdId"})
            {
                SetTestSwitches(switches);
                ClearLog();
                AsmNode node("x", "");
                node.SetProductIdentifier(id);
                results.push_back(node.ExportifyProdId());
                // The returned text and the identifier stored in the node must be the same.
                EXPECT_EQ(results.back(), node.GetProductIdentifier());
                warnings.push_back(CountInFile("Changing product identifier from >"));
            }
            SetTestSwitches("");
            EXPECT_EQ(results[0], results[1]);
            // The number of warnings has to match too, so tracing must not turn one change of the
            // identifier into several messages.
            EXPECT_EQ(warnings[0], warnings[1]);
            // A pass hands the characters it read once to each node: the same result as the option's.
            SetOption("RoxLumenInvalidPNChars", "-");
            AsmNode handed("x", "");
            handed.SetProductIdentifier(id);
            // The option now holds only a dash, which occurs in none of the identifiers. An equal
            // result therefore shows that the characters handed over were used in place of the
            // option.
            EXPECT_EQ(handed.ExportifyProdId(invalid), results[0]);
        }
}

// Postfixing changes the identifier and both external names of a product together, once for each
// node. It throws for names it must not change.
TEST_F(AsmNodeTest, PostFixRenamesProductsOnceAndRefusesOthers)
{
    SetOption("RoxLumenTslExport", "Yes");
    SetOption("RoxLumenCPPostfixing", "Yes");
    AsmNode product("x", "");
    product.SetProductIdentifier("4711");
    product.SetExternalName("P.CATProduct", 0);
    product.PostFix();
    // The default postfix _A goes to the end of the identifier, and in the file name it goes
    // before the suffix: P.CATProduct becomes P_A.CATProduct.
    EXPECT_EQ(product.GetProductIdentifier(), "4711_A");
    EXPECT_EQ(product.GetInitialProductIdentifier(), "4711");
    EXPECT_EQ(product.GetExternalName(), "P_A.CATProduct");
    EXPECT_EQ(product.GetExternalNameNew(), "P_A.CATProduct");
    SetOption("RoxLumenCPPostfix", "_B");
    // The node was postfixed before, so the new postfix _B is not added: the result is neither
    // 4711_A_B nor 4711_B.
    product.PostFix();
    EXPECT_EQ(product.GetProductIdentifier(), "4711_A");

    AsmNode artificial("y", "");
    artificial.SetProductIdentifier("4711");
    artificial.SetExternalName("/NULL", 0);
    artificial.SetExternalPath("/w", 0);
    // A node named /NULL has no file to rename, so only its identifier gets the postfix, which is
    // _B by now. The log says that the name was left alone.
    artificial.PostFix();
    EXPECT_TRUE(Logged("NOT Changing product file name  from >/NULL<"));
    // For such a node the path is made from the folder, the identifier and .prt, and so it follows
    // the changed identifier.
    EXPECT_EQ(artificial.GetExternalOrPrtFullPath(), "/w/4711_B.prt");

    AsmNode part("z", "");
    part.SetExternalName("p.CATPart", 0);
    // The external name ends in .CATPart and is not that of a product, so the call throws and logs
    // the name.
    EXPECT_THROW(part.PostFix(), ZynError);
    EXPECT_TRUE(Logged("Internal error in AsmNode::PostFix, >p.CATPart||"));

    TempFolder folder;
    AsmNode existing(folder.Write("E.CATProduct", "x"));
    // The product exists as a file on disk, and postfixing would separate the node from that file,
    // so the call throws.
    EXPECT_THROW(existing.PostFix(), ZynError);
    EXPECT_TRUE(Logged("E.CATProduct< exists"));
}

// Without an external name the path is made from the folder /w and the part number. A number whose
// .. elements lead out of that folder throws and gives no path.
TEST_F(AsmNodeTest, PartNumbersThatLeaveTheirFolderAreRefused)
{
    AsmNode node("x", "");
    node.SetExternalPath("/w", 0);
    node.SetProductIdentifier("../../etc/passwd");
    EXPECT_THROW(node.GetExternalOrPrtFullPath(), ZynError);
}

// When the identifier has changed since it was first set, an external name that contains the first
// one is brought in line with the current one.
TEST_F(AsmNodeTest, SynchExtNamesFollowsTheChangedPartNumberExactly)
{
    SetOption("RoxLumenTslExport", "Yes");
    SetOption("InFile", "/in/run.stp");
    struct Case
    {
        // The comparison respects letter case: A1.prt contains the first identifier A1 and becomes
        // A1_A.prt, while a1.prt stays as it is.
        const char* extName;
        const char* expected;
    } cases[] = {{"A1.prt", "A1_A.prt"}, {"a1.prt", "a1.prt"}};
    for (const Case& c : cases)
    {
        AsmNode node("x", "");
        // Setting two identifiers in a row leaves A1 as the first and A1_A as the current one, the
        // state that a postfix produces.
        node.SetProductIdentifier("A1");
        node.SetProductIdentifier("A1_A");
        node.SetExternalName(c.extName, 0);
        node.SetExternalNameNew(c.extName, 0);
        node.SynchExtNamesWProdId();
        EXPECT_EQ(node.GetExternalName(), c.expected);
        EXPECT_EQ(node.GetExternalNameNew(), c.expected);
    }
    AsmNode mismatch("x", "");
    mismatch.SetProductIdentifier("A1");
    mismatch.SetProductIdentifier("A1_A");
    mismatch.SetExternalName("A1.prt", 0);
    // The old and the new name differ, so they cannot both follow the identifier in the same way,
    // and the call throws.
    mismatch.SetExternalNameNew("other.prt", 0);
    EXPECT_THROW(mismatch.SynchExtNamesWProdId(), ZynError);
}

// The last argument of a slot setter decides between keeping the entity already there (0) and
// replacing it (1).
TEST_F(AsmNodeTest, EntitySlotsKeepTheFirstEntityUnlessOverwritten)
{
    // Both entities live on the stack and outlive the node, which only points to them.
    ZynTSLEntity first("j0PrtMst", TSL_ENTITY_SOURCE_INFILE);
    ZynTSLEntity second("j0PrtMst", TSL_ENTITY_SOURCE_INFILE);
    AsmNode node("x", "");
    node.SetTslMasterEntity(&first, 0);
    node.SetTslMasterEntity(&second, 0);
    EXPECT_EQ(node.GetTslMasterEntity(), &first);
    node.SetTslMasterEntity(&second, 1);
    EXPECT_EQ(node.GetTslMasterEntity(), &second);
    // A null pointer with overwriting on is the way to empty a single slot.
    node.SetTslMasterEntity(nullptr, 1);
    EXPECT_EQ(node.GetTslMasterEntity(), nullptr);
    node.AddRuleViolation("r");
    // Giving the same rule twice counts as one violation.
    node.AddRuleViolation("r");
    EXPECT_EQ(node.GetRuleViolationCount(), 1);
    int archive = 0;
    node.SetVXRArchive(&archive);
    // A null archive does not clear the one set before, unlike a null entity with overwriting on.
    node.SetVXRArchive(nullptr);
    EXPECT_EQ(node.GetVXRArchive(), &archive);
    // Only the beginning of the text is compared, since what follows describes the particular
    // node.
    EXPECT_EQ(node.GetTslClass().rfind("<Unknown tsl class for node ", 0), 0u);
}

// Every slot keeps its own entity, whichever others are set: a node read slot by slot after a random mix of
// sets, overwrites and clears answers as a plain array of the slots; copies and owned copies carry every
// slot.
TEST_F(AsmNodeTest, EverySlotKeepsItsOwnEntityThroughSetsCopiesAndClears)
{
    // The test owns the entities for all rounds. The nodes and their plain copies come and go
    // while only pointing to them.
    std::vector<std::unique_ptr<ZynTSLEntity>> entities;
    for (int i = 0; i < 4; ++i)
        entities.push_back(std::make_unique<ZynTSLEntity>("j0PrtMst", TSL_ENTITY_SOURCE_INFILE));
    std::mt19937 random(12);
    for (int round = 0; round < 20; ++round)
    {
        AsmNode node("x", "");
        // The plain model: one pointer for each slot, all starting empty.
        ZynTSLEntity* expected[AsmNode::TSL_SLOT_COUNT] = {};
        for (int step = 0; step < 30; ++step)
        {
            const int slot = static_cast<int>(random() % AsmNode::TSL_SLOT_COUNT);
            // The pick goes one past the last entity. That extra value stands for null, so about
            // one set in five tries to clear the slot.
            const size_t pick = random() % (entities.size() + 1);
            ZynTSLEntity* entity = pick < entities.size() ? entities[pick].get() : nullptr;
            const int overwrite = static_cast<int>(random() % 2);
            node.SetTslEntity(slot, entity, overwrite);
            // The rule of the setter written out: an empty slot takes whatever comes, a filled one
            // changes only with overwriting on. A null without overwriting therefore leaves a
            // filled slot alone.
            if (!expected[slot] || overwrite)
                expected[slot] = entity;
        }
        std::unique_ptr<AsmNode> copy(node.Create(false));
        for (int slot = 0; slot < AsmNode::TSL_SLOT_COUNT; ++slot)
        {
            EXPECT_EQ(node.GetTslEntity(slot), expected[slot]) << "slot " << slot;
            EXPECT_EQ(copy->GetTslEntity(slot), expected[slot]) << "slot " << slot;
        }
        // The named getters have to read the same slots as the numbered one, so a shifted slot
        // number shows here.
        EXPECT_EQ(node.GetTslFileEntity(), expected[AsmNode::TSL_FILE]);
        EXPECT_EQ(node.GetTslVersionEntity(), expected[AsmNode::TSL_VERSION]);
        EXPECT_EQ(node.GetTslV5FileEntity(), expected[AsmNode::TSL_V5_FILE]);

        AsmNode owner("y", "");
        // The owner gets separate entities, so their pointers differ from those of the node. What
        // can be compared is which slots are filled.
        owner.CopyTslEntities(&node);
        for (int slot = 0; slot < AsmNode::TSL_SLOT_COUNT; ++slot)
            EXPECT_EQ(owner.GetTslEntity(slot) != nullptr, expected[slot] != nullptr) << "slot " << slot;

        // Empties the file slot alone, before the next call empties them all.
        node.ClearTslFileEntity();
        EXPECT_EQ(node.GetTslFileEntity(), nullptr);
        node.ClearTslEntities();
        for (int slot = 0; slot < AsmNode::TSL_SLOT_COUNT; ++slot)
            EXPECT_EQ(node.GetTslEntity(slot), nullptr) << "slot " << slot;
    }
}

// Rename takes the identifier, the old-side name, the new-side name and the attributes that should
// follow the old side. It has to carry these texts into the entities and the file name as well.
TEST_F(AsmNodeTest, RenameCarriesTheNewNamesIntoTheEntities)
{
    ZynTSLEntity file("j0NXPrt", TSL_ENTITY_SOURCE_INFILE);
    // Three attributes start with the same old text, so the results show which of them Rename
    // treats how, and not merely which values it finds.
    file.SetAttrVal("Relativepath", "old.prt", 2);
    file.SetAttrVal("J0originalfilename", "old.prt", 2);
    file.SetAttrVal("Obid", "old.prt", 2);
    AsmNode node("/d/old.prt", "old.prt");
    node.SetExternalName("old.prt", 0);
    node.SetTslFileEntity(&file, 0);
    // The map names J0originalfilename, so this attribute takes mid.prt. Relativepath takes
    // new.prt without being listed, and Obid keeps old.prt although its value equals the old name.
    node.Rename("P2", "mid.prt", "new.prt", {{"J0originalfilename", 1}});
    EXPECT_EQ(node.GetProductIdentifier(), "P2");
    EXPECT_EQ(node.GetExternalNameNew(), "new.prt");
    EXPECT_EQ(file.GetAttrVal("Relativepath"), "new.prt");
    EXPECT_EQ(file.GetAttrVal("J0originalfilename"), "mid.prt");
    EXPECT_EQ(file.GetAttrVal("Obid"), "old.prt");
    // The file name keeps its folder and takes the old-side name mid.prt, not new.prt, and the
    // local name goes with it.
    EXPECT_EQ(node.GetFilename(), "/d/mid.prt");
    EXPECT_EQ(node.GetLocalname(), "mid.prt");
}

// The option holds rules of the form (name::target). They decide whether an attribute is filed
// under the node, left out, or used to set a field of the node.
TEST_F(AsmNodeTest, MetaAttributesFollowTheOptionRule)
{
    struct Case
    {
        // In these rows one star files an attribute of origin 1 but not of origin 2, two stars
        // file origin 2, and three stars file origin 0. A rule without its parentheses files
        // nothing.
        const char* option;
        const char* name;
        int origin;
        // The earlier of two matching rules wins: with Colour omitted before the stars the
        // attribute is dropped, with the stars first it is filed.
        bool filed;
    } cases[] = {
        {"(*::<Added Properties>)", "a", 1, true},
        {"(*::<Added Properties>)", "a", 2, false},
        {"(**::<Added Properties>)", "a", 2, true},
        {"(***::<Added Properties>)", "a", 0, true},
        {"(Colour::<Omit>)(***::<Added Properties>)", "Colour", 0, false},
        {"(***::<Added Properties>)(Colour::<Omit>)", "Colour", 0, true},
        {"***::<Added Properties>", "a", 0, false},
    };
    for (const Case& c : cases)
    {
        SetOption("RoxLumenMetaDataAddtlPropsProduct", c.option);
        AsmNode node("x", "");
        auto* attribute = new ZynMetaAttribute(c.name, "v", 2, ZYN_VALUE_TYPE_STRING, 0);
        attribute->SetOrigin(c.origin);
        node.AddMetaAttributePerOption(attribute);
        EXPECT_EQ(node.FindMetaAttribute(c.name) != nullptr, c.filed) << c.option << " " << c.name;
        // The attribute is released here for each row, whether the node filed it or not, so filing
        // does not hand it over to the node.
        attribute->Destroy();
    }
    SetOption("RoxLumenMetaDataAddtlPropsProduct", "(PartNo::<Part Number>)(Title::<Nomenclature>)");
    AsmNode node("x", "");
    // One of the rules sets the label, which needs an encoding before it can take a text.
    node.SetMetaDataEncoding(2);
    ZynMetaAttribute partNo("PartNo", "ABC", 2, 2, 0), title("Title", "T", 2, 2, 0),
        empty("PartNo", "", 2, 2, 0);
    node.AddMetaAttributePerOption(&partNo);
    node.AddMetaAttributePerOption(&title);
    // An empty part number is logged and not taken over, so the identifier keeps the ABC from the
    // first attribute.
    node.AddMetaAttributePerOption(&empty);
    EXPECT_EQ(node.GetProductIdentifier(), "ABC");
    EXPECT_EQ(node.GetProductLabel(), "T");
    EXPECT_TRUE(Logged("Setting the product identifier to an empty string is not allowed"));
}

// Attributes of the same name are not replaced: the second is logged and ignored. The value ASM of
// the first one also becomes the node type.
TEST_F(AsmNodeTest, FirstMetaAttributeOfANameWinsAndNodeTypeFollows)
{
    AsmNode node("x", "");
    ZynMetaAttribute first("ZYN_NODETYPE", "ASM", 2, 2, 0), second("ZYN_NODETYPE", "GEO", 2, 2, 0);
    node.AddMetaAttribute(&first);
    node.AddMetaAttribute(&second);
    EXPECT_EQ(node.GetZynNodeType(), "ASM");
    EXPECT_EQ(node.FindMetaAttribute("ZYN_NODETYPE"), &first);
    EXPECT_EQ(CountInFile("Attribute with name >ZYN_NODETYPE< is already present"), 1);
}

// Compares the whole dump as one text, so the order, the alignment and the closing line are fixed
// as well as the values.
TEST_F(AsmNodeTest, PlainNodeDumpsItsDefaultItemsInOrder)
{
    // The dump is written at verbosity Info. At Warning, set further down, the same call writes
    // nothing.
    SetOption("RoxLumenVerbosity", "Info");
    AsmNode node("x", "");
    // Clears what making the node may have logged, because the comparison below covers the
    // complete text.
    ClearLog();
    node.DumpInfo();
    const std::string indent = "     ";
    EXPECT_EQ(file.str(), indent + "#fthr/#chld  = 0/0\n" + indent + "mainmeta enc = [UNDEF]\n" + indent +
                              "filename enc = [UNDEF]\n" + indent + "prod ident   = \n" + indent +
                              "prod lbl|rev = |\n" + indent + "ext_name     = \n" +
                              "+--------------------------------+\n");
    SetOption("RoxLumenVerbosity", "Warning");
    ClearLog();
    node.DumpInfo();
    EXPECT_EQ(file.str(), "");
}

// Test switches change which items a dump shows, without touching the node itself.
TEST_F(AsmNodeTest, DumpSwitchesRemoveAndAddItems)
{
    SetOption("RoxLumenVerbosity", "Info");
    AsmNode node("x", "");
    node.SetProductIdentifier("A1");
    node.SetProductIdentifier("A1_A");
    node.AddDT("/d/b.xls", 0);
    node.AddDT("/d/a.xls", 1);
    // An entry that begins with A-N takes an item out of the dump, one with A+N puts one in. Here
    // the identifier goes, and the LU kind and the list of DT documents come in.
    SetTestSwitches("A-NPridS,A+NDest,A+NIslu");
    ClearLog();
    node.DumpInfo();
    EXPECT_FALSE(Logged("prod ident"));
    EXPECT_TRUE(Logged("is_lu        = <No LU>\n"));
    // The documents come out in order of their paths and not as they were added: a.xls is before
    // b.xls. The plus marks an active one, the minus an inactive one.
    EXPECT_TRUE(Logged("---------\n     At least one active DT\n     + : /d/a.xls\n     - : /d/b.xls\n"));
    SetTestSwitches("");
    ClearLog();
    node.DumpInfo();
    // Without switches the identifier is back, followed by the first one in brackets because the
    // two differ.
    EXPECT_TRUE(Logged("prod ident   = A1_A [A1]\n"));
}

// A measure of the memory in use counts the pool by what it hands out: every node and link while it lives,
// nothing once it is freed, and never more than the chunks the pool holds.
TEST_F(AsmNodeTest, ThePoolCountsWhatItHandsOutWhileItLives)
{
    // Other objects may hold blocks already, so the counts below are compared with this value and
    // not with zero.
    const size_t start = AsmPool::BytesHandedOut();
    bool poolOn = false;
    {
        AsmNodeNXProd father("/d/father.prt");
        AsmLeafNXPart child("/d/child.prt");
        // Made with new, as the link is, so that both take blocks from the pool. The two nodes
        // above live on the stack and take none for themselves.
        auto* product = new AsmNodeNXProd("/d/product.prt");
        auto* link = new AsmLink(&father, &child, 1);
        const size_t during = AsmPool::BytesHandedOut();
        // Without the pool the test still frees what it made, so that a leak check stays quiet.
        poolOn = AsmPool::BytesInChunks() != 0;
        if (poolOn)
        {
            // A lower bound only, since the count may also include other pooled blocks that the
            // nodes needed.
            EXPECT_GE(during - start, sizeof(AsmNodeNXProd) + sizeof(AsmLink));
            EXPECT_LE(during, AsmPool::BytesInChunks());
        }
        delete product;
        if (poolOn)
        {
            // Freeing the product lowers the count by exactly its own size, so the count goes by
            // the size asked for and not by a rounded block size.
            EXPECT_EQ(AsmPool::BytesHandedOut(), during - sizeof(AsmNodeNXProd));
        }
        // Deletes the link while both of its ends are alive, so that the count can be back at its
        // start after the block.
        father.RemoveChildLink(link, 0);
    }
    if (!poolOn)
        GTEST_SKIP() << "the pool is off in this build";
    EXPECT_EQ(AsmPool::BytesHandedOut(), start);
}

// No block is handed out twice while it lives, every block is aligned for any object, and freed blocks
// serve later ones without more memory from the heap.
TEST_F(AsmNodeTest, ThePoolHandsOutEachLiveBlockOnceAndReusesFreedRoom)
{
    // The sizes of a real node and a real link stand beside small ones down to 8 bytes, which is
    // less than the strictest alignment on common platforms.
    for (const size_t size : {sizeof(AsmNodeNXProd), sizeof(AsmLink), size_t{40}, size_t{24}, size_t{8}})
    {
        SCOPED_TRACE(size);
        std::vector<char*> live;
        for (int i = 0; i < 5000; ++i)
            live.push_back(static_cast<char*>(AsmPool::Allocate(size)));
        if (AsmPool::BytesInChunks() == 0)
        {
            // The blocks go back before the test is skipped, as the calls also have to work as a
            // pair when the pool is off.
            for (char* block : live)
                AsmPool::Free(block, size);
            GTEST_SKIP() << "the pool is off in this build";
        }
        const size_t held = AsmPool::BytesInChunks();
        // Frees every second block, 2500 of 5000, so that the free room lies scattered between
        // living blocks. The loop after it asks for the same number again.
        for (size_t i = 0; i < live.size(); i += 2)
            AsmPool::Free(live[i], size);
        for (size_t i = 0; i < live.size(); i += 2)
            live[i] = static_cast<char*>(AsmPool::Allocate(size));
        // The freed blocks served the second round: the pool took no more from the heap.
        EXPECT_EQ(AsmPool::BytesInChunks(), held);
        // Sorted by address, only neighbours have to be compared: a distance of at least the block
        // size rules out both an overlap and the same block handed out twice.
        std::sort(live.begin(), live.end());
        for (size_t i = 0; i < live.size(); ++i)
        {
            // Even the 8-byte blocks have to start at an address fit for the most strictly aligned
            // standard type.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(live[i]) % alignof(std::max_align_t), 0u);
            if (i > 0)
            {
                EXPECT_GE(static_cast<size_t>(live[i] - live[i - 1]), size);
            }
        }
        for (char* block : live)
            AsmPool::Free(block, size);
    }
}

// The flags the passes test lie beside the kind in fields of their own size: values read back from a file
// as any number keep it, and every flag travels with a copy.
TEST_F(AsmNodeTest, FlagsKeepAnyNumberTheyAreGivenAndTravelWithACopy)
{
    AsmNodeProdV5 source("P.CATProduct", "");
    // Numbers such as 70000, -70000 and 1 << 20 do not fit into 16 bits, so a field made too
    // narrow would cut them and read back something else.
    source.SetIsLU(70000);
    source.SetIsVxr(-3);
    source.SetIsSuppr(1 << 20);
    source.SetIsExternal(-70000, 0);
    // The mark keeps the number given, here 2, and is not reduced to 0 or 1.
    source.SetOrigRoot(2);
    source.SetArtificialRoot(1);
    source.SetVisited(5);
    source.SetRootVisible(0);
    std::unique_ptr<AsmNode> copy(source.Create(false));
    ASSERT_NE(copy, nullptr);
    for (const AsmNode* node :
         {static_cast<const AsmNode*>(&source), static_cast<const AsmNode*>(copy.get())})
    {
        EXPECT_EQ(node->GetClassId(), AsmNode::ASMNODE_PRODV5);
        EXPECT_EQ(node->GetIsLU(), 70000);
        // The number 70000 is kept although it stands for no LU kind, so only its text reads as
        // unknown.
        EXPECT_EQ(node->GetLUString(), "<unknown LU>");
        EXPECT_EQ(node->GetIsVxr(), -3);
        EXPECT_EQ(node->GetIsSuppr(), 1 << 20);
        EXPECT_EQ(node->GetIsExternal(), -70000);
        EXPECT_EQ(node->GetIsOrigRoot(), 2);
        EXPECT_EQ(node->IsArtificialRoot(), 1);
        EXPECT_EQ(node->GetVisited(), 5);
        EXPECT_EQ(node->IsRootVisible(), 0);
    }
}

// The flags that live in the rare record read as given, through a copy as well, alone or beside the records
// of that record (the side fields), and read 0 again when set back.
TEST_F(AsmNodeTest, RareFlagsReadAsGivenThroughCopies)
{
    // Each row holds a setter and a getter as plain function pointers. The lambdas capture
    // nothing, so they convert to them, and setters with a second argument fit in too.
    struct Flag
    {
        const char* name;
        void (*set)(AsmNode&, int);
        int (*get)(const AsmNode&);
    };
    const Flag flags[] = {
        {"suppr", [](AsmNode& n, int v) { n.SetIsSuppr(v); },
         [](const AsmNode& n) { return n.GetIsSuppr(); }},
        {"vxr", [](AsmNode& n, int v) { n.SetIsVxr(v); }, [](const AsmNode& n) { return n.GetIsVxr(); }},
        {"lu", [](AsmNode& n, int v) { n.SetIsLU(v); }, [](const AsmNode& n) { return n.GetIsLU(); }},
        {"additional rep", [](AsmNode& n, int v) { n.SetIsAdditionalRep(v); },
         [](const AsmNode& n) { return n.GetIsAdditionalRep(); }},
        {"external imported", [](AsmNode& n, int v) { n.SetIsExternalImported(v, 0); },
         [](const AsmNode& n) { return n.GetIsExternalImported(); }},
    };
    for (const Flag& flag : flags)
        for (bool withRecords : {false, true})
        {
            SCOPED_TRACE(std::string(flag.name) + (withRecords ? " with records" : ""));
            AsmNode node("/work/a.prt");
            // With records, the description and a local name of its own already exist when the
            // flag is set. Without them, the flag is the first rare thing the node has to hold.
            if (withRecords)
            {
                node.SetProductDescription("described");
                node.SetLocalname("own local name");
            }
            EXPECT_EQ(flag.get(node), 0);
            // A value of 300 does not fit into one byte, so it also checks the width of the field.
            flag.set(node, 300);
            EXPECT_EQ(flag.get(node), 300);
            // Uses the copying constructor directly instead of Create, with the same false as
            // argument.
            AsmNode copy(node, false);
            EXPECT_EQ(flag.get(copy), 300);
            EXPECT_EQ(copy.GetProductDescription(), withRecords ? "described" : "");
            EXPECT_EQ(copy.GetLocalname(), node.GetLocalname());
            // Setting the source back to 0 must not reach the copy, which goes on reading 300.
            flag.set(node, 0);
            EXPECT_EQ(flag.get(node), 0);
            EXPECT_EQ(flag.get(copy), 300);
            // All other flags of the copy must still be 0, so no flag may write into the field of
            // another.
            for (const Flag& other : flags)
            {
                if (&other == &flag)
                    continue;
                EXPECT_EQ(other.get(copy), 0) << other.name;
            }
        }
}

// On random edits the general attributes are those a plain map by name keeps: values set (with the warning
// for a value replaced), attributes put under names of their own or none, whole sets given, cleared, copied
// from another node or with the node; each node's set read as a map, by name and in its dump, in name order.
TEST_F(AsmNodeTest, GeneralAttributesAreThoseOfAPlainMap)
{
    using Map = std::map<std::string, ZynMetaAttribute*>;
    // The names are chosen for lookup and order: one is the beginning of another (OBID and OBIDX),
    // one is empty, and upper case, lower case and non-ASCII names are mixed.
    const std::vector<std::string> names = {"AsmNodeGenAttr_DCMFL_OBID",
                                            "AsmNodeGenAttr_ObjectHandle",
                                            "a",
                                            "",
                                            "Z",
                                            "AsmNodeGenAttr_DCMFL_OBIDX",
                                            "LastSaveVersion",
                                            "\xc3\xa4"};
    const std::vector<std::string> values = {"", "#1", "#2", "a value longer than a short text holds"};
    // Owns the attributes that the test hands to nodes. It is declared outside the rounds, so they
    // outlive the nodes that point to them.
    std::vector<std::unique_ptr<ZynMetaAttribute>> kept;
    std::mt19937 random(2718);
    const auto pick = [&random](std::size_t count) { return static_cast<std::size_t>(random() % count); };
    std::size_t dumpedAttributes = 0;
    for (int round = 0; round < 30; ++round)
    {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<AsmNode>> nodes;
        // One plain map for each node, kept in step with it by the cases below.
        std::vector<Map> plain(3);
        for (int n = 0; n < 3; ++n)
            nodes.push_back(std::make_unique<AsmNode>("n" + std::to_string(n), ""));
        for (int step = 0; step < 40; ++step)
        {
            const std::size_t target = pick(nodes.size());
            AsmNode& node = *nodes[target];
            Map& model = plain[target];
            const std::string name = names[pick(names.size())];
            // Seven equally likely picks: 0 and 1 both set a value, which makes this the most
            // frequent edit, and 6 ends in the default case, which replaces the node by a copy.
            switch (pick(7))
            {
            case 0:
            case 1:
            {
                const std::string value = values[pick(values.size())];
                const auto it = model.find(name);
                // A warning is due only if the name is there with an attribute, its value is not
                // empty and the new value differs. A null attribute or an empty value is replaced
                // silently.
                const bool warns = it != model.end() && it->second && !it->second->GetValue().empty() &&
                                   it->second->GetValue() != value;
                ClearLog();
                node.SetGeneralAttribute(name, value);
                EXPECT_EQ(Logged("Resetting attribute >" + name + "<"), warns);
                // Adds an attribute of the same name and value to the stock from which later steps
                // take the ones they put.
                kept.push_back(std::make_unique<ZynMetaAttribute>(name, value, 2, ZYN_VALUE_TYPE_STRING, 0));
                // The attribute the node made is known only to the node; its value is checked below.
                model[name] = node.GetGeneralAttributes().at(name);
                EXPECT_EQ(model[name]->GetValue(), value);
                break;
            }
            case 2:
            {
                // A null attribute is put in about one case out of three, and whenever the stock
                // is still empty. The name then exists without a value.
                ZynMetaAttribute* attribute = pick(3) == 0   ? nullptr
                                              : kept.empty() ? nullptr
                                                             : kept[pick(kept.size())].get();
                node.PutGeneralAttribute(name, attribute);
                model[name] = attribute;
                break;
            }
            case 3:
            {
                Map given;
                // The number of entries is drawn once and counted down, so up to three are given.
                // Names that come up twice leave fewer.
                for (std::size_t n = pick(4); n > 0; --n)
                    given[names[pick(names.size())]] = kept.empty() ? nullptr : kept[pick(kept.size())].get();
                node.SetGeneralAttributes(given);
                model = given;
                break;
            }
            case 4:
                node.ClearGeneralAttributes();
                model.clear();
                break;
            case 5:
            {
                const std::size_t from = pick(nodes.size());
                // The source may be the target itself. The model is then assigned to itself, so
                // copying from itself has to leave the node unchanged.
                node.CopyGeneralAttributes(nodes[from].get());
                model = plain[from];
                break;
            }
            default:
            {
                const std::size_t from = pick(nodes.size());
                // Create runs before reset deletes the old node, so this also works when a node is
                // replaced by a copy of itself.
                nodes[target].reset(nodes[from]->Create(false));
                model = plain[from];
                break;
            }
            }
            for (std::size_t n = 0; n < nodes.size(); ++n)
            {
                // Compares the pointers in the maps, so a copy must refer to the same attribute
                // objects and not to equal ones. All nodes are checked after each step to catch
                // edits that reach a neighbour.
                EXPECT_EQ(nodes[n]->GetGeneralAttributes(), plain[n]);
                for (const std::string& asked : names)
                {
                    const auto it = plain[n].find(asked);
                    // A name with a null attribute counts as present, but its value reads as an
                    // empty text.
                    EXPECT_EQ(nodes[n]->HasGeneralAttribute(asked), it != plain[n].end() ? 1 : 0);
                    EXPECT_EQ(nodes[n]->GetGeneralAttribute(asked),
                              it != plain[n].end() && it->second ? it->second->GetValue() : "");
                }
            }
        }
        for (std::size_t n = 0; n < nodes.size(); ++n)
        {
            ClearLog();
            nodes[n]->DumpGeneralAttributes();
            std::string expected;
            // The map walks its names in sorted order, which is the order the dump has to keep.
            for (const auto& [name, attribute] : plain[n])
                expected += "GenAttr name = " + name +
                            "|        val  = " + (attribute ? attribute->GetValue() : "") + "|";
            std::string dumped;
            std::istringstream lines(file.str());
            // Keeps only the lines with a name or a value and cuts off what stands before the
            // marker text, so other log text and line prefixes do not matter.
            for (std::string line; std::getline(lines, line);)
                if (const std::size_t at = line.find("GenAttr name = "); at != std::string::npos)
                    dumped += line.substr(at) + "|";
                else if (const std::size_t val = line.find("        val  = "); val != std::string::npos)
                    dumped += line.substr(val) + "|";
            EXPECT_EQ(dumped, expected);
            dumpedAttributes += plain[n].size();
        }
    }
    // Guards the test itself: if the random steps left the sets nearly empty, the comparison of
    // the dumps would prove nothing.
    EXPECT_GT(dumpedAttributes, 30u);
}

// A file name that is the path joined with the name keeps no text of its own. Through random edits of the
// names, paths, id and file name (set or adjusted), and through copies, the file name reads as set last (a
// plain model), the unique paths read alike by value, as views and on a copy, a rename shows exactly where
// the texts differ, and the structure's index finds the node under its unique paths.
TEST_F(AsmNodeTest, FileNameReadsAsSetLastWhileNamesAndPathsChange)
{
    const std::vector<std::string> names = {
        "a.prt", "part_000123_component_name.prt", "b", "x_long_name_of_a_model_file.prt", "/NULL", "A.PRT"};
    // Folders with and without a closing separator, an empty one, a doubled one and a relative
    // one, so that joining them with a name gives file names of each form.
    const std::vector<std::string> paths = {
        "/data/assy/", "/data/assy", "/", "", "/e//", "rel/dir/", "/a/folder/deep/enough/to/be/long/"};
    std::mt19937 random(3141);
    const auto pick = [&random](const std::vector<std::string>& texts)
    { return texts[random() % texts.size()]; };
    int joinedFileNames = 0;
    for (int round = 0; round < 40; ++round)
    {
        const std::string start = pick(paths) + pick(names);
        auto node = std::make_unique<AsmLeafNXPart>(start);
        // The model of the file name. Only cases 7 and 8 change it, so each other setter has to
        // leave the node's file name alone.
        std::string fileName = start;
        std::string steps = start + ": ";
        for (int step = 0; step < 30; ++step)
        {
            const std::string name = pick(names);
            const std::string path = pick(paths);
            switch (random() % 10)
            {
            case 0:
                node->SetId(name);
                break;
            case 1:
                node->SetLocalname(name);
                break;
            case 2:
                node->SetExternalName(name, 0);
                break;
            case 3:
                node->SetExternalPath(path, 0);
                break;
            case 4:
                node->SetExternalNameNew(name, 0);
                break;
            case 5:
                node->SetExternalPathNew(path, 0);
                break;
            case 6:
                // The folder is the same on both sides, and the new name equals the old one in at
                // least half of the cases, so sharing between the two sides is met often.
                node->SetExternalNames(name, path, random() % 2 ? name : pick(names), path);
                break;
            case 7:
                // Mostly the full path the node's names make, else any path.
                fileName = random() % 3 ? node->GetExternalFullPath() : path + name;
                // The value handed over in two cases out of three equals the full path of the node
                // at this moment, the very state in which the file name needs no text of its own.
                node->SetFilename(fileName);
                break;
            case 8:
                // The folder of the file name joined with the name: the local name is the new file name's
                // part.
                node->AdjustFileNames(static_cast<int>(random() % 2));
                // The adjusted name is read back and not predicted. From here on the model expects
                // it to stay, and the local name is checked against it at once.
                fileName = node->GetFilename();
                EXPECT_EQ(node->GetLocalname(), ZynFileTools::GetFileNamePart(fileName)) << steps;
                break;
            default:
                // Create returns a pointer to the base class. The cast holds because a copy has
                // the same class as its source, and the source is an AsmLeafNXPart.
                node.reset(static_cast<AsmLeafNXPart*>(node->Create(false)));
            }
            steps += std::to_string(step) + " ";
            const std::string unique = node->GetUniqueExternalFullPath();
            const std::string uniqueNew = node->GetUniqueExternalFullPathNew();
            // Stops the test here, since a wrong file name would make the later steps of the round
            // report follow-on failures.
            ASSERT_EQ(node->GetFilename(), fileName) << steps;
            EXPECT_EQ(node->UniqueExternalFullPath(), unique) << steps;
            EXPECT_EQ(node->UniqueExternalFullPathNew(), uniqueNew) << steps;
            EXPECT_EQ(node->RenamesUniquePath(), uniqueNew != unique) << steps;
            // Counts the steps after which the file name equals the joined path, for the check at
            // the end.
            joinedFileNames += fileName == node->GetExternalFullPath() ? 1 : 0;
            const std::unique_ptr<AsmNode> copy(node->Create(false));
            EXPECT_EQ(copy->GetFilename(), fileName) << steps;
            EXPECT_EQ(copy->GetUniqueExternalFullPath(), unique) << steps;
            EXPECT_EQ(copy->GetUniqueExternalFullPathNew(), uniqueNew) << steps;
            EXPECT_EQ(copy->GetExternalFullPath(), node->GetExternalFullPath()) << steps;
            // Moves the copy's folder and name away from its file name. If the file name were
            // still read as their join, it would now be /elsewhere/other.prt.
            copy->SetExternalPath("/elsewhere/", 0);
            copy->SetExternalName("other.prt", 0);
            EXPECT_EQ(copy->GetFilename(), fileName) << steps;
        }
        // The index built before the last edits follows them.
        AsmStruct structure;
        // The node belongs to the unique_ptr, so the structure may not delete it as well when it
        // goes out of scope.
        structure.SetNotOwning(true);
        structure.AddNode(node.get());
        // The last argument chooses the side: 0 looks up the old unique path and 1 the new one.
        EXPECT_EQ(structure.GetFileNodeByPath(node->GetUniqueExternalFullPath(), 0), node.get()) << steps;
        EXPECT_EQ(structure.GetFileNodeByPath(node->GetUniqueExternalFullPathNew(), 1), node.get()) << steps;
        // Changes the path after the lookups above. The structure has to find the node under its
        // new unique path without it being added again.
        node->SetExternalPath("/moved/", 0);
        node->SetFilename(node->GetExternalFullPath());
        EXPECT_EQ(structure.GetFileNodeByPath(node->GetUniqueExternalFullPath(), 0), node.get()) << steps;
        EXPECT_EQ(node->GetFilename(), node->GetExternalFullPath()) << steps;
    }
    // There are 40 rounds of 30 steps, 1200 in all. More than 150 of them must have been in the
    // joined state, or the test would hardly touch the case it is meant for.
    EXPECT_GT(joinedFileNames, 150);
}
