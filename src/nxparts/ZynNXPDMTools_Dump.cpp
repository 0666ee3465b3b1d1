/*
 * Writes parts and their assembly trees to the log for diagnosis. ProductDump walks down from a
 * part through its occurrences and calls itself for each loaded prototype, while DumpTagInfo lets
 * a traverser report each component through LogTraversedComponent. DumpMagicInfo combines the
 * session dump, the tree of one part and the tag info of all managed parts. They share two
 * library-wide settings, the log level and the warning on removed objects, which have to be set
 * back after a dump.
 */
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZYNNXComponent.h"
#include "ZYNNXComponentList.h"
#include "ZYNNXObjectList.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXSession.h"
#include "ZYNNXSysUtils.h"
#include "ZynEngineOptions.h"
#include "ZynFileTools.h"
#include "ZynNXObjectUtils.h"
#include "ZynNXPDMTools.h"
#include "ZynNXTraverser.h"
#include "ZynProcessorInfo.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <functional>
#include <memory>

namespace
{
// Only a structure above one of these limits counts as big: 200 parts with 750 links are still
// dumped, 201 parts are not unless the test switch is set.
constexpr int kMaxDumpedParts = 200;
constexpr int kMaxDumpedLinks = 750;

void Info(const std::string& text)
{
    gRoxLumen.InfoMessage(text, "");
}

// The mark of an instance whose occurrence has no loaded part.
std::string UnloadedMark(ZYNNXComponent* occurrence)
{
    // No broken link is reported, so there is no reason to give for the missing part.
    if (occurrence->IsBroken(1) == 0)
        return " [???]";
    const std::string path = gRoxLumen.InWorkingDir(ZynNXPDMTools::GetBrokenLinkFileName(occurrence));
    // If the file is there, the link fails for another reason than a missing file, hence the
    // different mark.
    return ZynFileTools::Exists(path) ? " [UID/CORRUPT]" : " [BROKEN]";
}

// Every part the object manager holds, in list order.
void ForEachManagedPart(const std::function<void(ZYNNXPart*)>& action)
{
    // The list is owned here and deleted after the last action; entries that are not parts are
    // passed over.
    std::unique_ptr<ZYNNXObjectList> parts(ZYNNXObjectManager::GetInstance().Get(
        ZYN_NXOBJECT_CLASSID_PART, 0, ZYN_NXOBJECT_MARKER_FILTERING_WITH));
    if (!parts)
        return;
    for (int i = 0; i < parts->Size(); ++i)
        if (auto* part = dynamic_cast<ZYNNXPart*>(parts->Get(i)))
            action(part);
}

// Switches the library's warning on removed objects off for the life of the object.
class QuietRemovedObjects
{
public:
    QuietRemovedObjects() { ZYNNXObject::SetWarnOnRemovedObject(0); }
    // Switches the warning on without regard to its earlier state. The end of an inner object
    // therefore also ends the quiet of an outer one, which has to switch it off again if it goes
    // on.
    ~QuietRemovedObjects() { ZYNNXObject::SetWarnOnRemovedObject(1); }
    // A copy would switch the warning on a second time, when the first of the two ends.
    QuietRemovedObjects(const QuietRemovedObjects&) = delete;
    QuietRemovedObjects& operator=(const QuietRemovedObjects&) = delete;
};
} // namespace

// Callers start with depth 0, which brings the size check, the title and the change of the log
// level; the recursion passes higher depths and adds only tree lines.
void ZynNXPDMTools::ProductDump(ZYNNXPart* part, int depth, const std::string& prefix)
{
    // Kept for the end of the top call. The early return for a big structure comes before the
    // level is changed and needs no restoring.
    const int logLevel = ZYNNXSysUtils_GetLogLevel();
    const bool top = depth == 0;
    const std::string ruler(65, '=');
    if (top)
    {
        const int parts = ZYNNXObjectManager::GetInstance().GetNumberOfObjects(
            ZYN_NXOBJECT_CLASSID_PART, 0, ZYN_NXOBJECT_MARKER_FILTERING_WITH);
        const int64_t links = AsmStructUtils::GetLinkCount(AsmStruct::GetMainStruct());
        Info("Assembly has [" + std::to_string(parts) + "] asm/prt/jt nodes");
        Info("Assembly has [" + std::to_string(links) + "] occurrences (in root ctxt)");
        if (parts > kMaxDumpedParts || links > kMaxDumpedLinks)
        {
            Info("This is fairly big, omit the structure dump unless TESTSWITCH -vudi=EnforceNXStructureDump "
                 "is set");
            if (!ZynEngineOptions::TestSwitch("EnforceNXStructureDump"))
                return;
        }
    }
    QuietRemovedObjects quiet;
    if (top)
    {
        Info(ruler);
        Info(ZynProcessorInfo::GetInstance().GetProgramName() + " processed the following structure");
        Info("(instances marked with a trailing >*< bear a non-identity matrix)");
        Info(ruler);
        Info("");
        ZYNNXSysUtils_SetLogLevel("Warning");
    }
    if (!part)
        gRoxLumen.SevereWarning("pNXFatherPart = NULL in ZynNXPDMTools::ProductDump", "");
    else
    {
        // The 0 asks for the part's own values only, so a dump neither logs substitutes nor runs
        // into the abort rule for empty attributes.
        Info(prefix + GetSaveFileName(part) + " | " + GetPartNumber(part, 0) + " | " +
             GetNomenclature(part, 0) + " [" + GetBestTypeAsString(part) + "]");
        ZYNNXComponent* root = part->GetRootComponent();
        ZYNNXComponentList* children = root ? root->GetDirectChildren() : nullptr;
        if (children)
        {
            for (int i = 0; i < children->count; ++i)
            {
                ZYNNXComponent* instance = children->instances ? children->instances[i] : nullptr;
                ZYNNXComponent* occurrence = children->occurrences ? children->occurrences[i] : nullptr;
                // Both are required, although the line is built from the occurrence alone; a gap
                // in either array costs one child and not the whole list.
                if (!instance || !occurrence)
                {
                    gRoxLumen.DebugMessage(
                        "", "Cannot get child instance/occurrence >" + std::to_string(i) + "<", "");
                    continue;
                }
                ZYNNXPart* prototype = occurrence->GetPrototype();
                std::string line = prefix + "|--" + GetInstanceName(occurrence);
                if (!prototype)
                    line += UnloadedMark(occurrence);
                if (occurrence->GetTransform().IsIdentity() == 0)
                    line += "*";
                Info(line);
                if (prototype)
                {
                    // The last child hands down blanks and the others a bar, so that the vertical
                    // line stops at the last branch. Each level adds three characters to the
                    // prefix.
                    ProductDump(prototype, depth + 1, prefix + (i + 1 == children->count ? "   " : "|  "));
                    // The guard of the inner call has just switched the warning on, so it is
                    // switched off again for the remaining children.
                    ZYNNXObject::SetWarnOnRemovedObject(0);
                }
                else
                    Info(prefix);
            }
            // Must stay behind the loop, which takes its instances and occurrences from this list.
            ZYNNXComponent::TidyChildrenList(children);
            if (top)
            {
                Info("");
                Info(ruler);
            }
        }
    }
    if (top)
        ZYNNXSysUtils_SetLogLevel(logLevel);
}

// Called by the traverser for each component. The indent is three blanks per level, so level 2
// gives 6; a negative level must not come in, since the cast would make it a huge count.
int ZynNXPDMTools::LogTraversedComponent(ZYNNXComponent* component, int level)
{
    Info(std::string(static_cast<size_t>(3 * level), ' ') + ZynNXObjectUtils::GetObjectName(component) +
         "[PID:" + std::to_string(component->GetPID()) + "]" +
         (component->WasRemoved() ? "     <WAS_REMOVED>" : ""));
    return 1;
}

void ZynNXPDMTools::DumpTagInfo(ZYNNXPart* part)
{
    QuietRemovedObjects quiet;
    const std::string title = "dumping tag info for >" + GetFileName(part) + "<";
    Info("Start    " + title);
    // A null part and a part without a root component both end in the message that this is not an
    // assembly.
    if (ZYNNXComponent* root = part ? part->GetRootComponent() : nullptr)
    {
        ZynNXTraverser traverser(root);
        traverser.SetCallback(&ZynNXPDMTools::LogTraversedComponent);
        traverser.SetChildMode(ZYN_NXCHILD_KIND_OCCURRENCE_CHILDREN);
        traverser.Traverse();
    }
    else
        Info("This is not an assembly PRT");
    Info("Finished " + title);
    Info("--------");
}

void ZynNXPDMTools::DumpTagInfoAll()
{
    ForEachManagedPart(&ZynNXPDMTools::DumpTagInfo);
}

void ZynNXPDMTools::DumpMagicInfo(ZYNNXPart* part)
{
    QuietRemovedObjects quiet;
    // Null stands for the root part of the session; only if that is missing too is the run
    // aborted.
    if (!part)
        part = ZYNNXPart::GetRootPart();
    if (!part)
    {
        gRoxLumen.Abort("Root part is not set");
        return;
    }
    const std::string title = "dumping magic info for >" + GetFileName(part) + "<";
    Info("Start    " + title);
    const std::string ruler = ZynStringTools::RepeatChar('*', 70);
    Info(ruler);
    Info(ruler);
    ZYNNXSession::Dump(1, 1, 0);
    Info(ruler);
    ProductDump(part, 0, "");
    Info(ruler);
    // Covers all managed parts and not only the one being dumped.
    DumpTagInfoAll();
    Info(ruler);
    Info(ruler);
    Info("Finished " + title);
}

void ZynNXPDMTools::DumpMagicInfoAll()
{
    // Each part repeats the session dump and the tag info of all parts, so the output grows with
    // the square of their number: 10 parts give 100 tag dumps.
    ForEachManagedPart(&ZynNXPDMTools::DumpMagicInfo);
}
