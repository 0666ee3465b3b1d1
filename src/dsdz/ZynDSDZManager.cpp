/*
 * Reads feature items and notes from a scanned input file, links the items to assembly nodes, and
 * frees them in Clear. Both readings pass through ReadFromTslFile, which does the common checks
 * and logging and then calls the reading proper through a member pointer. Feature entities become
 * items in the data set, relations connect those items to nodes, and notes go straight into a node
 * attribute as text. The attachment maps merely point to items; ownership lies with the data set
 * and, for replaced items, with mReplaced.
 */
#include "ZynDSDZManager.h"
#include "ZynDSDZXMLUtils.h"

#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynTSLFile.h"

#include <vector>

ZynDSDZManager* ZynDSDZManager::mpInstance = nullptr;
int ZynDSDZManager::smActivityForTests = 0;

namespace
{
constexpr int kAbortCode = 291;

void DebugStep(const std::string& step, const std::string& method)
{
    gRoxLumen.DebugMessage("", step + method);
}
} // namespace

ZynDSDZManager::ZynDSDZManager() = default;

ZynDSDZManager::~ZynDSDZManager()
{
    Clear();
}

ZynDSDZManager& ZynDSDZManager::GetInstance()
{
    // The same object is returned on every call, so writing the flag also affects callers that
    // kept a reference from an earlier call.
    if (!mpInstance)
        mpInstance = new ZynDSDZManager();
    mpInstance->mIsActive = smActivityForTests;
    return *mpInstance;
}

void ZynDSDZManager::InternalError(const std::string& method, int line, const std::string& text)
{
    gRoxLumen.AbortWithCode(kAbortCode, ZynRoxLumen::InternalErrorText(method, line, "ZynDSDZManager", text),
                            1);
}

void ZynDSDZManager::SetPropagationMode(ZYN_DSDZ_PROPAGATION_MODE mode)
{
    if (mode == ZYN_DSDZ_PROPAGATION_NOT_FROM_CAD)
        gRoxLumen.InfoMessage("ZynDSDZManager::SetPropagationMode - Do not read any DSDZ from CAD");
    mPropagationMode = mode;
}

const ZynDSDZDataMap& ZynDSDZManager::GetAsmNodeDsdzData(AsmNode* node) const
{
    // The shared empty map makes it possible to return a reference for a node without items, and
    // find, unlike operator[], adds no entry. A reference to a real entry becomes invalid when
    // Clear empties the attachments.
    static const ZynDSDZDataMap none;
    const auto attached = mAttachments.find(node);
    return attached == mAttachments.end() ? none : attached->second;
}

void ZynDSDZManager::ProcessTslExport(ZynTSLFile& file)
{
    if (!mIsActive)
        return;
    // Notes must be read before FinalizeAsmAttrs, which skips nodes whose attribute is already
    // filled; that way a note's text takes precedence over text built from items. The feature
    // entities must come before it too, as it writes out their attachments.
    ReadDSDZFromTSLFileNotes(file);
    ReadDSDZFromTSLFile(file);
    FinalizeAsmAttrs();
}

void ZynDSDZManager::ReadDSDZFromTSLFile(ZynTSLFile& file)
{
    ReadFromTslFile(file, "ZynDSDZManager::ReadDSDZFromTSLFile", &ZynDSDZManager::ReadFeatureEntities);
}

void ZynDSDZManager::ReadDSDZFromTSLFileNotes(ZynTSLFile& file)
{
    ReadFromTslFile(file, "ZynDSDZManager::ReadDSDZFromTSLFileNotes", &ZynDSDZManager::ReadFeatureNotes);
}

void ZynDSDZManager::ReadFromTslFile(ZynTSLFile& file, const std::string& method,
                                     void (ZynDSDZManager::*read)(ZynTSLFile&, const std::string&))
{
    if (!mIsActive)
        return;
    DebugStep("Start    ", method);
    // The readings query the file's entities by type, so an unscanned file is an internal error;
    // the return matters when the abort lets the run continue.
    if (!file.IsScanned())
    {
        InternalError(method, __LINE__, "tsl file has not been read");
        return;
    }
    (this->*read)(file, method);
    if (ZynDSDZData::IsDebug())
        Dump(0);
    DebugStep("Finished ", method);
}

void ZynDSDZManager::ReadFeatureEntities(ZynTSLFile& file, const std::string& method)
{
    // First pass: one item per feature entity, still without relation and part number. It has to
    // be complete before the relations are walked, since they find their items by id in the data
    // set.
    for (ZynTSLEntity* entity : file.GetEntitiesByType({{"j0DSFetr", ""}, {"j0DZFetr", ""}}))
    {
        auto* data = new ZynDSDZData(entity, nullptr);
        if (ZynDSDZData::IsDebug())
        {
            gRoxLumen.InfoMessage("Found a DSDZ data item in the tsl file:");
            data->Dump(0);
        }
        AddData(data);
    }
    // Every relation gets an item of its own: a feature assigned to two part versions must carry each
    // relation (and part number) to its own node. The items read from the feature entities are looked up
    // by id; further items for the same feature join the data set after the walk.
    std::vector<ZynDSDZData*> further;
    for (ZynTSLEntity* relation : file.GetEntitiesByType({{"j2DSFPrt", ""}, {"j2DZFPrt", ""}}))
    {
        // The left id of a relation names the feature and the right id the part version. A null
        // here was already reported by the look-up; the relation is then skipped.
        ZynDSDZData* data = GetDataByPrefixedTSLId(relation->GetLeftId());
        if (!data)
        {
            InternalError(method, __LINE__, "NULL pDsdzData");
            continue;
        }
        // Null means that no node or more than one node has this id. The item then stays in the
        // data set, unattached and without this relation.
        AsmNode* node = GetNodeByPrefixedTSLId(relation->GetRightId());
        if (!node)
        {
            gRoxLumen.Message("Cannot find assembly node for assignment of DSDZ >" +
                                  data->GetCharacteristicId() + "< (relation " + relation->GetLeftId() + ")",
                              "This is legal for part versions, where no assembly NX product is present");
            continue;
        }
        // A relation that is already set shows that the item is taken. With one feature assigned
        // to parts A and B, the first relation fills the item read from the feature, and the
        // second gets a new item sharing the same node entity.
        if (data->GetTSLRelEntity())
        {
            data = new ZynDSDZData(data->GetTSLNodeEntity(), relation);
            further.push_back(data);
        }
        data->SetOwningPartNumber(node->GetProductIdentifier());
        data->SetTSLRelEntity(relation);
        AddAttachedData(node, data);
    }
    // Added only now because these items repeat a node id that is already in the set: during the
    // walk, GetDataByPrefixedTSLId would warn about duplicates and return the later item.
    for (ZynDSDZData* data : further)
        AddData(data);
}

void ZynDSDZManager::ReadFeatureNotes(ZynTSLFile& file, const std::string& method)
{
    for (ZynTSLEntity* note : file.GetEntitiesByType({{"j0Note", ""}}))
    {
        // An empty part number marks a note that does not belong to DS/DZ; it is passed over
        // without a message.
        const std::string partNumber = ZynDSDZXMLUtils::DisAssembleNotetitle(note->GetAttrVal("Notetitle"));
        if (partNumber.empty())
            continue;
        const std::string text = "j0Note >" + note->GetPrefixedId() +
                                 "< looks like being a DSDZ for partnumber >" + partNumber + "<";
        gRoxLumen.InfoMessage(text);
        AsmNode* node =
            AsmStruct::GetMainStruct()->GetNodeByProductId(partNumber, ASMNODE_TYPE_NX_ASSEMBLY, 0);
        const std::string noteData = note->GetOptAttrVal("Notedata");
        // The text is stored only if both the node and the note data exist; the two other cases
        // are told apart in the warnings. Shortening affects the log alone, the attribute gets the
        // full text.
        if (node && !noteData.empty())
        {
            gRoxLumen.DebugMessage(method, "Setting j0Note DSDZ on node >" + partNumber + "<:",
                                   ZynStringTools::ShortenInMiddle(noteData, 150, 50));
            node->SetGeneralAttribute(ZynDSDZXMLUtils::PROD_DSDZ_ATTR, noteData);
        }
        else if (node)
            gRoxLumen.SevereWarning(text + ", but the attribute Notedata is empty or not set");
        else
            gRoxLumen.SevereWarning(text + ", but this partnumber is not present in the structure");
    }
}

void ZynDSDZManager::Dump(int indentation)
{
    // A negative indentation is raised to 0, because converted to size_t it would ask for an
    // enormous string.
    const std::string indent(static_cast<size_t>(std::max(indentation, 0)), ' ');
    if (!mDataSet.empty())
    {
        gRoxLumen.InfoMessage(indent + "Start    dumping all data managed by ZynDSDZManager");
        gRoxLumen.InfoMessage(indent + std::string(51, '-'));
        for (const auto& entry : mDataSet)
            entry.first->Dump(indentation + 2);
    }
    for (AsmNode* node : AsmStruct::GetMainStruct()->GetNodes())
    {
        // find is used so that dumping does not create empty entries for nodes without items.
        auto attached = mAttachments.find(node);
        if (attached != mAttachments.end() && !attached->second.empty())
        {
            const std::string line = "AsmNode >" + node->GetExternalName() + "< has attached DSDZ data:";
            gRoxLumen.InfoMessage(indent + line);
            gRoxLumen.InfoMessage(indent + std::string(line.size(), '-'));
            for (const auto& entry : attached->second)
                entry.first->Dump(indentation + 2);
        }
        const std::string text = node->GetGeneralAttribute(ZynDSDZXMLUtils::PROD_DSDZ_ATTR);
        if (!text.empty())
        {
            const std::string line =
                "AsmNode >" + node->GetExternalName() + "< has attached j0note DSDZ data:";
            gRoxLumen.InfoMessage(indent + line);
            gRoxLumen.InfoMessage(indent + std::string(line.size(), '-'));
            gRoxLumen.InfoMessage(indent + ">");
            gRoxLumen.InfoMessage(text);
            gRoxLumen.InfoMessage(indent + "<");
        }
    }
}

void ZynDSDZManager::Clear()
{
    // The map's ordering reads the creation number through the pointers, so between these deletes
    // and the clear() nothing may be looked up or inserted. An item enters mReplaced only when the
    // data set is about to be replaced, which keeps the two loops from deleting the same one.
    for (const auto& entry : mDataSet)
        delete entry.first;
    mDataSet.clear();
    for (ZynDSDZData* data : mReplaced)
        delete data;
    mReplaced.clear();
    mAttachments.clear();
    DestroyJNIEnv();
}

void* ZynDSDZManager::GetJNIEnv()
{
    // CreateJNIEnv does nothing, so the result stays null until SetJNIEnv has stored a pointer.
    if (!mpJNIEnv)
        CreateJNIEnv();
    return mpJNIEnv;
}

// The host program's environment is only stored and handed out; nothing is created or destroyed here.
void ZynDSDZManager::CreateJNIEnv() {}

void ZynDSDZManager::DestroyJNIEnv() {}

void ZynDSDZManager::SetJNIEnv(void* env)
{
    gRoxLumen.DebugMessage("", std::string("Setting JNI environment") + (env ? "" : " to NULL"));
    mpJNIEnv = env;
}
