// The ISO 10303-21 scanner and formatter calls.
#include "StepP21Reader.h"
#include "StepP21Writer.h"
#include "StepStore.h"
#include "StepToolkit.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// The whole of a regular file; false when there is none to read.
bool ReadWholeFile(const char* path, std::string& text)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    // The same error code serves the size query, so a failure here is caught below together with a
    // failed open.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || !in)
        return false;
    text.resize(static_cast<std::size_t>(size));
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file that shrinks between the size query and the read yields fewer bytes and counts as
    // unreadable, while an empty file passes with 0 equal to 0.
    return static_cast<std::uintmax_t>(in.gcount()) == size;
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
    // The reader fills an existing model, so the model is made before the text is parsed. Without
    // a model name, the file name as passed serves as its name.
    StepModel* model = store.CreateModel(modelName ? modelName : fileName, store.currentRepository,
                                         headerName ? headerName : "");
    if (!model)
        return SC_CDA_PROBLEM;
    int code = StepP21Reader::Read(text, *model);
    if (code != SC_OK)
    {
        // A failed read may have filled part of the model, so it is removed and the name cannot
        // lead to half a file.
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
    // A stopped store and a missing argument give the same code as an unknown model.
    if (!store.started || !modelName || !repositoryName || !targetPath || !*targetPath)
        return FM_NO_MODEL;
    StepModel* model = store.FindModelByName(modelName, repositoryName);
    if (!model)
        return FM_NO_MODEL;
    return StepP21Writer::Write(*model, targetPath);
}
