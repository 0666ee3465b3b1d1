#pragma once
#include "ZynNXKinTools.h"

#include <string>

class AsmStruct;

// The one object through which the roads of a run reach the NX kinematics sets: the scan of the reverse
// road, the unpacking and checking after an import, and the loading of the simulation files for the NX
// export.
class ZynNXKinMgr
{
public:
    static ZynNXKinMgr& GetInstance();
    ~ZynNXKinMgr();

    // Finds the valid sets of the directory and hangs an archive node below each set's root part node.
    void ProcessScan(const std::string& directory, AsmStruct& structure);
    // Turns every archive node of a read structure into a set, unpacking its zip when it must be loaded.
    void PreProcess(AsmStruct& structure);
    // Opens the simulation files of every set of the structure.
    void LoadKins(AsmStruct& structure);
    // Forgets the sets of the last scan (they stay with their nodes).
    void Cleanup();
    void Dump(int indent);

    const ZynNXKinMap& GetKinematics() const { return mKinematics; }

    // Serves the scanner's kinematics step, the importers' pre-processing and the engine's dump of the
    // input directory.
    static void RegisterServices();

    static ZynNXKinMgr* mpInstance;

private:
    ZynNXKinMgr() = default;
    ZynNXKinMgr(const ZynNXKinMgr&) = delete;
    ZynNXKinMgr& operator=(const ZynNXKinMgr&) = delete;

    void Init(const std::string& directory);
    void FindAllKinematics();
    void AttachToAsm(AsmStruct& structure, int useNewNames);

    std::string mDirectory;
    ZynNXKinMap mKinematics;
};
