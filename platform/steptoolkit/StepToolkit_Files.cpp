// The Part 21 scanner and formatter calls.
#include "StepP21Reader.h"
#include "StepP21Writer.h"
#include "StepStore.h"
#include "StepToolkit.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace
{
// The whole file, or false when it cannot be read.
bool ReadWholeFile(const char* path, std::string& text)
{
    struct stat info
    {
    };
    if (::stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    text.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = std::fread(text.data(), 1, text.size(), file);
    // A file that grew while being read is read to its end.
    char buffer[65536];
    std::size_t more = 0;
    while (got == text.size() && (more = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    {
        text.append(buffer, more);
        got += more;
    }
    bool ok = !std::ferror(file);
    std::fclose(file);
    text.resize(got);
    return ok;
}
} // namespace

int sc_stp(const char* fileName, const char* modelName, const char* headerName)
{
    StepStore& store = StepStore::Get();
    if (!store.started || !store.sessionOpen)
        return SC_CDA_PROBLEM;
    if (!fileName || !*fileName)
        return SC_CANNOT_OPEN;
    std::string text;
    if (!ReadWholeFile(fileName, text))
        return SC_CANNOT_OPEN;
    StepModel* model = store.CreateModel(modelName ? modelName : fileName, store.currentRepository,
                                         headerName ? headerName : "");
    if (!model)
        return SC_CDA_PROBLEM;
    int code = StepP21Reader::Read(text, *model);
    if (code != SC_OK)
    {
        store.DeleteModel(model->key);
        return code;
    }
    model->flag = 1;
    model->open = false; // the caller opens it for writing
    return SC_OK;
}

int fm_stp(const char* modelName, const char* repositoryName, const char* targetPath)
{
    StepStore& store = StepStore::Get();
    if (!store.started || !modelName || !repositoryName || !targetPath || !*targetPath)
        return FM_NO_MODEL;
    StepModel* model = store.FindModelByName(modelName, repositoryName);
    if (!model)
        return FM_NO_MODEL;
    return StepP21Writer::Write(*model, targetPath);
}
