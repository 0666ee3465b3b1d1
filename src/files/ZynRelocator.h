#pragma once
#include <memory>
#include <string>

class ZynTmpDir;

// Runs the job in a local copy of the input directory when the input does not lie on a local file
// system: copies the input's files into a temporary directory, points the options there, and moves the
// files back and the options back when it goes.
class ZynRelocator
{
public:
    ZynRelocator();
    ~ZynRelocator();
    ZynRelocator(const ZynRelocator&) = delete;
    ZynRelocator& operator=(const ZynRelocator&) = delete;

    int IsActive() const { return mActive; }
    // After a failed run: the options point to the input directory again and nothing is copied back; the
    // local copy stays for inspection.
    void Discard();
    std::string GetDirectory() const;

private:
    std::unique_ptr<ZynTmpDir> mLocalDir;
    int mActive = 0;
    std::string mInputDir;
};
