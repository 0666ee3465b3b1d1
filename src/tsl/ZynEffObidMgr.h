#pragma once
#include <map>
#include <string>

class ZynTSLEntity;
class AsmNode;

enum ZYN_EFFOBID_ALLOWED_VALUE
{
    ZYN_EFFOBID_NOT_ALLOWED = 0,
    ZYN_EFFOBID_ALLOWED_LETTER = 1,
    ZYN_EFFOBID_ALLOWED_NEUTRAL = 2
};

// The rules of the effective-OBID code of TSL entities: checking and setting it, the register of
// suppressed assembly files whose file is missing, and its settlement when an entity is written.
class ZynEffObidMgr
{
public:
    static ZynEffObidMgr* GetInstance();

    void SetEffObid(ZynTSLEntity* entity, const std::string& code, int unchecked);
    void MinorizeEffObid(ZynTSLEntity* entity);
    void CopyEffObid(ZynTSLEntity* source, ZynTSLEntity* target);
    int IsSuppressedCdiAss(ZynTSLEntity* entity);
    int IsActiveAndSelected(AsmNode* node);
    int WillBeDeleted(AsmNode* node);
    void Finalize(ZynTSLEntity* entity);
    // True when the manager's trace is on: Finalize then reports every entity it is given.
    static bool IsDebug();

    // Forgets the register; used only by tests.
    static void ResetForTests();

protected:
    ZYN_EFFOBID_ALLOWED_VALUE IsAllowedValue(const std::string& code) const;
    int HasChildWithObid(ZynTSLEntity* entity, const std::string& code);
    void AddEntityWithMissingFile(ZynTSLEntity* entity);
    ZynTSLEntity* GetEntityWithMissingFile(const std::string& key) const;
    std::string GetPartNumberOfEntityWithMissingFile(ZynTSLEntity* entity) const;

private:
    // The file of the entity in the working directory, or "" when its name is refused.
    static std::string DeletePath(const std::string& fileName);

    ZynEffObidMgr() = default;
    ~ZynEffObidMgr() = default;

    std::map<std::string, ZynTSLEntity*> mEntitiesWithMissingFile;
};
