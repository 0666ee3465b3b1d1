#pragma once
#include "ZynSpecExport.h"
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class ZynCDAModelStep;
class ZynStepFile;

// The export module of STEP exchange files (type 5, output formats STEP-AP214 and STEP-AP203): one new AP214
// output model with its header per OutOpen, the structure written into it by the nodes and links along the
// converter's walk, and the models written by the data session at WriteAllFiles.
class ZynStepExport : public ZynSpecExport
{
public:
    static constexpr int TYPE = 5;

    ZynStepExport();
    ZynStepExport(const ZynStepExport&) = delete;
    ZynStepExport& operator=(const ZynStepExport&) = delete;
    // Releases the model list only: the models belong to the model registry.
    ~ZynStepExport() override;

    // True for "STEP-AP214" and "STEP-AP203", compared as keywords.
    static bool IsStepFormat(const std::string& formatName);
    static ZynSpecExport* Create();

    int GetType() override;
    // Only the name's ASCII letters, digits and underscores.
    std::string MakeLegalName(const std::string& name) override;
    void SaveOutput(AsmNode* node) override;
    void WriteAllFiles() override;
    void Prepare() override;
    // Creates the output model with its header and writes the root's structure; 0 after a STEP error.
    int OutOpen(AsmNode* root, const std::string& fileName) override;
    // Writes father and child (each once) and the link between them.
    void OutAddRefBegin(AsmLink* link) override;
    void OutAddRefEnd(AsmLink* link) override;
    // Warns once about the links that were not written.
    void PostProcessOpen() override;

    ZynCDAModelStep* GetOutputModel() const { return mOutputModel; }
    const std::vector<ZynCDAModelStep*>& GetOutputModels() const { return mOutputModels; }
    int GetSkippedLinkCount() const { return mSkippedLinks; }

private:
    // Builds the node's product structure in the output model; false when the node holds the structure
    // of another model.
    bool BuildNode(AsmNode* node);
    bool HoldsForeignStructure(const AsmNode* node) const;
    void WarnAboutSchema() const;

    ZynCDAModelStep* mOutputModel = nullptr;
    std::vector<ZynCDAModelStep*> mOutputModels;
    std::unique_ptr<ZynStepFile> mStepFile;
    std::set<const AsmNode*> mBuiltNodes;
    std::set<const AsmLink*> mHandledLinks;
    int mSkippedLinks = 0;
};
