#pragma once
#include "Obj.h"
#include <memory>
#include <vector>

class P42Crtrop;

// A wrapper that stands for a collection of items.
class Group : public Obj
{
public:
    explicit Group(SdaiInstance instance);
    void Convert() override = 0;
    int GetItemCount() override { return 0; }

    // Registers the handlers of the group classes (GeoGroup, TopoGroup).
    static void Register();

protected:
    // -1 until computed.
    int mItemCount = -1;
};

// A group whose members are plain instances.
class GeoGroup : public Group
{
public:
    explicit GeoGroup(SdaiInstance instance);
    void Convert() override {}
    int GetItemCount() override { return 0; }

    // The visible instances of the instance aggregate attribute become the members.
    void CollectMembers(const char* attributeName);
    const std::vector<SdaiInstance>* GetMembers() const { return mMembers.get(); }

    // Registers nothing.
    static void Register() {}

private:
    std::unique_ptr<std::vector<SdaiInstance>> mMembers;
};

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

private:
    std::unique_ptr<std::vector<Obj*>> mMembers;
};
