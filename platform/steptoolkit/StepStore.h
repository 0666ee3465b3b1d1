#pragma once
#include "StepModel.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// An aggregate member as the caller got it: its model's key and its stored value with the type names
// around it.
struct StepADB
{
    CD_Key model = 0;
    StepValue value;
};

// The toolkit's process-wide state: start and session flags, the error state and handler stack, the CDA
// store of models, the temporary key lists of the CD_ calls and the instance lists of the SDAI calls.
class StepStore
{
public:
    static StepStore& Get()
    {
        static StepStore store;
        return store;
    }

    bool started = false;
    bool sessionOpen = false;

    // Error state.
    void SetError(SdaiErrorCode code);
    SdaiErrorCode QueryError();
    void PushHandler(SdaiErrorHandler handler);
    SdaiErrorHandler PopHandler();
    static constexpr std::size_t kMaxHandlers = 15;

    // Models.
    StepModel* CreateModel(const std::string& name, const std::string& repository,
                           const std::string& headerName);
    StepModel* FindModel(CD_Key key);
    StepModel* FindModel(const SdaiModel& id);
    StepModel* FindModelByName(const std::string& name, const std::string& repository);
    void DeleteModel(CD_Key key);
    CD_Key NextModelKey(CD_Key key) const;
    // The repository of the model created last, for models the scanner makes.
    std::string currentRepository = "repository000000";

    // Temporary lists of keys (CD_ calls).
    CD_Key AddKeyList(std::vector<CD_Key> keys);
    std::vector<CD_Key>* FindKeyList(CD_Key key);
    bool DeleteKeyList(CD_Key key);

    // Instance lists (entity extents).
    SdaiNPL AddInstanceList(std::vector<SdaiInstance> members);
    std::vector<SdaiInstance>* FindInstanceList(SdaiNPL list);
    bool DeleteInstanceList(SdaiNPL list);

    // Aggregate members handed out as ADBs.
    SdaiADB AddADB(std::unique_ptr<StepADB> adb);
    bool HasADB(SdaiADB adb) const;
    bool DeleteADB(SdaiADB adb);

    // Type paths made for aggregate members: the member a name appended to the path gives its type.
    struct TypePath
    {
        SdaiAggr aggregate;
        std::int64_t position;
    };
    void AddTypePath(SdaiAggr path, SdaiAggr aggregate, std::int64_t position);
    const TypePath* FindTypePath(SdaiAggr path) const;

    // Forgets every model and list; the toolkit stops.
    void Reset();

private:
    StepStore() = default;

    SdaiErrorCode mError = sdaiSS_NOPN;
    std::vector<SdaiErrorHandler> mHandlers;
    std::vector<std::unique_ptr<StepModel>> mModels; // key = position + 1; null once deleted
    std::vector<std::unique_ptr<std::vector<CD_Key>>> mKeyLists;
    std::vector<std::unique_ptr<std::vector<SdaiInstance>>> mInstanceLists;
    std::map<SdaiADB, std::unique_ptr<StepADB>> mADBs;
    std::map<SdaiAggr, TypePath> mTypePaths;
};
