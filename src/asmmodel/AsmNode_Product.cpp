/*
 * Stores and hands out the texts that describe a node's product, together with the encodings they
 * are held in. The identifier sits in the node itself and a change to it goes on to KeysChanged,
 * while the other texts go through SetLabelText and SetSideText. The setters for identifier,
 * labels, revision, definition and description also raise a flag in mWasSet. The label setters
 * call Abort while the metadata encoding is 0, so SetMetaDataEncoding has to come before them.
 */
#include "AsmLabelHookAccess.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodePaths.h"
#include "AsmStructAccess.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <algorithm>

namespace
{
constexpr int NODE_TYPE_NX_DRAWING = 23;
constexpr int NODE_TYPE_NX_PART_OR_JT = 26;
} // namespace

void AsmNode::SetProductIdentifier(const std::string& id)
{
    mWasSet[0] = 1;
    const bool changed = id != mProductId;
    if (changed)
        mProductId = id;
    // The first non-empty identifier stays the initial one: setting "A" and then "B" leaves "A"
    // here and "B" in mProductId.
    if (mInitialProductId.empty())
        mInitialProductId = mProductId;
    // Called after the new identifier is stored, because the structure is handed this node and
    // must find the new key in it. Setting the same identifier again skips it.
    if (changed)
        KeysChanged();
}

std::string AsmNode::ConvertToEncoding(const std::string& text, int encoding) const
{
    // Codes are those of EncodingText: 1 is ISO-8859, 2 is UTF-8. Text already in the wanted
    // encoding must not be converted twice. A node still at 0 matches neither, so its text is
    // converted for 1 and 2; a request for another code returns it unchanged.
    if (encoding == mMetaDataEncoding)
        return text;
    if (encoding == 2)
        return ZynStringTools::ConvertToUTF8(text);
    if (encoding == 1)
        return ZynStringTools::ConvertFromUTF8(text);
    return text;
}

std::string AsmNode::GetProductIdentifierInEncoding(int encoding) const
{
    return ConvertToEncoding(mProductId, encoding);
}

std::string AsmNode::GetProductLabelInEncoding(int encoding) const
{
    return ConvertToEncoding(Labels().label, encoding);
}

std::string AsmNode::GetTslProductIdentifier() const
{
    // An empty text counts as not set, so the caller gets the plain product identifier instead.
    return Side().tslProductId.empty() ? mProductId : Side().tslProductId;
}

std::string AsmNode::GetOriginalSNR() const
{
    return Side().originalSNR.empty() ? mProductId : Side().originalSNR;
}

void AsmNode::SetOriginalSNR(const std::string& snr)
{
    gRoxLumen.DebugMessage("", "Setting original SNR >" + snr + "< on >" + ExternalName() + "<");
    SetSideText(&SideFields::originalSNR, snr);
}

namespace
{
// Stops a label from being stored before its encoding is known, since ConvertToEncoding compares
// against that encoding later.
void CheckLabelEncoding(int encoding, const char* operation, const std::string& productId)
{
    if (encoding != 0)
        return;
    std::string text = std::string("Internal error in ") + operation;
    if (!productId.empty())
        text += ", productId = >" + productId + "<";
    gRoxLumen.Abort(text);
}
} // namespace

void AsmNode::SetProductLabel(std::string label)
{
    CheckLabelEncoding(mMetaDataEncoding, "AsmNode::SetProductLabel", mProductId);
    // What is stored is the result of the hook, so a label read back can differ from the one
    // passed in.
    SetLabelText(&LabelFields::label, AsmLabelHookAccess::Apply(std::move(label)));
    mWasSet[1] = 1;
}

void AsmNode::SetProductLabelEn(const std::string& label)
{
    CheckLabelEncoding(mMetaDataEncoding, "AsmNode::SetProductLabelEn", mProductId);
    SetSideText(&SideFields::productLabelEn, label);
    mWasSet[2] = 1;
}

std::string AsmNode::GetProductLabelEn() const
{
    // The flag decides, not the text: an English label deliberately set to "" is returned as ""
    // and does not fall back to the version entity.
    if (mWasSet[2])
        return Side().productLabelEn;
    if (GetTslVersionEntity())
        return GetTslVersionEntityAttr("J0nomenclature_en_us");
    return "";
}

void AsmNode::SetProductRevision(const std::string& revision)
{
    SetLabelText(&LabelFields::revision, revision);
    mWasSet[3] = 1;
}

void AsmNode::SetProductDefinition(const std::string& definition)
{
    SetSideText(&SideFields::productDefinition, definition);
    mWasSet[4] = 1;
}

void AsmNode::SetProductDescription(const std::string& description)
{
    SetSideText(&SideFields::productDescription, description);
    mWasSet[5] = 1;
}

std::string AsmNode::GetRevisionTag() const
{
    // A part whose first father is the drawing that leads to it would walk back to the drawing: each node is
    // asked once.
    std::vector<const AsmNode*> visited;
    return RevisionTag(visited);
}

// Builds the node's own tag and appends that of its neighbour. For a drawing of revision A whose
// only child is a part of revision B, the drawing gives "[A][B]" and the part, with the drawing as
// first father, "[B][A]". A node without a revision ends the walk.
std::string AsmNode::RevisionTag(std::vector<const AsmNode*>& visited) const
{
    if (Labels().revision.empty() || std::find(visited.begin(), visited.end(), this) != visited.end())
        return "";
    visited.push_back(this);
    std::string tag = "[" + Labels().revision + "]";
    AsmStructAccess* structure = Structure();
    if (!structure)
        return tag;
    // With several children there is no single part to name, so the drawing then shows only its
    // own revision.
    if (structure->NodeIsA(this, NODE_TYPE_NX_DRAWING) && mChildLinks.size() == 1)
        tag += mChildLinks[0]->GetChild()->RevisionTag(visited);
    // Only the first father is followed, so the order of the father links decides the tag of a
    // part used in several places.
    if (structure->NodeIsA(this, NODE_TYPE_NX_PART_OR_JT) && !mFatherLinks.empty())
        tag += mFatherLinks[0]->GetFather()->RevisionTag(visited);
    return tag;
}

std::string AsmNode::GetD4averevAttr() const
{
    return GetTslVersionEntityAttr("D4averev");
}

int AsmNode::HasD4averevAttr() const
{
    return GetTslVersionEntity() && !GetD4averevAttr().empty() ? 1 : 0;
}

void AsmNode::SetMetaDataEncoding(int encoding)
{
    // The encoding may go from 0 to a value once, and repeating that value is accepted. Texts
    // already stored are not converted here, so another value would misdescribe them.
    if (mMetaDataEncoding != 0 && mMetaDataEncoding != encoding)
        gRoxLumen.Abort("Internal error in AsmNode::SetMetaDataEncoding, resetting the value");
    mMetaDataEncoding = static_cast<int8_t>(encoding);
}

void AsmNode::SetMetaDataEncodingPerOption()
{
    SetMetaDataEncoding(ZynOptionList::Bool("RoxLumenEnableUTF8", true) ? 2 : 1);
}

void AsmNode::SetFilenameEncoding(int encoding)
{
    if (mFileNameEncoding != 0 && mFileNameEncoding != encoding)
        gRoxLumen.Abort("Internal error in AsmNode::SetFilenameEncoding, resetting the value");
    mFileNameEncoding = static_cast<int8_t>(encoding);
}

void AsmNode::SetFilenameEncodingPerOption()
{
    SetFilenameEncoding(ZynOptionList::Bool("RoxLumenEnableUTF8", true) ? 2 : 1);
}

std::string AsmNode::EncodingText(int encoding)
{
    switch (encoding)
    {
    case 0:
        return "[UNDEF]";
    case 1:
        return "[ISO-8859]";
    case 2:
        return "[UTF-8]";
    default:
        return "undef encoding";
    }
}

// The option's text only selects fields and their order; its other characters are ignored. With
// "#RE#-#PN#", identifier "P1", revision "A" and separator '_', the positions are 0 and 5 and the
// result is "A_P1".
std::string AsmNode::GetProductIdentifierLong(char separator) const
{
    const std::string format = ZynOptionList::Text("CatiaNodeProductIdentifierLong");
    if (format.empty())
        return mProductId;
    const std::pair<const char*, const std::string*> tokens[] = {{"#PN#", &mProductId},
                                                                 {"#RE#", &Labels().revision},
                                                                 {"#DF#", &Side().productDefinition},
                                                                 {"#NO#", &Labels().label}};
    // Sorting by position puts the fields in the order of the format. Only the first occurrence of
    // a token counts.
    std::map<size_t, const std::string*> byPosition;
    for (const auto& [token, field] : tokens)
    {
        const size_t pos = format.find(token);
        if (pos != std::string::npos)
            byPosition[pos] = field;
    }
    std::string result;
    // Empty fields are left out with their separator, so two separators never meet because of a
    // missing text.
    for (const auto& [pos, field] : byPosition)
        if (!field->empty())
            result += *field + separator;
    if (!result.empty() && result.back() == separator)
        result.pop_back();
    // Reached with an empty result when the format names no known token or all the named fields
    // are empty.
    return result.empty() ? mProductId : result;
}

int AsmNode::HasActiveDT() const
{
    return std::any_of(Side().dTs.begin(), Side().dTs.end(),
                       [](const auto& entry) { return entry.second != 0; })
               ? 1
               : 0;
}

void AsmNode::AddDT(const std::string& path, int active)
{
    const std::string key = ZynSystemTools::GetUniquePath(path);
    const std::string keyName = ZynFileTools::GetFileNamePart(key);
    for (const auto& [stored, flag] : Side().dTs)
    {
        if (stored != path && ZynFileTools::GetFileNamePart(stored) == keyName && flag == active)
        {
            gRoxLumen.Message(
                std::string(active ? "Active" : "Inactive") +
                    " DT doc has already been added with another path, do not add it a 2nd time:",
                "1st: >" + stored + "< / 2nd: >" + path + "<", ZynRoxLumen::MSG_WARNING);
            return;
        }
    }
    // An entry with the same file name but another flag does not stop the add. If it has the same
    // key, its flag is replaced.
    EditSide().dTs[key] = active;
}
