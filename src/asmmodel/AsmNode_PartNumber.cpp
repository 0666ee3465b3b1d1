/*
 * Changes a node's product identifier and keeps its file names in step with it. ExportifyProdId
 * replaces characters that are not allowed, and PostFix appends a postfix to the identifier, the
 * file name or both. PostFix keeps the former identifier as the initial one; SynchExtNamesWProdId
 * compares the two and renames a .prt file still called after the old identifier. A postfix for a
 * node without a name is kept pending, and GetExternalOrPrtFullPath takes it into account.
 */
#include "AsmNode.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include <algorithm>

namespace
{
bool IsNoName(const std::string& name)
{
    return name.empty() || name == "/NULL";
}

const char* const kDefaultInvalidChars = "/\\!:*";

// A part number that names a file may not make it absolute or climb out of the node's directory; such a
// part number is an error of the input.
bool IsSafeFileName(const std::string& name)
{
    // Only the verdict of SafeJoin is used; the joined path is dropped. Callers act on the false
    // result instead of counting on Abort to end the run.
    std::string joined;
    if (ZynFileTools::SafeJoin("", name, joined))
        return true;
    gRoxLumen.Abort("Part number file name >" + name + "< is not allowed: it leaves its directory");
    return false;
}

// An equal identifier gives neither a message nor a call of the setter. The message comes first
// because it reads the old identifier from the node.
void ChangeProductId(AsmNode& node, const std::string& exportable)
{
    if (exportable == node.ProductIdentifier())
        return;
    gRoxLumen.Message("Changing product identifier from >" + node.ProductIdentifier() + "<",
                      std::string(30, ' ') + "to >" + exportable + "<", ZynRoxLumen::MSG_WARNING);
    node.SetProductIdentifier(exportable);
}
} // namespace

std::string AsmNode::InvalidProdIdChars()
{
    return ZynOptionList::Text("RoxLumenInvalidPNChars", kDefaultInvalidChars);
}

// With the default characters A/B:C becomes A_B_C. The result refers to the node's own identifier,
// so it follows later changes and must not outlive the node.
const std::string& AsmNode::ExportifyProdId(const std::string& invalidChars)
{
    static const std::string module = "AsmNode::ExportifyProdId";
    // A traced run goes the whole way even where nothing is to be replaced, so that its messages
    // are complete.
    const bool trace = ZynSystemTools::TestSwitchIsSetTo(module);
    // An identifier without an invalid character stays as it is.
    if (!trace && mProductId.find_first_of(invalidChars) == std::string::npos)
        return mProductId;
    if (trace)
    {
        gRoxLumen.DebugMessage(module, "Entering for >" + GetAddressString() + "<");
        DumpInfo();
    }
    // Each invalid character in turn becomes '_'.
    std::string copy = mProductId;
    // The order of the characters does not matter: only '_' is put in, and replacing '_' by itself
    // changes nothing.
    for (const char c : invalidChars)
    {
        if (trace)
        {
            const std::string character(1, c);
            gRoxLumen.DebugMessage(module, "Processing replchar >" + character + "<");
            gRoxLumen.DebugMessage(module, "prodid (before replacing >" + character + "<)  >" + copy + "<");
        }
        std::replace(copy.begin(), copy.end(), c, '_');
        if (trace)
            gRoxLumen.DebugMessage(module,
                                   "prodid (after  replacing >" + std::string(1, c) + "<)  >" + copy + "<");
    }
    ChangeProductId(*this, copy);
    if (trace)
    {
        gRoxLumen.DebugMessage(module, "Exiting  for >" + GetAddressString() + "<");
        DumpInfo();
    }
    return mProductId;
}

// Takes effect at most once per node, so that repeated calls do not pile up postfixes.
void AsmNode::PostFix()
{
    const char* module = "AsmNode::PostFix";
    const bool trace = ZynSystemTools::TestSwitchIsSetTo(module);
    if (trace)
    {
        gRoxLumen.DebugMessage(module, "Entering for >" + GetAddressString() + "<");
        DumpInfo();
    }
    if (mPostfixApplied)
        return;
    // The mark is set before the options are read: a first call that ends early because of them
    // still counts, and later calls do nothing.
    mPostfixApplied = 1;
    if (!ZynOptionList::Bool("RoxLumenTslExport"))
        return;
    // OnlyFN changes the file name, OnlyPN the identifier and Yes both; any other value changes
    // nothing.
    const std::string mode = ZynOptionList::Text("RoxLumenCPPostfixing", "No");
    const bool fileName = mode == "OnlyFN" || mode == "Yes";
    const bool partNumber = mode == "OnlyPN" || mode == "Yes";
    if (!fileName && !partNumber)
        return;
    const std::string postfix = ZynOptionList::Text("RoxLumenCPPostfix", "_A");
    if (postfix.empty())
        return;
    const std::string prefix = "Internal error in AsmNode::PostFix, >";
    if (ExternalName() != "/NULL" && ZynFileTools::Exists(GetExternalFullPath()))
        gRoxLumen.Abort(prefix + GetExternalFullPath() + "< exists");
    if (mIsComp)
        gRoxLumen.Abort(prefix + ExternalName() + "|" + mProductId + "|" + GetAddressString() +
                        "< is a component node");
    // A node without a name passes, since it has no ending to judge by.
    if (!IsNoName(ExternalName()) && !ZynStringTools::EndsWith(ExternalName(), "CATProduct", false))
        gRoxLumen.Abort(prefix + ExternalName() + "||" + GetAddressString() + "< is a non-product node");
    if (partNumber)
    {
        const std::string old = mProductId;
        SetProductIdentifier(old + postfix);
        gRoxLumen.DebugMessage(module,
                               "Changing product identifier from >" + old + "< to >" + mProductId + "<");
        // P1 with the postfix _A now has the identifier P1_A and the initial identifier P1, the
        // pair SynchExtNamesWProdId looks for.
        SetInitialProductIdentifier(old);
    }
    // Older pending postfixes go before the names are set. Otherwise the setters below would
    // append one to a name that has its postfix already, as in Pipe_A_A.CATProduct.
    if (SideFields* side = SideRecord())
    {
        side->pendingPostfix.clear();
        side->pendingPostfixNew.clear();
    }
    if (fileName)
    {
        const std::string old = ExternalName();
        const std::string renamed = ZynFileTools::AppendToBaseName(old, postfix);
        if (!IsNoName(old))
        {
            SetExternalName(renamed, 0);
            SetExternalNameNew(renamed, 0);
            gRoxLumen.DebugMessage(module, "Changing product file name  from >" + old + "< to >" + renamed +
                                               " (effectively)<");
        }
        else if (partNumber)
            gRoxLumen.DebugMessage(module,
                                   "NOT Changing product file name  from >" + old + "< to >" + renamed + "<");
        else
        {
            gRoxLumen.DebugMessage(module, "Changing product file name  from >" + old + "< to >" + renamed +
                                               " (pending)<");
            // Name and new name each have a postfix of their own, because storing one of them uses
            // up only its own. Nothing is left pending when the identifier took the postfix, or
            // GetExternalOrPrtFullPath would add it twice.
            EditSide().pendingPostfix = postfix;
            EditSide().pendingPostfixNew = postfix;
        }
    }
    if (trace)
    {
        gRoxLumen.DebugMessage(module, "Exiting for >" + GetAddressString() + "<");
        DumpInfo();
    }
}

// A node without a name gets one from its identifier: P1 with _A pending gives P1_A.prt in the
// external path. The result is empty where that name is refused.
std::string AsmNode::GetExternalOrPrtFullPath() const
{
    if (!IsNoName(ExternalName()))
        return GetExternalFullPath();
    const std::string name = mProductId + Side().pendingPostfix + ".prt";
    if (!IsSafeFileName(name))
        return "";
    return mExtPath + ZynSystemTools::PathDelimStr() + name;
}

void AsmNode::SynchExtNamesWProdId()
{
    if (!ZynOptionList::Bool("RoxLumenTslExport"))
        return;
    const char* module = "AsmNode::SynchExtNamesWProdId";
    const bool trace = ZynSystemTools::TestSwitchIsSetTo(module);
    if (trace)
    {
        gRoxLumen.DebugMessage(module, "Entering with");
        DumpInfo();
    }
    const std::string orig = mInitialProductId;
    const std::string pid = mProductId;
    if (!orig.empty() && orig != pid)
    {
        // Both names are about to get the same value, so they have to agree beforehand.
        if (ExternalNameNew() != ExternalName())
            gRoxLumen.Abort("Internal error in AsmNode::SynchExtNamesWProdId");
        // Only a file named exactly after the initial identifier follows the change: with P1 and
        // P1_A, P1.prt becomes P1_A.prt, while Other.prt stays.
        if (ExternalName() == orig + ".prt")
        {
            const std::string renamed = pid + ".prt";
            // Checked before the first change, so a refused name leaves names and entities as they
            // were.
            if (!IsSafeFileName(renamed))
                return;
            // A copy, because the entities below still need the old name after the setters have
            // replaced it.
            const std::string old = ExternalName();
            gRoxLumen.DebugMessage(module,
                                   "Now replacing all extnames from >" + old + "< to >" + renamed + "<");
            SetExternalName(renamed, 0);
            SetExternalNameNew(renamed, 0);
            for (ZynTSLEntity* entity : {GetTslVersionEntity(), GetTslFileEntity()})
                if (entity)
                {
                    entity->ReplaceAttrVals(orig, pid, {});
                    entity->ReplaceAttrVals(old, renamed, {});
                }
        }
    }
    // Runs without a renaming too, and has to come after it: the file name is made from the
    // external name less its suffix, so P1_A.prt gives P1_A.
    AdjustFileNames(1);
    if (trace)
    {
        gRoxLumen.DebugMessage(module, "Exiting with");
        DumpInfo();
    }
}
