#pragma once
#include "ZynStringTools.h"
#include <map>
#include <string>

class ZYNNXPart;
class ZYNNXTransform;

enum ZYN_JTMM_STATUS
{
    ZYN_JTMM_STATUS_OK = 0,
    ZYN_JTMM_STATUS_FAILED = 1
};

// Runs the JT mirror tool on one JT file; the mirrored copy is written beside it. Also erases the geometric
// attributes that a mirrored NX part inherited from its unmirrored shape.
class ZynJtMirrorMaker
{
public:
    ZynJtMirrorMaker();

    int IsActive() const { return mActive; }
    ZYN_JTMM_STATUS GetStatus() const { return mStatus; }
    void Dump(int indent) const;
    std::string GetOutFile() const { return mOutFile; }

    // "<skip>" switches the runner off.
    void SetOptions(const std::string& options);
    void SetExecutable(const std::string& path);
    void SetInFile(const std::string& path);
    void SetOutFile(const std::string& path);

    void SetMirrorXY();
    void SetMirrorYZ();
    void SetMirrorZX();
    void SetDefaultMirror();

    int Setup();
    int Run();
    int Finalize();

    // The whole job on one JT file: the mirrored file's path; empty when the runner is switched off or the
    // mirror failed.
    static std::string Process(const std::string& jtFile);
    static std::string GetDefaultMirrorName(const std::string& name);
    static ZYNNXTransform GetDefaultMirrorMatrix();
    static std::string GetDefaultMirrorMatrixAsStr();

    // Attribute names of a mirrored part whose values are wrong for the mirrored shape.
    static std::map<std::string, int> GetGeoAttrs();
    // Overwrites the matching attributes of a mirrored JT wrapper part with a marker text.
    static void EraseGeoAttrs(ZYNNXPart* part, const std::map<std::string, int>& attrs);

    const std::string& GetMatrix() const { return mMatrix; }

private:
    std::string mExecutable;
    std::string mOptions;
    std::string mInFile;
    std::string mOutFile;
    std::string mMatrix;
    int mShortPath;
    int mActive = 1;
    ZYN_JTMM_STATUS mStatus = ZYN_JTMM_STATUS_OK;
};
