#pragma once
#include <memory>
#include <string>

class ZynSpecImport;

// The input of the run: its file name and the import module that read it.
class ZynInputFile
{
public:
    explicit ZynInputFile(const std::string& fileName);
    ~ZynInputFile();
    ZynInputFile(const ZynInputFile&) = delete;
    ZynInputFile& operator=(const ZynInputFile&) = delete;

    // Reads the input with the import module for the file; aborts when nothing could read it.
    void Read();
    int GetImportType() const;
    std::string GetFileName() const { return mFileName; }

    // Forgets the last import type and the started STEP session; used only by tests.
    static void ResetForTests();

private:
    std::string mFileName;
    std::unique_ptr<ZynSpecImport> mImport;
};

// The type of the import module that read the input last; 0 before.
int GetLastImportType();
