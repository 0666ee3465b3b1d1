#pragma once
#include "ZynSpecExport.h"
#include <map>
#include <string>
#include <vector>

class AsmLink;
class AsmNode;
class ZYNNXComparator;
class ZYNNXComponent;
class ZYNNXComponentAssembly;
class ZYNNXPart;
class ZYNNXTransform;

// The export module of type 26 ("NX"): makes every link of the assembly structure an NX component of its
// father part (found again or added, then placed), runs the phases around the walk and saves the parts.
class ZynNXExport : public ZynSpecExport
{
public:
    static constexpr int TYPE = 26;
    // Kinds of instance-link removal, also the index of their names.
    enum RemovalKind
    {
        REMOVE_OBSOLETE = 1,
        REMOVE_BROKEN = 2,
        REMOVE_WRAPPER = 3
    };

    ZynNXExport();
    ~ZynNXExport() override;
    ZynNXExport(const ZynNXExport&) = delete;
    ZynNXExport& operator=(const ZynNXExport&) = delete;

    // The export factory's creator and predicate for type 26.
    static ZynSpecExport* Create();
    static bool AcceptsFormat(const std::string& formatName);
    // Hands the structure passes the exporter's work on closed parts, its transience and its mode.
    static void RegisterStructureAccess();

    int GetType() override { return TYPE; }
    // NX file names need no repair: the name unchanged.
    std::string GetLegalName(const std::string& name) { return name; }
    std::string MakeLegalName(const std::string& name) override { return GetLegalName(name); }
    void FinishRoot(AsmNode*) {}
    void SaveOutput(AsmNode* root) override { FinishRoot(root); }
    void Prepare() override {}
    void WriteAllFiles() override;
    int OutOpen(AsmNode* root, const std::string& fileName) override;
    void OutAddRefBegin(AsmLink* link) override;
    void OutAddRefEnd(AsmLink*) override {}
    void PostProcessOpen() override;
    void PostProcessClosed() override;

    // --- operations the NX exporter adds
    virtual void SetInitialChildMarkers(ZYNNXPart* part);
    // Runs once per part, right after the exporter first opened it.
    virtual void PreProcessOpen(ZYNNXPart* part, AsmNode* node);
    virtual void ProcessDTs();
    virtual void AddVEKTypes();
    virtual void ClassifyAndValidateAll();
    virtual void RemoveHideStatus(ZYNNXPart* part);
    virtual void RemoveVekSuppressions(ZYNNXPart* part);
    virtual void RemoveBrokenWrapperLinks(ZYNNXPart* part);
    virtual void RemoveInstanceLinks();

    // --- pre-processing of a node whose part file is still closed
    // foundOnDisk: a file the same step has just found on disk; when it is the node's file, that file is not
    // looked for again.
    // Whether it changed files on disk (removed the node's file or stripped a JT file).
    static bool PreProcessClosed(AsmNode* node, const std::string& foundOnDisk = std::string());

    // --- finding and placing child components
    // newInstMatched is set to 1 only when the new instance name matched; the caller clears it first.
    // childOnDisk, when given, is set to 1 or 0 when the child's file was looked for on disk, else left.
    static ZYNNXComponent* GetBestMatch(ZYNNXComponentAssembly* assembly, const std::string& oldInstName,
                                        const std::string& newInstName, const std::string& childFullPath,
                                        int transient, const ZYNNXTransform& trafo, int& newInstMatched,
                                        int* childOnDisk = nullptr);
    static ZYNNXComponent* GetBestReplaceMatch(ZYNNXPart* father, AsmNode* child);
    // 1 placement changed, -1 refused by NX, 0 nothing done.
    static int TransformComponent(ZYNNXPart* father, ZYNNXComponent* component, const ZYNNXTransform& trafo,
                                  const std::string& text, int firstCall);

    // --- saving
    static void SaveAllParts(int partType, int marker, int filtering);
    // Pure check mode (run mode 2) reads the CAD files and writes none of them.
    static bool WritesNoCadFiles();

    // --- post-processing phases
    static void AddMetaDatas();
    static void AddMDs();
    static void DumpDrawingViews();

    // --- link and status clean-up; a null part removes from every component assembly, or, with a walk
    // given, from those of the parts that walk opened for its nodes
    static void RemoveInstanceLinks(ZYNNXPart* part, ZYNNXComparator& comparator, int kind,
                                    const ZynNXExport* walk = nullptr);
    static void RemoveInvalidConstraints();

    // --- Teamcenter-based link replacement
    static void ReplaceTCBasedLinks(ZYNNXPart* part, AsmNode* node);
    static void ReplaceTCBasedLink(ZYNNXPart* part, AsmLink* link);
    static void ReplaceTCBasedOccs(ZYNNXPart* part, const std::string& tcUid,
                                   const std::map<std::string, std::string>& keyAttributes,
                                   const std::string& newFullPath);
    // Forgets the replacements done in this process; used only by tests.
    static void ResetTCReplacementsForTests();

    // --- transience
    // effective 0 is the check pass, which only marks the nodes.
    static void TransientifyAll(int effective, int removeFiles);
    static void Transientify(ZYNNXPart* part, int removeFile);
    // An NX assembly below another node whose direct children are all JT files, assemblies or documents.
    static bool IsJtOnlyNXProduct(const AsmNode* node);

    // --- detailed log shared by the phase operations
    // Set by test switch "ZynNXExportFull" or group switch "ZYNROXLDEBUG", decided once per process.
    static bool FullDebug();
    // The full-debug flag or the test switch named logName.
    static bool DetailedLogIsOn(const std::string& logName);
    // "Entering "/"Exiting  " + logName with the dumps of the root part.
    static void DetailedLogEntry(const std::string& logName);
    static void DetailedLogExit(const std::string& logName);

    bool WasPreProcessed(ZYNNXPart* part) const;
    // Records that the walk opened the part for a node; the first record starts its pre-processing. True
    // when the part was recorded before.
    bool NoteWalked(ZYNNXPart* part);

private:
    // Whether OutOpen opened the root part; a tolerated failure leaves the walk undone.
    bool mRootOpened = false;
    // Parts PreProcessOpen has worked on, one bit a tag (a tag is never given twice in a process); bit 0
    // stands for a missing part.
    std::vector<bool> mPreProcessedTags;
    static size_t PreProcessSlot(const ZYNNXPart* part);
};

// Traverser callbacks of the status clean-up: 1 when the component was changed, else 0.
int PFX_ClearHideStatus(ZYNNXComponent* component, int level);
int PFX_ClearVEKSuppression(ZYNNXComponent* component, int level);
