/*
 * Records one child instance of a product node in list attributes on the father's TSL entity.
 * CreateInstanceLists first turns away fathers and children that get no entry, then takes the
 * entity from ListHolder, and either notes a sub-assembly name or looks the child up with
 * FindChild to get its OBID. The entity hangs on the father node, so calls for further children of
 * the same father add to the same lists.
 */
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStructUtils.h"
#include "ZynMDManager.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynTSLEntity.h"
#include "ZynTSLTypeUtils.h"

namespace
{
const char* const kModule = "ZynMDManager::CreateInstanceLists";
const char* const kNotFound = "was not found in the master structure; cannot write proper OBIDs (and thus "
                              "other list entries) to the tsl output";

// The flag is tested only after the caller has built the text, so callers in loops or with costly
// texts check DetailedLog themselves first.
void Debug(const std::string& text)
{
    if (ZynMDManager::DetailedLog())
        gRoxLumen.DebugMessage(kModule, text);
}

const char* YesNo(int flag)
{
    return flag ? "Y" : "N";
}

bool IsProductNode(const AsmNode* node)
{
    return AsmStructUtils::NodeIsA(node, "CATProduct", false) ||
           AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PRODUCT);
}

// The father's V5 file entity, made when the father has none yet.
ZynTSLEntity* ListHolder(AsmNode* father)
{
    // An entity that is already there is reused as it is, which lets the lists grow from call to
    // call. A new one gets its artificial IDs before it is attached to the father.
    if (ZynTSLEntity* entity = father->GetTslV5FileEntity())
        return entity;
    auto* entity = new ZynTSLEntity(ZynTSLTypeUtils::GetTslNodeTypeForExt("prt", ASMNODE_TYPE_NX_PRODUCT),
                                    TSL_ENTITY_SOURCE_INTERNAL);
    entity->SetArtificialIDs();
    father->SetTslV5FileEntity(entity, 0);
    if (ZynMDManager::DetailedLog())
    {
        Debug("Now using this AsmNode:");
        father->DumpInfo();
    }
    return entity;
}

// The child node the instance stands for; its OBID in obid. Null when none matches.
AsmNode* FindChild(AsmNode* father, int childIsBBox, const std::string& childProdName, std::string& obid)
{
    // The two modes match differently. For a BBox child the product name is ignored and the first
    // child with a nonzero GetIsLU is taken; otherwise the first child whose product identifier
    // equals childProdName exactly is taken. obid is written only together with a match, so it
    // keeps the caller's value when null is returned.
    AsmNode* match = nullptr;
    for (int i = 0; i < father->GetNumChildLinks(); ++i)
    {
        AsmNode* child = father->GetChildLink(i)->GetChild();
        if (!child)
            continue;
        if (!childIsBBox)
        {
            if (ZynMDManager::DetailedLog())
                Debug("cprodid = " + child->ProductIdentifier());
            // The loop goes on after a match so that the detailed log shows the identifiers of all
            // children. The test on match keeps the first hit: with two children of the same
            // identifier, the second changes neither match nor obid.
            if (!match && child->ProductIdentifier() == childProdName)
            {
                match = child;
                obid = child->GetGeneralAttribute("AsmNodeGenAttr_DCMFL_OBID");
                Debug("first child match! childObid = " + obid);
            }
            continue;
        }
        if (child->GetIsLU() == 0)
            continue;
        // A second BBox child makes the choice ambiguous, since no name is compared. It is
        // reported, and the first one stays in use.
        if (match)
        {
            gRoxLumen.Message("Found more than one BBox child for " + father->GetExternalName(),
                              "This might mess up Catia Instance lists");
            continue;
        }
        match = child;
        obid = child->GetGeneralAttribute("AsmNodeGenAttr_DCMFL_OBID");
        Debug("first bbox child match! childObid = " + obid);
    }
    return match;
}
} // namespace

// Adds the entries for one child instance to the father's lists, or leaves them alone when a check
// fails. The flags are plain ints, with nonzero meaning yes. There is no look for an earlier entry
// here, so a second call with the same child appends again.
void ZynMDManager::CreateInstanceLists(AsmNode* father, int childIsProduct, int childIsBBox,
                                       const std::string& childInstName, const std::string& childProdName)
{
    if (DetailedLog())
    {
        Debug("start");
        Debug("asmnode       = " + father->GetAddressString());
        Debug("childInstName = " + childInstName);
        Debug("childProdName = " + childProdName);
        Debug(std::string("childIsProduct= ") + YesNo(childIsProduct));
        Debug(std::string("childIsBBox   = ") + YesNo(childIsBBox));
    }
    const std::string name = father->GetExternalName();
    if (father->GetIsComp())
    {
        gRoxLumen.Message("Called CreateInstanceLists for a component of " + name);
        return;
    }
    // A drawing father is turned away silently; other nodes that are not products leave a message.
    if (!IsProductNode(father))
    {
        if (!AsmStructUtils::NodeIsA(father, ASMNODE_TYPE_NX_DRAWING))
            gRoxLumen.Message("Called CreateInstanceLists for non-product node " + name);
        return;
    }
    if (father->GetIsLU() != 0)
    {
        gRoxLumen.DebugMessage("", "Don't CreateInstanceLists for BBox father node " + name,
                               "Child instance = " + childInstName);
        return;
    }
    // This check comes before ListHolder, so a rejected call never creates an entity. It also
    // applies to product and BBox children, although their branches do not search by this name.
    if (childProdName.empty())
    {
        gRoxLumen.Message("Called CreateInstanceLists with empty input childProdName, child instance = " +
                              childInstName,
                          "This is okay for instances that are broken V5 links");
        return;
    }
    ZynTSLEntity* holder = ListHolder(father);
    const std::string fatherId = father->GetProductIdentifier();
    // A product that is also a BBox takes the other branch and is listed like a model. With
    // childIsProduct = 1 and childIsBBox = 0 only the sub-assembly list grows; with 1 and 1 the
    // five model lists are used.
    if (childIsProduct && !childIsBBox)
        holder->AppendAttrVal("X0subassinstnames", childInstName, 0);
    else
    {
        std::string obid;
        if (FindChild(father, childIsBBox, childProdName, obid))
        {
            // These five lists belong together: they are appended in one go and only after a
            // match, so one child adds to all of them or to none. A new exit between the calls
            // would shift the entries against each other.
            holder->AppendAttrVal("X0partpartnumbers", fatherId, 0);
            holder->AppendAttrVal("X0modelinstnames", childInstName, 0);
            holder->AppendAttrVal("X0modelpartnumbers", childProdName, 0);
            static const std::string kTslExport = "RoxLumenTslExport"; // asked for every child
            // The option only silences the warning. An empty OBID is still passed on to both OBID
            // lists below.
            if (obid.empty() && !ZynOptionList::Bool(kTslExport))
                gRoxLumen.SevereWarning(std::string(kModule) + " - childObid for father node " + fatherId +
                                        " is empty");
            holder->AppendAttrVal("X0oldmodelobids", obid, 0);
            holder->AppendAttrVal("X0newmodelobids", obid, 0);
        }
        else if (childIsBBox)
            gRoxLumen.Message("For Father " + fatherId + ", a unique BBox child", kNotFound);
        else
            gRoxLumen.Message("For Father " + fatherId + ", a child with prodid >" + childProdName + "<",
                              kNotFound);
    }
    if (DetailedLog())
    {
        Debug("Entity for AsmNode " + father->GetAddressString() + " after CreateInstanceLists");
        father->DumpInfo();
        Debug("end");
    }
}
