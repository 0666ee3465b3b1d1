#include "AsmNode.h"
#include "ZynFileTools.h"
#include "ZynGlobalFunctions.h"
#include "ZynMetaAttribute.h"
#include "ZynOptionList.h"
#include "ZynPLMXMLFile.h"
#include "ZynProcessorInfo.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <algorithm>

namespace
{
const std::string kUserDataTag = "UserData";
const std::string kRepresentationTag = "Representation";
} // namespace

ZynPLMXMLFile::Settings ZynPLMXMLFile::ReadSettings()
{
    Settings settings;
    // Titles end in "::" unless the customer mode or a test switch says otherwise.
    const int custMode = gRoxLumen.GetCustMode();
    settings.colons = custMode != 6 && custMode != 8;
    if (ZynSystemTools::TestSwitchIsSetTo("EnforceUserValueColons"))
        settings.colons = true;
    if (ZynSystemTools::TestSwitchIsSetTo("DisableUserValueColons"))
        settings.colons = false;
    settings.repsForProducts = ZynOptionList::Bool("RoxLumenPLMXMLRepsForProds");
    settings.fileNamesAsReferenced = ZynOptionList::Bool("RoxLumenPLMXMLWriteFileNamesAsRefd");
    settings.addNewProductFileName = ZynSystemTools::TestSwitchIsSetTo("AddNewProductFileName") != 0;
    settings.omitNodeType = ZynSystemTools::TestSwitchIsSetTo("OmitNodeTypeInPLMXML") != 0;
    settings.representation = ZynOptionList::Text("RoxLumenPLMXMLRepresentation", "JT");
    settings.representationSuffix = ZynStringTools::ToLower(settings.representation);
    // The conversions write DEBUG lines for a plain text only under their traces.
    settings.plainConversions = !ZynStringTools::IsDebugOn() &&
                                !ZynSystemTools::TestSwitchIsSetTo("ZynStringTools::ConvertToUTF8") &&
                                !ZynSystemTools::TestSwitchIsSetTo("ZynStringTools::ConvertFromUTF8");
    return settings;
}

// The file name a Part names: the name as referenced when asked for and known.
std::string ZynPLMXMLFile::PartFileName(const AsmNode* node) const
{
    if (mSettings.fileNamesAsReferenced && !node->GetExternalNameRefd().empty())
        return node->GetExternalNameRefd();
    return node->GetExternalName();
}

void ZynPLMXMLFile::WriteUserData(const std::string& partId, AsmNode* node)
{
    std::string& attributes = mAttributes;
    attributes.assign("id=\"ud").append(partId, std::min<size_t>(partId.size(), 2), std::string::npos) += '"';
    WriteStartTag(kUserDataTag, attributes);
    const bool metaUTF8 = node->GetMetaDataEncoding() == 2;
    // Product data: written when present, the identifier always.
    const auto optional = [&](const char* title, const std::string& value)
    {
        if (!value.empty())
            WriteUserValue(title, value, metaUTF8, "", "", "");
    };
    WriteUserValue("Product Identifier", node->GetProductIdentifier(), metaUTF8, "", "", "");
    // File names are UTF-8 unless the node says otherwise.
    const bool fileNameUTF8 = node->GetFilenameEncoding() != 1;
    WriteUserValue("Product File Name", PartFileName(node), fileNameUTF8, "", "", "");
    if (mSettings.addNewProductFileName)
        WriteUserValue("Product File Name New", "NEW___" + node->GetExternalName(), fileNameUTF8, "", "", "");
    if (node->GetIsComp())
        WriteUserValue("Product Is Component", "TRUE", metaUTF8, "", "", "");
    if (node->GetNumFatherLinks() == 0)
    {
        ZynProcessorInfo& info = ZynProcessorInfo::GetInstance();
        WriteUserValue("Creation label", info.GetProgramName() + " Version " + info.GetVersion(), metaUTF8,
                       "", "", "");
    }
    optional("Product Revision", node->GetProductRevision());
    optional("Product Label", node->GetProductLabel());
    optional("Product Definition", node->GetProductDefinition());
    optional("Product Description", node->GetProductDescription());
    optional("Last Save Version", node->GetGeneralAttribute("LastSaveVersion"));
    optional("CATIA Document UUID", node->GetDocUuid());
    WriteNodeTypeUserValue(node);
    WriteMetaUserValues(node);
    WritePhysMetaUserValues(node);
    WriteEndTag(kUserDataTag);
}

void ZynPLMXMLFile::WriteUserValue(const std::string& title, const std::string& value, bool isUTF8,
                                   const std::string& type, const std::string& prefix,
                                   const std::string& suffix)
{
    // The writer's own buffers: a Part writes several user values, each into the room of the one before.
    // The category in the suffix is a text of the structure too: it is escaped with the title.
    std::string& titleText = mUserTitle;
    titleText.assign(prefix).append(title).append(suffix);
    if (mSettings.colons)
        titleText += "::";
    // A fixed tag and no content: the line needs no escaping beyond the attributes'.
    std::string& line = NewLine();
    line += "<UserValue title=\"";
    AppendText(line, titleText, isUTF8, 0);
    line += "\" value=\"";
    AppendText(line, value, isUTF8, 0);
    line += '"';
    if (!type.empty() && type != ZynMetaAttribute::TypeAsPLMXMLSchemaType(ZYN_VALUE_TYPE_STRING))
    {
        line += " type=\"";
        line += type;
        line += '"';
    }
    line += "></UserValue>";
    PutLine(line);
}

void ZynPLMXMLFile::WriteNodeTypeUserValue(AsmNode* node)
{
    if (mSettings.omitNodeType)
        return;
    const std::string type = node->GetZynNodeTypeByClass();
    if (type != "<undefined>")
        WriteUserValue("ZYN_NODETYPE", type, false, "string", "", "");
}

namespace
{
void WriteAttributeValues(ZynPLMXMLFile& file, const std::map<std::string, ZynMetaAttribute*>& attributes)
{
    // The value is taken as UTF-8; name and category are held in the attribute's encoding, and each goes
    // into the one title as UTF-8 of its own.
    const auto asUTF8 = [](const ZynMetaAttribute& attribute, const std::string& text)
    {
        return attribute.GetEncoding() == 1 || !ZynPLMXMLFile::IsUTF8(text)
                   ? ZynStringTools::ConvertToUTF8(text)
                   : text;
    };
    for (const auto& [name, attribute] : attributes)
        file.WriteUserValue(asUTF8(*attribute, attribute->GetName()), attribute->GetValueUTF8(), true,
                            attribute->GetPLMXMLSchemaType(), attribute->GetMetaTypePrefix(),
                            asUTF8(*attribute, attribute->GetCategoryPostfix()));
}
} // namespace

void ZynPLMXMLFile::WriteMetaUserValues(AsmNode* node)
{
    WriteAttributeValues(*this, node->GetMetaAttributes());
}

void ZynPLMXMLFile::WritePhysMetaUserValues(AsmNode* node)
{
    WriteAttributeValues(*this, node->GetPhysMetaAttributes());
}

void ZynPLMXMLFile::WriteRepresentation(const std::string& partId, AsmNode* node)
{
    // A node without a file of its own has no geometry to name; "/NULL" would read back as a path outside
    // the input folder.
    const std::string fileName = PartFileName(node);
    if (fileName.empty() || KeywordEquals(fileName, "/NULL") || KeywordEquals(fileName, "/DUMMY"))
        return;
    const std::string& option = mSettings.representation;
    std::string& attributes = mAttributes;
    attributes.assign("id=\"rep").append(partId, std::min<size_t>(partId.size(), 2), std::string::npos);
    attributes += "\" format=\"";
    if (option.empty())
    {
        const std::string suffix = ZynFileTools::GetSuffix(node->GetExternalName());
        attributes += suffix == "jt" ? std::string("JT") : suffix;
    }
    else
        attributes += option == "jt" ? std::string("JT") : option;
    attributes += "\" location=\"";
    AppendText(attributes, fileName, node->GetFilenameEncoding() != 1, 0);
    if (!option.empty())
    {
        attributes += '.';
        attributes += mSettings.representationSuffix;
    }
    attributes += '"';
    WriteStartTag(kRepresentationTag, attributes);
    WriteEndTag(kRepresentationTag);
}
