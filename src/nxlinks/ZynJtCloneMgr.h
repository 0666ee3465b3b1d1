#pragma once
#include <cstdint>
#include <string>

class AsmNode;
class ZynTSLEntity;

enum ZYN_JT_CLONE_WORKAROUND_METHOD : int32_t
{
    ZYN_JT_CLONE_WORKAROUND_METHOD_SIMPLE_RENAME = 0,
    ZYN_JT_CLONE_WORKAROUND_METHOD_STABLE_IDS = 1,
    ZYN_JT_CLONE_WORKAROUND_METHOD_NX_EDIT = 2
};

// NX's cloning cannot find the JT components of an assembly whose files get new names. This manager
// tolerates that error and renames the JT files itself, before the cloning or after the transientification
// child run, keeping the structure, the send-to rename map and the earlier-name record of the TSL file
// entities in step. One per process.
class ZynJtCloneMgr
{
public:
    static ZynJtCloneMgr& GetInstance();

    ZYN_JT_CLONE_WORKAROUND_METHOD GetWorkaroundMethod() const { return mWorkaroundMethod; }
    void SetWorkaroundMethod(ZYN_JT_CLONE_WORKAROUND_METHOD method);
    // 1 when the NX exporter is to run the transientification child run.
    int TrsfcnSubprocIsNeeded() const;
    void SetTrsfcnSubprocIsNeeded(int needed);

    void StartupJTRenames(int revertToSimpleHandling);
    void SwitchBackToSimpleRename();
    void PostProcessJTRenames();
    // Puts the plain earlier name back into the entity's record; answers the new name taken from it.
    std::string RevertTslChanges(AsmNode* node, ZynTSLEntity* entity);
    // Whether RevertTslChanges leaves every entity of the node as it is: only a node renamed for the
    // workaround has an earlier name to put back.
    static bool RevertLeavesNode(const AsmNode* node);
    // In a copy-collection repair: products that hold only JT children take their original part number.
    void ModifyAsmForMissingCdiass();

    // Forgets the instance, so the next GetInstance builds it anew from the options; used only by tests.
    static void ResetForTests();

    ~ZynJtCloneMgr() = default;

private:
    ZynJtCloneMgr();
    ZynJtCloneMgr(const ZynJtCloneMgr&) = delete;
    ZynJtCloneMgr& operator=(const ZynJtCloneMgr&) = delete;

    void StartupJTRename(AsmNode* node, int revert);
    void PreProcessJTRenames(AsmNode* node);
    void PrepareForPostProcessOfJTRenames(AsmNode* node, int revert);
    static std::string AssembleOrigFileNameWA(const std::string& oldName, const std::string& newName);
    static std::string DisAssembleOrigFileNameWA(const std::string& text, std::string& newName);
    static std::string DetectOriginalPartNumber(AsmNode* node);
    static bool IsJtNode(const AsmNode* node);
    // Names from the PDM are plain file names; "|" would break the earlier-name record.
    static bool PlainFileName(const std::string& name);
    // An input error: the run ends before any file is touched.
    static void RefuseName(const std::string& name);
    static bool NamesArePlain(const AsmNode* node);

    friend class ZynJtCloneMgrTestAccess;

    ZYN_JT_CLONE_WORKAROUND_METHOD mWorkaroundMethod = ZYN_JT_CLONE_WORKAROUND_METHOD_SIMPLE_RENAME;
    int mTrsfcnSubprocIsNeeded = 0;
    int mDebug = 0;
    int mJTRenamesStarted = 0;

    static ZynJtCloneMgr* m_pInstance;
};
