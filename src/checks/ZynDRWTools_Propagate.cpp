/*
 * Carries the text of TBSV XML files from the disk to the product nodes above them.
 * ProcessTBSVXMLFiles walks the structure and hands the nodes of the TBSV class to
 * PropagateDrawingInfoToProductNode, which tests the file, the fathers and the product before it
 * stores the text. The walk does not look at the results, so a node that fails does not stop the
 * others. Once the text is stored, options decide whether the node is kept out of the final output
 * and its file put up for deletion.
 */
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynDRWTools.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynTSLEntity.h"

namespace
{
const char* const kTbsvClass = "j0TBPar";
const char* const kDummyMarker = "ASM-NODE-IS-INVALID-DUMMY-TBSV";
const char* const kPropagate = "ZynDRWTools::PropagateDrawingInfoToProductNode";

// Keeps the TBSV file and its relation out of the final TSL file; sub-process input files still get them.
void SuppressForFinalOutput(AsmNode* tbsvNode)
{
    // Both entities are fetched before either is changed, so they are suppressed together or not
    // at all. The node must have a father link, which the caller has made sure of.
    ZynTSLEntity* file = tbsvNode->GetTslFileEntity();
    ZynTSLEntity* relation = tbsvNode->GetFatherLink(0)->GetTslEntity();
    if (!file || !relation)
    {
        gRoxLumen.SevereWarning(
            ZynRoxLumen::InternalErrorText(kPropagate, __LINE__, __FILE__, "Missing TSL entity"));
        return;
    }
    gRoxLumen.InfoMessage("Suppress TSL entity          >" + file->GetPrefixedId() + "|" + file->GetClass() +
                          "< for *final* tsl output");
    file->SetOutputActivation(1);
    gRoxLumen.InfoMessage("Suppress TSL relation entity >" + relation->GetPrefixedId() + "|" +
                          relation->GetClass() + "< for *final* tsl output");
    relation->SetOutputActivation(1);
}
} // namespace

void ZynDRWTools::ProcessTBSVXMLFiles(AsmStruct& structure)
{
    const char* const module = "ZynDRWTools::ProcessTBSVXMLFiles";
    if (DebugOn())
        gRoxLumen.DebugMessage(module, "Entering");
    for (int i = 0; i < structure.GetNumNodes(); ++i)
    {
        if (DebugOn())
            gRoxLumen.DebugMessage(module, "Processing node #" + std::to_string(i));
        AsmNode* node = structure.GetNode(i);
        // Entries of the structure can be null, hence the test before the class is asked for.
        if (node && node->GetTslClass() == kTbsvClass)
            PropagateDrawingInfoToProductNode(node);
    }
    if (DebugOn())
        gRoxLumen.DebugMessage(module, "Exiting");
}

int ZynDRWTools::PropagateDrawingInfoToProductNode(AsmNode* tbsvNode)
{
    const std::string extName = tbsvNode->GetExternalName();
    if (DebugOn())
    {
        gRoxLumen.DebugMessage(kPropagate, "Entering for >" + extName + "<");
        AsmStruct::GetMainStruct()->Dump(1);
    }
    const std::string tslClass = tbsvNode->GetTslClass();
    if (DebugOn())
        gRoxLumen.DebugMessage(kPropagate, "tsl file class >" + tslClass + "<");
    // ProcessTBSVXMLFiles has tested the class already, but the method is public and may be called
    // with any node; another class means nothing to do.
    if (tslClass != kTbsvClass)
        return 0;
    // The file name comes from the TSL input: it may not leave the product's folder.
    std::string fullPath;
    if (!ZynFileTools::SafeJoin(tbsvNode->GetExternalPath(), extName, fullPath))
    {
        gRoxLumen.SevereWarning("TBSV handling : the file name >" + extName + "< is refused",
                                "Respective TBSV info will not be propagated");
        return 1;
    }
    // A missing file gets a message but counts as nothing to do, unlike a refused name, which is a
    // failure.
    if (!ZynFileTools::Exists(fullPath))
    {
        gRoxLumen.Message("TBSV handling : >" + fullPath + "< does not exist");
        return 0;
    }
    const std::string text = ZynFileTools::ReadTextFile(fullPath);
    if (DebugOn())
        gRoxLumen.DebugMessage(kPropagate, "xml file contents:", ">" + text + "<");
    // A file with nothing but a line break holds no data; storing it would overwrite what the
    // product has.
    if (text.empty() || text == "\n")
        return 0;
    const int fathers = tbsvNode->GetNumFatherLinks();
    // Exactly one father may remain after these two tests. With several it would be unclear which
    // product the text belongs to, and with none the access to link 0 further down would have no
    // link to work on.
    if (fathers >= 2)
    {
        gRoxLumen.SevereWarning("TBSV aux file >" + extName +
                                    "< is shared (#fathers = " + std::to_string(fathers) + ")",
                                "This is not supported, TBSV info will not be propagated to the products");
        return 1;
    }
    if (fathers == 0)
    {
        gRoxLumen.SevereWarning(std::string("Internal error (IV) in ") + kPropagate);
        return 1;
    }
    // A single marked node may pass on its text. If the main structure holds two of them, the
    // count is 2 for either one and neither is propagated.
    if (tbsvNode->HasMarker(kDummyMarker))
    {
        const int dummies = AsmStructUtils::GetNumNodesWithMarker(*AsmStruct::GetMainStruct(), kDummyMarker);
        if (dummies > 1)
        {
            gRoxLumen.SevereWarning("Do NOT propagate TBSV info for TBSV node >" +
                                    tbsvNode->GetProductIdentifier() + "<, because multiple (" +
                                    std::to_string(dummies) + ") such nodes are present");
            return 1;
        }
    }
    AsmNode* product = tbsvNode->GetFatherLink(0)->GetFather();
    // Has to be tested here although SetProductTBSV tests it too: that method just warns and
    // returns, and the steps after it would then suppress the output and offer the file for
    // deletion with the text stored nowhere.
    if (!AsmStructUtils::NodeIsA(product, ASMNODE_TYPE_NX))
    {
        gRoxLumen.SevereWarning("Did not find a (unique) ASM-PRT for TBSV data of >" + extName + "<",
                                "Respective TBSV info will not be propagated");
        return 1;
    }
    SetProductTBSV(product, text);
    // Only a text that reached its product may leave the TSL output and the disk.
    if (ZynOptionList::Bool("RoxLumenTslExport"))
        SuppressForFinalOutput(tbsvNode);
    // The file is not removed here but handed over as a candidate for deletion, under the full
    // path that was checked above.
    if (ZynOptionList::Bool("RoxLumenDeleteTBSVXMLFile"))
        gRoxLumen.AddDeleteCandidate(fullPath, "DELETE_EVENTUALLY");
    if (DebugOn())
        gRoxLumen.DebugMessage(kPropagate, "Exiting  for >" + extName + "<");
    return 0;
}
