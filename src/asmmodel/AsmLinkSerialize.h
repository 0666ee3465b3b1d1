#pragma once
#include "AsmSerialize.h"
#include <functional>
#include <string>
#include <utility>

class AsmLink;
class AsmNode;

// A link's share of the internal structure file: its meta entity and its relation entity.
class AsmLinkSerialize : public AsmSerialize
{
public:
    // Finds a node read before by its key in the file, or, for a file without keys, by its node id. Without
    // one, a link finds its ends in the main structure by their node ids.
    using NodeFinder = std::function<AsmNode*(const std::string& key, const std::string& id)>;

    AsmLinkSerialize() = default;
    explicit AsmLinkSerialize(AsmLink* link) : mLink(link) {}
    explicit AsmLinkSerialize(ZynTSLEntity* meta);

    void SetNodeFinder(NodeFinder finder) { mFinder = std::move(finder); }
    void SynchFromLink();
    void SynchToLink();
    AsmLink* GetLink() const { return mLink; }
    void SynchFromMetaData();
    void SynchToMetaData();
    void SynchToFatherAndChild();
    void AddRelEntity();
    void SetLinkRelEntity();

    static constexpr const char* FATHER_KEY = "Asm-link-father-key";
    static constexpr const char* CHILD_KEY = "Asm-link-child-key";

private:
    // Joins the new link to its ends, found by their ids and the keys the file gives them.
    void JoinEnds(const std::string& fatherId, const std::string& childId, const std::string& fatherKey,
                  const std::string& childKey);
    AsmNode* FindEnd(const std::string& key, const std::string& id) const;

    AsmLink* mLink = nullptr;
    NodeFinder mFinder;
};
