/*
 * Renames JT files of the main structure by one of three methods and keeps node names, markers and
 * the send-to mapping in step. The constructor picks the method; StartupJTRenames then visits the
 * JT nodes and either moves a file at once or, with the stable-ID method, just records the wanted
 * name. PostProcessJTRenames later moves the recorded files, while SwitchBackToSimpleRename undoes
 * the recording and renames straight away. Old and new name travel together in one text, kept in a
 * marker and in a TSL attribute.
 */
#include "ZynJtCloneMgr.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "AsmSubAssAccess.h"
#include "ZYNNXSession.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include <vector>

ZynJtCloneMgr* ZynJtCloneMgr::m_pInstance = nullptr;

namespace
{
constexpr const char* kModule = "ZynJtCloneMgr";
constexpr const char* kOption = "RoxLumenJTRenameWorkaround";
constexpr const char* kRecord = "J0originalfilename";
constexpr const char* kPrefix = "JT-CLONE-WORKAROUND";
// kChanged is set whichever method handled the node. The numbered markers tell the simple rename
// (_1) from the stable-ID one (_2), and PostProcessJTRenames picks its nodes by the latter.
constexpr const char* kChanged = "ASM-NODE-CHANGED-FOR-JT-CLONE-WORKAROUND";
constexpr const char* kChanged1 = "ASM-NODE-CHANGED-FOR-JT-CLONE-WORKAROUND_1";
constexpr const char* kChanged2 = "ASM-NODE-CHANGED-FOR-JT-CLONE-WORKAROUND_2";
// Values of the option kOption, through which the main process tells its child runs the method.
constexpr const char* kWorkaround1 = "[JT-CLONE-WORKAROUND-1]";
constexpr const char* kWorkaround2 = "[JT-CLONE-WORKAROUND-2]";
constexpr const char* kWorkaround3 = "[JT-CLONE-WORKAROUND-3]";
constexpr int kTrsfcnMode = 7;

void Trace(const std::string& text)
{
    gRoxLumen.DebugMessage(kModule, text);
}

// 0 is the main process, a higher value a child run.
int SubProcLevel()
{
    return ZynOptionList::Int("RoxLumenSubProcLevel", 0);
}

// Returned by value, so a loop keeps its own list of pointers while the nodes are being changed.
std::vector<AsmNode*> MainNodes()
{
    return AsmStruct::GetMainStruct()->GetNodes();
}
} // namespace

// The first call builds the manager, and the constructor reads the options then; later changes to
// them do not alter the chosen method.
ZynJtCloneMgr& ZynJtCloneMgr::GetInstance()
{
    if (!m_pInstance)
        m_pInstance = new ZynJtCloneMgr();
    return *m_pInstance;
}

// The next GetInstance builds a new manager and reads the options again.
void ZynJtCloneMgr::ResetForTests()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

ZynJtCloneMgr::ZynJtCloneMgr()
{
    mDebug = ZynSystemTools::TestSwitchIsSetTo(kModule) || ZynSystemTools::TestSwitchIsSetTo("ZYNROXLDEBUG");
    const int toBeTransient = AsmStructUtils::NeedsTransientifications();
    // NXEdit wins over the count of parts to be made transient; that count decides between stable
    // IDs and simple rename when the option says something else.
    if (ZynOptionList::Text("RoxLumenRenameMethod") == "NXEdit")
    {
        SetWorkaroundMethod(ZYN_JT_CLONE_WORKAROUND_METHOD_NX_EDIT);
        SetTrsfcnSubprocIsNeeded(1);
    }
    else if (toBeTransient > 0)
    {
        SetWorkaroundMethod(ZYN_JT_CLONE_WORKAROUND_METHOD_STABLE_IDS);
        SetTrsfcnSubprocIsNeeded(1);
    }
    else
    {
        SetWorkaroundMethod(ZYN_JT_CLONE_WORKAROUND_METHOD_SIMPLE_RENAME);
        SetTrsfcnSubprocIsNeeded(0);
    }
    // Has the last word on the method, whatever was chosen above; the subprocess flag is left as
    // it was set.
    if (ZynOptionList::Text("RoxLumenTransienceSwitchMode") == "Classic" ||
        ZynSystemTools::TestSwitchIsSetTo("ZYN_JT_CLONE_WORKAROUND_METHOD_SIMPLE_RENAME"))
        SetWorkaroundMethod(ZYN_JT_CLONE_WORKAROUND_METHOD_SIMPLE_RENAME);
}

void ZynJtCloneMgr::SetWorkaroundMethod(ZYN_JT_CLONE_WORKAROUND_METHOD method)
{
    // The rows are indexed by the method's value, so their order must follow the enumeration.
    static const struct
    {
        const char* optionValue;
        const char* text;
    } kMethods[] = {{kWorkaround1, "Setting JT rename method to 'simple rename'"},
                    {kWorkaround2, "Setting JT rename method to 'rely on stableIDs'"},
                    {kWorkaround3, "Setting JT rename method to 'nx_edit'"}};
    // A value outside 0 to 2 has no row; it is stored without a message and without touching the
    // option.
    if (method >= 0 && method <= 2)
    {
        // A child run learns from the option what the main process did.
        if (SubProcLevel() == 0)
            if (ZynOption* option = ZynOptionList::Find(kOption))
                option->SwitchValue(kMethods[method].optionValue);
        gRoxLumen.InfoMessage(kMethods[method].text);
    }
    mWorkaroundMethod = method;
}

int ZynJtCloneMgr::TrsfcnSubprocIsNeeded() const
{
    // In this sub-process mode the answer is 0 whatever the stored flag says, and the flag itself
    // stays unchanged.
    if (AsmSubAssAccess::Get().GetSubProcMode() == kTrsfcnMode)
        return 0;
    return mTrsfcnSubprocIsNeeded;
}

void ZynJtCloneMgr::SetTrsfcnSubprocIsNeeded(int needed)
{
    const std::string op = "ZynJtCloneMgr::SetTrsfcnSubprocIsNeeded - ";
    // A child run gets 0 even when 1 is asked for.
    if (SubProcLevel() > 0)
    {
        mTrsfcnSubprocIsNeeded = 0;
        gRoxLumen.InfoMessage(
            op + "For any subproc, deactivate the necessity of a subprocess for transientification");
        return;
    }
    // Without parts to be made transient no child run is ever needed.
    if (AsmStructUtils::NeedsTransientifications() <= 0)
        return;
    // Compared as yes or no, so a change from 1 to 2 is stored but not reported.
    if ((needed != 0) != (mTrsfcnSubprocIsNeeded != 0))
        gRoxLumen.InfoMessage(op + (needed ? "Activate" : "Deactivate") +
                              " the necessity of a subprocess for transientification");
    mTrsfcnSubprocIsNeeded = needed;
}

// Null gives false, which spares the loop in StartupJTRenames a check of its own.
bool ZynJtCloneMgr::IsJtNode(const AsmNode* node)
{
    return node && (AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_JT) ||
                    AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_JT_ASSEMBLY));
}

void ZynJtCloneMgr::StartupJTRenames(int revertToSimpleHandling)
{
    if (ZynSystemTools::TestSwitchIsSetTo("[NO-JT-CLONE-WORKAROUND]") ||
        ZynOptionList::Bool("RoxLumenTslExport") || !ZYNNXSession::MultiCADIsEnabled())
        return;
    // Before a first start there is no recording to undo, and going on would rename the files at
    // once.
    if (revertToSimpleHandling && !mJTRenamesStarted)
    {
        Trace("Don't revert, when nothing is to be reverted");
        return;
    }
    if (!revertToSimpleHandling)
        mJTRenamesStarted = 1;
    const std::string op = "ZynJtCloneMgr::StartupJTRenames";
    if (mDebug)
    {
        gRoxLumen.InfoMessage(
            op + " - entering with revertToSimpleHandling = " + std::to_string(revertToSimpleHandling));
        AsmStruct::GetMainStruct()->Dump(1);
    }
    for (AsmNode* node : MainNodes())
    {
        if (!IsJtNode(node))
            continue;
        // Comes before the name check, so it is registered for JT nodes that keep their name as
        // well.
        ZYNNXSession::AddToleratedErrorMessage("Component of assembly to be cloned not found.",
                                               "[JT-CLONE-WORKAROUND]");
        // Equal names leave nothing to rename. A revert must not use this test: the stable-ID
        // preparation has set the new name to the old one, so they look equal until the record
        // gives the wanted name back.
        if (!revertToSimpleHandling && node->GetExternalName() == node->GetExternalNameNew())
            continue;
        StartupJTRename(node, revertToSimpleHandling);
    }
    if (mDebug)
    {
        gRoxLumen.InfoMessage(op + " - exiting");
        AsmStruct::GetMainStruct()->Dump(1);
    }
}

void ZynJtCloneMgr::StartupJTRename(AsmNode* node, int revert)
{
    // Comes first because the paths below are built from these names.
    if (!NamesArePlain(node))
        return;
    const std::string oldPath = node->GetUniqueExternalFullPath();
    const std::string newPath = node->GetUniqueExternalFullPathNew();
    const std::string opt = ZynOptionList::Text(kOption);
    const bool pickup = opt == kWorkaround1 || opt == kWorkaround2;
    // Applies to child runs: the option tells which method the main process used, and the file
    // under its new name shows that the move is done. The node just takes over name and markers;
    // no file is moved.
    if (pickup && ZynFileTools::Exists(newPath) && SubProcLevel() >= 1)
    {
        // The main process has dealt with this JT file already.
        if (ZynFileTools::Exists(oldPath))
            gRoxLumen.SevereWarning("Unexpected flow in ZynJtCloneMgr::StartupJTRename, old JT >" + oldPath +
                                    "< exists");
        Trace("SetExternalName(" + node->GetExternalNameNew() + ")");
        node->SetExternalName(node->GetExternalNameNew(), 0);
        node->SetMarker(kChanged, "");
        node->SetMarker(opt == kWorkaround1 ? kChanged1 : kChanged2, "");
        AsmStructUtils::AddSendtoMapping(oldPath, newPath, 0);
        return;
    }
    if (!ZynFileTools::Exists(oldPath))
        return;
    if (!revert && mWorkaroundMethod == ZYN_JT_CLONE_WORKAROUND_METHOD_STABLE_IDS)
        PrepareForPostProcessOfJTRenames(node, 0);
    // The revert has to put the wanted name back into the node before PreProcessJTRenames runs,
    // which would otherwise move the file onto its own name.
    if (revert)
        PrepareForPostProcessOfJTRenames(node, 1);
    if (mWorkaroundMethod == ZYN_JT_CLONE_WORKAROUND_METHOD_SIMPLE_RENAME || revert)
        PreProcessJTRenames(node);
}

void ZynJtCloneMgr::PreProcessJTRenames(AsmNode* node)
{
    // Read from the node again, because a revert just before may have replaced its new name and
    // made the caller's path outdated.
    const std::string oldPath = node->GetUniqueExternalFullPath();
    const std::string newPath = node->GetUniqueExternalFullPathNew();
    // Assembled while the node still has its old name; the SetExternalName at the end overwrites
    // it.
    const std::string code = AssembleOrigFileNameWA(node->GetExternalName(), node->GetExternalNameNew());
    node->SetTslFileEntityAttr(kRecord, code);
    node->SetMarker(kChanged, code);
    AsmStructUtils::AddSendtoMapping(oldPath, newPath, 0);
    gRoxLumen.Message("[JT-CLONE-WORKAROUND-1] 'Manually' renaming >" + ZynFileTools::GetFileName(oldPath) +
                      "< to >" + ZynFileTools::GetFileName(newPath) +
                      "<, this implies that multi-model-links to this file will break up");
    // With 1 as third argument this is a move, so the old file is gone afterwards.
    ZynFileTools::ZynCopyFile(oldPath, newPath, 1);
    node->SetMarker(kChanged1, code);
    Trace("SetExternalName(" + node->GetExternalNameNew() + ")");
    node->SetExternalName(node->GetExternalNameNew(), 0);
}

void ZynJtCloneMgr::PrepareForPostProcessOfJTRenames(AsmNode* node, int revert)
{
    if (revert)
    {
        // Withdraws the request that the preparation below made.
        SetTrsfcnSubprocIsNeeded(0);
        // Nodes without this marker were not recorded by the stable-ID method and have nothing to
        // restore.
        if (!node->HasMarker(kChanged2))
            return;
        // The markers may be deleted only after this call, as RevertTslChanges returns an empty
        // text for a node without kChanged.
        const std::string newName = RevertTslChanges(node, node->GetTslFileEntity());
        if (!PlainFileName(newName))
        {
            RefuseName(newName);
            return;
        }
        node->DeleteMarker(kChanged);
        node->DeleteMarker(kChanged2);
        Trace("SetExternalNewName(" + newName + ")");
        node->SetExternalNameNew(newName, 0);
        return;
    }
    const std::string oldPath = node->GetUniqueExternalFullPath();
    const std::string newPath = node->GetUniqueExternalFullPathNew();
    const std::string code = AssembleOrigFileNameWA(node->GetExternalName(), node->GetExternalNameNew());
    node->SetTslFileEntityAttr(kRecord, code);
    node->SetMarker(kChanged, code);
    node->SetMarker(kChanged2, code);
    // The mapping already leads to the new name, although the file moves later in
    // PostProcessJTRenames.
    AsmStructUtils::AddSendtoMapping(oldPath, newPath, 0);
    gRoxLumen.Message(
        "[JT-CLONE-WORKAROUND-2] 'Manually' post-renaming (!) >" + ZynFileTools::GetFileName(oldPath) +
        "< to >" + ZynFileTools::GetFileName(newPath) +
        "<; this will only work for transient scenarios, where the father ASM is NOT persistent");
    SetTrsfcnSubprocIsNeeded(1);
    Trace("SetExternalNewName(" + node->GetExternalName() + ")");
    // Must come last, since paths and record need the wanted name. With a.jt to become b.jt the
    // node now has a.jt as both names, and b.jt survives in the record and the markers.
    node->SetExternalNameNew(node->GetExternalName(), 0);
}

void ZynJtCloneMgr::SwitchBackToSimpleRename()
{
    if (mWorkaroundMethod == ZYN_JT_CLONE_WORKAROUND_METHOD_SIMPLE_RENAME ||
        ZynOptionList::Bool("RoxLumenTslExport") ||
        ZynSystemTools::TestSwitchIsSetTo("DontSwitchBackToSimpleRename"))
        return;
    gRoxLumen.InfoMessage("Fall back to 'simple JT rename', because LDH handling is not compatible with "
                          "'post-transification'",
                          "MML are in trouble anyway, and a final TRSFCN would explode the memory");
    // With the method changed, a later PostProcessJTRenames returns at once and does not touch the
    // files again. On level 0 this also rewrites the option, so child runs follow the simple
    // method.
    SetWorkaroundMethod(ZYN_JT_CLONE_WORKAROUND_METHOD_SIMPLE_RENAME);
    StartupJTRenames(1);
}

// Second half of the stable-ID method: moves the files to the names recorded in the markers. Node
// names and markers stay as they are.
void ZynJtCloneMgr::PostProcessJTRenames()
{
    if (mWorkaroundMethod != ZYN_JT_CLONE_WORKAROUND_METHOD_STABLE_IDS)
        return;
    for (AsmNode* node : MainNodes())
    {
        std::string value;
        if (!node || !node->GetMarker(kChanged2, value))
            continue;
        const std::string oldPath = node->GetUniqueExternalFullPath();
        Trace("[JT-CLONE-WORKAROUND-2] extname    = >" + ZynFileTools::GetFileName(oldPath) + "<");
        // When several nodes share a file, the first one moves it and the later ones are skipped
        // here.
        if (!ZynFileTools::Exists(oldPath))
            continue;
        std::string newName;
        DisAssembleOrigFileNameWA(value, newName);
        std::string newPath;
        if (!PlainFileName(newName))
        {
            RefuseName(newName);
            continue;
        }
        // The path is built from the recorded name, because the node's own new name has been equal
        // to the old one since the preparation.
        if (!AsmStructUtils::StructureFilePath(gRoxLumen.GetWorkingDir(0), newName, newPath))
            continue;
        Trace("[JT-CLONE-WORKAROUND-2] extnamenew = >" + ZynFileTools::GetFileName(newPath) + "<");
        if (oldPath == newPath)
            continue;
        gRoxLumen.Message("[JT-CLONE-WORKAROUND-2] Now 'manually' post-renaming >" +
                          ZynFileTools::GetFileName(oldPath) + "< to >" + ZynFileTools::GetFileName(newPath) +
                          "<");
        ZynFileTools::ZynCopyFile(oldPath, newPath, 1);
        // Judged by the target itself: the mapping already points to it, so going on without the
        // file would leave a dead entry.
        if (!ZynFileTools::Exists(newPath))
            gRoxLumen.AbortWithCode(271, "[JT-CLONE-WORKAROUND-2] Could not move >" +
                                             ZynFileTools::GetFileName(oldPath) + "< to >" +
                                             ZynFileTools::GetFileName(newPath) + "<");
    }
}

bool ZynJtCloneMgr::RevertLeavesNode(const AsmNode* node)
{
    return !node || !node->HasMarker(kChanged);
}

// Writes the old name back into the TSL attribute and returns the new one. A second call finds the
// bare old name there, changes nothing and returns an empty text.
std::string ZynJtCloneMgr::RevertTslChanges(AsmNode* node, ZynTSLEntity* entity)
{
    if (RevertLeavesNode(node) || !entity)
        return "";
    const std::string record = entity->GetAttrVal(kRecord);
    std::string newName;
    const std::string earlier = DisAssembleOrigFileNameWA(record, newName);
    if (record != earlier)
    {
        gRoxLumen.InfoMessage("[JT-CLONE-WORKAROUND] For TSL write, revert the name change for >" + earlier +
                              "<");
        entity->SetAttrVal(kRecord, earlier, 2);
    }
    return newName;
}

// For a.jt and b.jt the result is JT-CLONE-WORKAROUND|a.jt|b.jt, which DisAssembleOrigFileNameWA
// splits again.
std::string ZynJtCloneMgr::AssembleOrigFileNameWA(const std::string& oldName, const std::string& newName)
{
    return std::string(kPrefix) + "|" + oldName + "|" + newName;
}

std::string ZynJtCloneMgr::DisAssembleOrigFileNameWA(const std::string& text, std::string& newName)
{
    Trace("assembled string = >" + text + "<");
    // Cleared before text is read, so the two arguments must not be the same string.
    newName.clear();
    const std::vector<std::string> fields =
        text.empty() ? std::vector<std::string>{} : ZynStringTools::TokenizeToVector(text, "|", 0);
    if (fields.size() == 1)
        return text;
    if (fields.size() == 3)
    {
        newName = fields[2];
        Trace("oldextname = >" + fields[1] + "<");
        return fields[1];
    }
    gRoxLumen.SevereWarning(ZynRoxLumen::InternalErrorText("ZynJtCloneMgr::DisAssembleOrigFileNameWA",
                                                           __LINE__, __FILE__, "wrong input >" + text + "<"));
    return "";
}

// The bar is refused because it separates the fields of the record: with x|y as old name the
// record would have four fields and could not be taken apart.
bool ZynJtCloneMgr::PlainFileName(const std::string& name)
{
    return ZynFileTools::IsPlainFileName(name) && name.find('|') == std::string::npos;
}

void ZynJtCloneMgr::RefuseName(const std::string& name)
{
    gRoxLumen.Abort(
        "Input error: the JT file name >" + name +
        "< of the input is no plain file name (a directory part, \"..\" or \"|\"); no file is touched");
}

// Both names are checked, as both go into file paths and into the record; the first bad one ends
// the check.
bool ZynJtCloneMgr::NamesArePlain(const AsmNode* node)
{
    for (const std::string& name : {node->GetExternalName(), node->GetExternalNameNew()})
        if (!PlainFileName(name))
        {
            RefuseName(name);
            return false;
        }
    return true;
}
