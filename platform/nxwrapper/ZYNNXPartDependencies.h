#pragma once
#include "ZYNNXTypes.h"
#include <functional>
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
    // The texts Get would write, each handed to visit in turn from one 512-byte buffer, so that a long
    // list needs no buffer per entry. 0 ok; -1 when the type was not retrieved.
    int GetEach(int s1, int s2, int s3, int s4, int partTypes, int refType,
                const std::function<void(const char* path)>& visit);
    void Dump(int indent);
    // The wave query XML of all loaded parts, truncated at size; 0 when it fitted, -1 when it was cut.
    static int GetWaveQueryXMLC(char* buf, int size);
    // One text per reference type (64-byte buffer); "UNKNOWN(<n>)" for other values.
    static int RefTypeToStringC(int refType, char* buf);

private:
    // One dependency of a reference type: its text and the best type of its file.
    struct Entry
    {
        std::string text;
        int bestType = 0;
    };
    using Entries = std::vector<Entry>;
    static bool Passes(int bestType, int partTypes)
    {
        return (bestType & partTypes) != 0 || partTypes == ZYN_NXPART_TYPE_ALL;
    }
    // How many entries pass the part-type mask.
    size_t CountPassing(int partTypes, int refType) const;
    // Each passing entry of entries, in order.
    static void VisitPassing(const Entries& entries, int partTypes,
                             const std::function<void(std::string_view text)>& visit);

    std::string mPath;
    std::map<int, Entries> mEntries; // by retrieved reference type
    std::vector<int> mSelectors;
};
