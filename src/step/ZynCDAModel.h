#pragma once
#include "SdaiC.h"
#include "StepToolkit.h"
#include "ZynObjCache.h"
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class Obj;
class P46Styitm;

// Orders the instance maps of a model by the instance number alone.
struct ZynInstanceNumberLess
{
    bool operator()(const SdaiInstance& a, const SdaiInstance& b) const { return a.instance < b.instance; }
};

using ZynStyleObjMap = std::map<SdaiInstance, P46Styitm*, ZynInstanceNumberLess>;

// One SDAI model of the toolkit's store: its identifier and names, the file it came from or goes to, the
// target path it is written to, its cache of wrapper objects, its factory table and its visibility rules.
class ZynCDAModel
{
public:
    // Model kinds.
    enum Kind : int
    {
        KIND_STL = 0,
        KIND_VRML = 1,
        KIND_JT = 2,
        KIND_IV = 3,
        KIND_STEP = 4,
        KIND_VDAFS = 5,
        KIND_CATIA = 6,
    };

    // One row of the factory table.
    struct EffectiveEntity
    {
        SdaiEntity entity = nullptr;
        // Null makes the row inactive.
        ZynObjFactory constructor = nullptr;
        int sel = 0;
        int live = 0;
        int count = 0;
        int use = 0;
        // The entity name for STEP models, empty otherwise; extents are counted only when it is set.
        std::string extentName;
        std::string entityName;
    };

    ZynCDAModel(const std::string& fileName, const std::string& modelName, const std::string& repositoryName,
                SdaiModel modelId, const std::string& sendingSystem);
    ZynCDAModel(const ZynCDAModel&) = delete;
    ZynCDAModel& operator=(const ZynCDAModel&) = delete;
    // Deletes the live wrapper objects, never the style objects; never calls the toolkit.
    virtual ~ZynCDAModel();

    virtual std::string GetTargetName();
    virtual void SetTargetName(const std::string& targetName);
    virtual std::string GetModelName();
    virtual std::string GetRepositoryName();
    // Empties the wrapper cache without deleting the wrappers.
    virtual void ClearObjMap();
    virtual void SetObj(SdaiInstance instance, Obj* object);
    virtual void SetStyleObj(SdaiInstance instance, P46Styitm* style);
    // The cache entry: a wrapper, the no-object marker, or null for an instance never seen.
    virtual Obj* FindObj(SdaiInstance instance);
    virtual P46Styitm* FindStyleObj(SdaiInstance instance);
    virtual void MarkOutput();
    virtual void MarkInput();
    virtual int IsInput();
    // A new wrapper from the row of the given entity name, else from the row the instance is a kind of.
    virtual Obj* CreateObj(SdaiInstance instance, int count, const char* entityName);
    // A new wrapper from the last active row the instance is a kind of; a generic wrapper without one.
    virtual Obj* CreateObjByKind(SdaiInstance instance, int count);
    virtual void NoOp(int first, int second);
    virtual void UncountObj(SdaiInstance instance);
    virtual void CountObj(SdaiInstance instance);
    virtual bool IsVisible(SdaiInstance instance);
    // A factory-table row for a handler of the data session.
    virtual void AddEffectiveEntity(const SdaiC::HandlerRecord& handler);
    virtual void RecountEntities();
    virtual void SetLayerMode(int mode);
    virtual void AddSelectedLayer(SdaiInstance layer);
    virtual void SetInvisibility(int invisibility);
    virtual std::string GetFileName();
    virtual SdaiModel GetModelId();
    virtual void SetSendingSystem(const std::string& sendingSystem);
    virtual std::string GetSendingSystem();
    virtual int GetKind();
    // The factory table to the log file, last row first.
    virtual void DumpEffectiveEntities();

    void SetWriteBack(int writeBack) { mWriteBack = writeBack; }
    int GetWriteBack() const { return mWriteBack; }
    ZynObjCache* GetObjMap() { return &mObjMap; }
    int GetLayerMode() const { return mLayerMode; }
    const std::vector<SdaiInstance>& GetSelectedLayers() const { return mSelectedLayers; }
    int GetInvisibility() const { return mInvisibility; }
    const std::vector<EffectiveEntity>& GetEffectiveEntities() const { return mEffectiveEntities; }

    void SetAuxName(const std::string& name) { mAuxName = name; }
    std::string GetAuxName() const { return mAuxName; }
    // Walk over the style objects; null at the end.
    P46Styitm* FirstStyleObj();
    P46Styitm* NextStyleObj();
    void ForEachStyleObj(const std::function<void(P46Styitm*)>& finish);
    void ResetUseCounts();
    int GetModelNumber() const { return mModelNumber; }
    std::int64_t GetStamp() const { return mStamp; }
    std::int64_t NextStamp();
    static std::int64_t GetStampTotal();

    // The cache value of an instance that was handled and has no live wrapper: all bits set.
    static Obj* NoObj();
    // Restarts the model numbers and the stamp total; used only by tests.
    static void ResetCountersForTests();

protected:
    int mKind = KIND_STEP;

private:
    // The row of the first active entity, searching from the end, that the instance is a kind of.
    int FindRowByKind(SdaiInstance instance) const;
    int FindRowByName(const char* entityName) const;
    // Counts a chosen row, moves it behind the rows of smaller use and calls its constructor.
    Obj* CreateFromRow(int row, SdaiInstance instance, int count);
    std::string BuildTargetName() const;

    int mLayerMode = 0;
    std::vector<SdaiInstance> mSelectedLayers;
    int mInvisibility = 0;
    ZynObjCache mObjMap;
    ZynStyleObjMap mStyleMap;
    ZynStyleObjMap::iterator mStyleWalk;
    std::int64_t mStamp = 0;
    std::vector<EffectiveEntity> mEffectiveEntities;
    std::string mSendingSystem;
    std::string mFileName;
    std::string mModelName;
    std::string mRepositoryName;
    SdaiModel mModelId;
    std::string mTargetName;
    std::string mAuxName;
    int mInput = 0;
    int mWriteBack = 0;
    int mModelNumber = 0;
};

// A STEP model, read from an ISO 10303-21 file (input 1) or made for output (input 0).
class ZynCDAModelStep : public ZynCDAModel
{
public:
    ZynCDAModelStep(const std::string& fileName, const std::string& modelName,
                    const std::string& repositoryName, SdaiModel modelId, const std::string& sendingSystem,
                    int input);
    ~ZynCDAModelStep() override;
};

// A CATIA V5 model; nothing creates one.
class ZynCDAModelCatia : public ZynCDAModel
{
public:
    ZynCDAModelCatia(const std::string& fileName, const std::string& modelName,
                     const std::string& repositoryName, SdaiModel modelId);
    ~ZynCDAModelCatia() override;
};
