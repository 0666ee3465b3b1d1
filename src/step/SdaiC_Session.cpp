/*
 * Runs the life of the toolkit session and of the models in it: starting and closing, creating a
 * model empty or from a scanned file, and choosing, preparing and deleting one. Start has to
 * succeed before models are created. mCurrentModel is the state they share, as the queries work on
 * the current model; SetModel closes the former one in the toolkit before it reopens the next,
 * while ActivateModel leaves the former open. Cached instances in other classes belong to no
 * particular model, so the switching functions take a flag that says whether to drop them. Most
 * toolkit failures become a ZynSdaiError, but CloseModel returns the code.
 */
#include "AsmNode.h"
#include "P42Rprcnt.h"
#include "P46Styitm.h"
#include "ProdDef.h"
#include "SdaiC.h"
#include "ZynCDAModel.h"
#include "ZynConfig.h"
#include "ZynFolderTools.h"
#include "ZynLog.h"
#include "ZynModel.h"
#include "ZynModelList.h"
#include "ZynModelRegistry.h"
#include "ZynOptionList.h"
#include "ZynOptionMS.h"
#include "ZynSdaiError.h"
#include "ZynSystemTools.h"
#include <algorithm>
#include <cstdio>
#include <numeric>

namespace
{
// Models created or read in this run, and the repository they go to: a new one every 100 models.
int gModelCount = 0;
// The number the next repository will get, not that of the present one.
int gRepositoryNumber = 0;
std::string gRepositoryName;

std::string Coded(const char* prefix, int code)
{
    return prefix + std::to_string(code);
}

// Restores the locale on every way out of the scanner or formatter.
struct EnglishLocale
{
    EnglishLocale() { ZynSystemTools::SetLocaleToEnglish(); }
    ~EnglishLocale() { ZynSystemTools::ResetLocale(); }
    EnglishLocale(const EnglishLocale&) = delete;
    EnglishLocale& operator=(const EnglishLocale&) = delete;
};

std::string ScannerFailure(int code)
{
    switch (code)
    {
    case SC_CANNOT_OPEN:
        return "cannot open file";
    case SC_ILLEGAL_CHARACTER:
        return "illegal character(s) in file";
    case SC_SYNTAX_ERROR:
        return "syntax error";
    case SC_TOO_MANY_UNKNOWN:
        return "too many unknown instances";
    case SC_CDA_PROBLEM:
        return "CDA access problem";
    default:
        return "scanner error " + std::to_string(code);
    }
}

// A model id is split with the same call as an instance id; the instance half is of no use here.
CD_Key ModelKey(SdaiModel model)
{
    CD_Key modelKey = 0;
    CD_Key instanceKey = 0;
    CD_SplitId(model, &modelKey, &instanceKey);
    return modelKey;
}

// The key of the model of that name in the store, its repository name copied out; 0 when none.
CD_Key FindModelKeyByName(const char* name, std::string& repositoryName)
{
    CD_Key key = 0;
    CD_Key next = 0;
    // CD_016 steps from the key given to the one after it; key 0 asks for the first. The walk ends
    // on a non-zero code or when next is 0.
    while (CD_016(&key, &next) == 0 && next != 0)
    {
        key = next;
        // Cleared in each round, so that after a failure that is not fatal the name of the model
        // before cannot match again.
        char repository[CD_MODEL_TEXT_SIZE] = {};
        char modelName[CD_MODEL_TEXT_SIZE] = {};
        char headerName[CD_MODEL_TEXT_SIZE] = {};
        char schemaName[CD_MODEL_TEXT_SIZE] = {};
        int isOpen = 0;
        int flag = 0;
        const int code = CD_017(&key, repository, modelName, headerName, schemaName, &isOpen, &flag);
        if (code == CD_FATAL)
            throw ZynSdaiError(Coded("CD_017: error code ", code));
        if (code == 0)
            repositoryName = repository;
        if (std::string(modelName) == name)
            return key;
    }
    return 0;
}

// The model's layer selection from option LayerSel, when it was given.
void SelectLayers(ZynCDAModel* model)
{
    const auto* option = dynamic_cast<const ZynOptionMS*>(ZynOptionList::Find("LayerSel"));
    if (option == nullptr || !ZynOptionList::IsSpecified("LayerSel"))
    {
        model->SetLayerMode(0);
        return;
    }
    // Mode 2 stands when layers were asked for but the model has none of them. The first layer
    // found changes it to 1, so with the selection "A" and a model with layers "B" and "C" the
    // mode stays 2 and no layer is added.
    model->SetLayerMode(2);
    const std::vector<std::string>& selected = option->GetParts();
    for (SdaiInstance layer : gSdai.GetExtent("presentation_layer_assignment"))
    {
        const std::string name = gSdai.GetStringAttr(layer, "name");
        if (std::find(selected.begin(), selected.end(), name) == selected.end())
            continue;
        model->SetLayerMode(1);
        model->AddSelectedLayer(layer);
    }
}

// Runs one preparation step of a model; an SDAI failure ends that step only.
template <typename Step> void RunReportingFailure(Step step)
{
    try
    {
        step();
    }
    catch (const ZynSdaiError& error)
    {
        error.Report();
    }
}
} // namespace

// Each flag is set right after its step has succeeded, so Close undoes just what was done. If
// opening the session fails, for instance, mToolkitStarted is 1 and mSessionOpen still 0, and
// Close only shuts the toolkit down.
void SdaiC::Start()
{
    const std::string config = ZynConfig::GetInstance().GetValue("ZYN_TOOLKIT_CONFIG");
    if (config.empty())
        throw ZynSdaiError("KORVAL_TOOLKIT_CONFIG environment variable not defined.");
    if (GN_INI(config.c_str()) != 0)
        throw ZynSdaiError("GN_INI failed");
    mToolkitStarted = 1;
    mSession = sdaiOpenSession();
    if (const SdaiErrorCode code = sdaiErrorQuery(); code != 0)
        throw ZynSdaiError(code);
    mSessionOpen = 1;
    mState = STATE_STARTED;
}

// Undoes Start in reverse order: the session needs the running toolkit, so it is closed first.
// With both flags back at 0, a second call skips the two toolkit steps.
void SdaiC::Close(bool removeCDADir)
{
    if (mSessionOpen != 0)
        sdaiCloseSession(mSession);
    if (mToolkitStarted != 0)
        GN_SHD();
    if (removeCDADir)
        ZynFolderTools::RemoveCDALibDir();
    mSessionOpen = 0;
    mToolkitStarted = 0;
}

// Works in two ways: with a schema it creates an empty model in the current repository; with a
// null schema it scans the STEP file called name and looks up the model that came of it. The
// caller gets the model id and, in repositoryName, the repository the model lies in.
SdaiModel SdaiC::CreateCDAModel(const char* name, std::string& repositoryName, const char* schema)
{
    // Taken before the count goes up: models 1 to 100 go to repository000000, and model 101 opens
    // repository000001.
    if (gModelCount % 100 == 0)
    {
        char text[32];
        std::snprintf(text, sizeof text, "repository%06d", gRepositoryNumber);
        gRepositoryName = text;
        ++gRepositoryNumber;
    }
    ++gModelCount;
    repositoryName = gRepositoryName;
    // A long name is only reported; the creation goes on with the full name.
    if (std::string(name).size() > 127)
    {
        gFileLog << ZynLog::Always << "@@ WARNING : Creating an internal model with name length > 127,"
                 << std::endl;
        gFileLog << ZynLog::Always << "@@           this may cause trouble due to STEP Toolkit limitations"
                 << std::endl;
    }
    CD_Key key = 0;
    if (schema != nullptr)
    {
        if (const int code = CD_011("", name, gRepositoryName.c_str(), &key); code != 0)
            throw ZynSdaiError(Coded("CD_011 error ", code));
        if (const int code = CD_022(&key, schema); code != 0)
            throw ZynSdaiError(Coded("CD_022 error ", code));
    }
    else
    {
        int code = 0;
        {
            // The inner block ends with the scan, so the former locale is back before the result
            // is judged or an exception is thrown.
            EnglishLocale english;
            code = sc_stp(name, name, name);
        }
        if (code != SC_OK)
            throw ZynSdaiError("sc_stp(" + std::string(name) + ") - " + ScannerFailure(code));
        // The scan returns no key, so the model is found by its name, and the first match wins.
        // The repository name is replaced by the one the store reports.
        key = FindModelKeyByName(name, repositoryName);
        if (key == 0)
            throw ZynSdaiError("SdaiC::CreateCDAModel(): Didn't find model_key");
        if (const int reopen = CD_012("w", &key); reopen != 0)
            throw ZynSdaiError(Coded("CD_012: error code ", reopen));
    }
    ResetCaches();
    return CD_ModelIdOfKey(key);
}

// A null model is allowed: the current one is closed and none takes its place. In that case
// resetCaches has no effect, since ReopenModel returns at once. The answer is true in every case;
// a failed reopening throws.
bool SdaiC::SetModel(ZynCDAModel* model, bool resetCaches)
{
    if (mCurrentModel != nullptr)
        CloseModel(mCurrentModel, 1);
    mCurrentModel = model;
    ReopenModel(model, resetCaches);
    return true;
}

// Switches without closing the former model in the toolkit and without dropping caches. A null
// model is refused and the current one stays.
bool SdaiC::ActivateModel(ZynCDAModel* model)
{
    if (model == nullptr)
        return false;
    mCurrentModel = model;
    ReopenModel(model, false);
    return true;
}

// Takes the first input model with that file name, or, for the name "/NULL", the first one whose
// write-back value is 1 as well. The former model is closed only after a match, so the answer
// false leaves everything as it was.
bool SdaiC::SelectInputModel(std::string fileName, bool resetCaches)
{
    ZynModelList models = ZynModelRegistry::GetInstance()->GetIterator();
    while (models.HasNext())
    {
        ZynCDAModel* model = models.Next()->GetCDAModel();
        if (model == nullptr || !model->IsInput())
            continue;
        if (model->GetFileName() != fileName && !(fileName == "/NULL" && model->GetWriteBack() == 1))
            continue;
        if (mCurrentModel != nullptr)
            CloseModel(mCurrentModel, 1);
        mCurrentModel = model;
        CD_Key key = ModelKey(model->GetModelId());
        if (const int code = CD_012("w", &key); code != 0 && code != CD_ALREADY_OPEN)
        {
            // With flag 2 CloseModel makes no toolkit call; it only clears mCurrentModel, so a
            // model that could not be opened does not stay current.
            CloseModel(model, 2);
            throw ZynSdaiError(Coded("CD_012: CDA reopen - error code ", code));
        }
        if (resetCaches)
            ResetCaches();
        return true;
    }
    return false;
}

void SdaiC::ReopenModel(ZynCDAModel* model, bool resetCaches)
{
    if (model == nullptr)
        return;
    CD_Key key = ModelKey(model->GetModelId());
    // A model that is open already is no failure, as ActivateModel leaves models open and may come
    // back to one.
    if (const int code = CD_012("w", &key); code != 0 && code != CD_ALREADY_OPEN)
        throw ZynSdaiError(Coded("CD_012: CDA reopen - error code ", code));
    if (resetCaches)
        ResetCaches();
}

// Flag 1 closes the model in the toolkit; any other flag only takes it off as the current one. If
// a toolkit call fails, its code is returned and mCurrentModel is not cleared here.
int SdaiC::CloseModel(ZynCDAModel* model, int closeFlag)
{
    if (closeFlag == 1 && model != nullptr)
    {
        CD_Key key = ModelKey(model->GetModelId());
        CD_Key list = 0;
        if (const int code = CD_013(&key, &list); code != 0)
            return code;
        // CD_013 hands back a list that belongs to the caller and has to be deleted.
        if (const int code = CD_052(&list); code != 0)
            return code;
    }
    if (model != nullptr && model == mCurrentModel)
        mCurrentModel = nullptr;
    return 0;
}

// Needs a non-null model. The model's data leaves the store, but the ZynCDAModel object itself is
// not deleted here.
void SdaiC::DeleteModel(ZynCDAModel* model)
{
    CD_Key key = ModelKey(model->GetModelId());
    if (const int code = CD_014(&key); code != 0)
        throw ZynSdaiError(Coded("CD_014: CDA delete - error code ", code));
    if (model == mCurrentModel)
        mCurrentModel = nullptr;
}

bool SdaiC::HasCDAModel(const std::string& name)
{
    const ZynModel* model = ZynModelRegistry::GetInstance()->FindModel(name);
    return model != nullptr && model->GetCDAModel() != nullptr;
}

// Gives the model its entity handlers, layer selection, style objects and invisibility flag.
// Handlers have to be registered before, because the model gets those present at this moment.
void SdaiC::PrepareModel(ZynCDAModel* model)
{
    for (const HandlerRecord& record : mHandlers)
        model->AddEffectiveEntity(record);
    // The extent queries read the model being prepared.
    ZynCDAModel* previous = mCurrentModel;
    mCurrentModel = model;
    RunReportingFailure([model] { SelectLayers(model); });
    // Reached even when the step failed, because RunReportingFailure has caught the ZynSdaiError;
    // otherwise the wrong model would stay current.
    mCurrentModel = previous;
    P46Styitm::CreateStyleObjs(model);
    // The value 0 holds unless option InvisMap is "Suppress" and the model has at least one
    // "invisibility" instance. It also remains when the count fails.
    model->SetInvisibility(0);
    if (ZynOptionList::Text("InvisMap") == "Suppress")
    {
        previous = mCurrentModel;
        mCurrentModel = model;
        RunReportingFailure([this, model]
                            { model->SetInvisibility(GetExtentSize("invisibility") > 0 ? 1 : 0); });
        mCurrentModel = previous;
    }
}

// These caches are static and outlive a change of model. Entries kept across a change would refer
// to instances of the former model.
void SdaiC::ResetCaches()
{
    ProdDef::ResetCachedInstances();
    P42Rprcnt::ResetCachedContexts();
    AsmNode::ResetStepInstanceCache();
    P46Styitm::ResetStyleCaches();
}

void SdaiC::ClearAllStyles()
{
    ZynModelList models = ZynModelRegistry::GetInstance()->GetIterator();
    while (models.HasNext())
    {
        ZynCDAModel* model = models.Next()->GetCDAModel();
        if (model == nullptr)
            continue;
        // ClearStyleObjs takes no model, so each one is made current first. After the loop the
        // last model handled remains current.
        SetModel(model, false);
        P46Styitm::ClearStyleObjs();
    }
}

std::string SdaiC::GetSendingSystem()
{
    return mCurrentModel != nullptr ? mCurrentModel->GetSendingSystem() : std::string();
}

void SdaiC::Reset()
{
    Close(false);
    ClearAllStyles();
    SetModel(nullptr, true);
    // Needed on its own: with a null model, ReopenModel returns before it gets to the caches.
    ResetCaches();
}

void SdaiC::NoOpHook(int) {}

void SdaiC::RecountEntities()
{
    if (mCurrentModel != nullptr)
        mCurrentModel->RecountEntities();
}

void SdaiC::CreateAllStyleObjs()
{
    ZynModelList models = ZynModelRegistry::GetInstance()->GetIterator();
    while (models.HasNext())
        if (ZynCDAModel* model = models.Next()->GetCDAModel())
            P46Styitm::CreateStyleObjs(model);
}

// Sorts indices and leaves the model's rows in place: the names "b", "a", "c" give the order 1, 0,
// 2. The caller provides room for count numbers, and count must not exceed the number of rows.
// Rows with equal names may come in either order.
void SdaiC::SortEffectiveEntities(int* order, int count, ZynCDAModel* model)
{
    const auto& rows = model->GetEffectiveEntities();
    std::iota(order, order + count, 0);
    std::sort(order, order + count,
              [&rows](int a, int b) { return rows[a].extentName.compare(rows[b].extentName) < 0; });
}

void SdaiC::ResetCountersForTests()
{
    gModelCount = 0;
    gRepositoryNumber = 0;
    gRepositoryName.clear();
}

// Resets the fields only and makes no toolkit call, so a running session has to be closed with
// Close first. The model and repository counters have their own reset above.
void SdaiC::ResetForTests()
{
    mHandlers.clear();
    mCurrentModel = nullptr;
    mSessionOpen = 0;
    mToolkitStarted = 0;
    mSession = 0;
    mState = STATE_CONSTRUCTED;
}
