#pragma once

// Base of the export modules: what the run asks of the module chosen for its output format.
class ZynSpecExport
{
public:
    ZynSpecExport() = default;
    virtual ~ZynSpecExport() = default;

    virtual int GetType() = 0;
    // Writes (saves) every output file of the run.
    virtual void WriteAllFiles() = 0;
    // Called once right after the module has been selected.
    virtual void Prepare() = 0;
    // Run once after the conversion walk, while the output is open.
    virtual void PostProcessOpen() {}
    // The last module operation of a road.
    virtual void PostProcessClosed() {}
};
