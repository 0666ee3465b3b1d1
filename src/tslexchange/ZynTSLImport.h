#pragma once
#include "ZynSpecImport.h"
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class AsmLink;
class AsmNode;
class AsmSerialize;
class ZynTSLEntity;
template <typename Value> class ZynTSLIdMap;

// The importer of TSL exchange files (type 17): reads a classic TSL file into the main assembly structure
// and prepares it, or reads an internal structure file back as it was written.
class ZynTSLImport : public ZynSpecImport
{
public:
    static constexpr int TYPE = 17;

    ZynTSLImport() = default;
    ~ZynTSLImport() override = default;

    int ReadFile(const std::string& inFile) override;
    int GetType() override { return TYPE; }
    virtual bool CheckInputFile(const std::string& fileName) { return IsTslFile(fileName); }
    // Kept for the slot order of the importers; nothing gives the argument a meaning.
    virtual void Reserved(int) {}

    static ZynSpecImport* Create() { return new ZynTSLImport(); }
    // True when the path ends with "tsl" (exact case; no dot needed).
    static bool IsTslFile(const std::string& path);

    // --- classic read
    // The nodes a read made, by their ids: each id leads to the first node made with it, as the structure's
    // look-up by id answers while nodes are only added.
    using NodesById = ZynTSLIdMap<AsmNode*>;
    // What the links of a read find their ends with: the read's nodes by id, and the version's id last found
    // for a folder, taken again for the folder's next relation while finding it said nothing and no entity
    // changed its id since.
    struct LinkEnds
    {
        const NodesById* nodes = nullptr;
        std::string folderId;
        std::string versionId;
        uint64_t idChanges = 0;
        bool known = false;
    };
    static int CreateAsmStruct(const std::string& path, const std::vector<ZynTSLEntity*>& entities);
    static AsmNode* CreateNodeForVersionAndItemRevEntity(ZynTSLEntity* entity,
                                                         const std::vector<ZynTSLEntity*>& entities,
                                                         const std::string& directory);
    static AsmNode* CreateNodeForFileEntity(ZynTSLEntity* entity, const std::string& directory);
    // ends: the read's look-ups, when every node of the structure is among its nodes; otherwise the ends are
    // looked up in the structure.
    static AsmLink* CreateLinkForRelEntity(ZynTSLEntity* entity, const std::vector<ZynTSLEntity*>& entities,
                                           LinkEnds* ends = nullptr);
    static AsmNode* GetFatherOrChildNodeById(ZynTSLEntity* relation,
                                             const std::vector<ZynTSLEntity*>& entities, bool father);
    // The nodes at the two ends of a relation, as GetFatherOrChildNodeById gives them for the father and
    // then, when there is one, for the child; the relation's ends are found once for both.
    static void GetRelationNodes(ZynTSLEntity* relation, const std::vector<ZynTSLEntity*>& entities,
                                 AsmNode*& father, AsmNode*& child, LinkEnds* ends = nullptr);
    // The normal form of the path of a name inside a directory, as ZynSystemTools::GetUniquePath gives it for
    // the two joined; a plain name (no delimiter, not "." or "..") takes the normal form of its directory
    // made once for all names of that directory.
    static std::string UniquePathIn(const std::string& directory, const std::string& name);
    // Whether a file name that an entity names stays inside the TSL file's folder, as ZynFileTools::SafeJoin
    // tells it for any folder.
    static bool NameStaysInFolder(const std::string& name);
    // Whether the last part of a name without its suffix is a name: not empty, "." or "..", which would make
    // the folder itself, or its parent, once the suffix is put back.
    static bool EndsInAName(std::string_view base);
    // A file name's suffix and the name without it, as ZynFileTools::GetSuffix and RemoveSuffix give them,
    // read in place.
    static std::string_view SuffixOf(std::string_view name);
    static std::string_view WithoutSuffix(std::string_view name);
    static std::string GetDiaPartNumber(const std::string& partNumber, const std::string& diaNumber,
                                        ZynTSLEntity* versionEntity);

    // --- direct read of an internal structure file
    static int CreateAsmStructDirect(const std::string& path, const std::vector<ZynTSLEntity*>& entities);
    static AsmNode* CreateNodeForAsmNodeEntity(ZynTSLEntity* entity,
                                               const std::vector<ZynTSLEntity*>& entities);
    static AsmLink* CreateLinkForAsmLinkEntity(ZynTSLEntity* entity,
                                               const std::vector<ZynTSLEntity*>& entities);
    // kinds: 0-ended list of entity kinds whose entities the internal entity names.
    static void AddAllTslEntities(ZynTSLEntity* entity, const std::vector<ZynTSLEntity*>& entities,
                                  AsmSerialize& serializer, const int* kinds);

    // The class debug flag, decided on the first call of the process.
    static bool Debug();
    // Forgets the debug flag; used only by tests.
    static void ResetForTests();

    // The preparation passes of a freshly read structure, in the importer's order; with full, a dump
    // between the passes.
    static void RunPreparationChain(bool full, bool verbose);

private:
    // Steps 7 to 19 of a read into the empty main structure.
    static void ReadIntoEmptyStructure(const std::string& path, bool direct);
    static void OpenExtendedFile(const std::string& path);
    static void CheckRenameMethod();
    // The node of the id at one end of a relation, or null with a debug message.
    static AsmNode* FindEndNode(ZynTSLEntity* relation, const std::string& id, bool father,
                                const NodesById* nodes = nullptr);
    static void HandleExportCollection(ZynTSLEntity* entity);
    static void Progress(int count, const char* what);
    static void DebugLine(const std::string& module, const std::string& text);
    static void DumpMain();
};
