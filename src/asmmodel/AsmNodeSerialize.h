#pragma once
#include "AsmSerialize.h"
#include <string>

class AsmNode;

// A node's share of the internal structure file: its meta entity and the TSL entities it holds.
class AsmNodeSerialize : public AsmSerialize
{
public:
    explicit AsmNodeSerialize(AsmNode* node);
    explicit AsmNodeSerialize(ZynTSLEntity* meta);

    void Dump() override;
    void SynchFromNode();
    void SynchToNode();
    AsmNode* GetNode() const { return mNode; }
    void SynchFromMetaData();
    void AddTslEntitiesFromNode();
    void SynchToMetaData();
    void SynchToTslEntities();

    // The key of a node group, unique in its file: links join their ends by it.
    static constexpr const char* KEY = "Asm-node-key";

private:
    AsmNode* mNode = nullptr;
};
