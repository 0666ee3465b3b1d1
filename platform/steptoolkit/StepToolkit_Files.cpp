// The ISO 10303-21 scanner and formatter calls.
#include "StepP21Reader.h"
#include "StepP21Writer.h"
#include "StepStore.h"
#include "StepToolkit.h"

#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A regular file mapped read-only into memory; the pages come straight from the page cache.
class MappedFile
{
public:
    explicit MappedFile(const char* path)
    {
        int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            return;
        struct stat info
        {
        };
        if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode))
        {
            mSize = static_cast<std::size_t>(info.st_size);
            mOk = true;
            if (mSize > 0)
            {
                mData = ::mmap(nullptr, mSize, PROT_READ, MAP_PRIVATE, descriptor, 0);
                mOk = mData != MAP_FAILED;
                if (mOk)
                    ::madvise(mData, mSize, MADV_SEQUENTIAL);
            }
        }
        ::close(descriptor);
    }
    ~MappedFile()
    {
        if (mOk && mSize > 0)
            ::munmap(mData, mSize);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool Ok() const { return mOk; }
    std::string_view Text() const
    {
        return mSize > 0 ? std::string_view(static_cast<const char*>(mData), mSize) : std::string_view();
    }

private:
    void* mData = nullptr;
    std::size_t mSize = 0;
    bool mOk = false;
};
} // namespace

int sc_stp(const char* fileName, const char* modelName, const char* headerName)
{
    StepStore& store = StepStore::Get();
    if (!store.started || !store.sessionOpen)
        return SC_CDA_PROBLEM;
    if (!fileName || !*fileName)
        return SC_CANNOT_OPEN;
    MappedFile file(fileName);
    if (!file.Ok())
        return SC_CANNOT_OPEN;
    StepModel* model = store.CreateModel(modelName ? modelName : fileName, store.currentRepository,
                                         headerName ? headerName : "");
    if (!model)
        return SC_CDA_PROBLEM;
    int code = StepP21Reader::Read(file.Text(), *model);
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
