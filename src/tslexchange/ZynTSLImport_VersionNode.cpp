/*
 * Turns one version entity of a TSL file into an assembly node whose path is the part number plus
 * ".prt" in the given directory. The attributes are gathered in a VersionData, adjusted, converted
 * to UTF-8 where needed and checked as a file name, and only then is the node made and filled.
 * Last, the node is tied to the entities around the version: item revision, master and, in one
 * folder write mode, the primary folder with its product file. A null result means that an abort
 * has already been reported.
 */
#include "AsmNodeKinds.h"
#include "AsmSubAssAccess.h"
#include "ZynFileTools.h"
#include "ZynMDAccess.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLImport.h"
#include "ZynTSLTypeUtils.h"
#include <memory>

namespace
{
constexpr const char* kVersionNode = "ZynTSLImport::CreateNodeForVersionAndItemRevEntity";

// The product data of a version entity as the node takes it.
struct VersionData
{
    std::string partNumber;
    std::string nomenclature;
    std::string revision;
    std::string sequence;
    std::string zgsNumber;
    std::string diaNumber;
    std::string lu;
    std::string revisionText;
};

// Leaves revisionText empty: the caller composes it from revision, sequence and zgsNumber.
VersionData ReadVersionData(ZynTSLEntity* entity)
{
    VersionData data;
    data.partNumber = entity->GetOptAttrVal("Partnumber");
    data.nomenclature = entity->GetAttrVal("Nomenclature");
    data.revision = entity->GetAttrVal("Revision");
    data.sequence = entity->GetAttrVal("Sequence");
    data.zgsNumber = entity->GetOptAttrVal("J0zgsnumber");
    data.diaNumber = entity->GetOptAttrVal("J0diaposposvnumber");
    data.lu = entity->GetOptAttrVal("Zyn_is_lu");
    return data;
}

// Has to run after revisionText is composed, since that text holds copies of the revision and
// sequence; converting only the parts would leave it in the old encoding. The lu text is left as
// read.
void ConvertToUTF8(VersionData& data)
{
    for (std::string* text : {&data.partNumber, &data.nomenclature, &data.revision, &data.sequence,
                              &data.zgsNumber, &data.diaNumber, &data.revisionText})
        *text = ZynStringTools::ConvertToUTF8(*text);
}

// The master, item revision and, when folders are written, the primary folder and its product file.
void AttachSurroundingEntities(AsmNode& node, ZynTSLEntity* entity,
                               const std::vector<ZynTSLEntity*>& entities)
{
    const std::string id = entity->GetPrefixedId();
    node.SetTslVersionEntity(entity, 0);
    ZynTSLEntity* itemRev = nullptr;
    // itemRev stays null when no single father relation is found. The master is reached only
    // through it, so the message below is then followed by the abort with code 299.
    entity->GetUniqueFatherRelEntity(entities, REL_MASTER_TO_VERSION, itemRev);
    if (itemRev)
        node.SetTslItemrevEntity(itemRev, 0);
    else
        gRoxLumen.Message("Cannot get father relation for version entity " + id);
    ZynTSLEntity* master = itemRev ? itemRev->GetRelFatherEntity(entities) : nullptr;
    if (!master)
    {
        gRoxLumen.AbortWithCode(
            299, "Cannot get father for " +
                     (itemRev ? "itemrev entity " + itemRev->GetPrefixedId() : "version entity " + id));
        return;
    }
    node.SetTslMasterEntity(master, 0);
    // In the other write modes the node ends up with its version, item revision and master only.
    if (ZynMDAccess::Get().GetTslFolderWriteMode() != 1)
        return;
    ZynTSLEntity* toFolder = nullptr;
    ZynTSLEntity* folder = nullptr;
    entity->GetUniqueChildEntity(entities, REL_VERSION_TO_FOLDER, "<undef>", toFolder, folder);
    // A version without a folder is no error: the node keeps what was attached so far, and only a
    // debug run mentions it. The same holds for the file below.
    if (!toFolder || !folder)
    {
        if (ZynTSLImport::Debug())
            gRoxLumen.DebugMessage(kVersionNode, "Cannot get folder child for version entity " + id);
        return;
    }
    node.SetTslPrimFolderEntity(folder, 0);
    node.SetTslToPrimFolderEntity(toFolder, 0);
    ZynTSLEntity* toFile = nullptr;
    ZynTSLEntity* file = nullptr;
    folder->GetUniqueChildEntity(entities, REL_FOLDER_TO_FILE, "j0CatPrd", toFile, file);
    if (!toFile || !file)
    {
        if (ZynTSLImport::Debug())
            gRoxLumen.DebugMessage(kVersionNode,
                                   "Cannot get file child for folder entity " + folder->GetPrefixedId());
        return;
    }
    node.SetTslFolderToFileEntity(toFile, 0);
    node.SetTslFileEntity(file, 0);
}
} // namespace

AsmNode* ZynTSLImport::CreateNodeForVersionAndItemRevEntity(ZynTSLEntity* entity,
                                                            const std::vector<ZynTSLEntity*>& entities,
                                                            const std::string& directory)
{
    if (entity && Debug())
        DebugLine(kVersionNode, "Entering for " + entity->GetAddressAsString());
    if (!entity || !entity->IsVersionEntity())
    {
        gRoxLumen.Abort("Internal error in " + std::string(kVersionNode));
        return nullptr;
    }
    const std::string id = entity->GetPrefixedId();
    VersionData data = ReadVersionData(entity);
    // A version without part number names no file: never go on with a made-up name.
    if (data.partNumber.empty())
    {
        gRoxLumen.AbortWithCode(299, "TSL entity >" + id + "< has a missing or empty attribute >Partnumber<");
        return nullptr;
    }
    // From here on the part number is the result of this call: the supplier mapping, the file name
    // and the product identifier all use it, not the raw attribute.
    data.partNumber = GetDiaPartNumber(data.partNumber, data.diaNumber, entity);
    // Revision "A", sequence "2" and ZGS number "003" give "A,2 ZGS: 003". The test switch below
    // replaces the whole text, not just a part of it.
    data.revisionText = data.revision + "," + data.sequence;
    if (!data.zgsNumber.empty())
        data.revisionText += " ZGS: " + data.zgsNumber;
    if (ZynSystemTools::TestSwitchIsSetTo("UseJ0lieferantver"))
        data.revisionText = entity->GetAttrVal("J0lieferantver");
    std::string supplierNumber = entity->GetOptAttrVal("J0lieferantsnr");
    // Without a supplier number the part number is mapped to itself. This runs before the
    // conversion, so the mapping holds the text in the encoding of the TSL file.
    gRoxLumen.AddSupplierNumberMapping(supplierNumber.empty() ? data.partNumber : supplierNumber,
                                       data.partNumber);
    if (entity->GetAttrEncoding("Partnumber") == TSL_ENCODING_ISO8859)
        ConvertToUTF8(data);

    // The part number becomes a file name in the TSL file's folder: it may not leave that folder.
    std::string joined;
    // Tested after the adjustment and the conversion, so the text checked is the text that names
    // the file. SafeJoin fills joined, which is used only when both tests pass.
    if (!ZynTSLImport::EndsInAName(data.partNumber) ||
        !ZynFileTools::SafeJoin(directory, data.partNumber + ".prt", joined))
    {
        gRoxLumen.AbortWithCode(299, "TSL entity >" + id + "< has a part number >" + data.partNumber +
                                         "< that leaves the folder of the TSL file");
        return nullptr;
    }
    // The path used is the one checked.
    auto node = std::make_unique<AsmNodeNXProd>(ZynSystemTools::GetUniquePath(joined, 0));
    node->SetId(id);
    node->SetExternalNames("/NULL", directory, "/NULL", directory);
    // Holds for either source encoding, because ISO 8859 texts were converted above.
    node->SetMetaDataEncoding(TSL_ENCODING_UTF8);
    node->SetProductIdentifier(data.partNumber);
    node->SetProductLabel(std::move(data.nomenclature));
    node->SetProductRevision(data.revisionText);
    node->SetProductDefinition(data.diaNumber);
    node->SetLUFromString(data.lu);

    // ExportifyProdId works on the node, so the product identifier has to be set before this line.
    // The directory is put in front without a separator and must bring its own.
    const std::string file = directory + node->ExportifyProdId() + ".prt";
    const int isComp = ZynTSLTypeUtils::CPIsAllowed(entity->GetClass()) ? 0 : 1;
    if (ZynOptionList::Bool("RoxLumenTslExport") && !ZynFileTools::Exists(file))
    {
        // The copy only stands in for the product while the structure is scanned: a run that writes an
        // exchange file does not leave it in the user's folder.
        const std::string copy = AsmSubAssAccess::Get().RetrieveDummyProduct(node.get());
        if (ZynRoxLumen::WritesExchangeFile() && !copy.empty() && ZynFileTools::Exists(copy))
            gRoxLumen.AddTemplateCopy(copy);
    }
    node->SetIsComp(isComp);
    AttachSurroundingEntities(*node, entity, entities);
    if (Debug())
    {
        DebugLine(kVersionNode, "Created an asm node for version entity:");
        node->DumpInfo();
        DebugLine(kVersionNode, "Exiting for " + entity->GetAddressAsString());
    }
    // Until here the unique_ptr frees the node on an early exit; now the caller takes it over.
    return node.release();
}
