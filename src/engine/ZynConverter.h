#pragma once
#include <string>

class AsmLink;
class AsmNode;
class ZynInputFile;
class ZynSpecExport;

// The main loop of a conversion: opens the current export module's output on the main structure's first
// root and hands it every father-child link of a depth-first walk.
class ZynConverter
{
public:
    ZynConverter(const std::string& bannerFormat, ZynInputFile* input);

    void Run();
    void OpenAndConvert(AsmNode* root, const std::string& fileName);
    void ConvertAssemblyNode(AsmNode* node);
    void DecideCreateFile(AsmNode* node);
    void ConvertAssemblyNodeChildren(AsmNode* node);

    // Ends the run for an output that could not be opened: code 299 for a TSL file.
    static void AbortOnUnopenedOutput(ZynSpecExport& module, const std::string& fileName);

    // Whether the output could be opened by the last OpenAndConvert.
    bool OutputOpened() const { return mOutputOpened; }

private:
    // Marks the node visited and decides its file; false when it is not walked (none, visited or a drawing).
    bool Enter(AsmNode* node);
    // Geometry leaves end the walk outside the XPDM mode.
    static bool IsGeometryLeaf(AsmNode* node);
    // The walk over the links below the node, depth first.
    void WalkBelow(AsmNode* top);
    std::string mBannerFormat;
    // Kept with the converter; the walk itself does not read it.
    [[maybe_unused]] ZynInputFile* mInput;
    bool mOutputOpened = false;
};
