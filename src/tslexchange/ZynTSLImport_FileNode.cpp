#include "AsmNodeKinds.h"
#include "AsmNodePaths.h"
#include "ZynFileTools.h"
#include "ZynKeptOption.h"
#include "ZynMDAccess.h"
#include "ZynOptionI.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLImport.h"
#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <utility>

namespace
{
constexpr const char* kFileNode = "ZynTSLImport::CreateNodeForFileEntity";
constexpr const char* kOriginalName = "J0originalfilename";
constexpr const char* kOmitted = "the respective assembly node will be omitted in the master structure";
constexpr int kTslModeExportRepair = 1;
constexpr int kTslModeImportRepair = 4;
// Names asked for every file node, longer than a short text holds: made once.
const std::string kSubProcLevel = "RoxLumenSubProcLevel";
const std::string kObidAttribute = "AsmNodeGenAttr_DCMFL_OBID";
const std::string kWorkingPathSwitch = "UseWorkingrelativepath";
const std::string kDiaPosition = "J0diaposposvnumber";
const std::string kTransient = "ZYN_NXPART_TURNS_TRANSIENT";
const std::string kOmitUniquePath = "OmitGetUniquePath";

void Trace(const std::string& text, const std::string& detail = "")
{
    if (ZynTSLImport::Debug())
        gRoxLumen.DebugMessage(kFileNode, text, detail);
}

// Room a node's path is made with for the suffix its file name adds (".prt", ".jt", ".zip"), so that the
// file name is made in the same allocation.
constexpr std::size_t kSuffixRoom = 4;

// The two texts joined, made in one allocation with room for a suffix after them.
std::string Concat(std::string_view first, std::string_view second)
{
    std::string text;
    text.reserve(first.size() + second.size() + kSuffixRoom);
    text.append(first).append(second);
    return text;
}

bool IsDelimiter(char c)
{
    return c == '/' || c == '\\';
}

// Looked at character by character: a search of the text for each delimiter costs more for a short name.
bool IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." &&
           std::none_of(name.begin(), name.end(), IsDelimiter);
}

// Where a file name's suffix starts, as ZynFileTools::GetSuffix and RemoveSuffix find it: at its last '.'
// that no separator follows; npos without one.
std::size_t SuffixDot(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || std::any_of(name.begin() + dot + 1, name.end(), IsDelimiter))
        return std::string_view::npos;
    return dot;
}

// The values of a file entity a node is made from. Every node asks for a dozen of them: they are found in
// one walk over the entity's attributes, unless every read is traced, when each is read where it is asked.
class FileEntityValues
{
public:
    enum Name
    {
        kLabel,
        kSequence,
        kRelativePath,
        kWorkingPath,
        kDiaPositionName,
        kLU,
        kTransientName,
        kObid,
        kEffectiveObid,
        kLargeComment,
        kCount
    };
    explicit FileEntityValues(const ZynTSLEntity& entity)
        : mEntity(entity), mWalked(!ZynTSLEntity::TracesAttrAccess())
    {
        Walk();
    }
    // Finds the values again after the entity changed.
    void Walk()
    {
        static const ZynTSLEntity::LastingNames lasting(Names());
        if (mWalked)
            mEntity.FindLastingAttrVals(lasting, mFound);
    }
    static const std::string& NameOf(Name name) { return Names()[name]; }
    bool Has(Name name) const
    {
        return mWalked ? mFound[name] != nullptr : mEntity.HasAttr(NameOf(name)) != 0;
    }
    // As GetOptAttrVal.
    std::string Optional(Name name) const
    {
        if (!mWalked)
            return mEntity.GetOptAttrVal(NameOf(name));
        return mFound[name] ? std::string(mFound[name]->View()) : std::string();
    }
    // As GetAttrVal, which tells of a missing value.
    std::string Required(Name name) const
    {
        return mWalked && mFound[name] ? std::string(mFound[name]->View()) : mEntity.GetAttrVal(NameOf(name));
    }

private:
    static const std::array<std::string, kCount>& Names()
    {
        static const std::array<std::string, kCount> names = {
            "Dataitemdesc", "Sequence", "Relativepath", "Workingrelativepath", kDiaPosition,
            "Zyn_is_lu",    kTransient, "Obid",         "Effectiveobid",       "J0largecomment"};
        return names;
    }
    const ZynTSLEntity& mEntity;
    const bool mWalked;
    std::array<const ZynTSLAttrValue*, kCount> mFound{};
};
} // namespace

std::string_view ZynTSLImport::SuffixOf(std::string_view name)
{
    const std::size_t dot = SuffixDot(name);
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

std::string_view ZynTSLImport::WithoutSuffix(std::string_view name)
{
    const std::size_t dot = SuffixDot(name);
    return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string ZynTSLImport::UniquePathIn(const std::string& directory, const std::string& name)
{
    if (!IsPlainName(name))
        return ZynSystemTools::GetUniquePath(directory + name, 0);
    // A plain name is one last part of the joined path, whatever the directory holds: the normal form of the
    // directory with a plain probe name in it, less the probe, leads every plain name of that directory.
    struct Kept
    {
        std::string directory;
        bool omitted = false;
        std::string prefix;
        bool valid = false;
    };
    thread_local Kept kept;
    const bool omitted = ZynSystemTools::TestSwitchIsSetTo(kOmitUniquePath);
    if (!kept.valid || kept.omitted != omitted || kept.directory != directory)
    {
        kept.prefix = ZynSystemTools::GetUniquePath(directory + "x", 0);
        kept.prefix.pop_back();
        kept.directory = directory;
        kept.omitted = omitted;
        kept.valid = true;
    }
    return Concat(kept.prefix, name);
}

bool ZynTSLImport::NameStaysInFolder(const std::string& name)
{
    // A plain name is one part that does not climb, and nearly every file name is one; a name with a drive
    // letter or a NUL is asked in full, as is every other.
    if (IsPlainName(name) &&
        std::none_of(name.begin(), name.end(), [](char c) { return c == ':' || c == '\0'; }))
        return true;
    // Whether a name stays inside the TSL file's folder does not depend on the folder: the join is asked
    // without it.
    std::string joined;
    return ZynFileTools::SafeJoin("", name, joined);
}

bool ZynTSLImport::EndsInAName(std::string_view base)
{
    const std::size_t delimiter = base.find_last_of("/\\");
    const std::string_view last = delimiter == std::string_view::npos ? base : base.substr(delimiter + 1);
    return !last.empty() && last != "." && last != "..";
}

namespace
{
// A file name of the entity, checked to stay inside the TSL file's folder, in normal form.
std::string CheckedName(ZynTSLEntity* entity, std::string name)
{
    if (!ZynTSLImport::NameStaysInFolder(name))
    {
        gRoxLumen.AbortWithCode(299, "TSL entity >" + entity->GetPrefixedId() + "< names the file >" + name +
                                         "< outside the folder of the TSL file");
        return "";
    }
    // Nearly every name is in normal form already: it is recognised without being taken apart.
    return AsmNodePaths::Unique(std::move(name));
}

// A value the entity must have to name its file; a missing or empty one is an input error.
std::string RequiredName(ZynTSLEntity* entity, const std::string& attribute, std::string value, bool has)
{
    if (!has || value.empty())
    {
        gRoxLumen.AbortWithCode(299, "TSL entity >" + entity->GetPrefixedId() +
                                         "< has a missing or empty attribute >" + attribute + "<");
        return "";
    }
    return CheckedName(entity, std::move(value));
}

std::string RequiredName(ZynTSLEntity* entity, const std::string& attribute)
{
    std::string value = entity->GetOptAttrVal(attribute);
    const bool has = entity->HasAttr(attribute);
    return RequiredName(entity, attribute, std::move(value), has);
}

std::string RequiredName(ZynTSLEntity* entity, const FileEntityValues& values, FileEntityValues::Name name)
{
    std::string value = values.Optional(name);
    const bool has = values.Has(name);
    return RequiredName(entity, FileEntityValues::NameOf(name), std::move(value), has);
}

// The target name from the original file name of an import repair.
std::string RepairTargetName(ZynTSLEntity* entity, const std::string& source)
{
    const std::string id = entity->GetPrefixedId();
    if (!entity->HasAttr(kOriginalName))
    {
        if (entity->GetOptAttrVal("J0largecomment") != "TO BE CREATED; INVALID DUMMY.")
            gRoxLumen.Message(std::string("Cannot inquire file name >") + kOriginalName +
                                  "< from tsl entity " + id,
                              "Assume sourcename = targetname = >" + source + "<");
        return source;
    }
    const std::string value = entity->GetOptAttrVal(kOriginalName);
    const std::string target = value.empty() ? "" : CheckedName(entity, value);
    if (!target.empty())
        return target;
    Trace(std::string("[DBGWARNING] Cannot inquire file name >") + kOriginalName + "< from tsl entity " + id,
          "Assume sourcename = targetname = " + source);
    return source;
}

// The node of the entity's class with its external names and id; the NX kinds take them as they are made, so
// the names and the id their path alone would give are never made.
std::unique_ptr<AsmNode> MakeNode(const std::string& entityClass, std::string nodePath,
                                  const std::string& baseName, const AsmNode::ExternalNames& names)
{
    if (entityClass == "j0NXAsm")
        return std::make_unique<AsmNodeNXProd>(std::move(nodePath.append(".prt")), names);
    if (entityClass == "j0NXPrt")
        return std::make_unique<AsmLeafNXPart>(std::move(nodePath.append(".prt")), names);
    if (entityClass == "j0NXDrw")
        return std::make_unique<AsmLeafNXDrw>(std::move(nodePath.append(".prt")), names);
    if (entityClass == "JT" || entityClass == "j0JTAsm")
        return std::make_unique<AsmLeafNXJT>(std::move(nodePath.append(".jt")), names);
    if (entityClass == "j0NXKin")
        return std::make_unique<AsmLeafNXKinArc>(std::move(nodePath.append(".zip")), names);
    auto node = std::make_unique<AsmNode>(nodePath, baseName);
    node->SetId(*names.id);
    node->SetExternalNames(names.name, names.path, names.nameNew, names.pathNew);
    return node;
}

// A drawing-information file without suffix gets ".xml", on disk and in the entity; false when its names
// cannot be repaired.
bool RepairTBSV(ZynTSLEntity* entity, const std::string& pathAttribute, std::string& source,
                std::string& target)
{
    if (source != target)
    {
        gRoxLumen.Message("File names >" + source + "|" + target + "< differ, TBSV handling is messed up");
        return false;
    }
    std::string work;
    // The name was checked against the TSL file's folder; it stays inside the working folder as well.
    if (ZynFileTools::SafeJoin(gRoxLumen.GetWorkingDir(0), source, work))
    {
        work = ZynSystemTools::GetUniquePath(work, 0);
        if (ZynFileTools::Exists(work))
        {
            ZynFileTools::ZynCopyFile(work, work + ".xml", 1);
            gRoxLumen.AddDeleteCandidate(ZynSystemTools::GetUniquePath(work + ".xml", 0),
                                         "DELETE_EVENTUALLY");
        }
    }
    source += ".xml";
    target += ".xml";
    entity->SetAttrVal(pathAttribute, source, TSL_ENCODING_UTF8);
    entity->SetAttrVal(kOriginalName, source, TSL_ENCODING_UTF8);
    return true;
}

// ZynOptionList::Int(kSubProcLevel), asked for every file node without a look-up by name each time.
int SubProcLevel()
{
    static ZynKeptOption level(kSubProcLevel);
    if (const auto* integer = dynamic_cast<const ZynOptionI*>(level.Get()))
        return integer->GetValue();
    return ZynOptionList::Int(kSubProcLevel);
}

void SetObid(AsmNode& node, ZynTSLEntity* entity, const FileEntityValues& values, const std::string& source)
{
    const FileEntityValues::Name name =
        SubProcLevel() > 0 ? FileEntityValues::kEffectiveObid : FileEntityValues::kObid;
    const std::string& attribute = FileEntityValues::NameOf(name);
    const std::string obid = values.Optional(name);
    if (!obid.empty())
    {
        node.SetGeneralAttribute(kObidAttribute, obid);
        return;
    }
    const std::string writeTsl = ZynOptionList::Text("RoxLumenWriteTslFile");
    if (writeTsl.empty() || source == "ARR00000000.prt" || source == "UUID0000000.prt")
        return;
    const std::string text =
        "Attribute >" + attribute + "< from tsl entity " + entity->GetPrefixedId() + " (" + source + ") is ";
    if (values.Has(name))
        gRoxLumen.Message(text + "empty",
                          "This may result in erroneous instance lists in tsl output (if any)");
    else
        gRoxLumen.Message(text + "not set",
                          "This may result in erroneous instance lists in tsl output " + writeTsl);
}
} // namespace

AsmNode* ZynTSLImport::CreateNodeForFileEntity(ZynTSLEntity* entity, const std::string& directory)
{
    if (!entity || !entity->IsFileEntity())
    {
        gRoxLumen.Abort("Internal error in " + std::string(kFileNode));
        return nullptr;
    }
    // Asked for every file entity: the trace text is made only when traced.
    if (ZynTSLImport::Debug())
        Trace("Entering for " + entity->GetAddressAsString());
    const std::string id = entity->GetPrefixedId();
    if (entity->GetOutputActivation() == 0)
    {
        Trace("Do not create a node for suppressed file entity >" + id + "<");
        return nullptr;
    }
    FileEntityValues values(*entity);
    std::string label = values.Required(FileEntityValues::kLabel);
    const int labelEncoding = entity->GetAttrEncoding(FileEntityValues::NameOf(FileEntityValues::kLabel));
    std::string sequence = "0";
    if (values.Has(FileEntityValues::kSequence))
        sequence = values.Required(FileEntityValues::kSequence);
    else
        Trace("[DBGWARNING] No Sequence within " + id);

    const FileEntityValues::Name pathName = ZynSystemTools::TestSwitchIsSetTo(kWorkingPathSwitch)
                                                ? FileEntityValues::kWorkingPath
                                                : FileEntityValues::kRelativePath;
    const std::string& pathAttribute = FileEntityValues::NameOf(pathName);
    std::string source = RequiredName(entity, values, pathName);
    const int tslMode = ZynMDAccess::Get().GetTslMode();
    const std::string entityClass = entity->GetClass();
    std::string target = source;
    if (tslMode == kTslModeImportRepair)
        target = RepairTargetName(entity, source);
    if (tslMode == kTslModeExportRepair && entityClass == "j0CatArc")
        target = RequiredName(entity, "X0archiverootpartnumber") + ".zip";

    const std::string_view sourceSuffix = ZynTSLImport::SuffixOf(source);
    const std::string_view targetSuffix = target == source ? sourceSuffix : ZynTSLImport::SuffixOf(target);
    if (sourceSuffix != targetSuffix && sourceSuffix != "zip" && sourceSuffix != "VXRArchive")
    {
        gRoxLumen.SevereWarning("TSL entity >" + id + "< shows incompatible file names >" + source +
                                    "< and >" + target + "<,",
                                kOmitted);
        return nullptr;
    }
    bool repairedTBSV = false;
    if (sourceSuffix.empty() || targetSuffix.empty())
    {
        if (entityClass != "j0TBPar")
        {
            gRoxLumen.Message("TSL entity >" + id + "< shows file names >" + source + "|" + target + "<,",
                              kOmitted);
            return nullptr;
        }
        gRoxLumen.Message("TBSV TSL entity >" + id + "< shows file names >" + source + "|" + target + "<,",
                          "take corrective action");
        if (!RepairTBSV(entity, pathAttribute, source, target))
            return nullptr;
        repairedTBSV = true;
        values.Walk();
    }

    const std::string baseName(ZynTSLImport::WithoutSuffix(source));
    if (!EndsInAName(baseName))
    {
        gRoxLumen.AbortWithCode(299, "TSL entity >" + id + "< names the file >" + source +
                                         "< outside the folder of the TSL file");
        return nullptr;
    }
    std::string nodePath = UniquePathIn(directory, baseName);
    std::unique_ptr<AsmNode> node =
        MakeNode(entityClass, std::move(nodePath), baseName, {source, directory, target, directory, &id});
    node->SetMetaDataEncoding(labelEncoding);
    node->SetProductIdentifier(baseName);
    node->SetProductLabel(std::move(label));
    node->SetProductRevision(sequence);
    node->SetProductDefinition(values.Optional(FileEntityValues::kDiaPositionName));
    node->SetLUFromString(values.Optional(FileEntityValues::kLU));
    if (values.Optional(FileEntityValues::kTransientName) == "1")
        node->SetMarker(kTransient, "This node needs to be transientified in [TRSFCN]");
    SetObid(*node, entity, values, source);
    if (values.Optional(FileEntityValues::kLargeComment) == "PARKED INCOMING FILE.")
        node->SetMarker("ASM-NODE-IS-PARKED-PRODUCT", "");
    if (repairedTBSV)
        node->SetMarker("ASM-NODE-IS-INVALID-DUMMY-TBSV", "Patch 'dummy' xml for Tsl 16.2");
    node->SetTslFileEntity(entity, 0);
    if (Debug())
    {
        Trace("Created an asm node for file entity:");
        node->DumpInfo();
        Trace("Exiting for " + entity->GetAddressAsString());
    }
    return node.release();
}
