/*
 * Helpers around the files of an import: they check the spelling of child paths, save documents
 * with size reports, find file entities in the scanned TSL file, check that the files for a UUID
 * repair are present, warn about large loads and build or strip temporary instance names. Options
 * read at call time switch or tune several of them, and the severe cases end in AbortWithCode with
 * a code of their own. The functions are largely independent of each other. What they share are
 * the size and casing helpers at the top and a flag that limits the load warning to one attempt
 * per process.
 */
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynNXExport.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenUtils.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLFile.h"

namespace
{
const char* const kTempInstName = "___TEMP_INSTNAME";
constexpr int kAbortUUIDRepair = 233;
constexpr int kAbortLowerCasing = 251;
constexpr int kAllPartTypes = 127;
// Sizes up to and including this get no size note in the second start message of SaveDocument;
// larger ones are shown there in millions of bytes.
constexpr unsigned long long kApproxSizeFrom = 5000000ULL;
constexpr int64_t kLargeLoad = 30000000;
const std::string kIndent = "\n             ";

// Set by the first GetLoadWarning call and not reset here.
bool gLoadWarningAsked = false;

std::string Module(const char* operation)
{
    return std::string("ZynRoxLumenUtils::") + operation;
}

// The decimal number with "." between groups of three digits, right-aligned in ten characters.
std::string GroupedSize(unsigned long long size)
{
    return ZynStringTools::FillUp(ZynStringTools::GroupDigits(std::to_string(size), ".", 3), 10, true);
}

// Returns 0 for a missing file as well as for an empty one, so callers cannot tell the two apart
// by size.
unsigned long long SizeIfExists(const std::string& path)
{
    return ZynFileTools::Exists(path) ? ZynFileTools::GetFileSize(path) : 0;
}

// The path as the file system spells it: a missing file found in its directory under another letter case.
std::string ExistingCasing(const std::string& path)
{
    // A path that is found as given comes back unchanged. On a file system that ignores letter
    // case, a differently spelled name therefore counts as correct.
    if (ZynFileTools::Exists(path))
        return path;
    const std::string name = ZynFileTools::GetFileName(path);
    const std::string dir = ZynFileTools::GetDirectoryPath(path);
    const std::string lower = ZynStringTools::ToLower(name);
    // An empty directory part means the current directory: "." is scanned, but the result is built
    // without it, so "Bolt.prt" can become "bolt.prt" and not "./bolt.prt". The first entry that
    // matches wins. The concatenation needs a directory path that ends in its delimiter.
    for (const std::string& entry :
         ZynFolderTools::ScanDir(dir.empty() ? "." : dir, "", ZynFolderTools::SCAN_FILES, 1))
        if (entry != name && ZynStringTools::ToLower(entry) == lower)
            return dir + entry;
    return path;
}

// The CATIA document side is not part of this system: a save step that saves nothing.
int SaveThroughDocumentSide(const std::string&, ZynCATDocument*)
{
    return 0;
}
} // namespace

// Neither argument is used. The order matters: the structure is loaded completely before data is
// added to it, and saving comes last so that it follows both additions.
void ZynRoxLumenUtils::UpdateAllMetaAndMasterData(int, int)
{
    if (ZynSystemTools::TestSwitchIsSetTo("OmitUpdateAllMetaAndMasterData"))
        return;
    const std::string module = Module("UpdateAllMetaAndMasterData");
    if (DebugIsOn())
        gRoxLumen.DebugMessage(module, "Entering");
    AsmStructUtils::LoadComplete(*AsmStruct::GetMainStruct());
    ZynNXExport::AddMetaDatas();
    ZynNXExport::AddMDs();
    ZynNXExport::SaveAllParts(kAllPartTypes, 0, 1);
    if (DebugIsOn())
        gRoxLumen.DebugMessage(module, "Exiting");
}

std::string ZynRoxLumenUtils::GetDocumentFileName(ZynCATDocument*)
{
    return "";
}

void ZynRoxLumenUtils::VerifyLowerCasing(const std::string& childPath, const std::string& referencingPath)
{
    // "No" switches the check off and "Strict" aborts the run. Any other value only logs the
    // message and carries on.
    const std::string mode = ZynOptionList::Text("RoxLumenVerifyLowerCasing", "Strict");
    if (mode == "No")
        return;
    const std::string actual = ExistingCasing(childPath);
    // Equal paths mean either correct spelling or a file that exists under no casing at all. A
    // missing file is thus not reported here.
    if (actual == childPath)
        return;
    const std::string child = ZynFileTools::GetFileName(childPath);
    std::string text = referencingPath.empty()
                           ? ">" + child + "< exists on the file system,"
                           : ">" + ZynFileTools::GetFileName(referencingPath) + "< references child file >" +
                                 child + "< , which exists on the file system,";
    text += kIndent + "but with different upper/lower casing: >" + actual + "<.\n" + kIndent +
            "This may mess up subsequent processes," + kIndent +
            "and should be cleaned up via Catia/SendTo or Catia/SaveManagement command prior to import !";
    if (mode == "Strict")
        gRoxLumen.AbortWithCode(kAbortLowerCasing, text);
    else
        gRoxLumen.Message(text);
}

// The path is both input and output: with RoxLumenRenameBySaveAs on, the caller gets back the path
// the document was saved under and must use that one afterwards.
void ZynRoxLumenUtils::SaveDocument(std::string& path, ZynCATDocument* document)
{
    if (ZynOptionList::Text("RoxLumenDataProcessing", "All") == "None")
        return;
    const std::string name = ZynFileTools::GetFileNamePart(path);
    if (!gRoxLumen.NeedsSave(path))
    {
        gRoxLumen.InfoMessage("File does not need to be saved  : " + name);
        return;
    }
    // Must be read before the path may change below, because the "formerly" note refers to the
    // file under its old name.
    const unsigned long long size = SizeIfExists(path);
    std::string asNote;
    if (ZynOptionList::Bool("RoxLumenRenameBySaveAs"))
    {
        const std::string newName = AsmStructUtils::GetNewSendtoName(name);
        // A unique path is requested even if the name stays the same, so the final file name can
        // differ from newName, which is what the "as" note shows.
        path = ZynSystemTools::GetUniquePath(ZynFileTools::GetDirectoryPath(path) + newName);
        if (newName != name)
            asNote = " (as " + newName + ")";
    }
    const std::string start = "Start    saving the document    : " + ZynStringTools::FillUp(name, 30);
    // With 12345678 bytes the first message says "formerly 12.345.678 bytes", while the second
    // says "approx." 12 "Mbytes", as the integer division cuts off the remainder. A size of 0
    // counts as a new document in both.
    const std::string logTail = size < 1 ? " [NEW DOC]" : " [formerly " + GroupedSize(size) + " bytes]";
    const std::string consoleTail = size < 1 ? " [NEW DOC]"
                                    : size <= kApproxSizeFrom
                                        ? ""
                                        : " [approx. " + GroupedSize(size / 1000000ULL) + " Mbytes]";
    gRoxLumen.InfoMessage(start + logTail + asNote, "", ZynRoxLumen::MSG_INFO, 2);
    gRoxLumen.InfoMessage(start + consoleTail + asNote, "", ZynRoxLumen::MSG_INFO, 3);
    const std::string finish = SaveThroughDocumentSide(path, document) != 0
                                   ? "Finished saving the document.   : "
                                   : "Finished saving the document    : ";
    const unsigned long long newSize = SizeIfExists(path);
    gRoxLumen.InfoMessage(finish + ZynStringTools::FillUp(name, 30) +
                          (newSize < 1 ? " " : " [now      " + GroupedSize(newSize) + " bytes]"));
    ZynSystemTools::TrackMemoryUsage("After saving >" + ZynFileTools::GetFileNamePart(path) + "<");
    // Existence is tested on its own because a size of 0 would also fit an empty file.
    if (!ZynFileTools::Exists(path))
        gRoxLumen.SevereWarning("File does not exist after save : " + path);
}

// A nonzero flag compares the relative path, otherwise the original file name; the match must be
// exact and the first one is returned. Null means either no match or a TSL file not yet scanned,
// and only the latter is logged.
ZynTSLEntity* ZynRoxLumenUtils::GetFileEntity(const std::string& fileName, int flag)
{
    ZynTSLFile* file = ZynTSLFile::GetInstance();
    if (!file->IsScanned())
    {
        gRoxLumen.Message("Internal error in " + Module("GetFileEntity") + ", tsl file has not been read");
        return nullptr;
    }
    const char* attribute = flag ? "Relativepath" : "J0originalfilename";
    const std::vector<ZynTSLEntity*> entities = file->GetEntities();
    for (ZynTSLEntity* entity : entities)
        if (entity && entity->IsFileEntity() && entity->GetAttrVal(attribute) == fileName)
            return entity;
    return nullptr;
}

// Applies only at subprocess level 0. The working directory must hold two files for the node: one
// under the old external name without prefix, and one under the new name with the UUID prefix in
// front. The old one is tested first, so if both are missing the message names that one.
void ZynRoxLumenUtils::CheckUUIDRepairFiles(AsmNode* node)
{
    if (ZynOptionList::Int("RoxLumenSubProcLevel") >= 1)
        return;
    const std::string oldPath = gRoxLumen.InWorkingDir(node->GetExternalName());
    const std::string newPath =
        gRoxLumen.InWorkingDir(ZynRoxLumen::GetUUIDPrefix(1) + node->GetExternalNameNew());
    if (!ZynFileTools::Exists(oldPath))
        gRoxLumen.AbortWithCode(kAbortUUIDRepair,
                                "UUID repair: expect presence of ('oldnamed' + bad-UUID) file >" +
                                    ZynFileTools::GetFileName(oldPath) + "<");
    else if (!ZynFileTools::Exists(newPath))
        gRoxLumen.AbortWithCode(kAbortUUIDRepair,
                                "UUID repair: expect presence of ('newnamed' + prefixed + good-UUID) file >" +
                                    ZynFileTools::GetFileName(newPath) + "<");
}

int ZynRoxLumenUtils::HasS2Children(ZynCATDocument*)
{
    return 0;
}

int ZynRoxLumenUtils::HasS2Children(ZynCATProduct*)
{
    return 0;
}

std::vector<std::string> ZynRoxLumenUtils::GetChildNames(ZynCATDocument*, int, int)
{
    return {};
}

std::string ZynRoxLumenUtils::GetLoadWarning(const std::string& path)
{
    if (gLoadWarningAsked)
        return "";
    // Set before the lookup, so the first call uses up the only attempt, even if its path is
    // unknown or its assembly is small.
    gLoadWarningAsked = true;
    const AsmStruct* main = AsmStruct::GetMainStruct();
    AsmNode* node = main->GetFileNodeByPath(path, 0);
    if (!node)
        node = main->GetFileNodeByPath(path, 1);
    if (!node)
        return "";
    const int64_t size = AsmStructUtils::GetAssemblySize(node, 1, ASMNODE_TYPE_CATIA_FILE, 0, "");
    // The limit itself still counts as small: 30000000 gives no warning, while 45000000 is
    // reported as ">45.000.000<".
    if (size <= kLargeLoad)
        return "";
    return "This will load >" + ZynStringTools::GroupDigits(std::to_string(size), ".", 3) +
           "< Bytes file size into memory, which may take some time...";
}

// Appends the marker, "_" and the object's address, which keeps equal names of different live
// objects apart. StripTempInstName relies on exactly this layout, so the two must change together.
std::string ZynRoxLumenUtils::GetTempInstName(const std::string& name, const void* object)
{
    return name + kTempInstName + "_" + ZynSystemTools::GetAddr(object);
}

std::string ZynRoxLumenUtils::StripTempInstName(const std::string& name, const void* object)
{
    if (!ZynStringTools::Contains(name, kTempInstName))
        return name;
    // The suffix is cut by length and not by position: 16 characters of marker, 1 for "_" and the
    // address text. With an 8-character address, mark is 25, and a 29-character name leaves its
    // first 4. The object should be the one used to build the name, since a different address
    // length would shift the cut. A name no longer than the suffix gives an empty string.
    const size_t mark = std::string(kTempInstName).size() + 1 + ZynSystemTools::GetAddr(object).size();
    return name.substr(0, name.size() > mark ? name.size() - mark : 0);
}
