#pragma once
#include "ZYNNXObject.h"
#include <string>

class ZYNNXComparator;
class ZYNNXComponent;
class ZYNNXPart;
class ZYNNXTransform;

// The component container of a part.
class ZYNNXComponentAssembly : public ZYNNXObject
{
public:
    int GetClassId() const override { return ZYN_NXOBJECT_CLASSID_COMPONENT_ASSEMBLY; }
    ZYNNXPart* GetOwnerPart();
    // The reference set of the next AddComponent.
    void SetInsertionRefsetName(const std::string& name);
    // Loads the child and adds an instance of it; the new local occurrence, or null on failure.
    ZYNNXComponent* AddComponent(const char* childPath, const ZYNNXTransform& t, const char* partNumber,
                                 const char* instanceName);
    ZYNNXComponent* AddComponent(ZYNNXPart* child, const ZYNNXTransform& t, const char* partNumber,
                                 const char* instanceName);
    ZYNNXComponent* GetMatchingChildComponent(ZYNNXComparator& c, int flag);
    // Removes the matching direct children; 0 ok. Removed components stay valid and answer WasRemoved.
    int RemoveChildComponents(ZYNNXComparator& c, int flag, int& removed);

    // Library side.
    explicit ZYNNXComponentAssembly(ZYNNXPart* owner);
    ~ZYNNXComponentAssembly() override;
    std::string GetObjectName() const override;
    std::string GetShortObjectName() const override;
    std::string GetVeryShortObjectName() const override;
    int WasRemoved() const override;
    ZYNNXPart* GetStoringPart() const override { return mOwner; }

private:
    ZYNNXComponent* Insert(ZYNNXPart* child, const std::string& childPath, const ZYNNXTransform& t,
                           const char* partNumber, const char* instanceName);

    // An assembly is made for every loaded part: the reference set of its next insertion is kept aside.
    ZYNNXPart* mOwner;
};
