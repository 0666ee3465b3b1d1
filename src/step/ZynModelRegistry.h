#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ZynCDAModel;
class ZynModel;
class ZynModelList;

// The registry of every model read or written through the STEP data session: owns the models in creation
// order, knows the current model and finds a model by name. A singleton, created on first use.
class ZynModelRegistry
{
public:
    static ZynModelRegistry* GetInstance();
    // Clears and deletes the registry; the next GetInstance makes a new, empty one.
    static void DeleteInstance();

    // A new model (not default) appended to the list; the current model does not change.
    ZynModel* CreateModel(int type, const std::string& key);
    // The first model of that key; for "/NULL" without such a key, the last default model; else null.
    ZynModel* FindModel(const std::string& name) const;
    ZynModel* FindModelExact(const std::string& name) const;
    ZynModel* FindDefaultModel() const;
    // The current model becomes FindModel of the name, also when that is null; true when it is not.
    bool SetCurrentModelByName(const std::string& name);
    void SetCurrentModel(ZynModel* model) { mCurrentModel = model; }
    ZynModel* GetCurrentModel() const { return mCurrentModel; }
    std::int64_t GetCurrentModelId() const;
    int GetModelCount() const { return static_cast<int>(mModelList.size()); }
    ZynModelList GetIterator();
    // Removes the first model of that key and deletes it; the current model is not changed.
    void RemoveModel(const std::string& name);
    // Deletes every model, empties the list, no current model.
    void Clear();

    // The CDA model that wrote the path in this run, or null; a written model records its path.
    ZynCDAModel* FindWriterOf(const std::string& path) const;
    void RecordWrittenPath(const std::string& path, ZynCDAModel* writer);

    // Answers the run engine's questions about STEP models (whether an input was read, how many models
    // exist, the current model's material records); called once at start-up.
    static void RegisterWithEngine();

private:
    friend class ZynModelList;
    ZynModelRegistry() = default;
    ~ZynModelRegistry();
    ZynModelRegistry(const ZynModelRegistry&) = delete;
    ZynModelRegistry& operator=(const ZynModelRegistry&) = delete;

    std::vector<ZynModel*> mModelList;
    ZynModel* mCurrentModel = nullptr;
    std::map<std::string, ZynCDAModel*> mWrittenPaths;
};
