/*
 * Writes a node, or the structure below it, to the file log as indented text. A single node goes
 * through DumpInfo, which prints its fields and then calls the smaller dumps for attributes, TSL
 * entities, DTs and markers. DumpWithChildLinks walks the child links depth first, calling
 * DumpInfo for a node it enters and DumpChildLink for a link it passes. They share smDumpDepth,
 * which sets the indentation, so it has to go up and down in step with the walk. Switches built
 * from short keys hide or add single lines.
 */
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStepAccess.h"
#include "ZynLog.h"
#include "ZynMDAccess.h"
#include "ZynMetaAttribute.h"
#include "ZynOptionList.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{
// For lines shown by default: the switch A- plus the key hides one, as A-NPrid hides the product
// identifier.
bool Minus(const char* key)
{
    return !ZynSystemTools::TestSwitchIsSetTo(std::string("A-") + key);
}

// For lines left out by default: the long form shows them, and so does the switch A+ plus the key,
// as A+NId for the id. No A- switch is asked here, so the long form cannot hide such a line.
bool Plus(const char* key, bool longForm)
{
    return longForm || ZynSystemTools::TestSwitchIsSetTo(std::string("A+") + key);
}

// The comparison is exact: any other value, or another spelling such as info, does not count.
bool VerbosityShowsDumps()
{
    const std::string verbosity = ZynOptionList::Text("RoxLumenVerbosity");
    return verbosity == "Trace" || verbosity == "Info";
}

const char* const kRuler = "+--------------------------------+";

} // namespace

// Each level takes 4 columns after one leading blank: depth 0 gives 5 blanks, depth 2 gives 13.
// The value 4 * smDumpDepth + 5 handed to other dumps is the same column, so the two must change
// together.
void AsmNode::DumpIndent()
{
    gFileLog.SetCurrentLevel(0);
    gFileLog << " " << std::string(4 * (smDumpDepth + 1), ' ');
}

void AsmNode::DumpLine(const std::string& text)
{
    DumpIndent();
    gFileLog << text << std::endl;
}

// Prints one node at the current depth and does not change the depth itself. Several lines also
// need a value that is set, or one that differs from a related value.
void AsmNode::DumpInfo()
{
    if (!VerbosityShowsDumps() && !ZynSystemTools::TestSwitchIsSetTo("EnforceDumpAsm"))
        return;
    gFileLog.SetCurrentLevel(0);
    // LongAsmNodeDump lengthens the nodes alone; DumpWithChildLinks asks LongAsmLinkDump in its
    // place for the links. The other two switches lengthen both.
    const bool longForm = ZynSystemTools::TestSwitchIsSetTo("LongAsmDump") ||
                          ZynSystemTools::TestSwitchIsSetTo("LongAsmNodeDump") ||
                          ZynSystemTools::TestSwitchIsSetTo("ZYNTSLDEBUG");
    auto number = [](int64_t value) { return std::string(ZynSystemTools::Itoa(value)); };
    if (longForm)
    {
        gFileLog << " AsmNode::DumpInfo:   " << std::endl;
        gFileLog << kRuler << std::endl;
    }
    if (longForm && Minus("NClid"))
        DumpLine("AsmNode clsid= " + number(mClassId) + " [" + GetClassIdName(mClassId) + "]");
    if (!Side().zynNodeType.empty() && Minus("Nzynn"))
        DumpLine("ZYN_NODETYPE = [" + Side().zynNodeType + "] (as per master PLMXML) ");
    if (Minus("NFths"))
        DumpLine("#fthr/#chld  = " + number(GetNumFatherLinks()) + "/" + number(GetNumChildLinks()));
    if (Minus("Nencd"))
    {
        DumpLine("mainmeta enc = " + GetMetaDataEncodingText());
        DumpLine("filename enc = " + GetFilenameEncodingText());
    }
    if (mIsOrigRoot && Minus("Nmark"))
        DumpLine("Node is marked as an original product root node");
    AsmStepAccess* step = AsmStepAccess::Get();
    // A handle whose 32-bit value is 0 counts as not set.
    const bool prodDefSet = static_cast<uint32_t>(GetStepHandle(STEP_PROD_DEF)) != 0;
    const bool shapeRepSet = static_cast<uint32_t>(GetStepHandle(STEP_SHAPE_REP)) != 0;
    // Without STEP access the line still appears, with an empty name, so a handle that is set
    // shows even then.
    if (longForm && prodDefSet && Minus("NPrdd"))
        DumpLine("prod_def     = " +
                 (step ? step->GetInstanceName(GetStepHandle(STEP_PROD_DEF)) : std::string()));
    if (prodDefSet && step && ZynOptionList::Bool("ProdDefDump"))
        step->DumpProdDef(GetStepHandle(STEP_PROD_DEF));
    if (longForm && shapeRepSet && Minus("NShpr"))
        DumpLine("shp_rep      = " +
                 (step ? step->GetInstanceName(GetStepHandle(STEP_SHAPE_REP)) : std::string()));
    if (Plus("NFnam", longForm))
        DumpLine("filename     = " + GetFilename());
    if (Plus("NLnam", longForm))
        DumpLine("localname    = " + LocalName());
    if (Plus("NId", longForm))
        DumpLine("id           = " + mId);
    // The initial identifier follows in brackets only where it differs: P1 that PostFix turned
    // into P1_A prints as P1_A [P1].
    if (Minus("NPrid"))
        DumpLine("prod ident   = " + mProductId +
                 (mInitialProductId == mProductId ? std::string() : " [" + mInitialProductId + "]"));
    if (!Side().tslProductId.empty() && Side().tslProductId != mProductId && Minus("NPridS"))
        DumpLine("prod identtsl= " + Side().tslProductId);
    if (!Side().originalSNR.empty() && Side().originalSNR != mProductId && Minus("NPridF"))
        DumpLine("prod id old  = " + Side().originalSNR);
    if (Minus("NPlbl"))
        DumpLine("prod lbl|rev = " + Labels().label + "|" + Labels().revision);
    if (!Side().productDefinition.empty() && Minus("NPdef"))
        DumpLine("prod def     = " + Side().productDefinition);
    if (!Side().productDescription.empty() && Minus("NPdes"))
        DumpLine("prod desc    = " + Side().productDescription);
    if (Plus("NUuid", longForm))
        DumpLine("doc UUID     = " + Side().docUuid);
    if (Plus("NIVxr", longForm))
        DumpLine("is_vxr       = " + number(GetIsVxr()));
    // A value other than 0 is shown by default; 0 is shown only in the long form or with A+NIslu.
    if (GetIsLU() != 0 ? Minus("NIslu") : Plus("NIslu", longForm))
        DumpLine("is_lu        = " + GetLUString());
    if (Plus("NSupp", longForm))
        DumpLine("is_suppr     = " + number(GetIsSuppr()));
    if (mIsComp && Minus("NComp"))
        DumpLine("is_comp      = " + number(mIsComp));
    if (mIsNewFile && Minus("NIsnew"))
        DumpLine("is_new_file  = " + number(mIsNewFile));
    // A postfix in brackets is still waiting: StoreExternalName appends it to the next real name
    // and clears it.
    if (Minus("NExto"))
        DumpLine("ext_name     = " + ExternalName() +
                 (Side().pendingPostfix.empty() ? std::string() : " [" + Side().pendingPostfix + "]"));
    if (!Side().extNameIt.empty() && Minus("NExtoi"))
        DumpLine("ext_name_it  = " + Side().extNameIt);
    if (!Side().extNameRefd.empty() && Side().extNameRefd != ExternalName() && Minus("NExnrfd"))
        DumpLine("ext_name_refd= " + Side().extNameRefd);
    if (Plus("NExpo", longForm))
        DumpLine("ext_path     = " + mExtPath);
    const bool uniquePaths = ZynSystemTools::TestSwitchIsSetTo("DumpUniquePaths");
    if (uniquePaths && Minus("NExpou"))
        DumpLine("ext_path_u   =" + UniqueExternalFullPath());
    // Without this line the new name equals the present one, unless A-NExtn hides it.
    if (ExternalNameNew() != ExternalName())
    {
        if (Minus("NExtn"))
            DumpLine(
                "ext_name_new = " + ExternalNameNew() +
                (Side().pendingPostfixNew.empty() ? std::string() : " [" + Side().pendingPostfixNew + "]"));
        if (!Side().extNameNewI.empty() && Minus("NExtni"))
            DumpLine("ext_name_newi= " + Side().extNameNewI);
    }
    if (mExtPathNew != mExtPath && Plus("NExpn", longForm))
        DumpLine("ext_path_new = " + mExtPathNew);
    if (uniquePaths && Minus("NExpnu"))
        DumpLine("ext_path_new_u=" + UniqueExternalFullPathNew());
    if (Side().vxrArchive && Minus("NVXR"))
    {
        DumpIndent();
        gFileLog << "mpZynVXRArchive = " << static_cast<const void*>(Side().vxrArchive) << std::endl;
    }
    if (Plus("NGena", longForm))
        DumpGeneralAttributes();
    if (Plus("NTsle", longForm))
        DumpTslEntities(4 * smDumpDepth + 5, longForm);
    if (Plus("NDest", longForm))
        DumpDTs();
    if (Minus("NNxSim"))
        DumpSimDocs();
    if (Minus("NMarkers"))
        DumpMarkers();
    if (Minus("NMetaAttr"))
        DumpMetaAttributes(4 * smDumpDepth + 5);
    // The level is set once more, so the closing ruler does not depend on what the dumps above
    // left.
    gFileLog.SetCurrentLevel(0);
    gFileLog << kRuler << std::endl;
}

// Marks an active DT with + and an inactive one with -, below a line that tells whether one is
// active. An empty list prints nothing.
void AsmNode::DumpDTs()
{
    if (Side().dTs.empty())
        return;
    DumpLine("---------");
    DumpLine(HasActiveDT() ? "At least one active DT" : "Only inactive DTs");
    for (const auto& [path, active] : Side().dTs)
        DumpLine(std::string(active ? "+" : "-") + " : " + path);
}

// Goes through the slots in the order of the table. With a TSL mode outside 1 to 5 nothing is
// printed, not even the NULL lines.
void AsmNode::DumpTslEntities(int indentation, int longForm)
{
    const int mode = ZynMDAccess::Get().GetTslMode();
    if (mode < 1 || mode > 5)
        return;
    static const std::pair<int, const char*> slots[] = {
        {TSL_MASTER, "Master     entity"},      {TSL_ITEMREV, "Itemrev    entity"},
        {TSL_VERSION, "Version    entity"},     {TSL_TO_PRIM_FOLDER, "PrimFldFthr entity"},
        {TSL_PRIM_FOLDER, "PrimFolder entity"}, {TSL_TO_SEC_FOLDER, "SecFldFthr entity"},
        {TSL_SEC_FOLDER, "SecFolder  entity"},  {TSL_FOLDER_TO_FILE, "FileFthr   entity"},
        {TSL_FILE, "File       entity"},        {TSL_V5_FILE, "V5 File    entity"}};
    for (const auto& [slot, label] : slots)
    {
        ZynTSLEntity* entity = TslEntity(slot);
        if (longForm)
            DumpLine("---------");
        // An empty slot gets its NULL line in both forms, so the long and the short dump list the
        // same slots.
        if (!entity)
            DumpLine(std::string(label) + " = NULL");
        else if (longForm)
        {
            DumpLine(label);
            // Dump takes the indentation by pointer. A fresh copy for each entity keeps a change
            // made there from shifting the next one.
            int inner = indentation;
            entity->Dump(&inner, "");
        }
        else
            DumpLine(std::string(label) + " = " + entity->GetAddressAsString() + "|" +
                     ZynStringTools::FillUp(entity->GetPrefixedId(), 8, true) + "|" + entity->GetType());
    }
}

void AsmNode::DumpGeneralAttributes()
{
    // Only the verbosity counts here: a dump let through by EnforceDumpAsm alone has no general
    // attributes.
    if (!VerbosityShowsDumps())
        return;
    for (const auto& [name, attribute] : GeneralAttributes())
    {
        DumpLine("GenAttr name = " + *name);
        // A null attribute prints an empty value, so its name is still listed.
        DumpLine("        val  = " + (attribute ? attribute->GetValue() : std::string()));
    }
}

// A marker without a value prints its name alone, without the bar.
void AsmNode::DumpMarkers()
{
    for (const auto& [name, value] : Markers())
        DumpLine("marker       = " + name + (value.empty() ? std::string() : " | " + value));
}

// Null entries are skipped. The attributes print themselves, so they are given the column instead
// of going through DumpLine.
void AsmNode::DumpMetaAttributes(int indentation)
{
    for (const auto& entry : Side().metaAttributes)
        if (entry.second)
            entry.second->Print(indentation);
    for (const auto& entry : Side().physMetaAttributes)
        if (entry.second)
            entry.second->Print(indentation);
}

// A node held by two parents is dumped under each of them: if B and C both hold D, D and its links
// appear twice. Only a node on the current path is not entered again: where A holds B and B holds
// A, the link from B to A is printed and the walk goes on in B.
void AsmNode::DumpWithChildLinks()
{
    if (!VerbosityShowsDumps() && !ZynSystemTools::TestSwitchIsSetTo("EnforceDumpAsm"))
        return;
    const bool longForm = ZynSystemTools::TestSwitchIsSetTo("LongAsmDump") ||
                          ZynSystemTools::TestSwitchIsSetTo("LongAsmLinkDump") ||
                          ZynSystemTools::TestSwitchIsSetTo("ZYNTSLDEBUG");
    // The path lives on the heap, so that a chain of any depth is dumped. In a cyclic structure a child may
    // be a node on its own path: its links are dumped above, and dumping them again would never end.
    std::vector<std::pair<AsmNode*, size_t>> path;
    // Holds the same nodes as path, for a quick look-up, so the two must be changed together.
    std::unordered_set<const AsmNode*> onPath;
    // The node prints itself before the depth goes up, so its links stand one level deeper: a root
    // at 5 blanks has its links at 9.
    auto enter = [&](AsmNode* node)
    {
        gFileLog.SetCurrentLevel(0);
        gFileLog << kRuler << std::endl;
        node->DumpInfo();
        ++smDumpDepth;
        path.emplace_back(node, 0);
        onPath.insert(node);
    };
    enter(this);
    while (!path.empty())
    {
        // Both names refer into the vector. Entering a child may move its elements, so that has to
        // stay the last step of the loop, and the link index is advanced before it.
        auto& [node, next] = path.back();
        if (next == node->mChildLinks.size())
        {
            --smDumpDepth;
            // The node leaves the set before pop_back, which ends the element that node refers to.
            onPath.erase(node);
            path.pop_back();
            continue;
        }
        AsmLink* link = node->mChildLinks[next++];
        node->DumpChildLink(link, longForm);
        // A link without a child is printed like the others, but there is nothing to enter.
        if (link->GetChild() && !onPath.contains(link->GetChild()))
            enter(link->GetChild());
    }
}

// Prints one link, not the child behind it. The walk has already raised the depth for the parent,
// so these lines stand level with those of the child.
void AsmNode::DumpChildLink(AsmLink* link, bool longForm)
{
    AsmStepAccess* step = AsmStepAccess::Get();
    if (Minus("LInst"))
        DumpLine("iname|relct  = " + link->GetInstanceName() + " | " +
                 ZynSystemTools::Itoa(link->GetRelCount()) + (link->IsMirror() ? " [MIRROR]" : ""));
    const std::string external = link->GetExtInstanceName();
    if (!external.empty() && external != link->GetInstanceName() && Minus("LEInst"))
        DumpLine("ext_iname    = " + external);
    if (longForm && Minus("LPdes"))
        DumpLine("prod desc    = " + link->GetProductDescription());
    // A placement is named through the STEP access; without it, or where no placement is set, the
    // line is left out rather than printed empty.
    if (longForm && step && link->GetSrcPlacement() && Minus("LSplc"))
        DumpLine("src plcmt    = " + step->GetInstanceName(link->GetSrcPlacement()));
    if (longForm && step && link->GetTgtPlacement() && Minus("LTplc"))
        DumpLine("tgt plcmt    = " + step->GetInstanceName(link->GetTgtPlacement()));
    if (longForm && Minus("LTsle"))
        link->DumpTslEntity(4 * smDumpDepth + 4);
    double rotation[3][3], translation[3], scale = 1;
    link->GetTransformation(rotation, translation, scale);
    DumpIndent();
    gFileLog << "transpose trafo with scale = " << scale << std::endl;
    // One output line per row: its three rotation values, then the translation of the same index.
    // No rotation and a translation of 5, 6, 7 gives 1 0 0 5, then 0 1 0 6, then 0 0 1 7.
    for (int i = 0; i < 3; ++i)
    {
        DumpIndent();
        // The fill character pads the values to their width of 10, so it is made a blank first.
        gFileLog.SetFill(' ');
        for (double value : {rotation[i][0], rotation[i][1], rotation[i][2], translation[i]})
            gFileLog << ZynLog::Precision(4) << ZynLog::Width(10) << value;
        gFileLog << std::endl;
    }
    // Axis and angle are asked for only where the link has them.
    if (link->HasRotationAxis())
    {
        double angle = 0, axis[3];
        link->GetRotationAxis(&angle, axis);
        DumpIndent();
        gFileLog << "AsmLink's rotation axis              = ";
        for (double value : axis)
            gFileLog << ZynLog::Precision(4) << ZynLog::Width(10) << value;
        gFileLog << std::endl;
        DumpIndent();
        gFileLog << "AsmLink's rotation angle             = " << ZynLog::Precision(4) << ZynLog::Width(10)
                 << angle << std::endl;
    }
    if (Minus("LSSim"))
        link->DumpMarkers(4 * smDumpDepth + 5);
}
