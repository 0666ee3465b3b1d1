#pragma once
#include "ZynPLMXMLFile.h"
#include "ZynSpecExport.h"
#include <cstdint>
#include <string>

class AsmStruct;

// The export module of PLMXML output (type 14). The first OutOpen writes the whole file from a numbered copy
// of the main structure; the file's root end tag follows when the module is deleted at the end of the run.
class ZynPLMXMLExport : public ZynSpecExport
{
public:
    static constexpr int TYPE = 14;

    ZynPLMXMLExport();
    ~ZynPLMXMLExport() override;
    ZynPLMXMLExport(const ZynPLMXMLExport&) = delete;
    ZynPLMXMLExport& operator=(const ZynPLMXMLExport&) = delete;

    static ZynSpecExport* Create();
    static bool IsPLMXMLFormat(const std::string& formatName);

    int GetType() override { return TYPE; }
    std::string MakeLegalName(const std::string& name) override { return name; }
    // Finishing a root writes nothing: the file is complete after OutOpen.
    void SaveOutput(AsmNode* root) override { FinishRoot(root); }
    void FinishRoot(AsmNode*) {}
    // Puts the written file in place; a file that cannot be saved ends the run.
    void WriteAllFiles() override;
    void Prepare() override {}
    // Writes the whole file; both arguments are ignored; 1.
    int OutOpen(AsmNode* root, const std::string& fileName) override;
    void OutAddRefBegin(AsmLink* link) override;
    void OutAddRefEnd(AsmLink* link) override;

    void EmitAsmStruct(AsmStruct* structure);
    // A numbered copy of the structure, owned by the caller.
    AsmStruct* ModifyAsmStruct(AsmStruct* structure);
    // The output name: option OutFile (or the root's file name for a folder) with the suffix "plmxml".
    static std::string GetPLMXMLFileName();
    // The encoding of the file: 1 ISO-8859-1 or 2 UTF-8, by option and test switch.
    static int ChooseEncoding();

    static std::string NextId();
    static uint32_t NextIdNumber();
    // Tests only: the process-wide id counter starts again at 0.
    static void ResetIdCounterForTests(uint32_t value = 0);

    ZynPLMXMLFile* GetCurrentFile() const { return mCurrentFile; }

    static constexpr int MAX_NODES = 99999;
    static constexpr int MAX_INSTANCES = 9999;
    static constexpr uint32_t MAX_IDS = 999999999;

private:
    // Leaves the node out of the output: a marker on a copy's node, an entry of the numbering otherwise.
    using Mark = void (*)(AsmNode* node, const std::string& reason, ZynPLMXMLFile::Numbering* numbering);
    void MarkSkippedDrawings(AsmStruct* copy, Mark mark, ZynPLMXMLFile::Numbering* numbering);
    void MarkSuppressedSubTrees(AsmStruct* copy, Mark mark, ZynPLMXMLFile::Numbering* numbering);
    // True when the structure written as it stands, with a numbering, gives the file its numbered copy gives.
    static bool WritesInPlace(AsmStruct* structure);
    void EmitInPlace(AsmStruct* structure);
    void EmitNodes(AsmStruct* structure, const ZynPLMXMLFile::Numbering* numbering);

    ZynPLMXMLFile* mCurrentFile = nullptr;
};
