#pragma once
#include "Obj.h"
#include <memory>
#include <string>
#include <vector>

// A group, a layer or the invisibility list of a STEP model: a named list of member names that the
// export module receives as a layer or group.
class Structure : public Obj
{
public:
    static constexpr int KIND_GROUP = 0;
    static constexpr int KIND_LAYER = 1;
    static constexpr int KIND_INVISIBLE = 2;

    Structure(SdaiInstance instance, int kind, const std::string& name);
    ~Structure() override;

    void Convert() override;
    void ClearMembers();
    void AddMember(const std::string& memberName);
    const std::vector<std::string>* GetMembers() const { return mMembers.get(); }
    int GetKind() const { return mKind; }
    const std::string& GetName() const { return mName; }

    // Handlers for group_assignment and presentation_layer_assignment (order 17).
    static void Register();
    static Obj* CreateForInstance(SdaiInstance instance);
    static void PrepareAssignments();
    static void OutputAssignments();
    // With a member name: true when the instance belongs to a group, layer or the invisibility list, and the
    // name is added to each; without: true when the item map marks the instance.
    static bool CollectMembership(SdaiInstance instance, const char* memberName);

private:
    std::unique_ptr<std::vector<std::string>> mMembers;
    int mKind = KIND_GROUP;
    std::string mName;
};
