#pragma once
#include <map>
#include <memory_resource>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

class AsmNode;
class ZynMetaAttribute;
class ZynPLMXMLReader;
struct ZYN_PLMXML_PART;
struct ZYN_PLMXML_INSTANCE;

// What one part record gives its node before the node is made.
struct ZYN_PLMXML_NODE_DATA
{
    std::string productIdentifier;
    std::string productLabel;
    std::string productRevision;
    std::string productDefinition;
    std::string productDescription;
    std::string fileName;
    std::string newFileName;
    int isAssembly = 0;
    std::string isComponent;
    std::string nodeType;
    std::map<std::string, ZynMetaAttribute*> metaAttributes;
    std::map<std::string, ZynMetaAttribute*> physMetaAttributes;
    int foundIdentifier = 0;
    int foundLabel = 0;
    int foundRevision = 0;
    int foundDefinition = 0;
    int foundDescription = 0;

    ZYN_PLMXML_NODE_DATA() = default;
    ZYN_PLMXML_NODE_DATA(const ZYN_PLMXML_NODE_DATA&) = delete;
    ZYN_PLMXML_NODE_DATA& operator=(const ZYN_PLMXML_NODE_DATA&) = delete;
    // Deletes the attributes no node took over.
    ~ZYN_PLMXML_NODE_DATA();
};

// Turns the records of a finished PLMXML reader into nodes and links of the main assembly structure.
class ZynPLMXMLAsmBuilder
{
public:
    explicit ZynPLMXMLAsmBuilder(ZynPLMXMLReader* reader);

    // 0, or 1 when the document has no root instance.
    int Build();
    int BuildAsmNodes();
    void MapUserData(const ZYN_PLMXML_PART& part, ZYN_PLMXML_NODE_DATA& data);
    int BuildTree();
    int BuildFromPart(const std::string& partId);
    int BuildLink(const std::string& instanceId, AsmNode* father);

    // The node made for a part id, or null.
    AsmNode* GetNode(const std::string& partId) const;
    // Dangling references and cycles reported so far: the structure misses what they would have linked.
    int GetNumStructuralErrors() const { return mStructuralErrors; }

private:
    void ReportStructuralError(const std::string& text);
    // The node of one part record; null when the part is skipped.
    AsmNode* MakeNode(const ZYN_PLMXML_PART& part, ZYN_PLMXML_NODE_DATA& data);
    void MapTeamcenterData(const ZYN_PLMXML_PART& part, ZYN_PLMXML_NODE_DATA& data);
    void MapMetaAttributes(const ZYN_PLMXML_PART& part, ZYN_PLMXML_NODE_DATA& data);
    int ReaderEncoding(const char* operation, int line) const;
    void IndexRecords();
    // The first part record of an id and the node made for that id.
    struct PartEntry
    {
        const ZYN_PLMXML_PART* first = nullptr;
        AsmNode* node = nullptr;
    };
    const PartEntry* FindEntry(const std::string& id) const;
    const ZYN_PLMXML_PART* FindPart(const std::string& id) const;
    const ZYN_PLMXML_INSTANCE* FindInstance(const std::string& id) const;
    int BuildFromEntry(const std::string& partId, const PartEntry* entry);

    ZynPLMXMLReader* mReader;
    // An index by the ids the reader's records hold (the reader outlives the builder), on the builder's
    // arena: one entry per instance of a large document.
    template <class T> using IdIndex = std::pmr::unordered_map<std::string_view, T>;
    std::pmr::monotonic_buffer_resource mIndexArena;
    IdIndex<PartEntry> mPartsById;
    IdIndex<const ZYN_PLMXML_INSTANCE*> mFirstInstanceById;
    // Nodes whose instances are being linked: meeting one again is a cycle.
    std::set<AsmNode*> mNodesOnPath;
    // Parts left without a node after their report; instances of them are left out quietly.
    std::set<std::string> mSkippedParts;
    int mStructuralErrors = 0;
    std::string mInFileDir;
    std::string mOutFileDir;
};
