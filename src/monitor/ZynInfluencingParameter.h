#pragma once
#include "AsmStructUtils.h"
#include <set>
#include <string>
#include <vector>

class AsmLink;

// One counted item of an influencing parameter: a file or a node's external file.
struct ZynInfluencingItem
{
    int kind = 1;
    std::string path;
};

// Turns a quantity of the run's input (the byte total of a set of files or the number of its items) into
// an estimated duration in seconds for one measured task: factor x normalised size.
class ZynInfluencingParameter
{
public:
    enum Category
    {
        FILESIZE = 1,
        FILECOUNT = 2
    };

    ZynInfluencingParameter(const std::string& name, const std::string& description, int category,
                            int checkExists);
    ZynInfluencingParameter();
    virtual ~ZynInfluencingParameter();

    void Init();
    void AddInfluencingItem(const std::string& path);
    void AddItem(const ZynInfluencingItem& item);
    void AddInfluencingDirItems(const std::string& path, const std::set<std::string>* suffixes);
    void AddInfluencingNodeItems(const std::vector<asmnode_type>* types);
    void AddInfluencingNodeUseItems(const std::vector<asmnode_type>* types);
    void AddInfluencingLinkItems(AsmLink* link, const std::vector<asmnode_type>* types);

    double NormalizedSize() const;
    int GetEstimateInSeconds() const;
    std::string Describe() const;
    void Dump(int indentation) const;

    static std::string GetCategoryName(int category);
    std::string GetDescription() const { return mDesc; }
    std::string GetName() const { return mName; }
    int GetCategory() const { return mCategory; }
    size_t GetNumItems() const { return mItems.size(); }
    void SetFactor(double factor) { mFactor = factor; }

private:
    void Info(const std::string& text) const;

    int mDebug = 0;
    std::string mName;
    std::string mDesc;
    int mCategory = 0;
    std::vector<ZynInfluencingItem> mItems;
    int mCheckExists = 1;
    double mFactor = 1.0;
};
