/*
 * Checks links between assembly nodes: construction, copying, re-hanging, comparing, multiplying
 * placements and writing them to a relation entity. A link built with a last argument of 1 enters
 * the child list of its father and the father list of its child, and the father then deletes it.
 * With 0 it stays out of both lists, so the test owns it, on the stack or in a unique_ptr. Tests
 * that change registered links by hand must keep both lists in step with the link's ends. Warnings
 * are checked through the captured log, so a check that a text is absent has to come before the
 * step that logs it.
 */
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmPool.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "LogCaptureTest.h"
#include "ZYNNXTransform.h"
#include "ZynError.h"
#include "ZynTSLEntity.h"
#include "ZynTSLTypeUtils.h"
#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
// Gives each test a father and a child node with no links between them. Members are destroyed in
// reverse order, so child goes first and father, which deletes the links in its child list, goes
// last.
class AsmLinkTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynTSLTypeUtils::SetRegistrationChecks(0); // any entity type will do here
    }

    AsmNode father{"f.CATProduct", ""};
    AsmNode child{"c.CATPart", ""};
};

// Single rows also serve as translations in the tests: kIdentity[1] is the offset (0, 1, 0) and
// kIdentity[2] is (0, 0, 1).
const double kIdentity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const double kTurn[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}; // 90 degrees about z

// Makes a link without ends that carries only a placement. No node owns it, so the caller has to
// delete it, which the tests do through unique_ptr.
AsmLink* NewPlaced(const double rotation[3][3], double x, double y, double z, double scale = 1.0)
{
    AsmLink* link = new AsmLink(nullptr, nullptr, 0);
    const double translation[3] = {x, y, z};
    link->SetTransformation(rotation, translation, &scale);
    return link;
}
} // namespace

TEST_F(AsmLinkTest, FreshLinkIsIdentityWithDefaultsAndTheNextSerial)
{
    AsmLink first(&father, &child, 0);
    AsmLink second(&father, &child, 0);
    // Holds only while no other link is made between the two constructions, since ids come from
    // one running count.
    EXPECT_EQ(second.GetId(), first.GetId() + 1);
    EXPECT_EQ(first.IsIdentity(), 1);
    EXPECT_DOUBLE_EQ(first.GetDeterminant(), 1.0);
    EXPECT_EQ(first.GetRelCount(), -1);
    EXPECT_EQ(first.GetRelCountString(), "");
    EXPECT_EQ(first.GetLocalOccComponentTag(), -1);
    EXPECT_EQ(first.GetLocalInstComponentTag(), -1);
    float color[4];
    first.GetColor(color);
    // The default colour has all four components at 1, which add up to 4.
    EXPECT_EQ(color[0] + color[1] + color[2] + color[3], 4.0f);
    EXPECT_EQ(father.GetNumChildLinks(), 0);
    EXPECT_EQ(child.GetNumFatherLinks(), 0);
    // An empty text sets the count to 0, which differs from the -1 of a count never set.
    first.SetRelCountFromString("");
    EXPECT_EQ(first.GetRelCount(), 0);
    AsmLink ends(nullptr, &child, 0);
    EXPECT_EQ(ends.GetChild(), nullptr);
}

TEST_F(AsmLinkTest, RegisteredLinkStandsOnceOnEachSideAndSelfLinksAbort)
{
    // On the heap because the father deletes its registered links; a link on the stack would be
    // destroyed twice.
    AsmLink* link = new AsmLink(&father, &child, 1);
    ASSERT_EQ(father.GetNumChildLinks(), 1);
    ASSERT_EQ(child.GetNumFatherLinks(), 1);
    EXPECT_EQ(father.GetChildLink(0), link);
    EXPECT_EQ(child.GetFatherLink(0), link);
    // Takes the link out of the child's list while both still exist; the father keeps it and
    // deletes it later.
    child.RemoveFatherLink(link, 1);
    // Both constructors refuse equal ends even with registration off, so the check does not depend
    // on the lists.
    EXPECT_THROW(AsmLink(&father, &father, 0), ZynError);
    EXPECT_THROW(AsmLink(&father, &father, kIdentity, kIdentity[0], 1.0, 0), ZynError);
    EXPECT_TRUE(Logged("Internal error in AsmLink ctor, father == child"));
}

TEST_F(AsmLinkTest, CopyDiffersOnlyInItsSerialAndIsNotRegistered)
{
    AsmLink source(&father, &child, kTurn, kIdentity[1], 1.0, 0);
    source.SetInstanceName("i");
    source.SetMarker("m", "1");
    source.SetRelCount(3);
    AsmLink copy(source);
    // Compare leaves the id out: it returns 0 although the next line finds the ids different.
    EXPECT_EQ(copy.Compare(&source, 0), 0);
    EXPECT_NE(copy.GetId(), source.GetId());
    EXPECT_EQ(copy.GetFather(), &father);
    EXPECT_EQ(copy.HasMarker("m"), 1);
    EXPECT_EQ(father.GetNumChildLinks(), 0);
}

// Colour, axes, external instance name, assembled names and markers: a copy carries them and edits its own.
TEST_F(AsmLinkTest, CopyCarriesTheRareFieldsAndEditsThemApart)
{
    AsmLink source(nullptr, nullptr, 0);
    // Angle and axis start at 1 so that the zero sum below proves the getter wrote its defaults
    // even though no axis was set.
    double angle = 1, axis[3] = {1, 1, 1}, location[3], direction[3];
    source.GetRotationAxis(&angle, axis);
    EXPECT_EQ(angle + axis[0] + axis[1] + axis[2], 0.0);
    EXPECT_TRUE(source.GetAssembledInstanceNames().empty());
    EXPECT_EQ(source.GetExtInstanceName(), "");

    const float red[4] = {1, 0, 0, 0.5f};
    const double turn[3] = {0, 0, 1}, at[3] = {1, 2, 3}, ref[3] = {1, 0, 0};
    source.SetColor(red);
    source.SetRotationAxis(0.25, turn);
    source.SetAxis2Placement(at, turn, ref);
    source.SetExtInstanceName("ext");
    source.SetMarker("m", "1");
    AsmLink copy(source);
    EXPECT_EQ(copy.Compare(&source, 0), 0);
    copy.SetMarker("m", "2");
    copy.SetExtInstanceName("");
    const float blue[4] = {0, 0, 1, 1};
    copy.SetColor(blue);
    EXPECT_EQ(source.GetMarkers().at("m"), "1");
    EXPECT_EQ(source.GetExtInstanceName(), "ext");
    EXPECT_EQ(copy.GetExtInstanceName(), "");
    // The count fits the colour alone: from (1, 0, 0, 0.5) to (0, 0, 1, 1) red, blue and alpha
    // differ and green does not, which makes 3. The changed marker and external name add nothing.
    EXPECT_EQ(copy.Compare(&source, 0), 3);
    float color[4];
    EXPECT_EQ(source.GetColor(color)[3], 0.5f);
    copy.GetRotationAxis(&angle, axis);
    EXPECT_EQ(angle, 0.25);
    EXPECT_EQ(axis[2], 1.0);
    copy.GetAxis2Placement(location, axis, direction);
    EXPECT_EQ(location[1], 2.0);
    EXPECT_EQ(direction[0], 1.0);
    EXPECT_EQ(copy.HasRotationAxis() + copy.HasAxis2Placement(), 2);
}

// A short instance name is kept inside the link, a long one apart: every length reads back as set, through
// copies and changes between the two forms, and names of either form compare by their text.
TEST_F(AsmLinkTest, InstanceNamesOfEveryLengthReadBackThroughCopiesAndChanges)
{
    // The lengths are 0, 1, 32, 32, 33, 88, 89, 302 and 88. They step across 32 and 88 by one
    // character, and go from long back to shorter as well as upwards.
    const std::vector<std::string> names = {"",
                                            "i",
                                            "part_000123_component_name.prt_1",
                                            std::string(32, 'e'),
                                            std::string(33, 'f'),
                                            std::string(88, 'a'),
                                            std::string(89, 'b'),
                                            std::string(300, 'c') + "_1",
                                            std::string(88, 'd')};
    AsmLink link(nullptr, nullptr, 0);
    EXPECT_EQ(link.GetInstanceName(), "");
    for (size_t i = 0; i < names.size(); ++i)
    {
        SCOPED_TRACE(names[i].size());
        link.SetInstanceName(names[i]);
        EXPECT_EQ(link.GetInstanceName(), names[i]);
        AsmLink copy(link);
        EXPECT_EQ(copy.GetInstanceName(), names[i]);
        EXPECT_EQ(copy.Compare(&link, 0), 0);
        // The copy changes its own name only, to the next one's form.
        copy.SetInstanceName(names[(i + 1) % names.size()]);
        EXPECT_EQ(link.GetInstanceName(), names[i]);
        // The index wraps, so the last name is followed by the empty one. A differing name counts
        // as 1 whatever its length.
        EXPECT_EQ(copy.Compare(&link, 0), names[i] == names[(i + 1) % names.size()] ? 0 : 1);
    }
    // A long name set apart and then an external instance name: each keeps its own text.
    link.SetInstanceName(names[7]);
    // Set while the 302-character name is still in place, so the change to a short name that
    // follows must drop the long text without losing this one.
    link.SetExtInstanceName("ext");
    link.SetInstanceName("short");
    EXPECT_EQ(link.GetInstanceName(), "short");
    EXPECT_EQ(link.GetExtInstanceName(), "ext");
}

// A link's serial is the id it was made with: it names the link in log lines and keyed caches, so it stays
// when the id is set again, and a copy takes a serial of its own.
TEST_F(AsmLinkTest, SerialIsTheFirstIdAndStaysWhenTheIdIsSet)
{
    AsmLink link(nullptr, nullptr, 0);
    const int64_t first = link.GetId();
    EXPECT_GE(first, AsmLink::FIRST_ID);
    EXPECT_EQ(link.GetSerial(), static_cast<uint64_t>(first));
    link.SetId(first + 1000000);
    EXPECT_EQ(link.GetSerial(), static_cast<uint64_t>(first));
    // The address text is built from the serial and not from the id just set, so log lines before
    // and after the change name the same link.
    EXPECT_EQ(link.GetAddressString(), "L" + std::to_string(first));
    AsmLink copy(link);
    EXPECT_GT(copy.GetSerial(), link.GetSerial());
    EXPECT_EQ(copy.GetSerial(), static_cast<uint64_t>(copy.GetId()));
}

TEST_F(AsmLinkTest, RerouteAndRevertMoveTheEndsAndKeepThePlacement)
{
    AsmNode other("o.CATProduct", "");
    AsmLink* link = new AsmLink(&father, &child, kTurn, kIdentity[2], 1.0, 1);
    link->RerouteToFather(&other);
    EXPECT_EQ(father.GetNumChildLinks(), 0);
    EXPECT_EQ(other.GetNumChildLinks(), 1);
    EXPECT_EQ(child.GetFatherLink(0), link);
    link->Revert();
    EXPECT_EQ(link->GetFather(), &child);
    EXPECT_EQ(link->GetChild(), &other);
    EXPECT_EQ(child.GetNumChildLinks(), 1);
    EXPECT_EQ(other.GetNumFatherLinks(), 1);
    double rotation[3][3], translation[3], scale;
    link->GetTransformation(rotation, translation, scale);
    // Revert swaps the ends but does not invert the placement: the inverse of the quarter turn
    // would have +1 here.
    EXPECT_EQ(rotation[0][1], -1);
    EXPECT_EQ(translation[2], 1);
    // The link now runs from child to other, so child owns it. The local node other ends before
    // the fixture's nodes and has to let go of the link first.
    other.RemoveFatherLink(link, 1);
}

// Lists the children in the order of the links. A child reached by two links appears twice.
std::vector<AsmNode*> LinkChildren(const AsmNode& node)
{
    std::vector<AsmNode*> children;
    for (AsmLink* link : node.ChildLinks())
        children.push_back(link->GetChild());
    return children;
}

// The link count and the cycle check follow the links through every change of a child list.
TEST_F(AsmLinkTest, LinkCountAndCycleCheckFollowEveryChange)
{
    AsmNode a("a.CATPart", ""), b("b.CATPart", ""), c("c.CATPart", "");
    AsmLink* toA = new AsmLink(&father, &a, 1);
    AsmLink* toB = new AsmLink(&father, &b, 1);
    AsmLink* toC = new AsmLink(&father, &c, 1);
    AsmLink* toChild = new AsmLink(&father, &child, 1);
    new AsmLink(&a, &c, 1);
    EXPECT_EQ(LinkChildren(father), (std::vector<AsmNode*>{&a, &b, &c, &child}));
    // Four links leave father and one runs from a to c, which gives 5.
    EXPECT_EQ(AsmStructUtils::GetLinkCount(&father), 5);
    // SetChild changes only the link's own end, so the two calls after it move the entry from b's
    // father list to a's. RerouteToChild further down needs no such help.
    toB->SetChild(&a);
    b.RemoveFatherLink(toB, 1);
    a.AddFatherLink(toB);
    // Links are counted once for each way they are reached: father still has four, and the link
    // from a to c now counts twice, through toA and through toB, which gives 6.
    EXPECT_EQ(AsmStructUtils::GetLinkCount(&father), 6);
    father.RemoveChildLink(toA, 1);
    a.RemoveFatherLink(toA, 1);
    // Removing a link from the lists does not delete it. Both lists must drop it first, or a node
    // would keep a dangling pointer.
    delete toA;
    father.RemoveChildLinksIf([&](const AsmLink* link) { return link == toC; }, 1);
    c.RemoveFatherLink(toC, 1);
    delete toC;
    toChild->RerouteToChild(&c);
    EXPECT_EQ(LinkChildren(father), (std::vector<AsmNode*>{&a, &c}));
    // Copying with new ends does not register the copy either: the child lists of father and a
    // stay as they were.
    const AsmLink copy(*toChild, &a, &b);
    EXPECT_EQ(LinkChildren(father), (std::vector<AsmNode*>{&a, &c}));
    EXPECT_EQ(copy.GetFather(), &a);
    EXPECT_EQ(a.GetNumChildLinks(), 1);
    // A child turned into a father of its father closes a cycle the check finds.
    AsmStruct structure;
    EXPECT_FALSE(structure.IsCyclic(&father));
    a.GetChildLink(0)->SetChild(&father);
    EXPECT_TRUE(structure.IsCyclic(&father));
    // Opens the cycle again before the nodes are destroyed and puts back the end that c's father
    // list still records.
    a.GetChildLink(0)->SetChild(&c);
}

TEST_F(AsmLinkTest, EFNumbersAreTakenOnlyAfterTheExactPrefix)
{
    // What follows the prefix must start with a digit, and is then taken whole: "12ab" stays
    // "12ab", while "abc" gives an empty text. The prefix is case sensitive.
    const std::pair<const char*, const char*> cases[] = {
        {"EF: 4711", "4711"}, {"EF: 12ab", "12ab"}, {"EF: abc", ""}, {"EF: ", ""},
        {"EF: 0", "0"},       {"ef: 1", ""},        {"4711", ""}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(AsmLink::ExtractEFNumber(text), expected) << text;
}

TEST_F(AsmLinkTest, MarkersAndComponentTagsWarnOnChange)
{
    AsmStruct::GetMainStruct();
    AsmLink link(&father, &child, 0);
    link.SetMarker("m", "1");
    link.SetMarker("m", "1");
    EXPECT_FALSE(Logged("Resetting marker on AsmLink"));
    link.SetMarker("m", "2");
    EXPECT_EQ(CountInFile("Resetting marker on AsmLink from >1< to >2<"), 1);
    link.SetLocalOccComponentTag(7);
    link.SetLocalOccComponentTag(7);
    EXPECT_FALSE(Logged("Resetting mLocalOccComponentTag"));
    link.SetLocalOccComponentTag(8);
    EXPECT_TRUE(Logged("Resetting mLocalOccComponentTag from >7< to >8< on []"));
    EXPECT_EQ(AsmStructUtils::GetLinkFromLocalOccComponent(8), &link);
    // The earlier tag still leads to the link: setting a new tag adds an entry to the lookup and
    // leaves the old one.
    EXPECT_EQ(AsmStructUtils::GetLinkFromLocalOccComponent(7), &link);
    link.SetLocalInstComponentTag(9);
    EXPECT_EQ(AsmStructUtils::GetLinkFromLocalInstComponent(9), &link);
}

TEST_F(AsmLinkTest, CompareCountsEveryDifferingItem)
{
    std::unique_ptr<AsmLink> a(NewPlaced(kIdentity, 0, 0, 0));
    std::unique_ptr<AsmLink> b(NewPlaced(kIdentity, 0, 0, 0));
    b->SetInstanceName("other");
    const float red[4] = {1, 0, 0, 1};
    b->SetColor(red);
    // The name counts 1, and red against the default white differs in green and blue, which makes
    // 3. With the second argument 1 only the placement is compared, hence 0 on the next line.
    EXPECT_EQ(a->Compare(b.get(), 0), 3);
    EXPECT_EQ(a->Compare(b.get(), 1), 0);
    std::unique_ptr<AsmLink> moved(NewPlaced(kIdentity, 1, 1, 1));
    EXPECT_EQ(a->Compare(moved.get(), 1), 3);
    // The tolerance includes 1e-7 itself; 1.1e-7 below is already a real offset.
    std::unique_ptr<AsmLink> nearly(NewPlaced(kIdentity, 1e-7, 0, 0));
    EXPECT_EQ(a->Compare(nearly.get(), 1), 0);
    EXPECT_EQ(nearly->IsIdentity(), 1);
    std::unique_ptr<AsmLink> beyond(NewPlaced(kIdentity, 1.1e-7, 0, 0));
    EXPECT_EQ(beyond->IsIdentity(), 0);
}

TEST_F(AsmLinkTest, ProductsComposeChildToFatherPlacements)
{
    std::unique_ptr<AsmLink> outer(NewPlaced(kTurn, 10, 0, 0));
    std::unique_ptr<AsmLink> inner(NewPlaced(kIdentity, 1, 0, 0));
    std::unique_ptr<AsmLink> product(outer->Multiply(inner.get()));
    double rotation[3][3], translation[3], scale;
    product->GetTransformation(rotation, translation, scale);
    // The inner offset (1, 0, 0) is turned by the outer rotation to (0, 1, 0), then the outer
    // offset (10, 0, 0) is added, giving (10, 1, 0). The reverse order would give x = 11 and y =
    // 0.
    EXPECT_DOUBLE_EQ(translation[0], 10);
    EXPECT_DOUBLE_EQ(translation[1], 1);
    EXPECT_DOUBLE_EQ(rotation[1][0], 1);

    std::unique_ptr<AsmLink> third(NewPlaced(kTurn, 0, 0, 5));
    std::unique_ptr<AsmLink> chain(
        AsmLink::Multiply(std::vector<AsmLink*>{outer.get(), inner.get(), third.get()}));
    std::unique_ptr<AsmLink> stepwise(product->Multiply(third.get()));
    // A chain is multiplied from the front of the vector, the outermost placement first, and so
    // agrees with the products taken pairwise.
    EXPECT_EQ(chain->Compare(stepwise.get(), 1), 0);
    EXPECT_EQ(chain->GetFather(), nullptr);

    std::unique_ptr<AsmLink> scaled(NewPlaced(kIdentity, 0, 0, 0, 1.5));
    std::unique_ptr<AsmLink> refused(outer->Multiply(scaled.get()));
    // A refused product is still a new link the caller must delete. It is the identity rather than
    // a null pointer or a copy of outer; the empty chain below behaves the same.
    EXPECT_EQ(refused->IsIdentity(), 1);
    EXPECT_TRUE(Logged("Encountered a matrix with scale != 1"));
    std::unique_ptr<AsmLink> empty(AsmLink::Multiply(std::vector<AsmLink*>{}));
    EXPECT_EQ(empty->IsIdentity(), 1);
    EXPECT_TRUE(Logged("Cannot multiply 0 AsmLinks"));
}

TEST_F(AsmLinkTest, MatrixTextListsRowsTranslationAndScale)
{
    std::unique_ptr<AsmLink> link(NewPlaced(kIdentity, 0, 0, 0));
    EXPECT_EQ(link->GetMatrixAsString(nullptr),
              "1.0000000000 0.0000000000 0.0000000000 0.0000000000 0.0000000000 1.0000000000 0.0000000000 "
              "0.0000000000 0.0000000000 0.0000000000 1.0000000000 0.0000000000 0.0000000000 0.0000000000 "
              "0.0000000000 1.0000000000");
}

TEST_F(AsmLinkTest, CheckTransformationWarnsOnScaleAndDeterminantOnly)
{
    const double mirror[3][3] = {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::unique_ptr<AsmLink> mirrored(NewPlaced(mirror, 0, 0, 0));
    EXPECT_EQ(mirrored->CheckTransformation(), 1);
    EXPECT_EQ(mirrored->IsMirror(), 1);
    // Has to come before the second link is checked, as both of its warnings begin with this text.
    EXPECT_FALSE(Logged("Bad "));
    const double squashed[3][3] = {{0.5, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::unique_ptr<AsmLink> bad(NewPlaced(squashed, 0, 0, 0, 2.0));
    // The return value is 1 here as well, so only the log tells a bad placement from a good one.
    // The determinant is that of the rotation alone, 0.5, without the scale of 2.
    EXPECT_EQ(bad->CheckTransformation(), 1);
    EXPECT_TRUE(Logged("Bad trafo scale >2.0000000<"));
    EXPECT_TRUE(Logged("Bad determinant >0.5000000<"));
}

TEST_F(AsmLinkTest, PlacementReachesTheRelationEntityAsTheTransposedMatrix)
{
    ZynTSLEntity relation("ItemRev", TSL_ENTITY_SOURCE_INFILE);
    // Nine different values, not a true rotation, so that a swapped index shows in the written
    // attributes.
    const double rotation[3][3] = {{0.1, 0.2, 0.3}, {0.4, 0.5, 0.6}, {0.7, 0.8, 0.9}};
    std::unique_ptr<AsmLink> source(NewPlaced(rotation, 1.25, -2.5, 3.0000001));
    AsmLink link(nullptr, nullptr, 0);
    // The entity must be attached before the placement is set, because setting it is what writes
    // the Tmatrix attributes.
    link.SetTslEntity(&relation);
    link.SetFromNXTransform(source->GetNXTransform());
    // Tmatrix12 holds rotation[0][1], and the translation stands in Tmatrix41 to Tmatrix43. The
    // texts have seven decimals, just enough for 3.0000001.
    EXPECT_EQ(relation.GetAttrVal("Tmatrix12"), "0.2000000");
    EXPECT_EQ(relation.GetAttrVal("Tmatrix21"), "0.4000000");
    EXPECT_EQ(relation.GetAttrVal("Tmatrix41"), "1.2500000");
    EXPECT_EQ(relation.GetAttrVal("Tmatrix43"), "3.0000001");
    EXPECT_EQ(relation.GetAttrVal("Tmatrix44"), "1.0000000");
    EXPECT_EQ(relation.GetAttrVal("Tmatrix14"), "0.0000000");
    EXPECT_EQ(link.Compare(source.get(), 1), 0);
    link.SetTslEntity(nullptr);
    // Without an entity the read returns an empty text and logs a warning instead of failing.
    EXPECT_EQ(link.GetTslEntityAttr("Tmatrix11"), "");
    EXPECT_TRUE(Logged("does not have a tsl entity attached"));
}

// The view of the instance name reads the same text as the copy, inside the link or apart, and follows a
// change between the two forms.
TEST_F(AsmLinkTest, InstanceNameViewReadsTheTextWhereverItIsKept)
{
    AsmLink link(nullptr, nullptr, 0);
    EXPECT_EQ(link.InstanceName(), "");
    for (const std::string& name : {std::string("part_1"), std::string(88, 'a'), std::string(89, 'b'),
                                    std::string(302, 'c'), std::string("short")})
    {
        SCOPED_TRACE(name.size());
        link.SetInstanceName(name);
        // The view is fetched anew after each set and not held across one, since a new name may be
        // kept in another place.
        EXPECT_EQ(link.InstanceName(), name);
        EXPECT_EQ(link.InstanceName(), link.GetInstanceName());
    }
}
