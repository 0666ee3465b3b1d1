#pragma once
#include <string>
#include <vector>

// The files a part file depends on, per reference type.
class ZYNNXPartDependencies
{
public:
    explicit ZYNNXPartDependencies(const char* path);
    virtual ~ZYNNXPartDependencies() = default;
    int Retrieve(int refType);
    int GetSize(int s1, int s2, int s3, int s4, int partTypes, int refType);
    int Get(char** paths, char** second, int s1, int s2, int s3, int s4, int partTypes, int refType);
    void Dump(int indent);
    static int GetWaveQueryXMLC(char* buf, int size);
    // One text per reference type (64-byte buffer); "UNKNOWN(<n>)" for other values.
    static int RefTypeToStringC(int refType, char* buf);

private:
    std::string mPath;
    int mRetrieved = 0;
    std::vector<std::string> mPaths;
};
