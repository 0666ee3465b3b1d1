#pragma once
#include "ZYNNXObject.h"
#include "ZYNNXPartData.h"
#include <string>
#include <vector>

class ZYNNXComponent;
class ZYNNXPart;

// An assembly constraint of a product, referring to components by instance paths from the owner's root.
class ZYNNXConstraint : public ZYNNXObject
{
public:
    int GetClassId() const override { return ZYN_NXOBJECT_CLASSID_CONSTRAINT; }
    int GetSuppression();
    int SetSuppression(bool on);
    int WasSuppressed();
    int GetValidity();
    int Delete();
    void Dump(int indent);
    void OneLinerDump(const char* prefix, int level);
    void DumpReferencedComponents(int level);

    // Library side.
    ZYNNXConstraint(ZYNNXPart* owner, ZYNNXConstraintData data);
    std::string GetObjectName() const override;
    std::string GetShortObjectName() const override;
    std::string GetVeryShortObjectName() const override;
    int WasRemoved() const override { return mDeleted ? 1 : 0; }
    ZYNNXPart* GetStoringPart() const override { return mOwner; }
    const ZYNNXConstraintData& Data() const { return mData; }
    // The instances a path leads to, one per path; null where a path cannot be followed.
    std::vector<ZYNNXComponent*> ReferencedInstances() const;
    bool RefersTo(const ZYNNXComponent* instance) const;

private:
    ZYNNXPart* mOwner;
    ZYNNXConstraintData mData;
    bool mSuppressedInSession = false;
    bool mDeleted = false;
};
