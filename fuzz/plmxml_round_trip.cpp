// Round trip of the PLMXML writer and reader: a product with one child, whose texts come from the input, is
// written (ZynPLMXMLFile) and read back (ZynPLMXMLReader, ZynPLMXMLAsmBuilder). Input: byte 0 chooses the
// file's encoding (bit 0), the encoding the node texts are held in (bit 1), that of the meta attribute
// (bit 2) and whether the attribute is a user property or has no meta type (bit 3); the rest is split at '|'
// into product identifier, label, revision, definition, description, instance name, attribute name, value
// and category. Promised: the file is well-formed and reads; every text comes back as held, in the file's
// encoding, with a character the file cannot hold as '_'; the node types are the writer's; the format's own
// limits (a description loses line feeds and blanks at its ends, "::" separates the parts of a title) are
// the only other differences.
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "FuzzSupport.h"
#include "ZynMetaAttribute.h"
#include "ZynPLMXMLAsmBuilder.h"
#include "ZynPLMXMLFile.h"
#include "ZynPLMXMLReader.h"
#include "ZynStringTools.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>

namespace
{
enum Field
{
    kIdentifier,
    kLabel,
    kRevision,
    kDefinition,
    kDescription,
    kInstanceName,
    kAttributeName,
    kAttributeValue,
    kCategory,
    kFields
};

// The text as the file holds it: in the file's encoding, a control character (other than tab, line feed and
// carriage return) and, in UTF-8, U+FFFE and U+FFFF as '_'.
std::string Expected(const std::string& text, bool heldInUTF8, int fileEncoding)
{
    // A text said to be UTF-8 that is none is taken as ISO 8859-1.
    const bool utf8 = heldInUTF8 && ZynPLMXMLFile::IsUTF8(text);
    std::string converted = text;
    if (fileEncoding == 1 && utf8)
        converted = ZynStringTools::ConvertFromUTF8(text);
    else if (fileEncoding == 2 && !utf8)
        converted = ZynStringTools::ConvertToUTF8(text);
    std::string expected;
    for (size_t i = 0; i < converted.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(converted[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            expected += '_';
        else if (fileEncoding == 2 && c == 0xEF && converted.compare(i, 3, "\xEF\xBF\xBE") == 0)
        {
            expected += '_';
            i += 2;
        }
        else if (fileEncoding == 2 && c == 0xEF && converted.compare(i, 3, "\xEF\xBF\xBF") == 0)
        {
            expected += '_';
            i += 2;
        }
        else
            expected += static_cast<char>(c);
    }
    return expected;
}

// A description as the reader keeps it.
std::string Trimmed(const std::string& text)
{
    return ZynStringTools::Strip(ZynStringTools::Strip(text, "\n", 0), " ", 0);
}

std::string Write(AsmNode* top, AsmLink* link, int encoding)
{
    const std::string path = fuzz::ScratchDir() + "/round.plmxml";
    {
        ZynPLMXMLFile file(path);
        file.SetEncoding(encoding);
        file.EmitXMLHeader();
        file.StartAsmStruct(AsmStruct::GetMainStruct());
        file.WritePart(top);
        file.WriteInstance(link);
        file.WritePart(link->GetChild());
        file.EndAsmStruct();
    }
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const fuzz::Scope scope;
    AsmStruct& main = *AsmStruct::GetMainStruct();
    main.Clear();
    const int fileEncoding = (data[0] & 1) ? 1 : 2;
    const int nodeEncoding = (data[0] & 2) ? 1 : 2;
    const int attributeEncoding = (data[0] & 4) ? 1 : 2;
    const bool userProperty = (data[0] & 8) == 0;
    std::vector<std::string> texts = fuzz::Split(fuzz::Text(data, size, 1), '|', kFields);
    texts.resize(kFields);
    const std::string detail = "input " + fuzz::Show(fuzz::Text(data, size));
    // An attribute without meta type is written under its bare name: named as one of the product data the
    // reader takes from a Part's user values, it stands for them (the node type is the writer's own).
    static const std::set<std::string> productTitles = {
        "Product Identifier",  "PartNumber",          "Product File Name", "Product File Name New",
        "Nomenclature",        "Product Label",       "Product Revision",  "Product Definition",
        "Product Description", "Product Is Component"};
    if (!userProperty &&
        productTitles.count(texts[kAttributeName].substr(0, texts[kAttributeName].find("::"))))
        return 0;

    auto* top = new AsmNodeNXProd(fuzz::ScratchDir() + "/top.prt");
    auto* leaf = new AsmLeafNXPart(fuzz::ScratchDir() + "/leaf.prt");
    top->SetExternalNameNew("id1", 0);
    leaf->SetExternalNameNew("id2", 0);
    for (AsmNode* node : {static_cast<AsmNode*>(top), static_cast<AsmNode*>(leaf)})
    {
        node->SetMetaDataEncoding(nodeEncoding);
        main.AddNode(node);
    }
    top->SetProductIdentifier(texts[kIdentifier]);
    top->SetProductLabel(texts[kLabel]);
    top->SetProductRevision(texts[kRevision]);
    top->SetProductDefinition(texts[kDefinition]);
    top->SetProductDescription(texts[kDescription]);
    leaf->SetProductIdentifier("LEAF");
    // The name is never empty: a user property of no name is no attribute.
    const std::string name = userProperty ? "N" + texts[kAttributeName] : texts[kAttributeName];
    // A node does not own its attributes.
    const auto attribute = std::make_unique<ZynMetaAttribute>(
        name, texts[kAttributeValue], attributeEncoding, ZYN_VALUE_TYPE_STRING,
        userProperty ? ZYN_META_TYPE_PRODUCT_USER_PROPERTY : ZYN_META_TYPE_UNDEFINED);
    attribute->SetCategory(texts[kCategory]);
    top->AddMetaAttribute(attribute.get());
    auto* link = new AsmLink(top, leaf, 1);
    link->SetId(3);
    link->SetInstanceName(texts[kInstanceName]);

    const std::string topType = top->GetZynNodeTypeByClass();
    const std::string leafType = leaf->GetZynNodeTypeByClass();
    const std::string path = Write(top, link, fileEncoding);
    main.Clear();
    ZynPLMXMLReader reader;
    FUZZ_CHECK(reader.ParseFile(path) == 0, detail);
    FUZZ_CHECK(reader.GetEncoding() == fileEncoding, detail);
    const bool nodeUTF8 = nodeEncoding == 2;
    const auto expected = [&](Field field) { return Expected(texts[field], nodeUTF8, fileEncoding); };
    const std::string identifier = expected(kIdentifier);
    FUZZ_CHECK(reader.GetParts().size() == 2 && reader.GetParts()[0]->name == identifier, detail);
    FUZZ_CHECK(!reader.GetInstances().empty() && reader.GetInstances()[0]->description == Trimmed(identifier),
               detail);

    ZynPLMXMLAsmBuilder builder(&reader);
    FUZZ_CHECK(builder.Build() == 0 && builder.GetNumStructuralErrors() == 0, detail);
    AsmNode* readTop = builder.GetNode("id1");
    AsmNode* readLeaf = builder.GetNode("id2");
    FUZZ_CHECK(readTop && readLeaf && readTop->GetNumChildLinks() == 1, detail);
    FUZZ_CHECK(readTop->GetZynNodeType() == topType && readLeaf->GetZynNodeType() == leafType, detail);
    FUZZ_CHECK(readTop->GetProductIdentifier() == identifier,
               fuzz::Show(readTop->GetProductIdentifier()) + " " + detail);
    const std::string label = expected(kLabel);
    FUZZ_CHECK(readTop->GetProductLabel() == (label.empty() ? identifier : label), detail);
    FUZZ_CHECK(readTop->GetProductRevision() == expected(kRevision),
               fuzz::Show(readTop->GetProductRevision()) + " " + detail);
    FUZZ_CHECK(readTop->GetProductDefinition() == expected(kDefinition), detail);
    FUZZ_CHECK(readTop->GetProductDescription() == expected(kDescription), detail);
    FUZZ_CHECK(readTop->GetChildLink(0)->GetInstanceName() == Trimmed(expected(kInstanceName)),
               fuzz::Show(readTop->GetChildLink(0)->GetInstanceName()) + " " + detail);

    // A title is prefix, name, "::USERCATEGORY::" and category, and "::"; the category follows the last
    // marker. A title that holds the marker elsewhere is split elsewhere.
    const bool attributeUTF8 = attributeEncoding == 2;
    const std::string marker = ZynMetaAttribute::CATEGORY_MARKER;
    const std::string category = texts[kCategory] == ZynMetaAttribute::NO_CATEGORY ? "" : texts[kCategory];
    const std::string title = name + (category.empty() ? "::" : marker + category);
    const bool splits =
        category.empty() ? ZynStringTools::Contains(title, marker) : title.rfind(marker) != name.size();
    if (userProperty && !splits)
    {
        const auto& attributes = readTop->GetMetaAttributes();
        FUZZ_CHECK(attributes.size() == 1, detail);
        const ZynMetaAttribute& back = *attributes.begin()->second;
        FUZZ_CHECK(back.GetName() == Expected(name, attributeUTF8, fileEncoding),
                   fuzz::Show(back.GetName()) + " " + detail);
        FUZZ_CHECK(back.GetValue() == Expected(attribute->GetValueUTF8(), true, fileEncoding), detail);
        FUZZ_CHECK(back.GetCategory() == Expected(category, attributeUTF8, fileEncoding),
                   fuzz::Show(back.GetCategory()) + " " + detail);
        FUZZ_CHECK(back.GetMetaType() == ZYN_META_TYPE_PRODUCT_USER_PROPERTY, detail);
    }
    main.Clear();
    return 0;
}
