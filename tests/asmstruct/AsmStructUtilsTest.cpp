/*
 * Checks the helpers that sum file sizes, walk fathers, map file names and list nodes of an
 * assembly structure, along with the case-insensitive string types. The fixture's Part() writes a
 * real file, wraps it in a node and adds the node to the main structure, which the tests then link
 * or query. That structure is reached through a static getter, so SetUp clears it before a test
 * builds its own nodes. Sizes found on disk stay with their nodes, so the order of file changes
 * and size queries within a test matters.
 */
#include "AsmStructUtils.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "ZynError.h"
#include "ZynNoCaseBlankTraits.h"
#include "ZynRoxLumen.h"
#include "ZynTSLTypeUtils.h"
#include <algorithm>
#include <cstdio>
#include <memory>

namespace
{
// GoogleTest builds a new fixture object for each test, so the folder member is new each time,
// while the main structure outlives the object and has to be cleared.
class AsmStructUtilsTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        // Nodes left from an earlier test would add to the totals that GetAsmSize and GetAsmSizes
        // take over the whole structure.
        AsmStruct::GetMainStruct()->Clear();
    }
    // An NX part file of the given size in the folder, as a node of the main structure.
    AsmNode* Part(const std::string& name, int bytes, int classId = AsmNode::ASMNODE_LEAF_NXPART)
    {
        // The content is exactly bytes characters long, so the file size on disk equals the number
        // a test passes in.
        const std::string path = folder.Write(name, std::string(bytes, 'x'));
        // The two branches have different pointer types, and the cast gives the conditional a
        // common one. A classId other than ASMNODE_NXPROD yields a leaf part.
        AsmNode* node = classId == AsmNode::ASMNODE_NXPROD ? static_cast<AsmNode*>(new AsmNodeNXProd(path))
                                                           : new AsmLeafNXPart(path);
        // The node is handed to the main structure, and the pointer returned is for use in the
        // test, which does not delete it.
        AsmStruct::GetMainStruct()->AddNode(node);
        return node;
    }
    TempFolder folder;
};
} // namespace

TEST_F(AsmStructUtilsTest, AssemblySizesCountFilesBelowByNameAndStopAtClassifiedNodes)
{
    // Sizes of 10, 100 and 1000 make a sum readable: 1110 means all three files were counted, 110
    // means the leaf was left out.
    AsmNode* top = Part("top.prt", 10, AsmNode::ASMNODE_NXPROD);
    AsmNode* sub = Part("sub.prt", 100, AsmNode::ASMNODE_NXPROD);
    AsmNode* leaf = Part("leaf.prt", 1000);
    // The link is found through the nodes it joins, so the pointer to it is not kept.
    new AsmLink(top, sub, 1);
    new AsmLink(sub, leaf, 1);
    new AsmLink(sub, leaf, 1); // used twice, counted once
    EXPECT_EQ(AsmStructUtils::GetAssemblySize(top, 1, ASMNODE_TYPE_NX, 0, ""), 1110);
    // The two product nodes are not of this type, which leaves the leaf's 1000. The walk still
    // passes through them to reach it.
    EXPECT_EQ(AsmStructUtils::GetAssemblySize(top, 1, ASMNODE_TYPE_NX_PART, 0, ""), 1000);
    EXPECT_EQ(AsmStructUtils::GetAsmSize(*AsmStruct::GetMainStruct(), 1, ASMNODE_TYPE_NX), 1110);
    // With the stop switched on but no node classified yet, the result is the same as without it.
    EXPECT_EQ(AsmStructUtils::GetAssemblySize(top, 1, ASMNODE_TYPE_NX, 1, ""), 1110);
    sub->SetNodeClassification(2);
    // A classified node counts its own file but nothing below it, even when the walk starts there:
    // sub gives 100, and from top it is 10 + 100 = 110.
    EXPECT_EQ(AsmStructUtils::GetAssemblySize(sub, 1, ASMNODE_TYPE_NX, 1, ""), 100);
    EXPECT_EQ(AsmStructUtils::GetAssemblySize(top, 1, ASMNODE_TYPE_NX, 1, ""), 110);
    // Without the stop the size was cached once and stays.
    folder.Write("leaf.prt", "");
    EXPECT_EQ(AsmStructUtils::GetAssemblySize(top, 1, ASMNODE_TYPE_NX, 0, ""), 1110);
    // The leaf file is empty by now, so its 1000 bytes come from the size found earlier. The
    // average is half of that, sub having two links to the one leaf.
    EXPECT_EQ(AsmStructUtils::GetAverageChildSubAssSize(sub, 1, ASMNODE_TYPE_NX_PART, 0), 500);
    // A node without a father gives 0. For the leaf, the assemblies above it hold 1000 bytes of
    // the part type.
    EXPECT_EQ(AsmStructUtils::GetMaximumPhysicalFatherSubAssSize(top, 1, ASMNODE_TYPE_NX, 0), 0);
    EXPECT_EQ(AsmStructUtils::GetMaximumPhysicalFatherSubAssSize(leaf, 1, ASMNODE_TYPE_NX_PART, 0), 1000);
}

// The one-walk sums must equal the walks per type, also for nodes of several types and missing files.
TEST_F(AsmStructUtilsTest, SizesOfSeveralTypesInOneWalkEqualTheWalksPerType)
{
    Part("top.prt", 10, AsmNode::ASMNODE_NXPROD);
    Part("part.prt", 100);
    Part("other.prt", 1000);
    AsmStruct::GetMainStruct()->AddNode(new AsmLeafNXJT(folder.Write("leaf.jt", std::string(10000, 'j'))));
    AsmStruct::GetMainStruct()->AddNode(new AsmLeafNXDrw(folder.Write("sheet.prt", std::string(7, 'd'))));
    // Built directly because Part() would create the file, and here a node without one is wanted.
    AsmStruct::GetMainStruct()->AddNode(new AsmLeafNXPart(folder.File("missing.prt")));
    AsmStruct::GetMainStruct()->AddNode(new AsmLeafCGR("view.cgr", "view"));
    // The types are in no particular order and overlap, as a part counts under both NX_PART and
    // NX. The sizes must come back in the order asked.
    const std::vector<asmnode_type> types = {ASMNODE_TYPE_NX_JT, ASMNODE_TYPE_NX_PART, ASMNODE_TYPE_NX,
                                             ASMNODE_TYPE_NX_PRODUCT, ASMNODE_TYPE_NX_DRAWING};
    std::vector<int64_t> perType;
    for (asmnode_type type : types)
        perType.push_back(AsmStructUtils::GetAsmSize(*AsmStruct::GetMainStruct(), 1, type));
    EXPECT_EQ(AsmStructUtils::GetAsmSizes(*AsmStruct::GetMainStruct(), 1, types), perType);
    EXPECT_EQ(perType[0], 10000);
    // 10 + 100 + 1000 + 10000 + 7 = 11117, so neither the missing part nor the CGR node adds to
    // the NX total.
    EXPECT_EQ(perType[2], 11117);
    // A size once found stays with its node though the file goes; a file that came since is found.
    std::remove(folder.File("part.prt").c_str());
    folder.Write("missing.prt", std::string(3, 'm'));
    // The 3 new bytes count as a part and as NX, giving 1103 and 11120. The 100 bytes of the
    // removed part.prt remain in both.
    perType[1] += 3;
    perType[2] += 3;
    EXPECT_EQ(AsmStructUtils::GetAsmSizes(*AsmStruct::GetMainStruct(), 1, types), perType);
}

// The one walk finds a file by the listing of its folder, for the current and the new names alike, with a
// folder given with trailing separators and without a folder: the sizes a stat of each node finds.
TEST_F(AsmStructUtilsTest, SizesOfOneWalkFindTheFilesByCurrentAndNewNames)
{
    AsmNode* trailing = Part("trailing.prt", 10);
    trailing->SetExternalPath(folder.Path() + "//", 0);
    trailing->SetExternalPathNew(folder.Path() + "/", 0);
    AsmNode* renamed = Part("old.prt", 100);
    folder.Write("new.prt", std::string(1000, 'n'));
    // The node now has two names with a file behind each: 100 bytes under the current name, 1000
    // under the new one.
    renamed->SetExternalNameNew("new.prt", 0);
    Part("missing.prt", 1);
    // Removing the file after the node is made leaves a node that must add 0. If its single byte
    // were counted, the old-name total would be 111.
    std::remove(folder.File("missing.prt").c_str());
    AsmStruct::GetMainStruct()->AddNode(new AsmLeafNXPart("bare.prt"));
    const std::vector<asmnode_type> types = {ASMNODE_TYPE_NX_PART};
    for (int useOldNames : {1, 0})
    {
        // The walk runs before the per-node GetFileSize calls, so that it has to find the sizes
        // itself and cannot pick up those that the calls leave with the nodes.
        const std::vector<int64_t> walked =
            AsmStructUtils::GetAsmSizes(*AsmStruct::GetMainStruct(), useOldNames, types);
        int64_t stated = 0;
        for (AsmNode* node : AsmStruct::GetMainStruct()->GetNodes())
            stated += static_cast<int64_t>(node->GetFileSize(useOldNames, 1));
        EXPECT_EQ(walked, std::vector<int64_t>{stated}) << useOldNames;
        // trailing.prt keeps its name and gives 10 both times, so the totals are 10 + 100 for
        // current names and 10 + 1000 for new ones. The missing and the bare file add nothing.
        EXPECT_EQ(stated, useOldNames ? 110 : 1010) << useOldNames;
    }
}

TEST_F(AsmStructUtilsTest, FathersAndPrunedSections)
{
    AsmNode* top = Part("top.prt", 1, AsmNode::ASMNODE_NXPROD);
    AsmNode* sub = Part("sub.prt", 1, AsmNode::ASMNODE_NXPROD);
    AsmNode* leaf = Part("leaf.prt", 1);
    new AsmLink(top, sub, 1);
    new AsmLink(sub, leaf, 1);
    top->SetMarker("M", "");
    std::map<AsmNode*, int> fathers;
    // The marker filters the result but not the climb: sub lacks it and is left out, yet top above
    // it is still reached.
    AsmStructUtils::GetAllFathers(leaf, fathers, "M");
    EXPECT_EQ(fathers, (std::map<AsmNode*, int>{{top, 1}}));
    AsmStructUtils::GetAllFathers(leaf, fathers, "");
    EXPECT_EQ(fathers.size(), 2u);
    // Marking works downwards, so the leaf below sub gets the marker and top above it does not.
    MarkPrunedSection(sub);
    EXPECT_EQ(leaf->HasMarker("ASM-NODE-IS-IN-PRUNED-SECTION"), 1);
    EXPECT_EQ(top->HasMarker("ASM-NODE-IS-IN-PRUNED-SECTION"), 0);
    EXPECT_EQ(AsmStructUtils::GetFirstPhysicalFather(leaf), leaf);
}

TEST_F(AsmStructUtilsTest, SendToNamesRefuseSplitsAndMergesUnlessAllowed)
{
    // Both paths are cut to their file names, so this stores a.prt to b.prt and the next call
    // merely repeats it.
    AsmStructUtils::AddSendtoMapping("/x/a.prt", "/y/b.prt", 0);
    AsmStructUtils::AddSendtoMapping("a.prt", "b.prt", 0);
    EXPECT_EQ(AsmStructUtils::GetNewSendtoName("a.prt"), "b.prt");
    // Lookups do not cut the path as adding does. A name with a folder is not found and comes back
    // unchanged.
    EXPECT_EQ(AsmStructUtils::GetNewSendtoName("/x/a.prt"), "/x/a.prt");
    // With 0 as last argument, a second target for one source is refused, and so is a second
    // source for one target.
    EXPECT_THROW(AsmStructUtils::AddSendtoMapping("a.prt", "c.prt", 0), ZynError);
    EXPECT_TRUE(Logged("it is impossible to rename ('split') this file to both >b.prt< and >c.prt<"));
    EXPECT_THROW(AsmStructUtils::AddSendtoMapping("x.prt", "b.prt", 0), ZynError);
    EXPECT_TRUE(Logged("('merge') this file from both >a.prt< and >x.prt<"));
    // With 1 as last argument the split is allowed. The later target wins for the forward lookup,
    // while both targets still lead back to k.prt.
    AsmStructUtils::AddSendtoMapping("k.prt", "l.prt", 1);
    AsmStructUtils::AddSendtoMapping("k.prt", "m.prt", 1);
    EXPECT_EQ(AsmStructUtils::GetNewSendtoName("k.prt"), "m.prt");
    EXPECT_EQ(AsmStructUtils::GetOldSendtoName("l.prt"), "k.prt");
    EXPECT_EQ(AsmStructUtils::GetOldSendtoName("m.prt"), "k.prt");
    // The second argument switches letter case off: with 0, K.PRT does not match k.prt, with 1
    // K.prt does.
    EXPECT_EQ(AsmStructUtils::IsOldSendtoName("K.PRT", 0), 0);
    EXPECT_EQ(AsmStructUtils::IsOldSendtoName("K.prt", 1), 1);
    // The answer is more than yes or no: m.prt, known only as a new name, gives 2, and an unknown
    // name gives 0.
    EXPECT_EQ(AsmStructUtils::IsSendtoName("m.prt", 0), 2);
    EXPECT_EQ(AsmStructUtils::IsSendtoName("none.prt", 0), 0);
}

// Old and new names are told apart, also for a name that is one side of one mapping and the other side of
// another, and for a name kept as it is.
TEST_F(AsmStructUtilsTest, SendToNamesKeepOldAndNewSidesApart)
{
    AsmStructUtils::AddSendtoMapping("/w/keep.prt", "/v/keep.prt", 0);
    // With the next mapping this forms a chain, p to q to r. Lookups take one step only, so p.prt
    // gives q.prt and not r.prt.
    AsmStructUtils::AddSendtoMapping("p.prt", "q.prt", 0);
    AsmStructUtils::AddSendtoMapping("q.prt", "r.prt", 0);
    AsmStructUtils::AddSendtoMapping("/top.prt", "/", 1);
    // One name with the expected answers, first with letter case respected, then ignored, then the
    // names found in each direction.
    struct Case
    {
        const char* name;
        int isOld;
        int isNew;
        int isOldNoCase;
        int isNewNoCase;
        const char* newName;
        const char* oldName;
    };
    // Ignoring case applies only to the yes-or-no questions. R.PRT is recognised as a new name
    // that way, but GetOldSendtoName returns it unchanged instead of q.prt.
    const Case cases[] = {
        {"keep.prt", 1, 1, 1, 1, "keep.prt", "keep.prt"}, {"p.prt", 1, 0, 1, 0, "q.prt", "p.prt"},
        {"q.prt", 1, 1, 1, 1, "r.prt", "p.prt"},          {"r.prt", 0, 1, 0, 1, "r.prt", "q.prt"},
        {"R.PRT", 0, 0, 0, 1, "R.PRT", "R.PRT"},          {"P.prt", 0, 0, 1, 0, "P.prt", "P.prt"},
        {"/top.prt", 1, 0, 1, 0, "/", "/top.prt"},        {"/", 0, 1, 0, 1, "/", "/top.prt"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AsmStructUtils::IsOldSendtoName(c.name, 0), c.isOld);
        EXPECT_EQ(AsmStructUtils::IsNewSendtoName(c.name, 0), c.isNew);
        EXPECT_EQ(AsmStructUtils::IsOldSendtoName(c.name, 1), c.isOldNoCase);
        EXPECT_EQ(AsmStructUtils::IsNewSendtoName(c.name, 1), c.isNewNoCase);
        EXPECT_EQ(AsmStructUtils::GetNewSendtoName(c.name), c.newName);
        EXPECT_EQ(AsmStructUtils::GetOldSendtoName(c.name), c.oldName);
    }
    // A known name mapped again to the same name is no ambiguity.
    AsmStructUtils::AddSendtoMapping("p.prt", "q.prt", 0);
    AsmStructUtils::AddSendtoMapping("keep.prt", "keep.prt", 0);
    // A name kept as it is already has a target, itself, so another target counts as a split.
    EXPECT_THROW(AsmStructUtils::AddSendtoMapping("keep.prt", "other.prt", 0), ZynError);
    EXPECT_TRUE(Logged("('split') this file to both >keep.prt< and >other.prt<"));
}

// A mapping keys each side by what follows its last separator of either kind; a separator first or last
// leaves the whole path as the key.
TEST_F(AsmStructUtilsTest, SendToNamesAreKeyedByTheTextAfterTheLastSeparatorOfEitherKind)
{
    struct Case
    {
        const char* path;
        const char* key;
    };
    const Case cases[] = {{"x\\y/m1.prt", "m1.prt"},
                          {"x/y\\m2.prt", "m2.prt"},
                          {"\\m3.prt", "\\m3.prt"},
                          {"dir\\", "dir\\"},
                          {"a/b\\", "a/b\\"},
                          {"m6.prt", "m6.prt"},
                          {"", ""},
                          {"\\\\srv\\m8.prt", "m8.prt"}};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].path);
        // The index makes each target different, since two sources with one target would be
        // refused as a merge.
        const std::string target = std::to_string(i) + "_target.prt";
        AsmStructUtils::AddSendtoMapping(cases[i].path, target, 0);
        EXPECT_EQ(AsmStructUtils::GetNewSendtoName(cases[i].key), target);
        // The way back gives the key, not the path that was passed in, so the folder is not kept.
        EXPECT_EQ(AsmStructUtils::GetOldSendtoName(target), cases[i].key);
    }
}

// A name mapped again, or met first in one role and then in the other, answers the letter-case questions
// for every role it has taken.
TEST_F(AsmStructUtilsTest, SendToNamesMappedAgainKeepEveryRoleRegardlessOfCase)
{
    AsmStructUtils::AddSendtoMapping("again_s.prt", "again_t.prt", 0);
    // again_t.prt is now the target of both again_s.prt and itself, which is a merge, so the last
    // argument has to allow it.
    AsmStructUtils::AddSendtoMapping("again_t.prt", "again_t.prt", 1);
    AsmStructUtils::AddSendtoMapping("again_u.prt", "again_u.prt", 0);
    AsmStructUtils::AddSendtoMapping("again_u.prt", "again_u.prt", 0);
    AsmStructUtils::AddSendtoMapping("AGAIN_V.prt", "again_x.prt", 0);
    // Differs from the previous source only in letter case. AGAIN_V.prt is only an old name, so
    // the new-name role expected for AGAIN_V.PRT below comes from this spelling.
    AsmStructUtils::AddSendtoMapping("again_v.prt", "again_v.prt", 0);
    AsmStructUtils::AddSendtoMapping("again_y.prt", "AGAIN_Z.prt", 0);
    // The two spellings of again_z hold one role each, new above and old here, and a question
    // without letter case must see both.
    AsmStructUtils::AddSendtoMapping("again_z.prt", "again_y.prt", 1);
    struct Case
    {
        const char* name;
        int isOldNoCase;
        int isNewNoCase;
    };
    const Case cases[] = {{"AGAIN_S.PRT", 1, 0}, {"AGAIN_T.PRT", 1, 1}, {"AGAIN_U.PRT", 1, 1},
                          {"AGAIN_V.PRT", 1, 1}, {"AGAIN_X.PRT", 0, 1}, {"AGAIN_Y.PRT", 1, 1},
                          {"AGAIN_Z.PRT", 1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AsmStructUtils::IsOldSendtoName(c.name, 1), c.isOldNoCase);
        EXPECT_EQ(AsmStructUtils::IsNewSendtoName(c.name, 1), c.isNewNoCase);
    }
}

TEST_F(AsmStructUtilsTest, NameMappingListsExistingRenamedFiles)
{
    AsmNode* renamed = Part("old.prt", 1);
    renamed->SetExternalNameNew("new.prt", 0);
    AsmNode* same = Part("same.prt", 1);
    (void)same;
    // Not made by Part(), so it has a new name but no file and must stay out of the mapping.
    // same.prt has a file but no new name and stays out too.
    AsmNode* missing = new AsmLeafNXPart(folder.File("gone.prt"));
    missing->SetExternalNameNew("gone2.prt", 0);
    AsmStruct::GetMainStruct()->AddNode(missing);
    const auto mapping = AsmStructUtils::GetNameMapping(AsmStruct::GetMainStruct(), 1, 1, ASMNODE_TYPE_ANY);
    ASSERT_EQ(mapping.size(), 1u);
    EXPECT_EQ(mapping.begin()->second, "new.prt");
    EXPECT_EQ(AsmStructUtils::GetOtherName("old.prt", 1), "new.prt");
    // The folder of the name asked for is ignored, and the answer carries the folder of the node
    // that was found.
    EXPECT_EQ(AsmStructUtils::GetOtherName("/any/new.prt", 0), renamed->GetExternalPath() + "/old.prt");
    EXPECT_EQ(AsmStructUtils::IsOrigRoot("/z/nothing.prt"), 0);
}

TEST_F(AsmStructUtilsTest, NoCaseTextsCompareWithoutLetterCaseAndBlankTextsWithoutBlanks)
{
    // The texts differ in letter case and in blanks against underscores. The plain no-case type
    // below accepts only the first difference.
    EXPECT_TRUE(ZynNoCaseBlankString("external file id and location") ==
                ZynNoCaseBlankString("EXTERNAL_FILE_ID_AND_LOCATION"));
    EXPECT_FALSE(ZynNoCaseString("external file id and location") ==
                 ZynNoCaseString("EXTERNAL_FILE_ID_AND_LOCATION"));
    // With case respected, "abc" would come after "ABD" because lower-case letters have higher
    // codes. The -1 shows that c is compared with d regardless of case.
    EXPECT_EQ(ZynNoCaseString("abc").compare("ABD"), -1);
    EXPECT_EQ(ZynNoCaseBlankString("abc").compare("ABD"), -1);
    EXPECT_TRUE(ZynNoCaseBlankString("a_") == ZynNoCaseBlankString("a "));
    EXPECT_FALSE(ZynNoCaseString("a_") == ZynNoCaseString("a "));
    // A trailing blank is not ignored, so texts of different length stay unequal.
    EXPECT_FALSE(ZynNoCaseString("ab") == ZynNoCaseString("AB "));
}

// Nodes of one hash keep the order they were made in, even where a later node lies before an earlier one in
// memory (in the room a node made before them left).
TEST_F(AsmStructUtilsTest, SortedNodesOfOneHashComeInTheOrderTheyWereMade)
{
    // Nodes are made and the lowest in memory dropped until a new node lies before one made earlier.
    std::vector<std::unique_ptr<AsmNode>> made;
    AsmNode* first = nullptr;
    AsmNode* second = nullptr;
    // Whether memory is reused is up to the allocator, so the number of tries is limited and the
    // assertion after the loop reports a failure to get such a pair.
    for (int attempt = 0; attempt < 64 && !second; ++attempt)
    {
        auto node = std::make_unique<AsmLeafNXPart>(folder.File("n" + std::to_string(attempt) + ".prt"));
        for (const auto& earlier : made)
            if (std::less<AsmNode*>()(node.get(), earlier.get()))
            {
                // std::less gives a total order even for pointers to unrelated objects, where a
                // plain < is not guaranteed to.
                first = earlier.get();
                second = node.get();
            }
        made.push_back(std::move(node));
        // No node is dropped once a pair is found, as the lowest would then be second itself.
        // Otherwise the higher of two nodes stays, with freed room below it for the next one to
        // land in.
        if (!second && made.size() > 1)
        {
            auto lowest = std::min_element(made.begin(), made.end(),
                                           [](const auto& a, const auto& b)
                                           { return std::less<AsmNode*>()(a.get(), b.get()); });
            made.erase(lowest);
        }
    }
    ASSERT_NE(second, nullptr) << "no node was made before another in memory";
    for (AsmNode* node : {first, second})
    {
        // Equal identifiers and ids give both nodes the same hash, which the assertion below
        // confirms before the order is tested.
        node->SetProductIdentifier("SAME");
        node->SetId("SAME");
    }
    // Made last but added to the structure first, so the order of making and the order of adding
    // differ for this node.
    AsmNode* other = Part("other.prt", 1);
    ASSERT_EQ(first->GetHash(), second->GetHash());
    ASSERT_NE(first->GetHash(), other->GetHash());
    AsmStruct& main = *AsmStruct::GetMainStruct();
    // release() ends the vector's ownership, so the nodes are not deleted with it while the main
    // structure still holds them.
    for (auto& node : made)
        if (node.get() == first || node.get() == second)
            main.AddNode(node.release());

    const std::vector<AsmNode*> sorted = AsmStructUtils::GetNodesOfTypeSorted(main, ASMNODE_TYPE_NX_PRT);
    std::vector<AsmNode*> expected{first, second};
    // Higher hashes come first in the sorted list, so other goes before or after the pair
    // depending on its hash, and the pair stays together.
    expected.insert(other->GetHash() > first->GetHash() ? expected.begin() : expected.end(), other);
    EXPECT_EQ(sorted, expected);
    std::vector<AsmNode*> inSet;
    for (const auto& entry : AsmStructUtils::GetNodesOfType(main, ASMNODE_TYPE_NX_PRT))
        inSet.push_back(entry.first);
    // Here the hash plays no part: the nodes come in the order they were made, with other last
    // although it was added first.
    EXPECT_EQ(inSet, (std::vector<AsmNode*>{first, second, other}));
}
