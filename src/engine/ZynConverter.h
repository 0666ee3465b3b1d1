#pragma once
#include <string>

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
    std::string mBannerFormat;
    // Kept with the converter; the walk itself does not read it.
    [[maybe_unused]] ZynInputFile* mInput;
    bool mOutputOpened = false;
};
