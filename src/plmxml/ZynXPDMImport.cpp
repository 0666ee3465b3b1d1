/*
 * Drives an XPDM import from the file name to the finished assembly structure. ReadFile parses
 * through the shared ZynXPDMFile, lets CreateAsmStruct fill the main AsmStruct, and refuses a
 * result without a root or with a cycle before the post-processing passes change that same
 * structure in a fixed order. Elements are reached through lists that Collect fills on first use.
 * Trace indentation, products read and dummy counters are static, so they carry over from one
 * importer object to the next.
 */
#include "ZynXPDMImport.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynOption.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynXMLEntity.h"
#include "ZynXMLQuery.h"
#include "ZynXPDMFile.h"

int ZynXPDMImport::smIndent = 0;
std::unordered_set<const ZynXMLEntity*> ZynXPDMImport::smProductsRead;
int ZynXPDMImport::smDummyPartNumberCounter = 0;
int ZynXPDMImport::smDummyPartFileCounter = 0;

namespace
{
const char* const kScanning = "scanning  the master structure (XPDM input file)";
const char* const kSetUp = "to set up the master structure";
const char* const kPostProcessing = "post-processing the master structure";

void DumpMain(const std::string& title)
{
    gRoxLumen.InfoMessage(title);
    AsmStruct::GetMainStruct()->Dump(1);
}
} // namespace

ZynSpecImport* ZynXPDMImport::Create()
{
    return new ZynXPDMImport();
}

bool ZynXPDMImport::IsXPDMFile(const std::string& fileName)
{
    return ZynStringTools::EndsWith(fileName, "xpdm", true);
}

ZynXPDMImport::ZynXPDMImport() = default;
ZynXPDMImport::~ZynXPDMImport() = default;

void ZynXPDMImport::SwitchOptions()
{
    ZynOption* option = ZynOptionList::Find("RoxLumenAssembleInstanceName");
    // A value the user specified wins; "XPDM" only replaces an unspecified one.
    if (option && !option->IsSpecified())
        option->SwitchValue("XPDM");
}

int ZynXPDMImport::ReadFile(const std::string& fileName)
{
    AsmStruct& main = *AsmStruct::GetMainStruct();
    // A structure that already has nodes is left as it is, and the file is not opened. Every exit
    // of this method returns 0, so the value does not tell a skipped or refused file from one that
    // was read.
    if (main.GetNumNodes() > 0)
        return 0;
    gRoxLumen.ForcedInfo(std::string("Start    ") + kScanning);
    ZynXPDMFile* file = ZynXPDMFile::GetInstance();
    // For "a.xpdm" the dump name is "a.xpdm.modified.xml"; Parse writes it only when the dump flag
    // is set.
    file->Open(fileName, fileName + ".modified.xml");
    if (!file->Parse())
    {
        gRoxLumen.Abort("The input file >" + fileName + "< is not an XPDM file");
        return 0;
    }
    // Has to be set before CreateAsmStruct: Collect marks a list as collected even without a
    // document, so a list asked for too early would stay empty.
    mDocument = file->GetEntityList();
    mDocumentEncoding = file->GetEncoding();
    if (!mDocument)
    {
        InternalError("ZynXPDMImport::ReadFile", __LINE__, "Empty internal XML data");
        return 0;
    }
    gRoxLumen.InfoMessage(std::string("Finished ") + kScanning);

    CreateAsmStruct();
    const std::string verbosity = ZynOptionList::Text("RoxLumenVerbosity");
    const bool verbose = verbosity == "Trace" || verbosity == "Info";
    const bool full = ZynSystemTools::TestSwitchIsSetTo("ReadFileDumpAsmFull") != 0;
    if (ZynSystemTools::TestSwitchIsSetTo("AsmAfterCreateAsmStruct") || full)
        DumpMain("AsmStruct after ZynXPDMImport::CreateAsmStruct()");

    AsmNode* root = main.GetFirstRootNode();
    if (!root)
    {
        gRoxLumen.Abort("No root product", 1);
        return 0;
    }
    // Every node is checked, not only those below the first root.
    if (main.IsCyclic(nullptr))
    {
        gRoxLumen.Abort("Cyclic assembly structure", 1);
        return 0;
    }

    gRoxLumen.ForcedInfo(std::string("Start    ") + kPostProcessing);
    const bool steps = ZynSystemTools::TestSwitchIsSetTo("DumpPostProcessProcess") != 0;
    // With the switch set, step(2) prints a line ending in "(step [2|3])". The total 3 is fixed
    // text and has to follow the number of step calls below.
    const auto step = [steps](int number)
    {
        if (steps)
            gRoxLumen.ForcedInfo(std::string("Finished ") + kPostProcessing + " (step [" +
                                 std::to_string(number) + "|3])");
    };
    // Runs before CreateArtificialRoot, so the marking sees the structure without the added root.
    main.MarkOrigRoots();
    main.CreateArtificialRoot();
    if (ZynSystemTools::TestSwitchIsSetTo("AsmBeforeScanForRoxLumenNodes") || full)
        DumpMain("AsmStruct before ScanForRoxLumenNodes");
    step(1);
    if (full)
        DumpMain("AsmStruct before ScanForRoxLumenNodes");
    main.ScanForRoxLumenNodes(0);
    if (full)
        DumpMain("AsmStruct before ScanForRoxLumenInstances");
    step(2);
    main.ScanForRoxLumenInstances(true);
    if (full)
        DumpMain("AsmStruct after ScanForRoxLumenInstances");
    // Nodes with the two dummy markers stay in place through both scans and are deleted before the
    // standalone models and PostProcess have their turn.
    AsmStructUtils::DeleteMarkedNodes(&main, "ASM_NODE_DUMMY_XPDM_PARTNODE");
    AsmStructUtils::DeleteMarkedNodes(&main, "ASM_NODE_DUMMY_XPDM_PRODUCTNODE");
    AsmStructUtils::HandleStandaloneModels(&main);
    main.PostProcess();
    if (full)
        DumpMain("AsmStruct after PostProcess");
    step(3);
    if (verbose)
        DumpMain("AsmStruct after all PostProcessing");
    ReportNewFiles();
    gRoxLumen.ForcedInfo(std::string("Finished ") + kPostProcessing);
    return 0;
}

int ZynXPDMImport::CreateAsmStruct()
{
    AsmStruct& main = *AsmStruct::GetMainStruct();
    // ReadFile returns quietly in this case before it gets here; a direct caller gets an internal
    // error instead, since the readers must start from an empty structure.
    if (main.GetNumNodes() > 0)
    {
        InternalError("ZynXPDMImport::CreateAsmStruct", __LINE__, "Asm is not empty");
        return 0;
    }
    gRoxLumen.ForcedInfo(std::string("Start    ") + kSetUp);
    ReadProductStructure();
    main.FilterNodes();
    gRoxLumen.ForcedInfo(std::string("Finished ") + kSetUp);
    main.Dump(1);
    return 0;
}

std::vector<std::string> ZynXPDMImport::SplitItems(const std::string& text)
{
    std::vector<std::string> items;
    size_t position = 0;
    const char* const blanks = " \t\r\n";
    // For " a  b" the items start at 1 and 4. After the last one position becomes npos, and a
    // search from npos finds nothing, which ends the loop; empty or blank text gives no items.
    while ((position = text.find_first_not_of(blanks, position)) != std::string::npos)
    {
        const size_t end = text.find_first_of(blanks, position);
        items.push_back(text.substr(position, end == std::string::npos ? std::string::npos : end - position));
        position = end;
    }
    return items;
}

void ZynXPDMImport::RaiseIndent()
{
    smIndent += 2;
}

void ZynXPDMImport::LowerIndent()
{
    // Surplus calls cannot make the width negative: 2 goes back to 0, and 0 stays 0.
    if (smIndent > 1)
        smIndent -= 2;
}

void ZynXPDMImport::IndentedDebug(const std::string& text)
{
    gRoxLumen.DebugMessage("", ZynStringTools::FillUp("", smIndent) + text);
}

void ZynXPDMImport::InternalError(const std::string& operation, int line, const std::string& detail)
{
    gRoxLumen.Abort(ZynRoxLumen::InternalErrorText(operation, line, "ZynXPDMImport", detail), 1);
}

void ZynXPDMImport::Collect(EntityList& list, const std::string& path,
                            std::unordered_map<std::string, ZynXMLEntity*>* index)
{
    if (!list.collected)
    {
        // These five lists are recognised by address, and the path passed for them is not used:
        // the shared walk has its own path and names.
        const bool inProductStructure = &list == &mProducts || &list == &mProductInsts ||
                                        &list == &mRep3DAggrs || &list == &mRep3DInsts || &list == &mRep3Ds;
        if (inProductStructure)
            CollectProductStructure();
        else
        {
            list.collected = 1;
            if (mDocument)
                list.entities = ZynXMLQuery(mDocument).GetEntitiesAtPath(path, FULL_MATCH_NON_CASE_SENSITIVE);
        }
    }
    // Collecting and indexing have separate flags, so a list first filled through Entities, which
    // passes no index, can still be indexed by a later call. Once that is done, another map passed
    // in stays untouched.
    if (!index || list.indexed)
        return;
    list.indexed = 1;
    // When two entities share an id, the later one in the list replaces the earlier in the index.
    for (ZynXMLEntity* entity : list.entities)
        (*index)[GetIdAttr(entity)] = entity;
}

void ZynXPDMImport::CollectProductStructure()
{
    // Each element kind alone would walk the product structure's children once more.
    EntityList* const lists[] = {&mProducts, &mProductInsts, &mRep3DAggrs, &mRep3DInsts, &mRep3Ds};
    // Same order and length as lists: the entities found for names[i] go into lists[i].
    static const std::vector<std::string> names = {"Product", "ProductInst", "Rep3DAggr", "Rep3DInst",
                                                   "Rep3D"};
    // Sized up front, so that without a document the loop below still has an empty vector for each
    // list.
    std::vector<std::vector<ZynXMLEntity*>> found(names.size());
    if (mDocument)
        found = ZynXMLQuery(mDocument).GetEntitiesAtPaths("/XPDMXML/ProductStructure", names,
                                                          FULL_MATCH_NON_CASE_SENSITIVE);
    // A list collected before keeps its entities, since Entities hands out references to that
    // vector.
    for (size_t i = 0; i < names.size(); ++i)
        if (!lists[i]->collected)
        {
            lists[i]->collected = 1;
            lists[i]->entities = std::move(found[i]);
        }
}

std::vector<ZynXMLEntity*>& ZynXPDMImport::Entities(EntityList& list, const std::string& path)
{
    Collect(list, path, nullptr);
    return list.entities;
}

void ZynXPDMImport::ResetForTests()
{
    smIndent = 0;
    // The set holds entity addresses. It has to be emptied along with the document, or a new
    // entity allocated at an old address would count as already read.
    smProductsRead.clear();
    smDummyPartNumberCounter = 0;
    smDummyPartFileCounter = 0;
    // Deletes the parsed documents, so an importer that has read a file must not use its document
    // pointer or entity lists afterwards.
    ZynXPDMFile::ResetForTests();
}
