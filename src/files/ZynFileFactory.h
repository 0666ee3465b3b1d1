#pragma once
#include <cstdint>
#include <map>
#include <string>

// What a created file is.
class ZYN_FILE_CHARACTERISTICS
{
public:
    // Category of a text file; no other kind can be created.
    static const int TEXT_FILE = 2;

    int category = 0;
    int subcategory = 0;
    std::string description = "<no description>";
    std::string textContents;
    int64_t reserved = 0;
};

// Creates the additional files of a run, records them and packs them into one archive at the end.
class ZynFileFactory
{
public:
    static ZynFileFactory& GetInstance();

    // 0 created and recorded, 1 the file existed already, 2 the file could not be created.
    int CreateFile(const std::string& path, ZYN_FILE_CHARACTERISTICS characteristics);
    void ZipCreatedFiles(const ZYN_FILE_CHARACTERISTICS* selection, const std::string& archive);
    void Dump(int indent);

    // Forgets the recorded files; used only by tests.
    void ResetForTests() { mCreatedFiles.clear(); }

private:
    ZynFileFactory() = default;
    ~ZynFileFactory() = default;
    ZynFileFactory(const ZynFileFactory&) = delete;
    ZynFileFactory& operator=(const ZynFileFactory&) = delete;

    static ZynFileFactory* m_pInstance;
    std::map<std::string, ZYN_FILE_CHARACTERISTICS> mCreatedFiles;
};
