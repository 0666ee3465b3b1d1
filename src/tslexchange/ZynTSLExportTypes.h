#pragma once
#include "ZynTSLEntity.h"
#include <memory>
#include <string>
#include <unordered_map>

// What the registry says of the relation and node entity types the TSL writer meets, asked once per file.
class ZynTSLExportTypes
{
public:
    struct RelType
    {
        bool registered = false;
        bool assembly = false;
        std::string tslType;
        // A new entity of the type is a copy of this one.
        std::unique_ptr<ZynTSLEntity> prototype;
        // Whether relations of the type carry a placement: -1 until first asked.
        int placement = -1;
        // The types the writer treats on their own, by name.
        bool itemRev = false;
        bool versionToFolder = false;
        bool versionToFile = false;
    };
    struct NodeType
    {
        bool registered = false;
        bool master = false;
        bool version = false;
        bool folder = false;
        bool file = false;
    };

    // A link's relation type is asked twice in a row, and links of a kind come in runs: the type asked last
    // is compared first.
    RelType& Rel(const std::string& type)
    {
        if (mLastRel && mLastRelName == type)
            return *mLastRel;
        return FindRel(type);
    }
    // Nodes of a kind come in runs: the type kept last is compared first. Only a registered type is kept.
    NodeType Node(const std::string& type)
    {
        if (mLastNode.registered && mLastNodeName == type)
            return mLastNode;
        return FindNode(type);
    }
    // Forgets what was asked: a new file starts.
    void Clear();

private:
    RelType& FindRel(const std::string& type);
    NodeType FindNode(const std::string& type);

    std::unordered_map<std::string, RelType> mRels;
    // The relation type asked last (the map's elements stay where they are), with its name.
    RelType* mLastRel = nullptr;
    std::string mLastRelName;
    std::unordered_map<std::string, NodeType> mNodes;
    // The node type found kept last, with its name; not registered when there is none.
    std::string mLastNodeName;
    NodeType mLastNode;
};
