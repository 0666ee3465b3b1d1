/*
 * Checks how the components of an assembly file become objects, how edits to them spread, and what
 * a save writes back. In these tests a part's child kind 2 gives instances, the components as
 * stored in that part, and kind 3 their local occurrences, while an occurrence lists its own
 * children with kind 4. Occurrences carry the context of the part opened on top, and instances
 * carry the data that is saved. Tests that change something edit through the part's component
 * assembly, save, and read the file again as plain data. Child lists and constraint lists belong
 * to the caller, who must release them.
 */
#include "ZYNNXComponent.h"
#include "NXWrapperTestSupport.h"
#include "ZYNNXComparator.h"
#include "ZYNNXComponentAssembly.h"
#include "ZYNNXComponentList.h"
#include "ZYNNXConstraint.h"
#include "ZYNNXObjectList.h"
#include "ZYNNXPart.h"
#include "ZYNNXPartFile.h"
#include "ZYNNXSession.h"

class ZYNNXComponentTest : public NXWrapperTest
{
protected:
    // Works on the files under the test's own path, so tests may save car.prt and read it back.
    // The result can be null and has to be checked before use.
    ZYNNXPart* LoadCar()
    {
        CopyFixture("asm");
        return ZYNNXPart::Open(Path("asm/car.prt").c_str(), "[A]", 0, 0, 1, nullptr, 0);
    }
    // Follows the order of components in the file. The cast is not checked, so the index must be
    // within the part's child count.
    static ZYNNXComponent* Instance(ZYNNXPart* part, int i)
    {
        return static_cast<ZYNNXComponent*>(part->GetChild(2, i));
    }
};

TEST_F(ZYNNXComponentTest, ComponentsOfAnAssemblyFileWithTheirState)
{
    ZYNNXPart* car = LoadCar();
    ASSERT_NE(car, nullptr);
    ASSERT_EQ(car->GetChildCount(2), 4);
    ZYNNXComponent* left = Instance(car, 0);
    ZYNNXComponent* right = Instance(car, 1);
    ZYNNXComponent* spare = Instance(car, 2);
    ZYNNXComponent* roof = Instance(car, 3);

    // One wheel part for both wheels.
    ASSERT_NE(left->GetPrototype(), nullptr);
    // Parts are shared: two components naming the same file point to one loaded part, and a change
    // to that part is seen by both.
    EXPECT_EQ(left->GetPrototype(), right->GetPrototype());
    EXPECT_EQ(left->GetPrototype()->GetRefdFileName(), "wheel.prt");
    EXPECT_EQ(left->IsBroken(1), 0);
    EXPECT_NE(left->IsPart(), 0);
    EXPECT_NE(right->GetTransform().IsMirror(), 0);
    // Get takes row and column, and column 3 holds the translation, so this is the shift along the
    // second axis.
    EXPECT_DOUBLE_EQ(left->GetTransform().Get(1, 3), -750.0);

    // Suppressed: not loaded, but not broken either.
    EXPECT_NE(spare->IsNXSuppressed(), 0);
    EXPECT_EQ(spare->IsSuppressed(), 1);
    EXPECT_EQ(spare->GetPrototype(), nullptr);
    EXPECT_EQ(spare->IsBroken(0), 0);
    // Suppression is kept with the instance, and the occurrence gives the same answer.
    EXPECT_NE(spare->LocalOccurrence()->IsNXSuppressed(), 0);

    // Missing file: broken, and its name is still known.
    EXPECT_EQ(roof->GetPrototype(), nullptr);
    EXPECT_EQ(roof->IsBroken(1), 1);
    char name[512] = "";
    // With no part loaded, the name has to come from the component's own data.
    roof->GetBrokenLinkFileNameC(name);
    EXPECT_STREQ(name, "roof.prt");
    roof->DisplayNameC(name);
    EXPECT_STREQ(name, "roof");

    // Reloading after unsuppressing loads the child.
    EXPECT_EQ(spare->SetSuppression(0), 0);
    spare->ReloadPrototype();
    ASSERT_NE(spare->GetPrototype(), nullptr);
    // The pointer was null until the reload; it must be asked for again afterwards, as is done
    // here.
    EXPECT_NE(spare->GetPrototype()->GetRefdFileName(), "");
}

TEST_F(ZYNNXComponentTest, RootOccurrenceChildrenAreInstancesAndLocalOccurrences)
{
    ZYNNXPart* car = LoadCar();
    ASSERT_NE(car, nullptr);
    ZYNNXComponent* root = car->GetRootComponent();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->IsRootOccurrence(), 0);
    // The list holds two parallel arrays: instances[i] and occurrences[i] describe the same
    // component, in the order of the part's own children.
    ZYNNXComponentList* list = root->GetDirectChildren();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 4);
    for (int i = 0; i < list->count; ++i)
    {
        EXPECT_EQ(list->instances[i], Instance(car, i));
        EXPECT_EQ(list->occurrences[i], car->GetChild(3, i));
        EXPECT_NE(list->occurrences[i]->IsOccurrence(), 0);
        // Directly beneath the opened part an occurrence is its own local equivalent; only deeper
        // ones have a separate one.
        EXPECT_EQ(list->occurrences[i]->GetLocalEquivalent(), list->occurrences[i]);
        EXPECT_EQ(list->occurrences[i]->GetOccurrenceAsInstance(), list->instances[i]);
        EXPECT_EQ(list->occurrences[i]->GetDirectOwnerPart(), car);
    }
    // Releases the list only. The components in it belong to the part and stay usable, as the next
    // call on the first occurrence shows.
    ZYNNXComponent::TidyChildrenList(list);
    char name[512] = "";
    car->GetChild(3, 0)->GetObjectNameC(name);
    // The name of an occurrence joins the file name of the owning part and the component's name
    // with a colon.
    EXPECT_STREQ(name, "car.prt:WHEEL_FL");
}

TEST_F(ZYNNXComponentTest, DeeperOccurrencesComposePlacementsInTheTopContext)
{
    Write("leaf.prt", PartText("part"));
    Write("sub.prt", PartText("product", "<Component id=\"1\" name=\"LEAF\" file=\"leaf.prt\">"
                                         "<Placement rotation=\"1 0 0 0 1 0 0 0 1\" translation=\"0 5 0\"/>"
                                         "</Component>\n"));
    Write("top.prt", PartText("product", "<Component id=\"1\" name=\"SUB\" file=\"sub.prt\">"
                                         "<Placement rotation=\"1 0 0 0 1 0 0 0 1\" translation=\"100 0 0\"/>"
                                         "</Component>\n"));
    ZYNNXPart* top = ZYNNXPart::Open(Path("top.prt").c_str(), nullptr, 0, 0, 1, nullptr, 0);
    ASSERT_NE(top, nullptr);
    ZYNNXComponentList* all = top->GetRootComponent()->GetAllChildren();
    ASSERT_NE(all, nullptr);
    // All levels are flattened into one list with a parent before its children: SUB at index 0 and
    // LEAF at index 1.
    ASSERT_EQ(all->count, 2);
    ZYNNXComponent* leafInTop = all->occurrences[1];
    EXPECT_EQ(leafInTop->GetGlobalOwnerPart(), top);
    // The two owners differ below the first level: the direct owner is the part whose file lists
    // the component, the global owner the part opened on top.
    EXPECT_EQ(leafInTop->GetDirectOwnerPart()->GetRefdFileName(), "sub.prt");
    // Both rotations are the identity, so the placements simply add up: (100, 0, 0) of SUB and (0,
    // 5, 0) of LEAF give (100, 5, 0). The instance keeps the placement from its file, hence 0 in
    // the first row.
    EXPECT_DOUBLE_EQ(leafInTop->GetTransform().Get(0, 3), 100.0);
    EXPECT_DOUBLE_EQ(leafInTop->GetTransform().Get(1, 3), 5.0);
    EXPECT_DOUBLE_EQ(all->instances[1]->GetTransform().Get(0, 3), 0.0);
    // Its local equivalent is the occurrence of the same instance in the sub assembly.
    ZYNNXComponent* local = leafInTop->GetLocalEquivalent();
    // Seen from sub.prt alone, the leaf is another occurrence, whose global owner is sub.prt and
    // not top.prt.
    EXPECT_NE(local, leafInTop);
    EXPECT_EQ(local->GetGlobalOwnerPart(), leafInTop->GetDirectOwnerPart());
    EXPECT_EQ(all->occurrences[0]->GetChildCount(4), 1);
    EXPECT_EQ(all->occurrences[0]->GetChild(4, 0), leafInTop);
    ZYNNXComponent::TidyChildrenList(all);
    // A leaf has no children at all.
    EXPECT_EQ(leafInTop->GetAllChildren(), nullptr);
}

// The children of an occurrence follow every change of its part's instances: an addition, a removal and a
// replacement of the part, asked the same occurrence again after each.
TEST_F(ZYNNXComponentTest, OccurrenceChildrenFollowEditsOfTheirPart)
{
    Write("leaf.prt", PartText("part"));
    Write("other.prt", PartText("part"));
    Write("sub.prt", PartText("product", "<Component id=\"1\" name=\"LEAF\" file=\"leaf.prt\"/>\n"));
    Write("sub2.prt", PartText("product", "<Component id=\"1\" name=\"X\" file=\"other.prt\"/>\n"
                                          "<Component id=\"2\" name=\"Y\" file=\"other.prt\"/>\n"
                                          "<Component id=\"3\" name=\"Z\" file=\"other.prt\"/>\n"));
    Write("top.prt", PartText("product", "<Component id=\"1\" name=\"SUB\" file=\"sub.prt\"/>\n"));
    ZYNNXPart* top = ZYNNXPart::Open(Path("top.prt").c_str(), nullptr, 0, 0, 1, nullptr, 0);
    ASSERT_NE(top, nullptr);
    ZYNNXComponent* subInTop = top->GetRootComponent()->GetChild(4, 0);
    ASSERT_NE(subInTop, nullptr);
    ASSERT_EQ(subInTop->GetChildCount(4), 1);
    // Kept to compare identities later: an addition must not replace the occurrences that are
    // already there.
    ZYNNXComponent* leafInTop = subInTop->GetChild(4, 0);
    ZYNNXPart* sub = subInTop->GetPrototype();

    // The edit is made in the sub assembly itself, while the questions go to its occurrence in
    // top, which is not told of the change by the test.
    ZYNNXComponent* added =
        sub->GetComponentAssembly()->AddComponent(Path("other.prt").c_str(), ZYNNXTransform(), "O", "OTHER");
    ASSERT_NE(added, nullptr);
    ASSERT_EQ(subInTop->GetChildCount(4), 2);
    EXPECT_EQ(subInTop->GetChild(4, 0), leafInTop);
    // The call returned the local occurrence in sub.prt. The occurrence in top is another object,
    // but both lead to the same instance.
    EXPECT_EQ(subInTop->GetChild(4, 1)->GetOccurrenceAsInstance(), added->GetOccurrenceAsInstance());
    EXPECT_EQ(subInTop->GetChild(4, 1)->GetGlobalOwnerPart(), top);
    ZYNNXComponent* addedInTop = subInTop->GetChild(4, 1);

    ZYNNXComparator leaf;
    leaf.SetLeftPartNameC("leaf.prt");
    int removed = 0;
    // The return value 0 only says that the call worked; how many components went is told by the
    // last argument.
    ASSERT_EQ(sub->GetComponentAssembly()->RemoveChildComponents(leaf, 0, removed), 0);
    ASSERT_EQ(removed, 1);
    ASSERT_EQ(subInTop->GetChildCount(4), 1);
    EXPECT_EQ(subInTop->GetChild(4, 0), addedInTop); // the same occurrence, moved up a place
    // An index past the end answers null, also for a place that was filled before the removal.
    EXPECT_EQ(subInTop->GetChild(4, 1), nullptr);

    // The occurrence itself survives the exchange of its part; only what lies beneath it changes,
    // from one child to the three of sub2.prt.
    ASSERT_EQ(ZYNNXComponent::ReplaceComponentCPP(subInTop, Path("sub2.prt").c_str(), 0), 0);
    ASSERT_EQ(subInTop->GetChildCount(4), 3);
    ZYNNXComponentList* list = subInTop->GetDirectChildren();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 3);
    for (int i = 0; i < list->count; ++i)
    {
        EXPECT_EQ(list->occurrences[i], subInTop->GetChild(4, i));
        EXPECT_EQ(list->occurrences[i]->GetDirectOwnerPart()->GetRefdFileName(), "sub2.prt");
    }
    ZYNNXComponent::TidyChildrenList(list);
}

// An occurrence asked while its product is still empty keeps nothing; the product's first component must
// still show up beneath it, as the same occurrence on every later question.
TEST_F(ZYNNXComponentTest, AnOccurrenceOfAnEmptyProductListsItsFirstComponent)
{
    Write("leaf.prt", PartText("part"));
    Write("sub.prt", PartText("product"));
    Write("top.prt", PartText("product", "<Component id=\"1\" name=\"SUB\" file=\"sub.prt\"/>\n"));
    ZYNNXPart* top = ZYNNXPart::Open(Path("top.prt").c_str(), nullptr, 0, 0, 1, nullptr, 0);
    ASSERT_NE(top, nullptr);
    ZYNNXComponent* subInTop = top->GetRootComponent()->GetChild(4, 0);
    ASSERT_NE(subInTop, nullptr);
    // These two questions must come before the insertion: they give the occurrence the chance to
    // remember an empty answer, which the insertion then has to overturn.
    EXPECT_EQ(subInTop->GetChildCount(4), 0);
    EXPECT_EQ(subInTop->GetChild(4, 0), nullptr);

    ZYNNXComponent* added = subInTop->GetPrototype()->GetComponentAssembly()->AddComponent(
        Path("leaf.prt").c_str(), ZYNNXTransform(), "L", "LEAF");
    ASSERT_NE(added, nullptr);
    ASSERT_EQ(subInTop->GetChildCount(4), 1);
    ZYNNXComponent* leafInTop = subInTop->GetChild(4, 0);
    ASSERT_NE(leafInTop, nullptr);
    EXPECT_EQ(leafInTop->GetOccurrenceAsInstance(), added->GetOccurrenceAsInstance());
    EXPECT_EQ(leafInTop->GetGlobalOwnerPart(), top);
    // Asking twice must not build a second object for the same component.
    EXPECT_EQ(subInTop->GetChild(4, 0), leafInTop);
}

TEST_F(ZYNNXComponentTest, AddComponentHonoursRefsetAndTheUpdateFailOption)
{
    Write("child.prt", PartText("part"));
    Write("failing.prt", PartText("part", "<Fixture updateFailure=\"1\"/>\n"));
    // No top.prt has been written by this test; with these arguments Open supplies a new part
    // instead of failing on the missing file.
    ZYNNXPart* top = ZYNNXPart::Open(Path("top.prt").c_str(), nullptr, 1, 0, 1, nullptr, 2);
    ASSERT_NE(top, nullptr);
    ZYNNXComponentAssembly* assembly = top->GetComponentAssembly();
    EXPECT_EQ(assembly->GetOwnerPart(), top);

    EXPECT_EQ(assembly->AddComponent(Path("missing.prt").c_str(), ZYNNXTransform(), "M", ""), nullptr);
    // The file exists, but its update fails, and by default that refuses the insertion and leaves
    // a warning behind.
    EXPECT_EQ(assembly->AddComponent(Path("failing.prt").c_str(), ZYNNXTransform(), "F", ""), nullptr);
    EXPECT_NE(ZYNNXSysUtils_WarningOccurred(), 0);
    // The option is set without any object, so it is not tied to this assembly. It is reset right
    // after the one insertion that needs it, to keep later loads strict.
    ZYNNXLoadOptions::SetUpdateFailOptionAcceptAll();
    EXPECT_NE(assembly->AddComponent(Path("failing.prt").c_str(), ZYNNXTransform(), "F", ""), nullptr);
    ZYNNXLoadOptions::ResetUpdateFailOption();

    assembly->SetInsertionRefsetName("FINAL_PART");
    ZYNNXComponent* c = assembly->AddComponent(Path("child.prt").c_str(), ZYNNXTransform(), "CH-1", "");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Data().refset, "FINAL_PART");
    EXPECT_EQ(c->Data().name, "CH-1");
    EXPECT_EQ(c->Data().file, "child.prt");
    // One component from the accepted failing.prt and one from child.prt: the two refused
    // insertions left nothing in the assembly.
    EXPECT_EQ(top->GetChildCount(2), 2);
    ASSERT_EQ(top->Save(), 0);
    ZYNNXPartData data;
    ASSERT_EQ(ZYNNXPartFile::Read(Path("top.prt"), data).status, ZYNNXPartFile::OK);
    ASSERT_EQ(data.components.size(), 2u);
    EXPECT_EQ(data.components[1].refset, "FINAL_PART");
    // Ids within one file must differ, since constraints refer to components by them.
    EXPECT_NE(data.components[0].id, data.components[1].id);
}

// A run whose work folder is handed back to a final folder saves added and replaced components with the
// final folder; parts of other folders keep their own.
TEST_F(ZYNNXComponentTest, ComponentsOfAHandedBackWorkFolderNameTheFinalFolder)
{
    struct Case
    {
        const char* what;
        std::string workDir;
        std::string expectedWork; // saved folder of a part of the work folder
    };
    const Case cases[] = {
        {"no hand-back", "", Path("work")},
        {"work folder handed back", Path("work/./"), Path("final")},
        {"another folder handed back", Path("elsewhere"), Path("work")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Closes the parts of the case before, because each case writes the same file names again
        // and must not meet parts that are still loaded.
        ZYNNXSession::CloseAll();
        // Set before any component is inserted or replaced, so that it is in force when their
        // folders are determined.
        ZYNNXSysUtils_SetHandBackDir(c.workDir.c_str(), Path("final").c_str());
        Write("work/child.prt", PartText("part"));
        Write("work/other.prt", PartText("part"));
        Write("lib/bolt.prt", PartText("part"));
        Write("work/top.prt",
              PartText("product", "<Component id=\"1\" name=\"B\" file=\"bolt.prt\" savedDir=\"" +
                                      Path("lib") + "\"/>\n"));
        ZYNNXPart* top = ZYNNXPart::Open(Path("work/top.prt").c_str(), nullptr, 0, 0, 1, nullptr, 0);
        ASSERT_NE(top, nullptr);
        ZYNNXComponentAssembly* assembly = top->GetComponentAssembly();
        ASSERT_NE(assembly->AddComponent(Path("work/child.prt").c_str(), ZYNNXTransform(), "C", ""), nullptr);
        ASSERT_NE(assembly->AddComponent(Path("lib/bolt.prt").c_str(), ZYNNXTransform(), "L", ""), nullptr);
        // Takes the place of the bolt at index 0, which moves that component from the lib folder
        // to the work folder. The saved order is thus other.prt, child.prt and then the bolt
        // inserted from lib.
        ASSERT_EQ(ZYNNXComponent::ReplaceComponentCPP(Instance(top, 0), Path("work/other.prt").c_str(), 0),
                  0);
        ASSERT_EQ(top->Save(), 0);
        ZYNNXPartData data;
        ASSERT_EQ(ZYNNXPartFile::Read(Path("work/top.prt"), data).status, ZYNNXPartFile::OK);
        ASSERT_EQ(data.components.size(), 3u);
        EXPECT_EQ(data.components[0].file, "other.prt");
        EXPECT_EQ(data.components[0].savedDir, c.expectedWork);
        EXPECT_EQ(data.components[1].savedDir, c.expectedWork);
        EXPECT_EQ(data.components[2].savedDir, Path("lib"));
    }
    // The setting is not tied to a part or session object, so it is cleared to keep it away from
    // the tests that follow.
    ZYNNXSysUtils_SetHandBackDir("", "");
}

TEST_F(ZYNNXComponentTest, MatchingAndRemovingChildren)
{
    ZYNNXPart* car = LoadCar();
    ASSERT_NE(car, nullptr);
    ZYNNXComponentAssembly* assembly = car->GetComponentAssembly();
    // The class id is looked at before the cast, so an object of another class ends in null and
    // fails the assertion instead of being misread.
    ZYNNXComponent* right =
        car->GetChild(3, 1)->GetClassId() == 3 ? static_cast<ZYNNXComponent*>(car->GetChild(3, 1)) : nullptr;
    ASSERT_NE(right, nullptr);

    ZYNNXComparator byInstance;
    byInstance.SetLeftInstNameC("wheel front left"); // the VEK_INSTANCENAME attribute
    EXPECT_EQ(assembly->GetMatchingChildComponent(byInstance, 0), car->GetChild(3, 0));

    ZYNNXComparator byPlacement;
    byPlacement.SetLeftPartNameC("wheel.prt");
    // The part name alone fits both wheels; the placement is what singles out the second one. All
    // criteria set on a comparator have to hold.
    byPlacement.SetLeftTrafo(right->GetTransform());
    EXPECT_EQ(assembly->GetMatchingChildComponent(byPlacement, 0), right);

    ZYNNXComparator partial;
    partial.SetLeftPartNameC("whe");
    partial.SetPartialPartNameComparison();
    // Mode 2 asks for objects without the marker and mode 1, used below, for objects with it.
    // Giving marker 40 to the right wheel thus leaves the left one to be found.
    partial.SetLeftMarker(40, 2);
    right->SetMarker(40);
    EXPECT_EQ(assembly->GetMatchingChildComponent(partial, 0), car->GetChild(3, 0));

    // A comparator also works without an assembly: the left side holds the criteria, the right
    // side the object under test, and setting a new right object starts a new question.
    ZYNNXComparator traverser;
    traverser.SetLeftMarker(40, 1);
    traverser.SetRightMarkersObject(right);
    EXPECT_EQ(traverser.IsFullMatch(), 1);
    traverser.SetRightMarkersObject(car->GetChild(3, 0));
    EXPECT_EQ(traverser.IsFullMatch(), 0);

    ZYNNXComparator wheels;
    wheels.SetLeftPartNameC("wheel.prt");
    int removed = 0;
    EXPECT_EQ(assembly->RemoveChildComponents(wheels, 0, removed), 0);
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(car->GetChildCount(2), 2);
    // The pointer may still be asked after the removal: the object reports that it was removed and
    // has let go of its part.
    EXPECT_NE(right->WasRemoved(), 0);
    EXPECT_EQ(right->GetPrototype(), nullptr);
    ASSERT_EQ(car->Save(), 0);
    // The removal reaches the file only with the save, so the text is read after it.
    EXPECT_EQ(Read(Path("asm/car.prt")).find("wheel.prt"), std::string::npos);
}

TEST_F(ZYNNXComponentTest, ProtectedComponentsAreNeverRemoved)
{
    Write("c.prt", PartText("part"));
    ZYNNXPart* top = ZYNNXPart::Open(
        Write("top.prt",
              PartText("product", "<Component id=\"1\" name=\"P\" file=\"c.prt\" protected=\"1\"/>\n"))
            .c_str(),
        nullptr, 0, 0, 1, nullptr, 0);
    ASSERT_NE(top, nullptr);
    // The attribute in the file turns up as marker 44 on the occurrence.
    EXPECT_NE(top->GetChild(3, 0)->HasMarker(44, 1), 0);
    // No criterion is set, so neither name nor placement can be what keeps the component in place.
    ZYNNXComparator all;
    int removed = 0;
    // A component that is kept is not an error: the call still answers 0, and only the count shows
    // that nothing went.
    EXPECT_EQ(top->GetComponentAssembly()->RemoveChildComponents(all, 0, removed), 0);
    EXPECT_EQ(removed, 0);
}

TEST_F(ZYNNXComponentTest, PlacementChangesAndConstraintRefusal)
{
    Write("c.prt", PartText("part"));
    const std::string body = "<Component id=\"1\" name=\"A\" file=\"c.prt\"/>\n"
                             "<Component id=\"2\" name=\"B\" file=\"c.prt\"/>\n"
                             "<Constraint name=\"TOUCH(1)\"><Refers path=\"1\"/></Constraint>\n";
    ZYNNXPart* top =
        ZYNNXPart::Open(Write("top.prt", PartText("product", body)).c_str(), nullptr, 0, 0, 1, nullptr, 0);
    ASSERT_NE(top, nullptr);
    auto* a = static_cast<ZYNNXComponent*>(top->GetChild(3, 0));
    auto* b = static_cast<ZYNNXComponent*>(top->GetChild(3, 1));
    ZYNNXTransform moved;
    moved.Set(2, 3, 42.0);
    // The result has three cases: 0 when the placement is the same as before, 1 when it changed
    // and -1 when a constraint refuses the move. B is not constrained; A is, because the
    // constraint's path 1 is A's id.
    EXPECT_EQ(b->SetTransform(b->GetTransform()), 0);
    EXPECT_EQ(b->SetTransform(moved), 1);
    EXPECT_TRUE(b->GetTransform().Equals(moved, 0.0));
    EXPECT_EQ(a->SetTransform(moved), -1);

    ZYNNXObjectList* constraints = top->GetConstraints(a->GetTag(), 1);
    ASSERT_EQ(constraints->Size(), 1);
    auto* constraint = static_cast<ZYNNXConstraint*>(constraints->Get(0));
    // Only the list is the caller's to delete; the constraint taken from it is used afterwards and
    // must not be deleted along with it.
    delete constraints;
    // A suppressed constraint no longer holds its component, so the move refused with -1 above now
    // goes through.
    EXPECT_EQ(constraint->SetSuppression(true), 0);
    EXPECT_NE(constraint->GetSuppression(), 0);
    EXPECT_EQ(a->SetTransform(moved), 1);
    ZYNNXObjectList* none = top->GetConstraints(b->GetTag(), 1);
    // Without constraints the answer is an empty list, not null, and it has to be deleted all the
    // same.
    EXPECT_EQ(none->Size(), 0);
    delete none;
}

TEST_F(ZYNNXComponentTest, APartThatContainsItselfIsListedOnce)
{
    const std::string body = "<Component id=\"1\" name=\"SELF\" file=\"loop.prt\"/>\n";
    ZYNNXPart* loop =
        ZYNNXPart::Open(Write("loop.prt", PartText("product", body)).c_str(), nullptr, 0, 0, 1, nullptr, 0);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(static_cast<ZYNNXComponent*>(loop->GetChild(2, 0))->GetPrototype(), loop);
    ZYNNXComponentList* all = loop->GetRootComponent()->GetAllChildren();
    ASSERT_NE(all, nullptr);
    // The part is its own child, so following every level would never end. The walk stops when it
    // meets the part again, which leaves the one component.
    EXPECT_EQ(all->count, 1);
    ZYNNXComponent::TidyChildrenList(all);
}

// Many components of one assembly keep their own data, and components and assemblies made after a cleanup
// (perhaps where earlier ones lay) start afresh.
TEST_F(ZYNNXComponentTest, ComponentsMadeInBulkKeepTheirOwnDataAcrossCleanups)
{
    Write("child.prt", PartText("part"));
    const int count = 600;
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        // Nothing in this test saves top.prt, so every round begins with a new, empty assembly.
        ZYNNXPart* top = ZYNNXPart::Open(Path("top.prt").c_str(), nullptr, 1, 0, 1, nullptr, 2);
        ASSERT_NE(top, nullptr);
        ZYNNXComponentAssembly* assembly = top->GetComponentAssembly();
        // Inserted before a reference set is given, so a name left over from the previous round,
        // such as R0 in the second, would show up here.
        ZYNNXComponent* plain =
            assembly->AddComponent(Path("child.prt").c_str(), ZYNNXTransform(), "PLAIN", "");
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->Data().refset, "") << "no reference set left from an earlier assembly";
        assembly->SetInsertionRefsetName("R" + std::to_string(round));
        std::vector<ZYNNXComponent*> made; // their local occurrences
        for (int i = 0; i < count; ++i)
        {
            made.push_back(assembly->AddComponent(Path("child.prt").c_str(), ZYNNXTransform(),
                                                  ("C" + std::to_string(i)).c_str(), ""));
            ASSERT_NE(made.back(), nullptr);
            // A separate attribute for each component shows that their tables are not shared, even
            // though all of them use one part.
            made.back()->SetAttributeC("N", std::to_string(i).c_str());
        }
        for (int i = 0; i < count; ++i)
        {
            ZYNNXComponent* c = made[static_cast<size_t>(i)];
            EXPECT_EQ(c->Data().name, "C" + std::to_string(i));
            EXPECT_EQ(c->Data().refset, "R" + std::to_string(round));
            EXPECT_EQ(c->GetPrototype(), plain->GetPrototype());
            char value[64] = "";
            EXPECT_EQ(c->GetAttributeC("N", value), 1);
            EXPECT_EQ(std::string(value), std::to_string(i));
            // The way from occurrence to instance and back must end at the same object, also with
            // hundreds of neighbours.
            EXPECT_EQ(c->GetOccurrenceAsInstance()->LocalOccurrence(), c);
        }
        EXPECT_EQ(top->GetChildCount(2), count + 1);
        // Ends the life of all objects of this round. The pointers in made go out of scope right
        // after it and are not used again.
        ZYNNXObjectManager::GetInstance().Cleanup();
    }
}

TEST_F(ZYNNXComponentTest, UsersOfAJtWrapperFollowItWhenItBecomesPersistent)
{
    const std::string jt = Write("bolt.jt", "ZYNJT 1\nkind part\n");
    ZYNNXPart* wrapper = ZYNNXPart::Open(jt.c_str(), nullptr, 0, 0, 1, "", 8);
    ZYNNXPart* top = ZYNNXPart::Open(Path("top.prt").c_str(), nullptr, 1, 0, 1, nullptr, 2);
    ASSERT_TRUE(wrapper && top);
    // This insertion takes an already loaded part instead of a path, since the wrapper has no part
    // file of its own yet.
    ZYNNXComponent* c = top->GetComponentAssembly()->AddComponent(wrapper, ZYNNXTransform(), "B", "");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Data().file, "bolt.jt");
    EXPECT_EQ(c->IsJTWrapper(), 1);
    // Once the wrapper is no longer transient, its save gives it a part file, bolt_jt.prt, and
    // components that use it change their file name without being touched by the test.
    wrapper->SetTargetTransience(0);
    ASSERT_EQ(wrapper->Save(), 0);
    EXPECT_EQ(c->Data().file, "bolt_jt.prt");
    // The assembly is saved after the wrapper: saved earlier, it would have recorded bolt.jt, the
    // name its component held until then.
    ASSERT_EQ(top->Save(), 0);

    // Drops the loaded parts, so the next open has to rely on what the files say.
    ZYNNXObjectManager::GetInstance().Cleanup();
    ZYNNXPart* again = ZYNNXPart::Open(Path("top.prt").c_str(), nullptr, 0, 0, 1, nullptr, 0);
    ASSERT_NE(again, nullptr);
    ZYNNXPart* child = static_cast<ZYNNXComponent*>(again->GetChild(2, 0))->GetPrototype();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->IsJTWrapper(), 1);
    EXPECT_EQ(child->HasMarker(20, 1), 0);
}

// A stable id set on an instance marks its owner changed only when it differs, and is saved with it.
TEST_F(ZYNNXComponentTest, StableIdIsSetOnceAndSaved)
{
    ZYNNXPart* car = LoadCar();
    ASSERT_NE(car, nullptr);
    ZYNNXComponent* left = Instance(car, 0);
    ZYNNXComponent* right = Instance(car, 1);
    EXPECT_EQ(left->SetStableIdC(nullptr), -1);
    // The result tells three cases apart: -1 for null, 1 when the id changed and 0 when it was the
    // same already.
    EXPECT_EQ(left->SetStableIdC("wheel FL [7]"), 1);
    EXPECT_TRUE(car->IsModified());
    EXPECT_EQ(left->SetStableIdC("wheel FL [7]"), 0);
    EXPECT_EQ(right->SetStableIdC("wheel FR [8]"), 1);
    // An empty text is a valid id that clears the earlier one, and it counts as a change because
    // it differs from it.
    EXPECT_EQ(right->SetStableIdC(""), 1);
    ASSERT_EQ(car->Save(), 0);

    ZYNNXPartData data;
    ASSERT_EQ(ZYNNXPartFile::Read(Path("asm/car.prt"), data).status, ZYNNXPartFile::OK);
    ASSERT_EQ(data.components.size(), 4u);
    // The blank and the brackets have to come back from the file unchanged.
    EXPECT_EQ(data.components[0].stableId, "wheel FL [7]");
    EXPECT_TRUE(data.components[1].stableId.empty());
}

// A cause the part file gives a component is answered as given, by the instance and its occurrence, whether
// it is one of the library's own causes or any other number.
TEST_F(ZYNNXComponentTest, ACauseFromThePartFileIsAnsweredAsGiven)
{
    // 255 is the largest value an unsigned byte holds, so 254 and 255 test its upper end, while
    // 300 and -7 would be altered if the cause were squeezed into one.
    const std::vector<int> causes = {4, 254, 255, 300, -7};
    std::string body;
    for (size_t i = 0; i < causes.size(); ++i)
        body += "<Component id=\"" + std::to_string(i + 1) + "\" name=\"C" + std::to_string(i) +
                "\" file=\"c.prt\" loadFailureCause=\"" + std::to_string(causes[i]) + "\"/>\n";
    // The child file exists, so a broken component can only be due to the cause written in the
    // assembly, not to a missing file.
    Write("c.prt", PartText("part"));
    const std::string path = Write("causes.prt", PartText("product", body));
    ZYNNXPart* part = ZYNNXPart::Open(path.c_str(), nullptr, 0, 0, 1, "", 0);
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->GetChildCount(2), static_cast<int>(causes.size()));
    for (size_t i = 0; i < causes.size(); ++i)
    {
        ZYNNXComponent* instance = Instance(part, static_cast<int>(i));
        // IsBroken returns the cause itself and not just 1, so callers have to compare with 0;
        // even the negative -7 means broken.
        EXPECT_EQ(instance->IsBroken(1), causes[i]) << causes[i];
        EXPECT_EQ(instance->LocalOccurrence()->IsBroken(1), causes[i]) << causes[i];
        EXPECT_EQ(instance->GetPrototype(), nullptr);
    }
}

// Occurrences answer the owner of their instance, at every depth; the root occurrence its own part.
TEST_F(ZYNNXComponentTest, OccurrencesAnswerTheOwnerOfTheirInstance)
{
    Write("leaf.prt", PartText("part"));
    Write("mid.prt", PartText("product", "<Component id=\"1\" name=\"LEAF\" file=\"leaf.prt\"/>\n"));
    const std::string path =
        Write("top.prt", PartText("product", "<Component id=\"1\" name=\"MID\" file=\"mid.prt\"/>\n"));
    ZYNNXPart* top = ZYNNXPart::Open(path.c_str(), nullptr, 0, 0, 1, "", 0);
    ASSERT_NE(top, nullptr);
    ZYNNXComponent* root = top->GetRootComponent();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetDirectOwnerPart(), top);
    ZYNNXComponent* mid = root->GetChild(ZYN_NXCHILD_KIND_OCCURRENCE_CHILDREN, 0);
    ASSERT_NE(mid, nullptr);
    EXPECT_EQ(mid->GetDirectOwnerPart(), top);
    EXPECT_EQ(mid->GetOccurrenceAsInstance()->GetDirectOwnerPart(), top);
    ZYNNXComponent* leaf = mid->GetChild(ZYN_NXCHILD_KIND_OCCURRENCE_CHILDREN, 0);
    ASSERT_NE(leaf, nullptr);
    ZYNNXPart* midPart = mid->GetPrototype();
    ASSERT_NE(midPart, nullptr);
    // The leaf is listed in mid.prt, so that part is its direct owner although it is reached
    // through top.prt. Occurrence and instance must agree on this.
    EXPECT_EQ(leaf->GetDirectOwnerPart(), midPart);
    EXPECT_EQ(leaf->GetOccurrenceAsInstance()->GetDirectOwnerPart(), midPart);
    EXPECT_EQ(leaf->GetGlobalOwnerPart(), top);
    char name[512] = "";
    leaf->GetDirectOwnerPartNameC(name);
    EXPECT_EQ(std::string(name), midPart->GetShortObjectName());
}

// The reference set given an assembly holds for each of its later insertions and for no other assembly, until
// another (or none) is given.
TEST_F(ZYNNXComponentTest, TheInsertionRefsetBelongsToItsAssemblyAndStays)
{
    Write("child.prt", PartText("part"));
    ZYNNXPart* first = ZYNNXPart::Open(Path("first.prt").c_str(), nullptr, 1, 0, 1, nullptr, 2);
    ZYNNXPart* second = ZYNNXPart::Open(Path("second.prt").c_str(), nullptr, 1, 0, 1, nullptr, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ZYNNXComponentAssembly* a = first->GetComponentAssembly();
    ZYNNXComponentAssembly* b = second->GetComponentAssembly();
    // A failed insertion gives a text of its own, because an empty one is a valid answer here and
    // means that no reference set is in use.
    const auto add = [&](ZYNNXComponentAssembly* assembly)
    {
        ZYNNXComponent* c = assembly->AddComponent(Path("child.prt").c_str(), ZYNNXTransform(), "CH", "");
        return c ? c->Data().refset : std::string("(failed)");
    };
    a->SetInsertionRefsetName("FINAL_PART");
    EXPECT_EQ(add(a), "FINAL_PART");
    EXPECT_EQ(add(a), "FINAL_PART");
    // The second assembly has not been given a name yet, so the one set on the first must not
    // appear in it.
    EXPECT_EQ(add(b), "");
    b->SetInsertionRefsetName("LIGHT");
    EXPECT_EQ(add(b), "LIGHT");
    EXPECT_EQ(add(a), "FINAL_PART");
    // An empty name ends the setting for this assembly alone; the other one goes on with LIGHT.
    a->SetInsertionRefsetName("");
    EXPECT_EQ(add(a), "");
    EXPECT_EQ(add(b), "LIGHT");
}
