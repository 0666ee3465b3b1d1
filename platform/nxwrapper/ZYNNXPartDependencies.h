#pragma once
#include "ZYNNXTypes.h"
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The files a part file depends on, per reference type: 2 the files of the component closure, 4, 8, 32
// and 100 the direct references of that kind, 255 everything reachable through references of any kind.
// Works from the session copy of a loaded part, else from the file, without loading it.
class ZYNNXPartDependencies
{
public:
    explicit ZYNNXPartDependencies(const char* path);
    virtual ~ZYNNXPartDependencies() = default;
    // 0 ok; -1 when the part file cannot be read.
    int Retrieve(int refType);
    // The selectors s1 to s4 are recorded only; partTypes filters by the best type of each file (a file
    // that cannot be read passes only the mask 127). A type not retrieved yet counts 0.
    int GetSize(int s1, int s2, int s3, int s4, int partTypes, int refType);
    // paths (and second, when given) are GetSize buffers of 512 bytes; second gets empty texts. 0 ok.
    int Get(char** paths, char** second, int s1, int s2, int s3, int s4, int partTypes, int refType);
    void Dump(int indent);
    // The wave query XML of all loaded parts, truncated at size; 0 when it fitted, -1 when it was cut.
    static int GetWaveQueryXMLC(char* buf, int size);
    // One text per reference type (64-byte buffer); "UNKNOWN(<n>)" for other values.
    static int RefTypeToStringC(int refType, char* buf);

private:
    // The dependencies of one reference type. A large assembly has thousands: their texts lie side by
    // side in one buffer instead of a block each.
    struct Entries
    {
        std::string texts;          // each text ends where the next one starts
        std::vector<size_t> ends;   // the end of each text in texts
        std::vector<int> bestTypes; // of each file
        std::string_view Text(size_t i) const
        {
            const size_t start = i == 0 ? 0 : ends[i - 1];
            return std::string_view(texts).substr(start, ends[i] - start);
        }
    };
    static bool Passes(int bestType, int partTypes)
    {
        return (bestType & partTypes) != 0 || partTypes == ZYN_NXPART_TYPE_ALL;
    }
    // How many entries pass the part-type mask.
    size_t CountPassing(int partTypes, int refType) const;

    std::string mPath;
    std::map<int, Entries> mEntries; // by retrieved reference type
    std::vector<int> mSelectors;
};
