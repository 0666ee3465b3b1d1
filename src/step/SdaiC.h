#pragma once
#include "StepToolkit.h"
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class Obj;
class P46Styitm;
class ZynCDAModel;

// A factory of the entity object model: a new wrapper object for the instance, or null.
using ZynObjFactory = Obj* (*)(SdaiInstance instance);

// The STEP data session: starts and stops the toolkit, creates and reads models, keeps the current model,
// answers questions about instances, caches their wrapper objects, reads and writes attribute values, and
// turns every toolkit failure into ZynSdaiError. One object for the whole process (gSdai); it never owns
// the current model, which belongs to the model registry.
class SdaiC
{
public:
    // One entity handler: the wrapper of an instance of entityName (or of a subtype) is made by factory.
    struct HandlerRecord
    {
        int order = 0;
        std::string entityName;
        ZynObjFactory factory = nullptr;
    };

    static constexpr int STATE_CONSTRUCTED = 4;
    static constexpr int STATE_STARTED = 3;

    SdaiC() = default;
    SdaiC(const SdaiC&) = delete;
    SdaiC& operator=(const SdaiC&) = delete;
    // Frees the handler list only; the session is not closed here.
    virtual ~SdaiC();

    // --- Session, models and files
    void Start();
    void Close(bool removeCDADir);
    int GetState() const { return mState; }
    // Inserts before the first handler whose order number is not greater.
    void RegisterHandler(int order, const char* entityName, ZynObjFactory factory);
    const std::vector<HandlerRecord>& GetHandlers() const { return mHandlers; }
    // A new empty model with the schema, or (schema null) the Part 21 file `name` read into a new model.
    SdaiModel CreateCDAModel(const char* name, std::string& repositoryName, const char* schema);
    ZynCDAModel* GetModel() const { return mCurrentModel; }
    bool SetModel(ZynCDAModel* model, bool resetCaches);
    bool ActivateModel(ZynCDAModel* model);
    bool SelectInputModel(std::string fileName, bool resetCaches);
    void ReopenModel(ZynCDAModel* model, bool resetCaches);
    int CloseModel(ZynCDAModel* model, int closeFlag);
    void DeleteModel(ZynCDAModel* model);
    bool HasModel() const { return mCurrentModel != nullptr; }
    bool HasCDAModel(const std::string& name);
    void PrepareModel(ZynCDAModel* model);
    void ResetCaches();
    void ClearAllStyles();
    std::string GetSendingSystem();
    static std::string GetErrorText(int code);
    void Reset();
    void NoOpHook(int value);
    void RecountEntities();
    void CreateAllStyleObjs();
    // Fills order with 0 .. count - 1 sorted by the extent names of the model's effective entities.
    void SortEffectiveEntities(int* order, int count, ZynCDAModel* model);

    // --- Header and output writing
    void WriteHeader(const char* schemaName);
    std::string GetHeaderSender(SdaiModel modelId);
    // False when the model could not be written to its file.
    bool WriteModel(ZynCDAModel* model);
    // Writes every output model; a model that could not be written ends the run once the others are
    // written.
    void WriteOutputModels(bool onlyFlagged);
    void DumpCDAModel(ZynCDAModel* model, std::ostream* log);
    void ListInputModels();

    // --- Instance queries
    static bool IsValidInstance(SdaiInstance instance);
    static bool IsSameInstance(SdaiInstance a, SdaiInstance b);
    static SdaiInstance NullInstance() { return SdaiInstance{0, 0}; }
    // False, without an error left pending, for an entity name the schema does not define.
    bool IsKindOf(SdaiInstance instance, const char* entityName);
    bool IsAttrSet(SdaiInstance instance, const char* attributeName);
    std::string GetInstanceLabel(SdaiInstance instance);
    // The instances of the type (and its subtypes) in the current model, in model order.
    std::vector<SdaiInstance> GetExtent(const char* entityName);
    // The instances referencing the instance; a type filters by kind, an attribute by that attribute
    // holding the instance (as a member when attributeIsAggregate).
    std::vector<SdaiInstance> UsedIn(SdaiInstance instance, const char* entityName, const char* attributeName,
                                     bool attributeIsAggregate);
    bool IsReferencedBy(SdaiInstance instance, const char* entityName,
                        const std::vector<SdaiInstance>* candidates);
    void SetAttrTypePath(SdaiInstance instance, int attributeIndex, const std::string& typeName);
    bool IsEntityDefined(const char* entityName);
    int GetExtentSize(const char* entityName);
    void DeleteInstance(SdaiInstance instance);
    void ReplaceReferences(SdaiInstance oldInstance, SdaiInstance newInstance);
    std::string GetInstanceRef(SdaiInstance instance);
    std::string GetInstanceHead(SdaiInstance instance);

    // --- Wrapper cache of the current model
    Obj* GetObj(SdaiInstance instance, int* created = nullptr);
    Obj* GetObj(SdaiInstance instance, const char* entityName, int* created);
    Obj* FindObj(SdaiInstance instance);
    Obj* FindValidObj(SdaiInstance instance);
    void SetObj(SdaiInstance instance, Obj* object);
    bool DeleteObj(SdaiInstance instance, bool really);
    void MarkUsed(SdaiInstance instance);
    void UncountObj(SdaiInstance instance);
    bool HasNoObj(SdaiInstance instance);
    bool IsVisible(SdaiInstance instance);
    void SetStyleObj(SdaiInstance instance, P46Styitm* style);
    P46Styitm* FindStyleObj(SdaiInstance instance);

    // --- Attribute access; every failure raises ZynSdaiError naming the attribute and the instance.
    double GetRealAttr(SdaiInstance instance, const char* attr);
    int GetIntAttr(SdaiInstance instance, const char* attr);
    // 0 false, 1 true, 2 unknown.
    int GetLogAttr(SdaiInstance instance, const char* attr);
    bool GetBoolAttr(SdaiInstance instance, const char* attr);
    // "#<NULL>" for the null instance; "#unknown" for a missing "name".
    std::string GetStringAttr(SdaiInstance instance, const char* attr);
    // The enumeration item in lower case.
    std::string GetEnumAttr(SdaiInstance instance, const char* attr);
    SdaiInstance GetInstAttr(SdaiInstance instance, const char* attr);

    // Aggregate getters: the aggregate of the attribute, or the aggregate itself.
    std::vector<double> GetRealAggrAttr(SdaiInstance instance, const char* attr);
    std::vector<double> GetRealAggrAttr(SdaiAggr aggregate);
    std::vector<int> GetIntAggrAttr(SdaiInstance instance, const char* attr);
    std::vector<int> GetIntAggrAttr(SdaiAggr aggregate);
    std::vector<std::string> GetStringAggrAttr(SdaiInstance instance, const char* attr);
    std::vector<std::string> GetStringAggrAttr(SdaiAggr aggregate);
    std::vector<SdaiInstance> GetAggrAttr(SdaiInstance instance, const char* attr);
    std::vector<SdaiInstance> GetAggrAttr(SdaiAggr aggregate);
    std::vector<SdaiAggr> GetNestedAggrAttr(SdaiInstance instance, const char* attr);

    int GetTypedIntFromSet(SdaiInstance instance, const char* attr, const char* typeName, int defaultValue);
    // 1 with real set, or 0 with inst set.
    int GetRealOrInstFromSet(SdaiInstance instance, const char* attr, double& real, SdaiInstance& inst);

    void PutInstAttr(SdaiInstance instance, const char* attr, SdaiInstance value);
    void PutRealAttr(SdaiInstance instance, const char* attr, double value);
    void PutIntAttr(SdaiInstance instance, const char* attr, int value);
    void PutLogAttr(SdaiInstance instance, const char* attr, int value);
    void PutBoolAttr(SdaiInstance instance, const char* attr, int value);
    void PutStringAttr(SdaiInstance instance, const char* attr, const std::string& value);
    void PutEnumAttr(SdaiInstance instance, const char* attr, const std::string& value);

    // A new instance in the current model: simple, or complex of two or three entity types.
    SdaiInstance CreateInstance(const char* entityName, const char* secondName = nullptr,
                                const char* thirdName = nullptr);
    SdaiAggr CreateAggrAttr(SdaiInstance instance, const char* attr);
    void AppendToAggrAttr(SdaiInstance instance, const char* attr, SdaiInstance member);
    void AppendRealToAggrAttr(SdaiInstance instance, const char* attr, double value);
    void CreateRealAggrAttr(SdaiInstance instance, const char* attr, const double* values, int count);
    void CreateIntAggrAttr(SdaiInstance instance, const char* attr, const std::vector<int>& values);
    void CreateStringAggrAttr(SdaiInstance instance, const char* attr,
                              const std::vector<std::string>& values);
    // The aggregate of the attribute, filled; or (aggregate form) a nested aggregate after the last member
    // of the given aggregate. owner names the instance in failure texts.
    SdaiAggr CreateInstAggr(SdaiInstance instance, const char* attr,
                            const std::vector<SdaiInstance>& members);
    SdaiAggr CreateInstAggr(SdaiAggr aggregate, const std::vector<SdaiInstance>& members,
                            SdaiInstance owner = NullInstance());
    SdaiAggr CreateRealAggr(SdaiInstance instance, const char* attr, const std::vector<double>& values);
    SdaiAggr CreateRealAggr(SdaiAggr aggregate, const std::vector<double>& values,
                            SdaiInstance owner = NullInstance());
    // Puts the value at the 0-based position, or adds it at the end when the aggregate is shorter.
    bool PutRealInAggr(SdaiInstance instance, const char* attr, double value, int position);
    bool PutRealInAggr(SdaiAggr aggregate, double value, int position);
    bool PutInstInAggr(SdaiInstance instance, const char* attr, SdaiInstance value, int position);
    bool PutInstInAggr(SdaiAggr aggregate, SdaiInstance value, int position);
    void PutTypedRealsInAggr(SdaiAggr aggregate, const std::vector<double>& values,
                             const std::vector<std::string>& typeNames);
    void DeleteReferencedInstance(SdaiInstance instance, const char* attr);

    // Clears an error an earlier call left unasked, so that the next query answers for the next call alone.
    static void DiscardPendingError() { sdaiErrorQuery(); }

    // Restarts the model count and the repository numbering; used only by tests.
    static void ResetCountersForTests();
    // Forgets the handlers and the current model and returns to the constructed state; used only by tests.
    void ResetForTests();

private:
    // The aggregate of the attribute; a failure raises prefix + attr + "' not present for instance " + label.
    SdaiAggr ReadAggregate(SdaiInstance instance, const char* attr, const char* prefix);
    SdaiAggr NestedAggregate(SdaiAggr parent);
    [[noreturn]] void RaiseAttrError(const char* prefix, const char* attr, const char* middle,
                                     SdaiInstance instance);
    template <typename Value>
    bool PutInAggr(SdaiAggr aggregate, SdaiPrimitiveType type, Value value, int position, const char* kind);

    SdaiSession mSession = 0;
    int mToolkitStarted = 0;
    int mSessionOpen = 0;
    std::vector<HandlerRecord> mHandlers;
    int mState = STATE_CONSTRUCTED;
    ZynCDAModel* mCurrentModel = nullptr;
};

// The program's one STEP data session.
extern SdaiC gSdai;
