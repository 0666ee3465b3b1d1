/*
 * Works out which groups, layers and invisibility list the written members belong to.
 * PrepareAssignments has to run first: it marks the assigned items, empties old member lists and
 * sets the invisibility mode. CollectMembership then adds member names while the model is written,
 * and OutputAssignments converts the filled structures and drops the state. The three share the
 * static variables of this file, so two conversions cannot be interleaved.
 */
#include "SdaiC.h"
#include "Structure.h"
#include "ZynCDAModel.h"
#include "ZynOptionList.h"
#include <map>
#include <memory>
#include <set>
#include <utility>

// The groups, layers and invisibility of the current model while one conversion writes it.
namespace
{
using Key = std::pair<uint32_t, uint32_t>;

Key KeyOf(SdaiInstance instance)
{
    return {instance.model, instance.instance};
}

constexpr int kVdafsKind = 5;

// A marked instance has the value -1. The value 0 means not assigned and arises when Collect looks
// up an unknown key.
std::unique_ptr<std::map<Key, int>> sItemMap;
// 0 is off, 1 stands for the option Switch and 2 for Separator; the code here only tests for zero
// or not.
int sInvisibilityMode = 0;
std::unique_ptr<Structure> sInvisible;

// Enters the items of every assignment of the type; their structures lose their members.
void EnterItems(const char* assignmentType, const char* itemsAttribute, bool styledItemsCount)
{
    for (SdaiInstance assignment : gSdai.GetExtent(assignmentType))
    {
        // A structure that already exists may hold names from an earlier conversion, which would
        // be written again.
        if (auto* structure = dynamic_cast<Structure*>(gSdai.FindValidObj(assignment)))
            structure->ClearMembers();
        for (SdaiInstance item : gSdai.GetAggrAttr(assignment, itemsAttribute))
        {
            (*sItemMap)[KeyOf(item)] = -1;
            // The geometry behind a styled item is marked too, because Collect starts from the
            // geometry and follows its styled items only when it is marked.
            if (styledItemsCount && gSdai.IsKindOf(item, "styled_item"))
                (*sItemMap)[KeyOf(gSdai.GetInstAttr(item, "item"))] = -1;
        }
    }
}

void ConvertAndDelete(const char* assignmentType)
{
    for (SdaiInstance assignment : gSdai.GetExtent(assignmentType))
        if (Obj* wrapper = gSdai.FindValidObj(assignment))
        {
            wrapper->Convert();
            gSdai.DeleteObj(assignment, true);
        }
}

// Adds the member name to the structure of every assignment of the type that refers to the instance.
bool AddToAssignments(SdaiInstance instance, const char* assignmentType, const char* memberName)
{
    const std::vector<SdaiInstance> assignments = gSdai.UsedIn(instance, assignmentType, nullptr, false);
    for (SdaiInstance assignment : assignments)
        if (auto* structure = dynamic_cast<Structure*>(gSdai.GetObj(assignment)))
            structure->AddMember(memberName);
    return !assignments.empty();
}

// Suppose geometry G is styled by S, and S is on a layer. G is marked but has no assignment of its
// own, so the search goes on to S, whose layer receives the name, and true travels back to G. The
// visited set is shared by the whole recursion.
bool Collect(SdaiInstance instance, const char* memberName, std::set<Key>& visited)
{
    // Styled and mapped items may lead back to an instance on the way: it is not followed again.
    if (!visited.insert(KeyOf(instance)).second)
        return false;
    // Makes a call outside a prepared conversion possible: with an empty map nothing counts as
    // marked.
    if (!sItemMap)
        sItemMap = std::make_unique<std::map<Key, int>>();
    bool found = (*sItemMap)[KeyOf(instance)] != 0;
    // Without a name only the mark counts; mapped items and invisibility are not looked at. The
    // steps below need a name for AddMember.
    if (!memberName)
        return found;
    if (found)
    {
        found = AddToAssignments(instance, "presentation_layer_assignment", memberName);
        // The call stands to the left of the or, so it runs even when a layer was already found;
        // the other way round the group would miss the name. The recursive calls below keep the
        // same order.
        found = AddToAssignments(instance, "group_assignment", memberName) || found;
        for (SdaiInstance styled : gSdai.UsedIn(instance, "styled_item", "item", false))
            found = Collect(styled, memberName, visited) || found;
    }
    // This runs for unmarked representations as well, since an assignment may refer to a mapped
    // item that uses them.
    if (gSdai.IsKindOf(instance, "representation"))
        for (SdaiInstance map : gSdai.UsedIn(instance, "representation_map", "mapped_representation", false))
            for (SdaiInstance mapped : gSdai.UsedIn(map, "mapped_item", "mapping_source", false))
                found = Collect(mapped, memberName, visited) || found;
    if (sInvisibilityMode != 0 && gSdai.IsReferencedBy(instance, "invisibility", nullptr))
    {
        found = true;
        if (!sInvisible)
        {
            const std::vector<SdaiInstance> invisibilities = gSdai.GetExtent("invisibility");
            sInvisible = std::make_unique<Structure>(invisibilities.empty() ? SdaiC::NullInstance()
                                                                            : invisibilities.front(),
                                                     Structure::KIND_INVISIBLE, "INVISIBLE_ITEMS");
        }
        sInvisible->AddMember(memberName);
    }
    return found;
}
} // namespace

void Structure::PrepareAssignments()
{
    sItemMap = std::make_unique<std::map<Key, int>>();
    ZynCDAModel* model = gSdai.GetModel();
    const bool styledItemsCount = !model || model->GetKind() != kVdafsKind;
    EnterItems("group_assignment", "items", styledItemsCount);
    EnterItems("presentation_layer_assignment", "assigned_items", styledItemsCount);
    sInvisible.reset();
    const std::string mapping = ZynOptionList::Text("InvisMap");
    // Any other text, including none, turns the mode off. It is also turned off below when the
    // model has no invisibility instance, which spares Collect the reference query.
    sInvisibilityMode = mapping == "Switch" ? 1 : mapping == "Separator" ? 2 : 0;
    if (sInvisibilityMode != 0 && gSdai.GetExtent("invisibility").empty())
        sInvisibilityMode = 0;
}

void Structure::OutputAssignments()
{
    ConvertAndDelete("group_assignment");
    ConvertAndDelete("presentation_layer_assignment");
    // The invisible list exists only if Collect met an invisible instance, so no empty one is
    // written.
    if (sInvisibilityMode != 0 && sInvisible)
        sInvisible->Convert();
    sInvisible.reset();
    sItemMap.reset();
}

bool Structure::CollectMembership(SdaiInstance instance, const char* memberName)
{
    std::set<Key> visited;
    return Collect(instance, memberName, visited);
}
