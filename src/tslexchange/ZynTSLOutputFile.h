#pragma once
#include <fstream>
#include <string>
#include <vector>

// An exchange file being written: the text goes to a temporary file beside the target, which takes the
// target's place only when every write, the flush and the close succeeded. A file that is dropped before
// that leaves the target as it was.
class ZynTSLOutputFile
{
public:
    explicit ZynTSLOutputFile(const std::string& target);
    ~ZynTSLOutputFile();
    ZynTSLOutputFile(const ZynTSLOutputFile&) = delete;
    ZynTSLOutputFile& operator=(const ZynTSLOutputFile&) = delete;

    // False when the temporary file could not be created.
    bool IsOpen() const { return mOpen; }
    std::ostream* Stream() { return mOpen ? &mStream : nullptr; }
    // False once a write or flush failed.
    bool Good() const { return mOpen && mStream.good(); }
    const std::string& GetTarget() const { return mTarget; }

    // Flushes, closes and renames the file over the target; false (nothing replaced, the temporary file
    // removed) when any of it failed.
    bool Commit();

private:
    void Discard();

    std::string mTarget;
    std::string mTemp;
    std::vector<char> mBuffer;
    std::ofstream mStream;
    bool mOpen = false;
};
