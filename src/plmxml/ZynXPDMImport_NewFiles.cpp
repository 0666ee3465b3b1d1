/*
 * Works out the file name for a product that needs a CATProduct node of its own and, once the
 * structure stands, writes the list of new files. The name is built from an option's pattern and
 * the product's XML children, and GetOrCreateNode later refuses it if it is not a plain file name.
 * ReportNewFiles reads nodes and markers from the main structure, so it has to run after the
 * products have been read.
 */
#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenUtils.h"
#include "ZynSTLTools.h"
#include "ZynXMLEntity.h"
#include "ZynXPDMImport.h"
#include <list>

namespace
{
const char* const kSuffix = ".CATProduct";
const char* const kWriting = "writing the info file for newly created files";

// The value a key of the name pattern stands for: the character data of the product's child of that name;
// the key ID falls back to the product identifier.
std::string KeyValue(const ZynXMLEntity* product, const std::string& key,
                     const std::string& productIdentifier)
{
    const ZynXMLEntity* child = product ? product->GetChild(key) : nullptr;
    // A missing child and an empty one both give an empty value, so the ID fallback covers either
    // case.
    std::string value = child ? child->GetAttrValOrEmpty(ZynXMLEntity::CDATA) : "";
    if (value.empty() && key == "ID")
        value = productIdentifier;
    return value;
}
} // namespace

std::string ZynXPDMImport::GetNewProductFileName(const std::string& productIdentifier, ZynXMLEntity* product)
{
    std::string name = productIdentifier + kSuffix;
    const std::string pattern = ZynOptionList::Text("NewFileNameConfig", "<ID>");
    if (pattern == "<ID>")
        return name;
    // An existing product file keeps its name.
    if (ZynFileTools::ExistsInDirectory(name, gRoxLumen.GetWorkingDir(0)))
        return name;
    // With the pattern "<ID>_<Rev>", an ID child "A1" and a Rev child "B", the loop gives "A1_B"
    // and the suffix makes it "A1_B.CATProduct". Text after a "<" that is never closed is dropped.
    name.clear();
    std::string key;
    bool inKey = false;
    for (const char character : pattern)
    {
        if (character == '<')
        {
            key.clear();
            inKey = true;
        }
        else if (character == '>')
        {
            // The key stays: a second ">" inserts its value again.
            inKey = false;
            name += KeyValue(product, key, productIdentifier);
        }
        else if (inKey)
            key += character;
        else
            name += character;
    }
    name += kSuffix;
    gRoxLumen.DebugMessage("",
                           "Using the configured file name >" + name + "< (new CATProduct for <product> >" +
                               productIdentifier + "< )",
                           "as per option -NewFileNameConfig=" + pattern);
    return name;
}

void ZynXPDMImport::ReportNewFiles()
{
    AsmStruct* main = AsmStruct::GetMainStruct();
    std::vector<std::string> fileNames = ZynRoxLumenUtils::CreateMissingProductFilesNonVLM(main);
    // ReadProduct sets this marker when the CATProduct was already on disk although the document
    // has no <File> for it. Such names join the list of files created just now.
    for (const AsmNode* node : main->GetNodes())
        if (node->HasMarker("ZYN_XPDM_EXISTING_PRODUCT_WITHOUT_FILE"))
            fileNames.push_back(node->GetExternalName());
    WriteNewFileInfo(fileNames);
}

void ZynXPDMImport::WriteNewFileInfo(const std::vector<std::string>& fileNames)
{
    // An empty option turns off the list only; ReportNewFiles has created the missing product
    // files by then.
    const std::string path = ZynOptionList::Text("RoxLumenNewFiles");
    if (path.empty())
        return;
    gRoxLumen.InfoMessage(std::string("Start    ") + kWriting);
    const AsmStruct& main = *AsmStruct::GetMainStruct();
    std::list<std::string> lines;
    for (const std::string& fileName : fileNames)
    {
        if (fileName == "ARR00000000.prt")
            continue;
        // A line reads id, bar, file name, for example "p5|A1.CATProduct". A name without a node
        // has no id to write, so it gets a warning instead.
        if (const AsmNode* node = main.GetNodeByExtName(fileName, 0, 0))
            lines.push_back(node->GetId() + "|" + fileName);
        else
            gRoxLumen.SevereWarning(">" + fileName +
                                    "< pretends to be a new file, but it is not part of the master struct");
    }
    ZynSTLTools::DumpList(lines, "[NEW PRODUCTS]");
    // Written whole to a temporary file and renamed over the old one.
    ZynFileTools::WriteLines(lines, path);
    gRoxLumen.InfoMessage(std::string("Finished ") + kWriting);
}
