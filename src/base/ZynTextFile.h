#pragma once
#include <fstream>
#include <string>
#include <vector>

// A text file written line by line: lines are queued and written in groups of ten and at closing.
class ZynTextFile
{
public:
    // Mode 1 removes an existing file first; any mode truncates it.
    ZynTextFile(const std::string& fileName, int mode);
    virtual ~ZynTextFile();

    void WriteLn(const std::string& line);
    void Open(int mode);
    void Flush();
    void WriteLnInt(const std::string& line);
    void Close();

private:
    void Debug(const std::string& text) const;
    void ReportFailure(const std::string& what);

    int mDetail = 0;
    int mOpen = 0;
    int mFailureReported = 0;
    std::string mFileName;
    std::ofstream mStream;
    std::vector<std::string> mQueue;
};
