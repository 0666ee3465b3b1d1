/*
 * Applies the two options that name parts whose save or load may fail. For saving, the loaded part
 * objects are walked and matching ones get a flag; for loading, a path is checked, and a match
 * also switches the rename method and marks the node of the assembly structure. Both split their
 * option with Tokens and compare the tokens with the file name through IsLike, while saving also
 * accepts a part type name.
 */
#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZYNNXObjectList.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZynEngineOptions.h"
#include "ZynFileTools.h"
#include "ZynNXPDMTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include <memory>

namespace
{
const char* const kSaveOption = "RoxLumenSaveFailureToleration";
const char* const kLoadOption = "RoxLumenLoadFailureToleration";
const char* const kToleratedMarker = "ASM-NODE-CANNOT-BE-LOADED-AND-IS-TOLERATED";

// The tokens of a toleration option: "||"-separated, empty ones kept, equal ones once, in sorted order.
std::map<std::string, std::string> Tokens(const std::string& value)
{
    return ZynStringTools::TokenizeToSet(value, "||", 0);
}
} // namespace

void ZynNXPDMTools::SetSaveFailureTolerations()
{
    // With the option empty the part list is not even requested.
    if (ZynOptionList::Text(kSaveOption).empty())
        return;
    // The list is owned here and released on every way out of the function.
    std::unique_ptr<ZYNNXObjectList> parts(ZYNNXObjectManager::GetInstance().Get(
        ZYN_NXOBJECT_CLASSID_PART, 0, ZYN_NXOBJECT_MARKER_FILTERING_WITH));
    if (!parts)
        return;
    // Sorting first makes the order of the messages follow the list's sort order.
    parts->Sort();
    // An entry that is no part becomes null in the cast and is dropped by the check at the start
    // of SetSaveFailureToleration.
    for (int i = 0; i < parts->Size(); ++i)
        SetSaveFailureToleration(dynamic_cast<ZYNNXPart*>(parts->Get(i)));
}

void ZynNXPDMTools::SetSaveFailureToleration(ZYNNXPart* part)
{
    if (!part)
        return;
    const std::string value = ZynOptionList::Text(kSaveOption);
    const std::string typeName = GetPartTypeName(part);
    const std::string fileName = GetFileName(part);
    const std::string option = std::string(" is contained in -") + kSaveOption + "=" + value;
    // The loop does not stop at a match: if one token equals the type name and another fits the
    // file name, two messages appear and the flag is set twice. Within one token the type name is
    // tried first.
    for (const auto& token : Tokens(value))
    {
        if (token.first == typeName)
            gRoxLumen.Message("SetSaveFailureToleration=TRUE on >" + fileName + "<, because it's type >" +
                                  typeName + "<" + option,
                              "", ZynRoxLumen::MSG_WARNING);
        else if (ZynStringTools::IsLike(fileName, token.first))
            gRoxLumen.Message("SetSaveFailureToleration=TRUE on >" + fileName +
                                  "<, because it's name is 'contained' in -" + kSaveOption + "=" + value,
                              "", ZynRoxLumen::MSG_WARNING);
        else
            continue;
        // Reached only after one of the two matches, since the else branch continues with the next
        // token.
        part->SetSaveFailureToleration();
    }
}

// Returns 1 when a token fits the file name of the path, else 0. The folder plays no role in the
// comparison.
int ZynNXPDMTools::CheckLoadFailureToleration(const std::string& path)
{
    const std::string fileName = ZynFileTools::GetFileName(path);
    const std::string value = ZynOptionList::Text(kLoadOption);
    bool tolerated = false;
    for (const auto& token : Tokens(value))
        if (ZynStringTools::IsLike(fileName, token.first))
        {
            gRoxLumen.Message("CheckLoadFailureToleration=TRUE on >" + fileName +
                                  "<, because it's name is 'contained' in -" + kLoadOption + "=" + value,
                              "", ZynRoxLumen::MSG_WARNING);
            tolerated = true;
            // One match is enough here, so at most one such message appears per call.
            break;
        }
    if (!tolerated)
        return 0;
    // A single tolerated file changes the rename method for the run's options, not just for this
    // file.
    if (ZynOptionList::Text("RoxLumenRenameMethod") != "NXEdit")
    {
        gRoxLumen.Message(
            "With unloadable file(s) being present, we need to rename via NXEdit rather than UF_Clone", "",
            ZynRoxLumen::MSG_WARNING);
        ZynEngineOptions::Switch("RoxLumenRenameMethod", "NXEdit");
    }
    // The node is looked up by file name in the main structure. When none is found, the severe
    // warning is issued but the file still counts as tolerated and the result stays 1.
    if (AsmNode* node = AsmStruct::GetMainStruct()->GetNodeByExtName(fileName, 0, 0))
        node->SetMarker(kToleratedMarker, "");
    else
        gRoxLumen.SevereWarning(ZynRoxLumen::InternalErrorText("ZynNXPDMTools::CheckLoadFailureToleration",
                                                               __LINE__, "ZynNXPDMTools", "NULL AsmNode"),
                                "");
    return 1;
}

int ZynNXPDMTools::CheckLoadFailureToleration(ZYNNXPart* part)
{
    return CheckLoadFailureToleration(GetFullPath(part));
}
