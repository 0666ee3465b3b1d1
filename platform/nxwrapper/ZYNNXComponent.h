#pragma once
#include "ZYNNXAttributeTable.h"
#include "ZYNNXObject.h"
#include "ZYNNXPartData.h"
#include "ZYNNXTransform.h"
#include <cstdint>
#include <memory>
#include <vector>

class ZYNNXComparator;
class ZYNNXPart;
struct ZYNNXComponentList;

// A component: an instance (the use of a child part inside its owner part) or an occurrence (that use
// seen in the context of a top part). The occurrences directly below a part's root occurrence are its
// local occurrences; they share the attribute table of their instance.
class ZYNNXComponent : public ZYNNXObject
{
public:
    enum Kind : uint8_t
    {
        INSTANCE,
        ROOT_OCCURRENCE,
        OCCURRENCE
    };

    int GetClassId() const override { return ZYN_NXOBJECT_CLASSID_COMPONENT; }

    // Children and navigation.
    ZYNNXComponentList* GetDirectChildren();
    static void TidyChildrenList(ZYNNXComponentList* list);
    ZYNNXComponentList* GetAllChildren();
    int GetChildCount(int mode);
    ZYNNXComponent* GetChild(int mode, int i);
    ZYNNXPart* GetPrototype();
    void ReloadPrototype();
    ZYNNXComponent* GetOccurrenceAsInstance();
    ZYNNXComponent* GetLocalEquivalent();
    int IsOccurrence();
    int IsRootOccurrence();
    ZYNNXPart* GetDirectOwnerPart();
    ZYNNXPart* GetGlobalOwnerPart();

    // State.
    int IsBroken(int flag);
    int IsNXSuppressed();
    int IsSuppressed();
    int SetSuppression(int state);
    int SetNXHidden(int hidden);
    int GetTransience(char* buf);
    int IsDraftingComponent();
    int IsTCBased();
    int IsProduct();
    int IsPart();
    int IsDrawing();
    int IsJTWrapper();

    // Placement, replacement, identity.
    ZYNNXTransform GetTransform() const;
    // 1 changed, -1 refused (a constraint refers to the component), 0 equal placement.
    int SetTransform(const ZYNNXTransform& t);
    int Matches(ZYNNXComparator& c);
    static int ReplaceComponentCPP(ZYNNXComponent* c, const char* newPath, int flag);
    int SetStableIdC(const char* id);
    int GetInstanceNameC(char* buf);
    int GetEffPartNumC(char* buf);
    int GetContextC(char* buf);
    int GetBrokenLinkFileNameC(char* buf);
    int DisplayNameC(char* buf);
    int GetDirectOwnerPartNameC(char* buf);
    int GetGlobalOwnerPartNameC(char* buf);

    // Library side.
    // A new component of the kind; an instance and a root occurrence come with their own data.
    static std::unique_ptr<ZYNNXComponent> Make(Kind kind, ZYNNXPart* owner, ZYNNXPart* context,
                                                ZYNNXComponent* instance, ZYNNXComponent* parent);
    std::string GetObjectName() const override;
    std::string GetShortObjectName() const override;
    std::string GetVeryShortObjectName() const override;
    int WasRemoved() const override;
    int GetPID() const override;
    ZYNNXPart* GetStoringPart() const override;
    Kind GetKind() const { return mKind; }
    // The instance behind this component (itself for an instance; null for a root occurrence).
    ZYNNXComponent* Instance() const;
    // The instance's data (a root occurrence has empty data of its own).
    const ZYNNXComponentData& Data() const { return Source()->Mine().data; }
    ZYNNXComponentData& Data() { return Source()->Mine().data; }
    // The NX component name of the instance.
    const std::string& Name() const;
    // The local occurrence of an instance, made on first use.
    ZYNNXComponent* LocalOccurrence();
    ZYNNXPart* Prototype() const;
    int LoadFailureCause() const;

protected:
    ZYNNXComponent(Kind kind, ZYNNXPart* context, ZYNNXComponent* instance, ZYNNXComponent* parent);

private:
    friend class ZYNNXPart;
    friend class ZYNNXPartLoader;
    friend class ZYNNXComponentAssembly;

    const ZYNNXAttributeTable* AttributesForRead() const override;
    ZYNNXAttributeTable* AttributesForWrite(bool onOccurrence) override;
    ZYNNXComponent* Source() const;
    // Occurrence children in this occurrence's context, one per live instance of its part; kept until the
    // part's instances change.
    const std::vector<ZYNNXComponent*>& OccurrenceChildren();
    void CollectAll(std::vector<ZYNNXComponent*>& out, std::vector<const ZYNNXPart*>& path);
    void MarkOwnerModified();
    bool IsReferencedByBlockingConstraint() const;

    // The part that holds the instance (root occurrence: the part itself); an occurrence's is its instance's.
    ZYNNXPart* Owner() const { return Source()->Mine().owner; }
    void SetLoadFailureCause(int cause);

    // The small fields side by side, ahead of the pointers: a component is made for every instance and
    // occurrence.
    Kind mKind;
    bool mRemoved = false;
    // Instances: why the child did not load. The library's causes are small numbers; a cause the part file
    // gives the component that does not fit in a byte is read from the component's data (kStoredCause).
    static constexpr uint8_t kStoredCause = 0xFF;
    uint8_t mLoadFailure = 0;
    ZYNNXPart* mContext;       // the top part of an occurrence's context
    ZYNNXComponent* mInstance; // occurrences: their instance
    ZYNNXComponent* mParent;   // occurrences: the parent occurrence
    // What only some occurrences hold: the occurrence children (occurrences of parts with instances) and,
    // on deeper occurrences, attributes written on the occurrence.
    struct ChildOccurrences
    {
        std::vector<ZYNNXComponent*> last; // the last answer of OccurrenceChildren
        unsigned long long stamp = 0;      // the part's instance stamp it was made for; 0 none yet
    };
    struct Extras
    {
        ChildOccurrences children;
        std::unique_ptr<ZYNNXAttributeTable> overrides;
    };
    std::unique_ptr<Extras> mExtras;
    ZYNNXAttributeTable* Overrides() const { return mExtras ? mExtras->overrides.get() : nullptr; }

    // What an instance or a root occurrence holds for itself; an occurrence reads its instance's. It lies in
    // the object's own block (an Owning), so that an occurrence, the most numerous kind, carries none of it.
    struct Own
    {
        ZYNNXPart* owner = nullptr;
        ZYNNXComponentData data;
        ZYNNXPart* prototype = nullptr;
        ZYNNXComponent* localOccurrence = nullptr; // instances: their occurrence in the owner
    };
    struct Owning;
    // This object's own fields: never asked of an occurrence.
    Own& Mine() const;
};

struct ZYNNXComponent::Owning final : ZYNNXComponent
{
    Owning(Kind kind, ZYNNXPart* owner, ZYNNXPart* context, ZYNNXComponent* instance, ZYNNXComponent* parent)
        : ZYNNXComponent(kind, context, instance, parent)
    {
        own.owner = owner;
    }
    Own own;
};

inline ZYNNXComponent::Own& ZYNNXComponent::Mine() const
{
    return static_cast<Owning*>(const_cast<ZYNNXComponent*>(this))->own;
}
