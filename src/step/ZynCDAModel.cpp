/*
 * Holds what belongs to one model: its names, the maps from instances to wrappers and styles, the
 * visibility settings and the table of effective entities. AddEffectiveEntity fills the table; the
 * create calls search it from the last row to the first, call the row's constructor and move
 * much-used rows towards the end. Derived classes set the kind, which has to happen before rows
 * are added because AddEffectiveEntity reads it. Model numbers and the stamp total run across all
 * models.
 */
#include "ZynCDAModel.h"
#include "Obj.h"
#include "ZynFileTools.h"
#include "ZynLog.h"
#include "ZynOptionList.h"
#include <utility>

namespace
{
int gNextModelNumber = 1;
std::int64_t gStampTotal = 0;

// Whether the instance is of the row's entity type or of a subtype.
bool IsKindOfRow(SdaiInstance instance, const ZynCDAModel::EffectiveEntity& row)
{
    // The constructor is tested first, so SDAI is not asked about the null entity of a type the
    // schema lacks.
    return row.constructor && sdaiIsKindOf(instance, row.entity) == 1;
}
} // namespace

// The style walk starts at the end, so NextStyleObj answers null until FirstStyleObj is called.
// Members are initialised in the order of their declaration, so mStyleMap must be declared before
// mStyleWalk.
ZynCDAModel::ZynCDAModel(const std::string& fileName, const std::string& modelName,
                         const std::string& repositoryName, SdaiModel modelId,
                         const std::string& sendingSystem)
    : mStyleWalk(mStyleMap.end()), mSendingSystem(sendingSystem), mFileName(fileName), mModelName(modelName),
      mRepositoryName(repositoryName), mModelId(modelId), mModelNumber(gNextModelNumber++)
{
    mTargetName = BuildTargetName();
}

ZynCDAModel::~ZynCDAModel()
{
    // Wrappers still in the map are deleted with the model. The marker from NoObj is no object and
    // must be skipped; the styles in mStyleMap are not deleted here.
    for (const auto& [instance, object] : mObjMap.Entries())
        if (object != NoObj())
            delete object;
}

Obj* ZynCDAModel::NoObj()
{
    // An address with all bits set differs from null and serves as a marker. It may be compared
    // but must not be dereferenced.
    return reinterpret_cast<Obj*>(~std::uintptr_t{0});
}

void ZynCDAModel::ResetCountersForTests()
{
    gNextModelNumber = 1;
    gStampTotal = 0;
}

std::string ZynCDAModel::BuildTargetName() const
{
    // A file that is itself the OutFile option keeps its name in full; otherwise the name is
    // rebuilt from the path's tail, with the suffix removed before prefix and output name are
    // applied.
    if (mFileName == ZynOptionList::Text("OutFile"))
        return mFileName;
    std::string name = ZynFileTools::GetPathTail(mFileName);
    ZynFileTools::RemoveSuffix(name);
    return ZynFileTools::GetModelOutFileName(ZynFileTools::AddOutFilePrefix(name));
}

std::string ZynCDAModel::GetTargetName()
{
    return mTargetName;
}

void ZynCDAModel::SetTargetName(const std::string& targetName)
{
    mTargetName = targetName;
}

std::string ZynCDAModel::GetModelName()
{
    return mModelName;
}

std::string ZynCDAModel::GetRepositoryName()
{
    return mRepositoryName;
}

void ZynCDAModel::ClearObjMap()
{
    // Unlike the destructor, this runs no delete over the entries, and wrappers dropped from the
    // map are no longer reached by the destructor.
    mObjMap.Clear();
}

void ZynCDAModel::SetObj(SdaiInstance instance, Obj* object)
{
    // Only the instance number is the key: model 3, instance 120 and model 4, instance 120 would
    // share an entry. Callers must pass instances of this model. The style map uses the whole
    // identifier instead.
    mObjMap.Set(instance.instance, object);
}

void ZynCDAModel::SetStyleObj(SdaiInstance instance, P46Styitm* style)
{
    mStyleMap[instance] = style;
}

Obj* ZynCDAModel::FindObj(SdaiInstance instance)
{
    return mObjMap.Find(instance.instance);
}

P46Styitm* ZynCDAModel::FindStyleObj(SdaiInstance instance)
{
    const auto found = mStyleMap.find(instance);
    return found == mStyleMap.end() ? nullptr : found->second;
}

void ZynCDAModel::MarkOutput()
{
    mInput = 0;
}

void ZynCDAModel::MarkInput()
{
    mInput = 1;
}

int ZynCDAModel::IsInput()
{
    return mInput;
}

int ZynCDAModel::FindRowByKind(SdaiInstance instance) const
{
    // Where several rows fit, the one nearest the end wins, so the order of the table decides
    // between a type and its supertype.
    for (int row = static_cast<int>(mEffectiveEntities.size()) - 1; row >= 0; --row)
        if (IsKindOfRow(instance, mEffectiveEntities[row]))
            return row;
    return -1;
}

int ZynCDAModel::FindRowByName(const char* entityName) const
{
    // Compares names exactly; a subtype's name does not find the row of its supertype.
    for (int row = static_cast<int>(mEffectiveEntities.size()) - 1; row >= 0; --row)
        if (mEffectiveEntities[row].constructor && mEffectiveEntities[row].entityName == entityName)
            return row;
    return -1;
}

Obj* ZynCDAModel::CreateFromRow(int row, SdaiInstance instance, int count)
{
    // With a count of 0 the object is made without touching use, sel or live.
    if (count)
    {
        ++mEffectiveEntities[row].use;
        ++mEffectiveEntities[row].sel;
    }
    // The most used types move to the end, where every search starts.
    const int size = static_cast<int>(mEffectiveEntities.size());
    // Finds the end of the run of less used rows behind this one and swaps with its last row. With
    // uses 1, 1, 1, 3 and row 0 chosen, its use becomes 2, next stops at 3, and the swap with row
    // 2 gives 1, 1, 2, 3. If no row behind is used less, the row is swapped with itself.
    int next = row + 1;
    while (next < size && mEffectiveEntities[next].use < mEffectiveEntities[row].use)
        ++next;
    std::swap(mEffectiveEntities[row], mEffectiveEntities[next - 1]);
    // The reference is taken after the swap, because index row now holds another entity.
    EffectiveEntity& chosen = mEffectiveEntities[next - 1];
    Obj* object = chosen.constructor(instance);
    // live counts objects really made, while use and sel were raised before the constructor ran.
    if (object && count)
        ++chosen.live;
    return object;
}

Obj* ZynCDAModel::CreateObjByKind(SdaiInstance instance, int count)
{
    const int row = FindRowByKind(instance);
    if (row < 0)
        return Obj::CreateGeneric(instance);
    return CreateFromRow(row, instance, count);
}

Obj* ZynCDAModel::CreateObj(SdaiInstance instance, int count, const char* entityName)
{
    // A name without a row falls back to the search by kind, and if that fails too, to a generic
    // object.
    const int row = entityName ? FindRowByName(entityName) : FindRowByKind(instance);
    if (row < 0)
        return CreateObjByKind(instance, count);
    return CreateFromRow(row, instance, count);
}

void ZynCDAModel::NoOp(int, int) {}

void ZynCDAModel::UncountObj(SdaiInstance instance)
{
    const int row = FindRowByKind(instance);
    // Only live goes down; sel and use keep the totals of what was chosen.
    if (row >= 0)
        --mEffectiveEntities[row].live;
}

void ZynCDAModel::CountObj(SdaiInstance instance)
{
    const int row = FindRowByKind(instance);
    if (row < 0)
        return;
    // use is left alone, so counting an object this way does not affect the order of the table.
    ++mEffectiveEntities[row].sel;
    ++mEffectiveEntities[row].live;
}

bool ZynCDAModel::IsVisible(SdaiInstance instance)
{
    // With both settings at 0 the answer comes without a query to the session.
    if (mLayerMode == 0 && mInvisibility == 0)
        return true;
    if (mLayerMode == 2)
        return false;
    // Invisibility is tested before the layers, so an invisible instance stays hidden even on a
    // selected layer.
    if (mInvisibility == 1 && gSdai.IsReferencedBy(instance, "invisibility", nullptr))
        return false;
    if (mLayerMode == 1)
        return gSdai.IsReferencedBy(instance, "presentation_layer_assignment", &mSelectedLayers);
    return true;
}

namespace
{
// The instances of the entity in the model; 0 for a type the schema lacks.
int CountExtent(SdaiModel modelId, SdaiEntity entity)
{
    const SdaiNPL extent = sdaiGetEntityExtent(modelId, entity);
    // The error has to be read right after the extent call, before another SDAI call can replace
    // it.
    const bool undefined = sdaiErrorQuery() == sdaiED_NDEF;
    const int count = undefined ? 0 : sdaiGetMemberCount(extent);
    if (extent)
        sdaiDeleteNPL(extent);
    return count;
}
} // namespace

// A type the schema lacks still gets a row, with a null entity, which the searches pass over. Rows
// are appended, so the handler added last is searched first.
void ZynCDAModel::AddEffectiveEntity(const SdaiC::HandlerRecord& handler)
{
    EffectiveEntity row;
    row.entity = sdaiGetEntity(mModelId, handler.entityName.c_str());
    if (sdaiErrorQuery() == sdaiNO_ERR)
    {
        row.entityName = handler.entityName;
        // Only models of the STEP kind get an extent name, and without one neither this method nor
        // RecountEntities counts instances.
        if (mKind == KIND_STEP)
            row.extentName = handler.entityName;
        row.constructor = handler.factory;
        if (!row.extentName.empty())
            row.count = CountExtent(mModelId, row.entity);
    }
    else
        row.entity = nullptr;
    mEffectiveEntities.push_back(std::move(row));
}

void ZynCDAModel::RecountEntities()
{
    for (EffectiveEntity& row : mEffectiveEntities)
    {
        // The counters restart, but the rows keep the order that earlier use gave them.
        row.sel = row.live = row.use = 0;
        row.count = row.constructor && !row.extentName.empty() ? CountExtent(mModelId, row.entity) : 0;
    }
}

void ZynCDAModel::SetLayerMode(int mode)
{
    mLayerMode = mode;
}

void ZynCDAModel::AddSelectedLayer(SdaiInstance layer)
{
    mSelectedLayers.push_back(layer);
}

void ZynCDAModel::SetInvisibility(int invisibility)
{
    mInvisibility = invisibility;
}

std::string ZynCDAModel::GetFileName()
{
    return mFileName;
}

SdaiModel ZynCDAModel::GetModelId()
{
    return mModelId;
}

void ZynCDAModel::SetSendingSystem(const std::string& sendingSystem)
{
    mSendingSystem = sendingSystem;
}

std::string ZynCDAModel::GetSendingSystem()
{
    return mSendingSystem;
}

int ZynCDAModel::GetKind()
{
    return mKind;
}

void ZynCDAModel::DumpEffectiveEntities()
{
    gFileLog << ZynLog::Always << std::string(30, '-') << "\n";
    // Printed from the last row to the first, the order in which the searches go.
    for (int row = static_cast<int>(mEffectiveEntities.size()) - 1; row >= 0; --row)
    {
        const EffectiveEntity& entity = mEffectiveEntities[row];
        gFileLog << ZynLog::Always << "eff[" << row << "].entity = " << entity.extentName
                 << " count = " << entity.count << " sel = " << entity.sel << " use = " << entity.use << "\n";
        if (entity.constructor)
            gFileLog << ZynLog::Always << "eff[" << row
                     << "].constructor = " << reinterpret_cast<const void*>(entity.constructor) << "\n";
    }
}

P46Styitm* ZynCDAModel::FirstStyleObj()
{
    // The model has a single walk position, so a second walk started inside the loop would move
    // the first one.
    mStyleWalk = mStyleMap.begin();
    return NextStyleObj();
}

P46Styitm* ZynCDAModel::NextStyleObj()
{
    if (mStyleWalk == mStyleMap.end())
        return nullptr;
    return (mStyleWalk++)->second;
}

void ZynCDAModel::ForEachStyleObj(const std::function<void(P46Styitm*)>& finish)
{
    // Uses its own iteration and leaves the position of FirstStyleObj and NextStyleObj alone.
    for (auto& [instance, style] : mStyleMap)
        finish(style);
}

void ZynCDAModel::ResetUseCounts()
{
    // Rows stay where they are; equal counts cause no swap until one is used again.
    for (EffectiveEntity& row : mEffectiveEntities)
        row.use = 0;
}

std::int64_t ZynCDAModel::NextStamp()
{
    // The total is shared by all models: two stamps in one and three in another raise it by 5,
    // while each model's own stamp rises only by its share.
    ++gStampTotal;
    return ++mStamp;
}

std::int64_t ZynCDAModel::GetStampTotal()
{
    return gStampTotal;
}

ZynCDAModelStep::ZynCDAModelStep(const std::string& fileName, const std::string& modelName,
                                 const std::string& repositoryName, SdaiModel modelId,
                                 const std::string& sendingSystem, int input)
    : ZynCDAModel(fileName, modelName, repositoryName, modelId, sendingSystem)
{
    // Only the value 1 marks an input model; every other value marks an output model.
    if (input == 1)
        MarkInput();
    else
        MarkOutput();
    mKind = KIND_STEP;
}

ZynCDAModelStep::~ZynCDAModelStep() = default;

ZynCDAModelCatia::ZynCDAModelCatia(const std::string& fileName, const std::string& modelName,
                                   const std::string& repositoryName, SdaiModel modelId)
    : ZynCDAModel(fileName, modelName, repositoryName, modelId, "CATIAV5")
{
    // The kind is set after the base constructor has run, so code in that constructor cannot rely
    // on it.
    mKind = KIND_CATIA;
}

ZynCDAModelCatia::~ZynCDAModelCatia() = default;
