#pragma once
#include <string>

class AsmLink;
class AsmNode;

// Which ends of a connector are instances (links) and which references (nodes).
enum asm_connector_type
{
    ASM_CONNECTOR_INST_TO_INST = 1,
    ASM_CONNECTOR_INST_TO_REF = 2,
    ASM_CONNECTOR_REF_TO_INST = 3,
    ASM_CONNECTOR_REF_TO_REF = 4
};

// What relation a connector stands for.
enum asm_connector_subtype
{
    ASM_CONNECTOR_SUBTYPE_NONE = 0,
    ASM_CONNECTOR_SUBTYPE_MML = 1,
    ASM_CONNECTOR_SUBTYPE_CONSTRAINT = 2,
    ASM_CONNECTOR_SUBTYPE_DRAWING = 3
};

// Selects an end in the structure's connector queries.
enum asm_connector_fromto
{
    ASM_CONNECTOR_EITHER_END = 0,
    ASM_CONNECTOR_FROM_END = 1,
    ASM_CONNECTOR_TO_END = 2
};

// A typed relation between two ends of the structure that is no father-child link: a drawing and what it
// shows, a multi-model link, an assembly constraint. The from end points at the to end. The structure owns
// it.
class AsmConnector
{
public:
    AsmConnector(AsmNode* from, AsmNode* to);

    AsmNode* GetFromNode() const { return mFromNode; }
    AsmNode* GetToNode() const { return mToNode; }
    AsmLink* GetFromLink() const { return mFromLink; }
    AsmLink* GetToLink() const { return mToLink; }
    int GetFromTo() const { return mFromTo; }
    void SetType(int type) { mType = type; }
    int GetType() const { return mType; }
    void SetSubType(int subType) { mSubType = subType; }
    int GetSubType() const { return mSubType; }
    void SetIndex(int index) { mIndex = index; }
    int GetIndex() const { return mIndex; }

    const void* GetFromObject() const;
    const void* GetToObject() const;
    std::string GetFromNodeName(int useNew) const;
    std::string GetToNodeName(int useNew) const;
    void SetFromNodeName(const std::string& name, int useNew);
    void SetToNodeName(const std::string& name, int useNew);
    std::string GetFromName() const;
    std::string GetToName() const;

    std::string GetFromToString() const;
    std::string GetTypeString() const;
    std::string GetSubTypeString() const;
    void Dump() const;
    void CreateStepDocumentRelationship() const;

private:
    bool FromIsReference() const { return mFromTo == 3 || mFromTo == 4; }
    bool FromIsInstance() const { return mFromTo == 1 || mFromTo == 2; }
    bool ToIsReference() const { return mFromTo == 2 || mFromTo == 4; }
    bool ToIsInstance() const { return mFromTo == 1 || mFromTo == 3; }

    AsmNode* mFromNode;
    AsmNode* mToNode;
    std::string mFromName;
    std::string mFromNameNew;
    std::string mToName;
    std::string mToNameNew;
    AsmLink* mFromLink = nullptr;
    AsmLink* mToLink = nullptr;
    int mFromTo = ASM_CONNECTOR_REF_TO_REF;
    int mType = ASM_CONNECTOR_SUBTYPE_NONE;
    int mSubType = 0;
    int mIndex = -1;
};
