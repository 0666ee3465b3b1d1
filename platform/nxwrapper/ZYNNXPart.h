#pragma once
#include "ZYNNXObject.h"
#include "ZYNNXPartData.h"
#include <memory>
#include <string>
#include <vector>

class ZYNNXComponent;
class ZYNNXComponentAssembly;
class ZYNNXConstraint;
class ZYNNXObjectList;
struct ZYNNXInvalidationData;
struct zyn_dt_info;

// A part file loaded in the session: product, geometry part, drawing, simulation part or JT part.
class ZYNNXPart : public ZYNNXObject
{
public:
    // Opening and creating. Already loaded: the same object, whatever the other arguments. Otherwise the
    // file is loaded; a missing file is created when createIfMissing (persistent, written at Save) or
    // createTransient (never written) is set, from the template (a path, a name in the template
    // directory, or empty / null for an empty part of partType). Null when the file cannot be had.
    static ZYNNXPart* Open(const char* path, const char* revisionTag, int createIfMissing,
                           int createTransient, int cvMode, const char* templateName, int partType);

    // Kind, type and identity.
    int GetClassId() const override { return ZYN_NXOBJECT_CLASSID_PART; }
    int IsProduct();
    int IsPart();
    int IsDrawing();
    int IsTypeOf(int partType);
    int GetBestType();
    // The best type of part file content (a JT wrapper part its JT kind).
    static int BestTypeOf(const ZYNNXPartData& data);
    int GetBestTypeAsStringC(char* buf);
    int IsJTWrapper();
    static int IsMetaDataAttribute(const char* name);
    int GetFullPathC(char* buf);
    int GetFileNameC(char* buf);
    int GetSaveFileNameC(char* buf);
    std::string GetRefdFileName() const;
    int GetPartNumberC(char* buf);
    int GetNomenclatureC(char* buf);
    int GetRevisionC(char* buf);
    int GetUIDC(char* buf);
    int HasRefdFileNameConflict();
    void DumpVersionInfo(int indent, char* buf);
    static std::string GetLoadFailureCauseAsString(int cause);

    // Structure.
    ZYNNXComponentAssembly* GetComponentAssembly();
    ZYNNXComponent* GetRootComponent();
    ZYNNXObjectList* GetDirectChildren(int childKind);
    int GetChildCount(int kind);
    ZYNNXObject* GetChild(int kind, int i);
    int HasDirectChildOfType(int partType);
    ZYNNXObjectList* GetReferencingComponents();
    ZYNNXObjectList* GetConstraints(int componentTag, int flag);

    // Session role, saving and state switches.
    static ZYNNXPart* GetRootPart();
    static void DumpRootPart();
    void SetDisplay();
    void SetWork();
    // 0 ok, non-zero failure. Writes the file only when the part is new or modified and not transient.
    int Save();
    void SetSaveFailureToleration();
    void SetTargetTransience(int transient);
    void SetVEKType(int partType);
    void Dump(int indent, int dumpType);
    void DumpConstraints(int indent);
    void DumpDrawingData(int indent);
    void DumpExpressions(int indent);

    // Classification and validation.
    int ClassifyOrValidate(int cvMode, int refreshMode);
    int GetClassifyAndValidateSize();
    int GetClassifyAndValidateC(ZYNNXInvalidationData** records);

    // Design tables.
    int GetRefdExprDocInfoC(const char* envVarName, int flag, zyn_dt_info* recs, int& count);
    int CanInternalizeExpressions();
    int InternalizeExpressions(const char* envVarName);
    int RerouteExpressions(const char* oldFileName, const char* newFileName);

    // Library side.
    ZYNNXPart(std::string fullPath, ZYNNXPartData data);
    std::string GetObjectName() const override { return mFullPath; }
    std::string GetShortObjectName() const override;
    std::string GetVeryShortObjectName() const override;
    int WasRemoved() const override { return mClosed ? 1 : 0; }
    ZYNNXPart* GetStoringPart() const override { return const_cast<ZYNNXPart*>(this); }
    const std::string& FullPath() const { return mFullPath; }
    const ZYNNXPartData& Data() const { return mData; }
    const std::vector<ZYNNXComponent*>& Instances() const { return mInstances; }
    // Changes whenever the list of instances changes; no two parts ever share a value.
    unsigned long long InstancesStamp() const { return mInstancesStamp; }
    const std::vector<ZYNNXConstraint*>& Constraints() const { return mConstraints; }
    bool IsTransient() const { return mTransient; }
    bool IsModified() const { return mModified; }
    bool IsClosed() const { return mClosed; }
    void MarkModified() { mModified = true; }
    void Close();
    // An instance whose prototype became this part, so that the referencing components are found without
    // a walk over every loaded part.
    void NoteReferencingInstance(ZYNNXComponent* instance) { mReferencingInstances.push_back(instance); }
    // Place in the load order while the part is listed as loaded; 0 otherwise.
    void SetLoadOrder(unsigned long order) { mLoadOrder = order; }
    unsigned long LoadOrder() const { return mLoadOrder; }

private:
    friend class ZYNNXPartLoader;
    friend class ZYNNXComponentAssembly;

    const ZYNNXAttributeTable* AttributesForRead() const override { return &mData.attributes; }
    ZYNNXAttributeTable* AttributesForWrite(bool) override { return &mData.attributes; }
    int ReadNamedAttribute(const char* name, char* buf);
    int WriteFile();
    int SaveFailed(const std::string& reason);
    ZYNNXComponent* AddInstance(ZYNNXComponentData data);
    void RemoveInstance(ZYNNXComponent* instance);
    int NextComponentId();

    struct ClassifyRecord
    {
        std::string cause;
        int tag;
        int classId;
        int flag;
    };
    // What only JT parts and classified parts hold: most parts never have it, so it costs them a pointer.
    struct Extras
    {
        std::string jtPath;                          // JT parts: the ".jt" file
        std::vector<ClassifyRecord> classifyRecords; // of the last classification
    };
    const std::string& JtPath() const;
    Extras& ExtrasForWrite();

    std::string mFullPath;
    std::string mRefdFileName;
    ZYNNXPartData mData; // without components and constraints: those live in their objects
    std::vector<ZYNNXComponent*> mInstances;
    std::vector<ZYNNXComponent*> mReferencingInstances; // may repeat or be stale; checked on use
    std::vector<ZYNNXConstraint*> mConstraints;
    std::unique_ptr<Extras> mExtras;
    ZYNNXComponent* mRootOccurrence = nullptr;
    ZYNNXComponentAssembly* mAssembly = nullptr;
    unsigned long mLoadOrder = 0;
    unsigned long long mInstancesStamp;
    int mJtWrapperType = ZYN_JT_WRAPPER_NONE;
    int mPendingTransience = -1;
    int mMaxComponentId = 0;
    bool mNew = false;
    bool mTransient = false;
    bool mModified = false;
    bool mWritten = false;
    bool mSaveFailureToleration = false;
    bool mClosed = false;
};
