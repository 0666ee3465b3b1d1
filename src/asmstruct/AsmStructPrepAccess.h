#pragma once
#include <string>
#include <vector>

class AsmNode;
class AsmStruct;
class ZynTSLEntity;

// What the preparation passes ask of subsystems above the structure: the JT tools, the master-data manager,
// the run utilities, the NX meta data, the orphan manager, the NX export and the statistics. Each of them
// registers its part at start-up. Unregistered, the JT mirror tool ends the run with a clear error; the
// orphan collector, the openable-file test and the mirror attribute have a least form of their own here;
// every other question answers "none" and says so once (DEBUG).
class AsmStructPrepAccess
{
public:
    // Makes the mirrored copy of a JT file, its geometric attributes erased; answers the copy's name.
    virtual std::string MirrorJtFile(const std::string& path) = 0;
    virtual int GetJtCloneWorkaroundMethod() = 0;
    virtual void SetJtCloneWorkaroundMethod(int method) = 0;
    // Creator and item description of an artificial or wrapper file entity.
    virtual void SetArtificialAttributes(ZynTSLEntity* entity, const std::string& productId,
                                         const std::string& extName) = 0;
    virtual void CreateDefaultEntities(AsmNode* node) = 0;
    virtual void CreateAllDefaultEntities() = 0;
    virtual void SynchAsm() = 0;
    virtual void SetOrUnsetTslMirrorAttribute(AsmNode* node, int set, const std::string& value) = 0;
    virtual AsmNode* GetOrphanCollectorNode(const std::string& style, const std::string& prefix,
                                            const std::string& partNumber) = 0;
    virtual int GetClassificationAndValidation() = 0;
    virtual void PreProcessClosed(AsmNode* node) = 0;
    virtual void TransientifyAll(int apply, int unused) = 0;
    virtual int HasStats(int value) = 0;
    virtual bool CanBeOpened(const std::string& path, int mustExist) = 0;

    static void Register(AsmStructPrepAccess* access) { smAccess = access; }
    static AsmStructPrepAccess* Get() { return smAccess; }

protected:
    ~AsmStructPrepAccess() = default;

private:
    static inline AsmStructPrepAccess* smAccess = nullptr;
};

// The master-data manager's part of the passes: the default TSL entities of nodes (master, version, folder,
// file and the relations between them) that their input left without, and the synchronisation of the master
// data read from the CAD documents. Registered on its own while the rest of the access above is not, since a
// TSL file written back needs them.
class AsmStructDefaultEntityAccess
{
public:
    virtual void CreateDefaultEntities(AsmNode* node) = 0;
    virtual void CreateAllDefaultEntities() = 0;
    virtual void SynchAsm() = 0;

    static void Register(AsmStructDefaultEntityAccess* access) { smAccess = access; }
    static AsmStructDefaultEntityAccess* Get() { return smAccess; }

protected:
    ~AsmStructDefaultEntityAccess() = default;

private:
    static inline AsmStructDefaultEntityAccess* smAccess = nullptr;
};

// The NX export's share of the access above, which the export registers on its own while the rest is not:
// its classify/validate mode, its work on a node whose part file is still closed, its transience passes and
// which files NX can open.
class AsmStructNXExportAccess
{
public:
    virtual int GetClassificationAndValidation() = 0;
    virtual void PreProcessClosed(AsmNode* node) = 0;
    virtual void TransientifyAll(int apply, int removeFiles) = 0;
    virtual bool CanBeOpened(const std::string& path, int mustExist) = 0;

    static void Register(AsmStructNXExportAccess* access) { smAccess = access; }
    static AsmStructNXExportAccess* Get() { return smAccess; }

protected:
    ~AsmStructNXExportAccess() = default;

private:
    static inline AsmStructNXExportAccess* smAccess = nullptr;
};

// The JT tools' share of the access above: the mirror tool and the JT clone workaround's method, registered
// on their own while the rest is not.
class AsmStructJtAccess
{
public:
    virtual std::string MirrorJtFile(const std::string& path) = 0;
    virtual int GetJtCloneWorkaroundMethod() = 0;
    virtual void SetJtCloneWorkaroundMethod(int method) = 0;

    static void Register(AsmStructJtAccess* access) { smAccess = access; }
    static AsmStructJtAccess* Get() { return smAccess; }

protected:
    ~AsmStructJtAccess() = default;

private:
    static inline AsmStructJtAccess* smAccess = nullptr;
};

// The calls of the passes: the registered part, else the unregistered answer.
namespace AsmStructPrep
{
std::string MirrorJtFile(const std::string& path);
int GetJtCloneWorkaroundMethod();
void SetJtCloneWorkaroundMethod(int method);
void SetArtificialAttributes(ZynTSLEntity* entity, const std::string& productId, const std::string& extName);
void CreateDefaultEntities(AsmNode* node);
void CreateAllDefaultEntities();
void SynchAsm();
void SetOrUnsetTslMirrorAttribute(AsmNode* node, int set, const std::string& value);
AsmNode* GetOrphanCollectorNode(const std::string& style, const std::string& prefix,
                                const std::string& partNumber);
int GetClassificationAndValidation();
void PreProcessClosed(AsmNode* node);
void TransientifyAll(int apply, int unused);
int HasStats(int value);
bool CanBeOpened(const std::string& path, int mustExist);

// The debug message "Asm in the beginning" and a dump of the main structure under the pass's test switch
// (its qualified name); true when the pass's "Omit" switch is set and the pass is to do nothing.
bool BeginPass(const std::string& pass);
void EndPass(const std::string& pass);

// Removes or un-mirrors the mirrored placements of one JT node, as the JT mirror pass does for each node it
// examines; true when the node left the structure.
bool ExamineJTMirrors(AsmStruct& structure, AsmNode* node, bool removal);

// Adds the node's move from its current to its new file to the plan; false when one of the names is refused.
bool PlanMove(AsmNode* node, std::vector<AsmNode*>& plan);
// Moves the file of each node ("Moving >old< to >new<, adjusting the Asm"); the node takes its new external
// name. A move onto a file no node owns is refused and leaves file and node as they are.
void RunMoves(const std::vector<AsmNode*>& plan, const std::string& pass);
} // namespace AsmStructPrep
