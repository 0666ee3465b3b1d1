#pragma once
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

class ZynCDAModel;
class ZynMaterialInfo;

// A model the program read or writes through the STEP data session: its registry key (the path of the
// file read or written), its CDA model and its material records, both owned.
class ZynModel
{
public:
    ZynModel(int type, const std::string& key, bool isDefault);
    ZynModel(const ZynModel&) = delete;
    ZynModel& operator=(const ZynModel&) = delete;
    ~ZynModel();

    std::string GetKey() const { return mKey; }
    std::int64_t GetId() const { return mId; }
    // Takes ownership; an earlier CDA model is deleted.
    void SetCDAModel(ZynCDAModel* model);
    ZynCDAModel* GetCDAModel() const { return mCDAModel.get(); }
    void SetDefault(bool isDefault) { mDefault = isDefault; }
    bool IsDefault() const { return mDefault; }
    // Stores a copy of the record under the tag, in place of an earlier one; a null record does nothing.
    void AddMaterialInfo(int tag, const ZynMaterialInfo* info);
    bool HasMaterialInfo(int tag) const;
    ZynMaterialInfo* GetMaterialInfo(int tag) const;
    void ClearMaterialInfos();
    // The model's description block; nothing without a stream.
    void Dump(std::ostream* log) const;

    void SetName(const std::string& name) { mName = name; }
    std::string GetName() const { return mName; }
    int GetType() const { return mType; }
    std::string GetDescription() const { return mDescription; }
    int NextSequence() { return ++mSequence; }

    // Restarts the identifiers at 1; used only by tests.
    static void ResetIdsForTests();

private:
    std::map<int, std::unique_ptr<ZynMaterialInfo>> mMaterialInfos;
    int mType;
    std::string mKey;
    std::string mName;
    std::string mDescription;
    std::unique_ptr<ZynCDAModel> mCDAModel;
    std::int64_t mId;
    int mSequence = 1000000;
    bool mDefault;
};
