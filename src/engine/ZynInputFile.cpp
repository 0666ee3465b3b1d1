#include "ZynInputFile.h"
#include "ZynImportFactory.h"
#include "ZynRoxLumen.h"
#include "ZynSpecImport.h"

namespace
{
int gLastImportType = 0;
} // namespace

int GetLastImportType()
{
    return gLastImportType;
}

ZynInputFile::ZynInputFile(const std::string& fileName) : mFileName(fileName) {}

ZynInputFile::~ZynInputFile() = default;

void ZynInputFile::Read()
{
    mImport.reset(ZynImportFactory::GetInstance().CreateImportForFile(mFileName));
    if (mImport)
    {
        mImport->SwitchOptions();
        gLastImportType = mImport->GetType();
        mImport->ReadFile(mFileName);
        return;
    }
    gRoxLumen.Message("Import factory failure");
    gRoxLumen.Abort("Cannot read or failed to process [" + mFileName + "]");
}

int ZynInputFile::GetImportType() const
{
    return mImport ? mImport->GetType() : 0;
}
