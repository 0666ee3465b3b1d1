/*
 * Estimates the run time of a task from the files that influence it. Paths are collected one by
 * one, from a directory, or from the nodes and links of the main assembly structure;
 * NormalizedSize then reduces them to one number according to the category, and the factor turns
 * that into seconds. Nothing is cached, so each estimate goes through the whole list again and
 * reads file sizes as they are at that moment.
 */
#include "ZynInfluencingParameter.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"

namespace
{
const std::string kPrefix = "[MEASURED TASK PARAM] ";
const char* const kNormalizedSize = "ZynInfluencingParameter::NormalizedSize";
} // namespace

ZynInfluencingParameter::ZynInfluencingParameter(const std::string& name, const std::string& description,
                                                 int category, int checkExists)
{
    // Has to come first, because Init clears the name and sets mCheckExists back to 1.
    Init();
    mName = name;
    mDesc = description;
    mCategory = category;
    mCheckExists = checkExists;
}

ZynInfluencingParameter::ZynInfluencingParameter()
{
    Init();
}

ZynInfluencingParameter::~ZynInfluencingParameter() = default;

void ZynInfluencingParameter::Init()
{
    mName.clear();
    mDebug = ZynSystemTools::TestSwitchIsSetTo("ZynInfluencingParameter") ||
                     ZynSystemTools::TestSwitchIsSetTo("ZYNTSLDEBUG")
                 ? 1
                 : 0;
    mCheckExists = 1;
    mFactor = 1.0;
    mItems.clear();
}

void ZynInfluencingParameter::Info(const std::string& text) const
{
    gRoxLumen.InfoMessage(kPrefix + text, "");
}

void ZynInfluencingParameter::AddInfluencingItem(const std::string& path)
{
    // Stored without the existence test of AddItem. Duplicates are kept too, so a path added twice
    // counts twice.
    mItems.push_back({1, path});
}

void ZynInfluencingParameter::AddItem(const ZynInfluencingItem& item)
{
    // With the check on, an item whose file is missing is dropped without a message.
    if (mCheckExists && !ZynFileTools::Exists(item.path))
        return;
    mItems.push_back(item);
}

void ZynInfluencingParameter::AddInfluencingDirItems(const std::string& path,
                                                     const std::set<std::string>* suffixes)
{
    if (!ZynFileTools::Exists(path))
    {
        gRoxLumen.Message(std::string("ZynInfluencingParameter::AddInfluencingDirItems") + " - input >" +
                              path + "< does not exist",
                          "", ZynRoxLumen::MSG_WARNING);
        return;
    }
    // A path to a file stands for its directory, so the files beside it are taken as well.
    const std::string directory =
        ZynFileTools::IsDirectory(path) ? path : ZynFileTools::GetDirectoryPath(path);
    for (const std::string& file : ZynFolderTools::ScanDir(directory, "*", ZynFolderTools::SCAN_FILES, 0))
        if (!suffixes || suffixes->count(ZynFileTools::GetSuffix(file)) > 0)
            AddInfluencingItem(file);
}

void ZynInfluencingParameter::AddInfluencingNodeItems(const std::vector<asmnode_type>* types)
{
    AsmStruct* main = AsmStruct::GetMainStruct();
    // Null means no filter and takes every node, whereas an empty list of types adds nothing.
    if (!types)
    {
        for (int index = 0; index < main->GetNumNodes(); ++index)
            AddInfluencingItem(main->GetNode(index)->GetExternalFullPath());
        return;
    }
    for (asmnode_type type : *types)
        for (const auto& [node, ignored] : AsmStructUtils::GetNodesOfType(*main, type))
            AddInfluencingItem(node->GetExternalFullPath());
}

void ZynInfluencingParameter::AddInfluencingNodeUseItems(const std::vector<asmnode_type>* types)
{
    // Counts uses, not nodes: a child linked three times is added three times. The root nodes
    // themselves are not added, as the walk starts at their child links.
    for (AsmNode* root : AsmStruct::GetMainStruct()->GetRootNodes())
        for (int index = 0; index < root->GetNumChildLinks(); ++index)
            AddInfluencingLinkItems(root->GetChildLink(index), types);
}

void ZynInfluencingParameter::AddInfluencingLinkItems(AsmLink* link, const std::vector<asmnode_type>* types)
{
    AsmNode* node = link ? link->GetChild() : nullptr;
    if (!node)
        return;
    // The filter decides only what is added; the descent goes on below a node of another type, so
    // matching nodes deeper down are still found.
    if (!types || AsmStructUtils::NodeIsA(node, *types))
        AddInfluencingItem(node->GetExternalFullPath());
    // The recursion has no record of visited nodes and ends only because the link structure has no
    // cycles.
    for (int index = 0; index < node->GetNumChildLinks(); ++index)
        AddInfluencingLinkItems(node->GetChildLink(index), types);
}

double ZynInfluencingParameter::NormalizedSize() const
{
    // 64 bits: files and totals of 4 GiB and more still count in full.
    unsigned long long size = 0;
    unsigned long long count = 0;
    for (const ZynInfluencingItem& item : mItems)
    {
        // The category is tested per item, so with an empty list an unknown one gets through here
        // and is caught by the second test below.
        if (mCategory == FILESIZE)
            size += ZynFileTools::GetFileSize(item.path);
        else if (mCategory == FILECOUNT)
            ++count;
        else
        {
            gRoxLumen.Abort(
                ZynRoxLumen::InternalErrorText(kNormalizedSize, __LINE__, __FILE__, "Category is NYI (II)"),
                1);
            return 0.0;
        }
    }
    if (mDebug && mCategory == FILECOUNT)
        Info("fileCount  = >" + std::to_string(count) + "<");
    if (mDebug && mCategory == FILESIZE)
        Info("fileSize   = >" + std::to_string(size) + "<");
    double result = 0.0;
    // Scales both categories to a similar range: 250,000,000 bytes and 250 files each give 2.5.
    if (mCategory == FILESIZE)
        result = static_cast<double>(size) / 1e8;
    else if (mCategory == FILECOUNT)
        result = static_cast<double>(count) / 1e2;
    else
    {
        gRoxLumen.Abort(
            ZynRoxLumen::InternalErrorText(kNormalizedSize, __LINE__, __FILE__, "Category is NYI (III)"), 1);
        return 0.0;
    }
    if (mDebug)
        Info("NormalizedSize = >" + std::string(ZynSystemTools::Ftoa(result)) + "<");
    return result;
}

int ZynInfluencingParameter::GetEstimateInSeconds() const
{
    const double normalized = NormalizedSize();
    // The cast cuts off the fraction: factor 1.0 and size 2.5 give 2 seconds, and less than one
    // second becomes 0.
    const int estimate = static_cast<int>(mFactor * normalized);
    if (mDebug)
        Info("Estimate(secs) = >" + std::string(ZynSystemTools::Ftoa(estimate)) +
             "<   = " + ZynSystemTools::Ftoa(mFactor) + "*" + ZynSystemTools::Ftoa(normalized));
    return estimate;
}

std::string ZynInfluencingParameter::Describe() const
{
    // Computes the full estimate, so for FILESIZE even this short text asks for the size of each
    // file.
    return "[" + GetCategoryName(mCategory) + " : " + std::to_string(GetEstimateInSeconds()) + " secs]";
}

void ZynInfluencingParameter::Dump(int indentation) const
{
    // A negative indentation would turn into a huge unsigned length, so it is taken as 0.
    const std::string prefix = std::string(indentation > 0 ? indentation : 0, ' ') + kPrefix;
    gRoxLumen.InfoMessage(prefix + "name    = >" + mName + "<", "");
    gRoxLumen.InfoMessage(prefix + "desc    = >" + mDesc + "<", "");
    gRoxLumen.InfoMessage(prefix + "cat     = >" + GetCategoryName(mCategory) + "<", "");
    gRoxLumen.InfoMessage(prefix + "factor  = >" + std::string(ZynSystemTools::Ftoa(mFactor)) + "<", "");
    int number = 1;
    for (const ZynInfluencingItem& item : mItems)
        gRoxLumen.InfoMessage(prefix + "item#" + std::to_string(number++) + " = >" + item.path + "<", "");
}

std::string ZynInfluencingParameter::GetCategoryName(int category)
{
    switch (category)
    {
    case FILESIZE:
        return "FILESIZE";
    case FILECOUNT:
        return "FILECOUNT";
    // An unknown category gets a text instead of an abort, so Dump can still print a parameter
    // that NormalizedSize would refuse.
    default:
        return "<UNKNOWN II>";
    }
}
