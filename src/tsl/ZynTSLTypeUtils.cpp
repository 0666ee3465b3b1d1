/*
 * Answers what kind a type name is (master, version, folder, file, relation) and converts names
 * between their plain form and their TSL spelling. All state sits in one registry and a spelling
 * switch. Most registers fill themselves when first asked while empty, from built-in names and the
 * mapping's item map, unless registration checks are off. Registering a type also records its
 * spelling, so that the spelling can later be turned back into the type. Changes to registers and
 * settings raise a generation count, and cached answers are used only while that count is
 * unchanged.
 */
#include "ZynTSLTypeUtils.h"
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLMappingAccess.h"
#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <unordered_map>

namespace
{
// ResetForTests assigns a fresh object over the old one, so a field added here is reset as well,
// provided it has a default value.
struct TypeRegistry
{
    // Master type to its version type, both without quotes. A master has one version: registering
    // it again replaces the first.
    std::map<std::string, std::string> masters;
    // The opposite direction, filled on its own: registering a master adds nothing here.
    std::map<std::string, std::string> versions;
    std::set<std::string> folders;
    std::set<std::string> files;
    std::set<std::string> relations;
    // Filled with keys from MakeAssmStrcKey, as in "j0PrtVer_j0PrtMst" giving "j2pPrdSt".
    // Questions about a relation type search the values, not the keys.
    std::map<std::string, std::string> assmStrc;
    // TSL spelling to the type as registered, as in "J0catprd" giving "j0CatPrd". Names that
    // differ only in case share a spelling, and the last one registered wins.
    std::map<std::string, std::string> entityTypes;
    // The spelling the built-in relation types were last registered under; -1 before the first time.
    int builtInRelSpelling = -1;
    bool warnedIdSpelling = false;
    // While this is 0 the registration questions answer 1 without looking anything up, and so
    // without filling a register.
    int checks = 1;
    // -1 until IsDebug first reads the test switches, then 0 or 1.
    int debug = -1;
    // Counts every change of the registers and settings: kept answers are good while it stands still.
    uint64_t generation = 0;
    // The kinds of the entity types made so far, with the generation each was kept in.
    std::unordered_map<std::string, std::pair<uint64_t, ZynTSLTypeUtils::EntityKinds>> kinds;
    // Whether the registered relation types of a TSL type are assembly relations, with the generation each
    // answer was kept in.
    std::unordered_map<std::string, std::pair<uint64_t, int>> assemblyRels;
};

// A function static is built on first use, so registering works even while other files' statics
// are still being initialised.
TypeRegistry& Reg()
{
    static TypeRegistry registry;
    return registry;
}

// The registry for a change: kept answers no longer hold.
TypeRegistry& Changing()
{
    // The count rises even if the caller then stores a value that was already there, so a repeated
    // registration also costs the kept answers.
    TypeRegistry& reg = Reg();
    ++reg.generation;
    return reg;
}

// Some names occur twice, such as "JT" and "TIFF". The register is a set, so the repeats have no
// effect.
const char* const kBuiltInFileTypes[] = {
    "j0CatPrd", "j0CatPrt", "j0CatDrw", "j0CatCgr", "j0CTMod",  "j0CTMd2D", "TIFF",     "j0CatTxt",
    "j0TBPar",  "j0CatExc", "j0CatArc", "j0NXAsm",  "j0NXPrt",  "j0NXDrw",  "JT",       "j0JTAsm",
    "j0NXDt",   "j0NXKin",  "j0CdiAss", "j0Cdi3D",  "j0Cdi2D",  "j0IGES",   "j0STEP",   "j0VDA",
    "j0Word",   "j0PPT",    "j0Projt",  "j0Excel",  "j0Pdf",    "OsDepBin", "NoEdText", "File",
    "j0WorTem", "EditText", "j0EdText", "HtmlFile", "j0PPTTem", "Report",   "IndepBin", "x0HPGL",
    "j0ExcTem", "ExpFile",  "j0VisInt", "j0VisExt", "ZIP",      "JT",       "j0V5CGR",  "j0BucGAI",
    "j0TBPar",  "TIFF"};

// The built-in assembly relation "j2pPrdSt" is not among these: it is recognised through the
// assembly register, which IsRegisteredRelType asks first.
const char* const kBuiltInRelTypes[] = {"ItemRev",  "j2PProDc", "j2PbiDti", "j2Attach",
                                        "ItmToVis", "j2CCPLnk", "j2DPVRev", "j2DSFPrt",
                                        "j2DZFPrt", "j2CatItm", "j2DINPrt", "j2DINBmi"};

// The matrix kinds are entity types too: their rows are written as elements of their own.
const char* const kEntityOnlyTypes[] = {"j0MaterialDetailMatrix",
                                        "j0StandardsMatrix",
                                        "osb:ctn",
                                        "osb:string",
                                        "j2pPrdSt",
                                        "I4sccol",
                                        "j0DspOrd",
                                        "I4secol",
                                        "j0CatLog",
                                        "j0DesIN",
                                        "j0Note",
                                        "j0DSFetr",
                                        "j0DZFetr",
                                        "Internal_entity_type_asmnode",
                                        "Internal_entity_type_asmlink"};

// Several classes share one target, so the mapping cannot be reversed. Each target must also be
// listed in Style121FileClasses, or Is121StyleFileClass would not recognise it.
const std::map<std::string, std::string>& Table121()
{
    static const std::map<std::string, std::string> table = {
        {"j0CatPrd", "j0CdiAss"}, {"j0CatPrt", "j0Cdi3D"}, {"j0CatCgr", "j0Cdi3D"}, {"j0CatArc", "j0Cdi3D"},
        {"j0CatDrw", "j0Cdi2D"},  {"j0CTMod", "j0Cdi3D"},  {"j0CTMd2D", "j0Cdi2D"}, {"TIFF", "j0Cdi2D"},
        {"j0NXAsm", "j0CdiAss"},  {"j0JTAsm", "j0CdiAss"}, {"j0NXPrt", "j0Cdi3D"},  {"j0NXDrw", "j0Cdi2D"},
        {"JT", "j0Cdi3D"},        {"j0Ca2Xml", "j0Cdi3D"}};
    return table;
}

// The text may still carry its single quotes; the register methods strip them. A missing position
// gives a placeholder, not an empty text.
std::string Text(const ZynTSLMapEntity& entry, const std::string& code)
{
    const ZynTSLMapItem* item = ZynTSLMappingAccess::Find(entry, code);
    return item ? item->text : "<position not present>";
}

std::string SetText(int on)
{
    return on ? "SET" : "UNSET";
}

// ASCII-only case mapping, so the spelling does not depend on the process locale.
char AsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

// The switches are read once. Changing them later has no effect until ResetForTests sets the field
// back to -1.
bool ZynTSLTypeUtils::IsDebug()
{
    if (Reg().debug < 0)
        Reg().debug = (ZynSystemTools::TestSwitchIsSetTo("ZynTSLTypeUtils") ||
                       ZynSystemTools::TestSwitchIsSetTo("ZYNTSLDEBUG2"))
                          ? 1
                          : 0;
    return Reg().debug == 1;
}

// The caller builds the text before the check here, so code that runs for each entity or link asks
// IsDebug first.
void ZynTSLTypeUtils::Debug(const std::string& module, const std::string& text)
{
    if (IsDebug())
        gRoxLumen.DebugMessage(module, text);
}

// The names are indexed by the category value, so their order must follow tsl_entity_category. A
// new category needs both a name here and a higher bound below.
std::string ZynTSLTypeUtils::GetCategoryName(int category)
{
    static const char* const names[] = {"UNDEF",
                                        "NODE_MASTER",
                                        "NODE_VERSION",
                                        "NODE_FOLDER",
                                        "NODE_FILE",
                                        "NODE_CATALOG",
                                        "NODE_OTHER",
                                        "REL_ASSY",
                                        "REL_MASTER_TO_VERSION",
                                        "REL_VERSION_TO_FILE",
                                        "REL_VERSION_TO_FOLDER",
                                        "REL_FOLDER_TO_FILE",
                                        "REL_FILE_TO_VISUFILE",
                                        "REL_KEM",
                                        "REL_OTHER"};
    if (category >= 0 && category <= 14)
        return names[category];
    gRoxLumen.Message("ZynTSLTypeUtils::GetCategoryName called with unknown value cat = " +
                          std::to_string(category),
                      "", ZynRoxLumen::MSG_WARNING);
    return "<unknown tsl entity category name>";
}

// Only the spelling of the current run matches: with tslification on that is "J0standardsmatrix"
// and not "j0StandardsMatrix", with it off the reverse.
bool ZynTSLTypeUtils::IsMatrixSpelling(const std::string& type)
{
    return type == Tslify("j0StandardsMatrix") || type == Tslify("j0MaterialDetailMatrix");
}

// Puts the first letter in upper case and the rest in lower case, so "ItemRev" becomes "Itemrev".
// The length stays the same and spelling a result again changes nothing; several shortcuts in this
// class rely on the length.
std::string ZynTSLTypeUtils::Tslify(const std::string& name)
{
    if (!sTslification)
        return name;
    if (name == "x-id")
    {
        SpellIdName();
        return name;
    }
    std::string spelling = name;
    // For a name shorter than four characters compare uses what is there, so "osb" does not count
    // as prefixed and is spelled as "Osb".
    if (name.compare(0, 4, "osb:") != 0 && name != "CAD")
    {
        for (std::size_t i = 0; i < spelling.size(); ++i)
            spelling[i] = i == 0 ? AsciiUpper(spelling[i]) : AsciiLower(spelling[i]);
    }
    return spelling;
}

// The flag is set only while tslification is on, so calls made while it is off do not use up the
// single warning.
void ZynTSLTypeUtils::SpellIdName()
{
    TypeRegistry& reg = Reg();
    if (!sTslification)
        return;
    if (!reg.warnedIdSpelling)
        gRoxLumen.Message("Called Tslify for x-id", "", ZynRoxLumen::MSG_WARNING);
    reg.warnedIdSpelling = true;
}

// Must keep the same exceptions as Tslify, or the two would disagree. For "j0CatPrd" only
// "J0catprd" is accepted while tslification is on. Unlike Tslify it does not warn about the id's
// name.
bool ZynTSLTypeUtils::HasTslSpelling(std::string_view spelled, std::string_view name)
{
    if (spelled.size() != name.size())
        return false;
    if (!sTslification || name == "x-id" || name.compare(0, 4, "osb:") == 0 || name == "CAD")
        return spelled == name;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (spelled[i] != (i == 0 ? AsciiUpper(name[i]) : AsciiLower(name[i])))
            return false;
    return true;
}

// The resulting view points either at the name or into the buffer, so it is valid only while both
// are alive and unchanged. No terminating zero is written, so a name exactly as long as the buffer
// fits.
bool ZynTSLTypeUtils::SpellInto(std::string_view name, char* buffer, std::size_t size,
                                std::string_view& spelling)
{
    // Tested before the size, so a name that keeps its form succeeds even with a buffer too small
    // for it.
    if (!sTslification || name == "x-id" || name.compare(0, 4, "osb:") == 0 || name == "CAD")
    {
        spelling = name;
        return true;
    }
    if (name.size() > size)
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        buffer[i] = i == 0 ? AsciiUpper(name[i]) : AsciiLower(name[i]);
    spelling = std::string_view(buffer, name.size());
    return true;
}

// Entity types registered earlier keep the key they were given; only a new registration adds the
// other spelling. The built-in relation types get theirs at the next relation question, which
// notices the switch.
void ZynTSLTypeUtils::SetTslification(int on)
{
    gRoxLumen.DebugMessage("", "[DBGWARNING] " + SetText(on) + " tslification");
    Changing();
    sTslification = on;
}

// A question can raise the count too, when it fills a register. A count read before asking may
// therefore be out of date once the answer arrives.
uint64_t ZynTSLTypeUtils::Generation()
{
    return Reg().generation;
}

void ZynTSLTypeUtils::SetRegistrationChecks(int on)
{
    gRoxLumen.DebugMessage("", "[DBGWARNING] " + SetText(on) + " registration checks");
    Changing().checks = on;
}

int ZynTSLTypeUtils::GetRegistrationChecks()
{
    return Reg().checks;
}

// Works inversely: 1 switches checks, spelling and UTF-8 conversion off, and 0 switches all three
// on, whatever they were before.
void ZynTSLTypeUtils::SetSpecialAsmSerializeSettings(int on)
{
    gRoxLumen.DebugMessage("", "[DBGWARNING] " + SetText(on) + " special AsmSerialize settings");
    SetRegistrationChecks(!on);
    SetTslification(!on);
    ZynStringTools::SetUTF8Conversion(!on);
}

// Only the master becomes an entity type here. The version gets its spelling and its way back to
// the master from RegisterVersionType, so a full pair needs both calls.
void ZynTSLTypeUtils::RegisterMasterType(const std::string& master, const std::string& version)
{
    const std::string m = ZynTSLMappingAccess::RemoveQuotes(master);
    const std::string v = ZynTSLMappingAccess::RemoveQuotes(version);
    Changing().masters[m] = v;
    RegisterEntityType(m);
    Debug("ZynTSLTypeUtils::RegisterMasterType", "Register(" + m + ") = " + v);
}

void ZynTSLTypeUtils::RegisterVersionType(const std::string& version, const std::string& master)
{
    const std::string v = ZynTSLMappingAccess::RemoveQuotes(version);
    const std::string m = ZynTSLMappingAccess::RemoveQuotes(master);
    Changing().versions[v] = m;
    RegisterEntityType(v);
    Debug("ZynTSLTypeUtils::RegisterVersionType", "Register(" + v + ") = " + m);
}

// The built-in folder type is added only while the register is empty, so a type registered before
// the first question keeps it out.
void ZynTSLTypeUtils::RegisterFolderType(const std::string& type)
{
    const std::string t = ZynTSLMappingAccess::RemoveQuotes(type);
    Changing().folders.insert(t);
    RegisterEntityType(t);
    Debug("ZynTSLTypeUtils::RegisterFolderType", "Register(" + t + ")");
}

void ZynTSLTypeUtils::RegisterFileType(const std::string& type)
{
    const std::string t = ZynTSLMappingAccess::RemoveQuotes(type);
    Changing().files.insert(t);
    RegisterEntityType(t);
    Debug("ZynTSLTypeUtils::RegisterFileType", "Register(" + t + ")");
}

// This alone does not make the type an assembly relation; that takes an entry from
// RegisterAssmStrcType.
void ZynTSLTypeUtils::RegisterRelType(const std::string& type)
{
    const std::string t = ZynTSLMappingAccess::RemoveQuotes(type);
    Changing().relations.insert(t);
    RegisterEntityType(t);
    Debug("ZynTSLTypeUtils::RegisterRelType", "Register(" + t + ")");
}

// Touches neither the relation nor the entity types. A relation type that should also be found by
// its spelling needs RegisterRelType or RegisterEntityType as well.
void ZynTSLTypeUtils::RegisterAssmStrcType(const std::string& key, const std::string& relType)
{
    const std::string k = ZynTSLMappingAccess::RemoveQuotes(key);
    const std::string r = ZynTSLMappingAccess::RemoveQuotes(relType);
    Changing().assmStrc[k] = r;
    Debug("ZynTSLTypeUtils::RegisterAssmStrcType", "Register(" + k + ") = " + r);
}

// Lower-casing loses the original letters, so the spelling cannot be computed back. This entry is
// what lets GetTypeForTslType return "j0CatPrd" for "J0catprd".
void ZynTSLTypeUtils::RegisterEntityType(const std::string& type)
{
    const std::string spelling = Tslify(type);
    Changing().entityTypes[spelling] = type;
    Debug("ZynTSLTypeUtils::RegisterEntityType", "Register(" + spelling + ") = " + type);
}

void ZynTSLTypeUtils::RegisterEntityTypeAsHeld(const std::string& type)
{
    RegisterEntityType(type);
    Changing().entityTypes[type] = type;
}

void ZynTSLTypeUtils::RegisterAllTypes()
{
    gRoxLumen.InfoMessage("Start    registering all TSL type informations");
    // The answers are ignored: asking is what fills the registers. The name must be unregistered,
    // because a yes from one register would stop the node question before it reached the others.
    // With checks off neither call fills anything.
    IsRegisteredNodeType("dummy");
    IsRegisteredRelType("dummy");
    // These need a way back from their spelling but belong to no node register. "j2pPrdSt" is here
    // because the assembly register does not record a spelling.
    for (const char* type : kEntityOnlyTypes)
        RegisterEntityType(type);
    gRoxLumen.InfoMessage("Finished registering all TSL type informations");
}

namespace
{
// The registered master types, the built-in one and those of the item map registered when none is yet.
const std::map<std::string, std::string>& CheckedMasters()
{
    // Does not look at the checks setting; callers do that first. The built-in pair goes in before
    // the mapping's, so a mapping entry for the same master replaces its version.
    if (Reg().masters.empty())
    {
        ZynTSLTypeUtils::RegisterMasterType("j0PrtMst", "j0PrtVer");
        for (const auto& [key, entry] : ZynTSLMappingAccess::ItemMap())
            if (entry.type == PART_INFO)
                ZynTSLTypeUtils::RegisterMasterType(Text(entry, "1p"), Text(entry, "2p"));
    }
    return Reg().masters;
}
} // namespace

// Expects the plain type, not its spelling: with the built-in pair, "j0PrtMst" gives 1 and
// "J0prtmst" gives 0. GetTypeForTslType converts beforehand.
int ZynTSLTypeUtils::IsRegisteredMasterType(const std::string& type)
{
    if (!Reg().checks)
        return 1;
    return CheckedMasters().count(type) ? 1 : 0;
}

int ZynTSLTypeUtils::IsRegisteredVersionType(const std::string& type)
{
    if (!Reg().checks)
        return 1;
    // Reads the same entries as the masters with the positions swapped: "2p" is the version and
    // becomes the key, "1p" is its master.
    if (Reg().versions.empty())
    {
        RegisterVersionType("j0PrtVer", "j0PrtMst");
        for (const auto& [key, entry] : ZynTSLMappingAccess::ItemMap())
            if (entry.type == PART_INFO)
                RegisterVersionType(Text(entry, "2p"), Text(entry, "1p"));
    }
    return Reg().versions.count(type) ? 1 : 0;
}

int ZynTSLTypeUtils::IsRegisteredFolderType(const std::string& type)
{
    if (!Reg().checks)
        return 1;
    // Folder types are not taken from the item map; beyond the built-in one they come from
    // RegisterFolderType alone.
    if (Reg().folders.empty())
        RegisterFolderType("j0ProDoc");
    return Reg().folders.count(type) ? 1 : 0;
}

int ZynTSLTypeUtils::IsRegisteredFileType(const std::string& type)
{
    if (!Reg().checks)
        return 1;
    if (Reg().files.empty())
    {
        for (const char* builtIn : kBuiltInFileTypes)
            RegisterFileType(builtIn);
        for (const auto& [key, entry] : ZynTSLMappingAccess::ItemMap())
            if (entry.type == FILE_INFO)
                RegisterFileType(Text(entry, "1p"));
    }
    return Reg().files.count(type) ? 1 : 0;
}

int ZynTSLTypeUtils::IsRegisteredNodeType(const std::string& type)
{
    // Evaluation stops at the first yes, so a master type can leave the version, file and folder
    // registers unfilled. KeepEntityKinds checks for that before it caches.
    return (IsRegisteredMasterType(type) || IsRegisteredVersionType(type) || IsRegisteredFileType(type) ||
            IsRegisteredFolderType(type))
               ? 1
               : 0;
}

int ZynTSLTypeUtils::IsRegisteredRelType(const std::string& type)
{
    if (!Reg().checks)
        return 1;
    // Asked first because it may fill the assembly register, which also adds the mapping's
    // relation types to the relation register.
    if (IsRegisteredAssmStrcType(type))
        return 1;
    // Registered once per spelling: the register only grows, so a second pass would add nothing.
    TypeRegistry& reg = Reg();
    // An empty-register test would not do here: the mapping may already have added relation types,
    // and the built-in ones would then be left out. A changed spelling repeats the pass so that
    // their new spellings are recorded.
    if (reg.builtInRelSpelling != sTslification)
    {
        for (const char* builtIn : kBuiltInRelTypes)
            RegisterRelType(builtIn);
        reg.builtInRelSpelling = sTslification;
    }
    return Reg().relations.count(type) ? 1 : 0;
}

void ZynTSLTypeUtils::FillAssmStrcRegister()
{
    const ZynTSLItemMap& items = ZynTSLMappingAccess::ItemMap();
    // Without a mapping the one built-in pair stands in. A mapping that yields no pair leaves the
    // register empty, so the next question reads it again.
    if (items.empty())
    {
        RegisterAssmStrcType(MakeAssmStrcKey("j0PrtVer", "j0PrtMst"), "j2pPrdSt");
        return;
    }
    const std::string module = "ZynTSLTypeUtils::IsRegisteredAssmStrcType";
    for (const auto& [key, entry] : items)
    {
        if (entry.type != ASSMSTRC_INFO)
            continue;
        const std::string relType = Text(entry, "1p");
        RegisterRelType(relType);
        Debug(module, "currType = " + relType);
        const ZynTSLMapItem* pairs = ZynTSLMappingAccess::Find(entry, "2p");
        // -1 means that the position is missing or is not a list. The loop below then does not
        // run, just as with an empty list of count 0.
        const int count = (pairs && pairs->IsAggregate()) ? static_cast<int>(pairs->subList->size()) : -1;
        Debug(module, "dummy    = " +
                          std::string(count < 0 ? (pairs ? pairs->text : "<position not present>")
                                                : "<returning the length of the list>") +
                          " / is Aggregate = " + std::to_string(count));
        // Access codes count from 1 while the list is walked from 0: i = 1 gives the code "2p1p"
        // and the first pair. The code serves only the messages.
        for (int i = 1; i <= count; ++i)
        {
            const std::string code = "2p" + std::to_string(i) + "p";
            Debug(module, "accesscode= " + code);
            const ZynTSLMapItem& pair = *std::next(pairs->subList->begin(), i - 1);
            // A pair of fewer than two items is never read, even when the run goes on after the abort.
            if (!pair.IsAggregate() || pair.subList->size() != 2)
            {
                gRoxLumen.Abort("Error reading ASSMSTRC_INFO, aggregate is not of size 2 ; " + code);
                continue;
            }
            // The two names are stripped before they are joined. Stripping a joined 'a'_'b' would
            // leave the inner quotes in the key, and look-ups by plain names would miss it.
            RegisterAssmStrcType(
                MakeAssmStrcKey(ZynTSLMappingAccess::RemoveQuotes(pair.subList->front().text),
                                ZynTSLMappingAccess::RemoveQuotes(pair.subList->back().text)),
                relType);
        }
    }
}

int ZynTSLTypeUtils::IsRegisteredAssmStrcType(const std::string& type)
{
    if (!Reg().checks)
        return 1;
    if (Reg().assmStrc.empty())
        FillAssmStrcRegister();
    // The map is keyed by version and master, so a relation type can only be found by going
    // through the values.
    for (const auto& [key, relType] : Reg().assmStrc)
        if (relType == type)
            return 1;
    return 0;
}

const ZynTSLTypeUtils::EntityKinds* ZynTSLTypeUtils::FindEntityKinds(const std::string& tslType)
{
    const TypeRegistry& reg = Reg();
    auto it = reg.kinds.find(tslType);
    // An outdated entry stays in the map but counts as absent until it is overwritten. The pointer
    // leads into the cache, so a later KeepEntityKinds for the same type changes what it shows,
    // and ResetForTests invalidates it.
    return it != reg.kinds.end() && it->second.first == reg.generation ? &it->second.second : nullptr;
}

// The kinds are stamped with the count at this moment, not at the time of the questions. Nothing
// may be registered between asking and keeping, or an old answer would pass as current.
void ZynTSLTypeUtils::KeepEntityKinds(const std::string& tslType, const EntityKinds& kinds)
{
    TypeRegistry& reg = Reg();
    // An empty register is filled by the next question, and one of assembly relations may be looked for
    // again in the mapping on every question.
    const bool settled = !reg.checks || (!reg.masters.empty() && !reg.versions.empty() &&
                                         !reg.folders.empty() && !reg.files.empty() &&
                                         !reg.assmStrc.empty() && reg.builtInRelSpelling == sTslification);
    if (settled)
        reg.kinds[tslType] = {reg.generation, kinds};
}

// Takes the TSL spelling and fills nothing, so the answer depends on what was registered before,
// for instance by RegisterAllTypes.
int ZynTSLTypeUtils::IsRegisteredEntityType(const std::string& tslType)
{
    if (!Reg().checks)
        return 1;
    return Reg().entityTypes.count(tslType) ? 1 : 0;
}

namespace
{
// A spelling keeps the length of the name: a type of another length than every name asked for is none of
// them, and needs no spelling made. The id's name is spelled all the same, as spelling it warns.
bool CannotBeAnyOf(const std::string& type, std::size_t length)
{
    return type.size() != length && type != "x-id";
}

// Whether the type's spelling is one of the names' spellings, as HasTslSpelling(Tslify(type), name) tells it
// for names that are spelled (none is the id's name, "CAD" or "osb:"), without a text made for the spelling:
// asked for every entity a read scans.
bool SpelledAsAnyOf(const std::string& type, std::initializer_list<std::string_view> names)
{
    if (type == "x-id")
    {
        // Tslify warns once of the id's name.
        const std::string spelling = ZynTSLTypeUtils::Tslify(type);
        for (std::string_view name : names)
            if (ZynTSLTypeUtils::HasTslSpelling(spelling, name))
                return true;
        return false;
    }
    // Without tslification the names are compared exactly, upper and lower case included.
    if (!ZynTSLTypeUtils::GetTslification())
        return std::find(names.begin(), names.end(), type) != names.end();
    // Tslify leaves these as they are.
    const bool kept = type.compare(0, 4, "osb:") == 0 || type == "CAD";
    for (std::string_view name : names)
    {
        // Starting as false for unequal lengths keeps the loop from reading beyond the end of the
        // type.
        bool same = type.size() == name.size();
        for (std::size_t i = 0; same && i < name.size(); ++i)
        {
            // Both sides are spelled before comparing, so "ItemRev", "Itemrev" and "ITEMREV" all
            // match "ItemRev".
            const char letter = kept ? type[i] : i == 0 ? AsciiUpper(type[i]) : AsciiLower(type[i]);
            same = letter == (i == 0 ? AsciiUpper(name[i]) : AsciiLower(name[i]));
        }
        if (same)
            return true;
    }
    return false;
}
} // namespace

int ZynTSLTypeUtils::IsItemRevRelType(const std::string& type)
{
    if (!Reg().checks)
        return 1;
    // The two names have different lengths, 7 and 8, so each needs its own test. sizeof counts the
    // terminating zero, hence the minus one.
    if (CannotBeAnyOf(type, sizeof("ItemRev") - 1) && CannotBeAnyOf(type, sizeof("j2DPVRev") - 1))
        return 0;
    return SpelledAsAnyOf(type, {"ItemRev", "j2DPVRev"}) ? 1 : 0;
}

int ZynTSLTypeUtils::IsItmToVisRelType(const std::string& type)
{
    if (!Reg().checks)
        return 1;
    if (CannotBeAnyOf(type, sizeof("ItmToVis") - 1))
        return 0;
    return SpelledAsAnyOf(type, {"ItmToVis"}) ? 1 : 0;
}

int ZynTSLTypeUtils::IsKEMRelType(const std::string& type)
{
    if (!Reg().checks)
        return 1;
    // Both names have 8 letters, so one length test covers them. A further name of another length
    // would need a test of its own, or it would be turned away here.
    if (CannotBeAnyOf(type, sizeof("j2DINBmi") - 1))
        return 0;
    return SpelledAsAnyOf(type, {"j2DINBmi", "j2DINPrt"}) ? 1 : 0;
}

// Compares the plain names exactly and ignores the checks setting, so a TSL spelling such as
// "J2pprodc" gives 0.
int ZynTSLTypeUtils::IsFolderRelType(const std::string& type)
{
    return (type == "j2PProDc" || type == "j2Attach") ? 1 : 0;
}

int ZynTSLTypeUtils::IsAssemblyRelType(const std::string& type)
{
    if (!IsRegisteredRelType(type))
    {
        gRoxLumen.Message(type + " is not a registered tsl rel type", "", ZynRoxLumen::MSG_WARNING);
        return 0;
    }
    static const std::set<std::string> never = {"ItemRev",  "ItmToVis", "j2DPVRev", "j2PProDc",
                                                "j2PbiDti", "j2DINPrt", "j2DINBmi", "j2Attach"};
    // The fixed list wins even if the mapping names one of its types as an assembly relation. With
    // checks off every type outside the list counts as one, because the register question then
    // answers 1.
    const int answer = never.count(type) ? 0 : IsRegisteredAssmStrcType(type);
    // Asked once for every relation of a read: the trace text is made only when traced.
    if (IsDebug())
        Debug("ZynTSLTypeUtils::IsAssemblyRelType", type + (answer ? " is assyrel" : " is NO assyrel"));
    return answer;
}

int ZynTSLTypeUtils::IsAssemblyRelTslType(const std::string& tslType)
{
    // Asked for every relation of a read: the answer for a registered type is kept while the registry stays
    // as it is, unless traced (the trace shows every question).
    TypeRegistry& reg = Reg();
    const bool traced = IsDebug();
    if (!traced)
    {
        auto it = reg.assemblyRels.find(tslType);
        if (it != reg.assemblyRels.end() && it->second.first == reg.generation)
            return it->second.second;
    }
    // A spelling nobody registered comes back unchanged and is then judged as if it were a plain
    // type.
    const std::string type = GetTypeForTslType(tslType);
    // This may fill registers and so raise the generation. The answer is stamped only afterwards;
    // with the earlier count it would be outdated as soon as it was stored.
    const int answer = IsAssemblyRelType(type);
    // An unregistered type warns on every question; an empty register of assembly relations is looked for
    // again in the mapping.
    if (!traced && (!reg.checks || !reg.assmStrc.empty()) && IsRegisteredRelType(type))
        reg.assemblyRels[tslType] = {reg.generation, answer};
    return answer;
}

// Allows every class; the name only appears in the trace.
int ZynTSLTypeUtils::CPIsAllowed(const std::string& className)
{
    Debug("ZynTSLTypeUtils::CPIsAllowed", "CPIsAllowed[" + className + "] = TRUE");
    return 1;
}

// A nonzero keep returns the type as given, 0 returns its TSL spelling. With checks off every type
// passes, so the placeholder appears only while they are on.
std::string ZynTSLTypeUtils::GetRegisteredNodeType(const std::string& type, int keep)
{
    if (IsRegisteredNodeType(type))
        return keep ? type : Tslify(type);
    gRoxLumen.Message(type + " is not a registered tsl node type", "", ZynRoxLumen::MSG_WARNING);
    return "<unknown node type>";
}

std::string ZynTSLTypeUtils::GetRegisteredRelType(const std::string& type, int keep)
{
    if (IsRegisteredRelType(type))
        return keep ? type : Tslify(type);
    gRoxLumen.Message(type + " is not a registered tsl relation type", "", ZynRoxLumen::MSG_WARNING);
    return "<unknown relation type>";
}

// While checks are off an unknown type is answered with the placeholder, and no empty entry is made.
std::string ZynTSLTypeUtils::GetVersionTypeForMaster(const std::string& master)
{
    // Asked for every product: one look-up tells whether the type is registered and gives its version.
    const std::map<std::string, std::string>& masters = Reg().checks ? CheckedMasters() : Reg().masters;
    // With checks off the register is read without being filled, so even the built-in master is
    // found only if it was registered earlier.
    if (auto it = masters.find(master); it != masters.end())
        return it->second;
    gRoxLumen.Message(master + " is not a registered tsl master type", "", ZynRoxLumen::MSG_WARNING);
    return "<unknown master type>";
}

std::string ZynTSLTypeUtils::GetMasterTypeForVersion(const std::string& version)
{
    if (IsRegisteredVersionType(version))
    {
        auto it = Reg().versions.find(version);
        // With checks off the question above says yes to types the register does not hold, so the
        // look-up result still has to be tested.
        if (it != Reg().versions.end())
            return it->second;
    }
    gRoxLumen.Message(version + " is not a registered tsl version type", "", ZynRoxLumen::MSG_WARNING);
    return "<unknown version type>";
}

// Without tslification names are already types. Otherwise a spelling with no entry is passed
// through unchanged and without a warning.
std::string ZynTSLTypeUtils::GetTypeForTslType(const std::string& tslType)
{
    if (!sTslification)
        return tslType;
    auto it = Reg().entityTypes.find(tslType);
    return it != Reg().entityTypes.end() ? it->second : tslType;
}

// The version comes first, as in "j0PrtVer_j0PrtMst". Filling and look-up both build the key here,
// so a change of format reaches them together.
std::string ZynTSLTypeUtils::MakeAssmStrcKey(const std::string& version, const std::string& master)
{
    return version + "_" + master;
}

std::string ZynTSLTypeUtils::GetAssmStrcFromVersionMaster(const std::string& version,
                                                          const std::string& master)
{
    // Reads the register as it stands. A relation question with checks on, or a registration, must
    // have come first; otherwise each pair gets the placeholder.
    auto it = Reg().assmStrc.find(MakeAssmStrcKey(version, master));
    const std::string result = it != Reg().assmStrc.end() ? it->second : "<unknown assmstrc>";
    if (it == Reg().assmStrc.end())
        gRoxLumen.InfoMessage("No AssmStrc rel type was found for (" + version + "/" + master + ")");
    // Asked for every assembly link: the trace text is made only when it is shown.
    if (IsDebug())
        Debug("ZynTSLTypeUtils::GetAssmStrcFromVersionMaster",
              "AssmStrcRelType(" + version + "/" + master + ") = " + result);
    return result;
}

std::string ZynTSLTypeUtils::GetNodeTypeForExt(const std::string& extension, int nodeKind)
{
    static const std::map<std::string, std::string> byExtension = {
        {"CATProduct", "j0CatPrd"}, {"CATPart", "j0CatPrt"}, {"CATDrawing", "j0CatDrw"}, {"cgr", "j0CatCgr"},
        {"model", "j0CTMod"},       {"txt", "j0CatTxt"},     {"xml", "j0TBPar"}};
    // This kind decides before the extension is looked at: ("txt", 29) gives "j0NXDt", while "txt"
    // with another kind gives "j0CatTxt".
    if (nodeKind == 29)
        return "j0NXDt";
    // The match is case-sensitive: "CATPart" is found here, "catpart" is not.
    auto it = byExtension.find(extension);
    if (it != byExtension.end())
        return it->second;
    // The helper judges a file name, so the bare extension is given a stem.
    if (ZynFileTools::IsXLSFile("dummy." + extension))
        return "j0NXDt";
    // The kind matters again here: ("zip", 28) gives "j0NXKin", and with other kinds "zip" gives
    // "j0CatArc".
    if (extension == "zip")
        return nodeKind == 28 ? "j0NXKin" : "j0CatArc";
    if (extension == "tif")
        return "TIFF";
    if (extension == "prt")
    {
        // The extension does not settle the type here, so the kind picks it: ("prt", 22) gives
        // "j0NXPrt". A kind not listed ends in a severe warning and an empty text.
        static const std::map<int, std::string> byKind = {
            {21, "j0NXAsm"}, {22, "j0NXPrt"}, {23, "j0NXDrw"}, {24, "JT"}, {25, "j0JTAsm"}};
        auto kind = byKind.find(nodeKind);
        if (kind != byKind.end())
            return kind->second;
        gRoxLumen.SevereWarning(ZynRoxLumen::InternalErrorText("ZynTSLTypeUtils::GetNodeTypeForExt", __LINE__,
                                                               __FILE__, "Unsupported asmnodetype"));
        return "";
    }
    gRoxLumen.Message("Called ZynTSLTypeUtils::GetNodeTypeForExt for unknown extension " + extension, "",
                      ZynRoxLumen::MSG_WARNING);
    return "";
}

// An extension without a type gives an empty text here too, since spelling an empty name leaves it
// empty.
std::string ZynTSLTypeUtils::GetTslNodeTypeForExt(const std::string& extension, int nodeKind)
{
    return Tslify(GetNodeTypeForExt(extension, nodeKind));
}

// A class without an entry comes back unchanged. That includes the 12.1 classes themselves, so
// converting twice gives the same result as converting once.
std::string ZynTSLTypeUtils::Get121StyleClass(const std::string& className)
{
    auto it = Table121().find(className);
    return it != Table121().end() ? it->second : className;
}

// True only for classes the table converts: "j0CatPrt" gives 1, while "j0Cdi3D", which is only a
// target, gives 0.
int ZynTSLTypeUtils::IsOldStyleFileClass(const std::string& className)
{
    return Table121().count(className) ? 1 : 0;
}

// The list is a static, so the returned reference stays valid for the rest of the run.
const std::vector<std::string>& ZynTSLTypeUtils::Style121FileClasses()
{
    static const std::vector<std::string> classes = {"j0CdiAss", "j0Cdi3D", "j0Cdi2D"};
    return classes;
}

int ZynTSLTypeUtils::Is121StyleFileClass(const std::string& className)
{
    const std::vector<std::string>& classes = Style121FileClasses();
    return std::find(classes.begin(), classes.end(), className) != classes.end() ? 1 : 0;
}

std::string ZynTSLTypeUtils::Get121StyleRelClass(const std::string& relClass)
{
    return relClass == "j2Attach" ? "j2PbiDti" : relClass;
}

// Convert with Get121StyleRelClass before or after this call deliberately: "j2Attach" gives 0, but
// its converted form "j2PbiDti" gives 1.
int ZynTSLTypeUtils::GetFileRelStyle(const std::string& relClass)
{
    if (relClass == "j2PProDc" || relClass == "j2Attach")
        return 0;
    return relClass == "j2PbiDti" ? 1 : 2;
}

void ZynTSLTypeUtils::ResetForTests()
{
    // The count is carried over the reset. A fresh registry starts at 0 and would in time reach
    // counts under which callers still keep old answers.
    const uint64_t generation = Reg().generation;
    Reg() = TypeRegistry();
    sTslification = 1;
    // Comes after the assignment, which has just set the count to 0. If it was 7 before the reset
    // it is now 8, so earlier answers no longer match.
    Reg().generation = generation + 1;
}
