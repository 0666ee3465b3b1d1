#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

class ZynTmpDir;

// Runs the job in a local copy of the input directory when the input does not lie on a local file
// system: copies the input's files into a temporary directory, points the options there, and moves the
// files back and the options back when it goes. A file the job removed from the copy is removed from the
// input directory too, as the job would have removed it there.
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
    // The input's own directory, to which the results go back.
    const std::string& GetInputDirectory() const { return mInputDir; }

private:
    // The files handed to the job that the local directory no longer holds, not even in a subdirectory.
    std::vector<std::string> RemovedByTheJob(const std::string& local) const;
    // Removes those files from the input directory, each unless it changed there meanwhile.
    void RemoveFromInput(const std::vector<std::string>& removed) const;

    std::unique_ptr<ZynTmpDir> mLocalDir;
    int mActive = 0;
    std::string mInputDir;
    // The files handed to the job: name -> size and modification time of the input's file then.
    std::map<std::string, std::string> mHandedOver;
};
