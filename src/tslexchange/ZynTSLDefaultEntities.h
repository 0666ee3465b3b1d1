#pragma once
#include "AsmStructPrepAccess.h"
#include <memory>
#include <string>
#include <vector>

class AsmNode;
class ZynTSLEntity;

// The default TSL entities of a node: what the TSL exporter needs of a node that its input did not describe
// completely (a version node's own product file, a dummy product, a folder in the folder layout). Places the
// node already holds keep their entities. The entities made here live as long as the process.
class ZynTSLDefaultEntities : public AsmStructDefaultEntityAccess
{
public:
    void CreateDefaultEntities(AsmNode* node) override;

    // Puts these default entities behind the structure passes.
    static void Register();

private:
    ZynTSLEntity* NewEntity(const std::string& type);
    // The relation between two entities; null (after a severe warning) when an end is missing.
    ZynTSLEntity* NewRelation(ZynTSLEntity* left, ZynTSLEntity* right);

    std::vector<std::unique_ptr<ZynTSLEntity>> mEntities;
};
