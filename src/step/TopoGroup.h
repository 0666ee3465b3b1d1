#pragma once
#include "Group.h"
#include <memory>
#include <vector>

class P42Crtrop;

// A group whose members are wrapper objects (borrowed from the wrapper cache).
class TopoGroup : public Group
{
public:
    explicit TopoGroup(SdaiInstance instance);
    void Convert() override {}
    void Unused1() override {}
    void Unused2() override {}
    void Unused3() override {}
    // Computed once: 1 for an own curve or surface style, plus the members' counts.
    int GetItemCount() override;
    virtual int AnswersZero() { return 0; }
    virtual bool IsShapeRepresentation() { return false; }
    // A copy of the group's instance through the operator.
    virtual SdaiInstance TransformedCopy(P42Crtrop* op) = 0;

    // Members from the instance aggregate attribute, led by the instance of instanceAttr when given.
    void SetMembers(SdaiInstance instance, const char* aggregateAttr, const char* instanceAttr);
    // Wrappers of the instances, styled items left out; failures reported and skipped.
    static std::vector<Obj*>* WrapInstances(const std::vector<SdaiInstance>& instances);
    bool PassesBrepFilter();
    const std::vector<Obj*>* GetMembers() const { return mMembers.get(); }

    // Registers the shape representation handler.
    static void Register();

protected:
    // Takes over the vector (not the wrappers) as the member list.
    void SetMemberObjects(std::vector<Obj*>* members) { mMembers.reset(members); }

private:
    std::unique_ptr<std::vector<Obj*>> mMembers;
};
