#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Categories of TSL entities: 1 to 6 node categories, 7 to 14 relation categories, 0 matches both.
enum tsl_entity_category
{
    UNDEF = 0,
    NODE_MASTER = 1,
    NODE_VERSION = 2,
    NODE_FOLDER = 3,
    NODE_FILE = 4,
    NODE_CATALOG = 5,
    NODE_OTHER = 6,
    REL_ASSY = 7,
    REL_MASTER_TO_VERSION = 8,
    REL_VERSION_TO_FILE = 9,
    REL_VERSION_TO_FOLDER = 10,
    REL_FOLDER_TO_FILE = 11,
    REL_FILE_TO_VISUFILE = 12,
    REL_KEM = 13,
    REL_OTHER = 14
};

// The process-wide registry of TSL entity types and the keeper of their TSL spelling.
class ZynTSLTypeUtils
{
public:
    ZynTSLTypeUtils() = delete;

    static std::string GetCategoryName(int category);

    static std::string Tslify(const std::string& name);
    // What Tslify of the id's name does besides giving the name back: it warns, once.
    static void SpellIdName();
    // Whether Tslify(name) would give spelled, without making the spelling.
    static bool HasTslSpelling(std::string_view spelled, std::string_view name);
    // The spelling Tslify(name) would give, made in the buffer where it differs from the name; false (and
    // nothing made) when it would not fit. For look-ups that compare one name against many.
    static bool SpellInto(std::string_view name, char* buffer, std::size_t size, std::string_view& spelling);
    static void SetTslification(int on);
    // The two matrix entity types, in the run's spelling: their Class is switched off for the file. Asked for
    // every entity written: a spelling keeps the length of the name, so only a type as long as a matrix name
    // is compared.
    static bool IsMatrixEntityType(const std::string& type)
    {
        return (type.size() == kStandardsMatrixSize || type.size() == kMaterialMatrixSize) &&
               IsMatrixSpelling(type);
    }
    // Asked for every attribute name and carried element: read in place.
    static int GetTslification() { return sTslification; }
    // Counts every change of the registers and settings: an answer kept under one count holds while it
    // stands.
    static uint64_t Generation();

    static void RegisterMasterType(const std::string& master, const std::string& version);
    static void RegisterVersionType(const std::string& version, const std::string& master);
    static void RegisterFolderType(const std::string& type);
    static void RegisterFileType(const std::string& type);
    static void RegisterRelType(const std::string& type);
    static void RegisterAssmStrcType(const std::string& key, const std::string& relType);
    static void RegisterEntityType(const std::string& type);
    // Registers the type under its own spelling too, as a file that keeps a type as held names its elements.
    static void RegisterEntityTypeAsHeld(const std::string& type);
    static void RegisterAllTypes();

    // What the registry answers for an entity of a TSL type: its class and its kinds.
    struct EntityKinds
    {
        std::string type;
        int8_t master = 0;
        int8_t version = 0;
        int8_t folder = 0;
        int8_t file = 0;
        int8_t node = 0;
        int8_t rel = 0;
    };
    // The kinds kept for a registered TSL type, while the registry has not changed since; null otherwise.
    static const EntityKinds* FindEntityKinds(const std::string& tslType);
    // Keeps the kinds the registry gave for a registered TSL type, unless a register is still to be filled
    // on first use (the answer would then change without a registration).
    static void KeepEntityKinds(const std::string& tslType, const EntityKinds& kinds);

    static int IsRegisteredMasterType(const std::string& type);
    static int IsRegisteredVersionType(const std::string& type);
    static int IsRegisteredFolderType(const std::string& type);
    static int IsRegisteredFileType(const std::string& type);
    static int IsRegisteredNodeType(const std::string& type);
    static int IsRegisteredRelType(const std::string& type);
    static int IsRegisteredAssmStrcType(const std::string& type);
    static int IsRegisteredEntityType(const std::string& tslType);
    static int IsMasterType(const std::string& type) { return IsRegisteredMasterType(type); }
    static int IsVersionType(const std::string& type) { return IsRegisteredVersionType(type); }
    static int IsFolderType(const std::string& type) { return IsRegisteredFolderType(type); }
    static int IsFileType(const std::string& type) { return IsRegisteredFileType(type); }
    static int IsItemRevRelType(const std::string& type);
    static int IsItmToVisRelType(const std::string& type);
    static int IsKEMRelType(const std::string& type);
    static int IsFolderRelType(const std::string& type);
    static int IsAssemblyRelType(const std::string& type);
    // IsAssemblyRelType of the type a TSL type names, as GetTypeForTslType gives it.
    static int IsAssemblyRelTslType(const std::string& tslType);
    static int CPIsAllowed(const std::string& className);

    static std::string GetRegisteredNodeType(const std::string& type, int keep);
    static std::string GetRegisteredRelType(const std::string& type, int keep);
    static std::string GetVersionTypeForMaster(const std::string& master);
    static std::string GetMasterTypeForVersion(const std::string& version);
    static std::string GetTypeForTslType(const std::string& tslType);
    static std::string MakeAssmStrcKey(const std::string& version, const std::string& master);
    static std::string GetAssmStrcFromVersionMaster(const std::string& version, const std::string& master);

    static std::string GetNodeTypeForExt(const std::string& extension, int nodeKind);
    static std::string GetTslNodeTypeForExt(const std::string& extension, int nodeKind);

    static std::string Get121StyleClass(const std::string& className);
    static int IsOldStyleFileClass(const std::string& className);
    // The file classes of the 12.1 style.
    static const std::vector<std::string>& Style121FileClasses();
    static int Is121StyleFileClass(const std::string& className);
    static std::string Get121StyleRelClass(const std::string& relClass);
    static int GetFileRelStyle(const std::string& relClass);

    static void SetRegistrationChecks(int on);
    static int GetRegistrationChecks();
    static void SetSpecialAsmSerializeSettings(int on);

    // Empties every register and cache and switches checks and spelling back on; used only by tests.
    static void ResetForTests();

private:
    static constexpr std::size_t kStandardsMatrixSize = sizeof("j0StandardsMatrix") - 1;
    static constexpr std::size_t kMaterialMatrixSize = sizeof("j0MaterialDetailMatrix") - 1;
    // Whether a type as long as a matrix name is one in the run's spelling.
    static bool IsMatrixSpelling(const std::string& type);
    // Whether names are given their TSL spelling; on unless switched off.
    static inline constinit int sTslification = 1;
    static bool IsDebug();
    static void Debug(const std::string& module, const std::string& text);
    static void FillAssmStrcRegister();
};
