#include "ZynInputFile.h"
#include "ZynEngineServices.h"
#include "ZynExportFactory.h"
#include "ZynFileTools.h"
#include "ZynGlobalFunctions.h"
#include "ZynImportFactory.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSpecImport.h"
#include "ZynStringTools.h"

namespace
{
int gLastImportType = 0;
bool gStepSessionStarted = false;

// An input that is not where its name says is taken from the current directory when it is there.
std::string ResolveInputPath(const std::string& fileName)
{
    if (ZynFileTools::Exists(fileName))
        return fileName;
    const std::string bareName = ZynFileTools::GetFileNamePart(fileName);
    return !bareName.empty() && ZynFileTools::Exists(bareName) ? bareName : fileName;
}

// An input named as an exchange file that its import does not take (empty, or of another content) is no
// such file: said so, before another road takes it and fails on what it made of it.
void RefuseUnrecognisedExchangeFile(const std::string& name, int importType)
{
    struct Format
    {
        const char* suffix;
        int importType;
        const char* text;
    };
    static const Format kFormats[] = {{".stp", 1, "STEP"}, {".step", 1, "STEP"}, {".plmxml", 16, "PLMXML"}};
    for (const Format& format : kFormats)
        if (ZynStringTools::EndsWith(name, format.suffix, false) && importType != format.importType)
        {
            gRoxLumen.Abort("The input file >" + name + "< is not a " + format.text + " file");
            return;
        }
}

// Import types whose modules may leave the STEP model registry empty.
bool MayReadWithoutModel(int importType)
{
    switch (importType)
    {
    case 4:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return true;
    default:
        return false;
    }
}
} // namespace

int GetLastImportType()
{
    return gLastImportType;
}

ZynInputFile::ZynInputFile(const std::string& fileName) : mFileName(fileName)
{
    // A STEP input (by its name or its first line) or a STEP output (AP214 or AP203) needs the session.
    const std::string inputPath = ResolveInputPath(fileName);
    const bool hasStepData = ZynStringTools::EndsWith(fileName, "stp", false) ||
                             ZynImportFactory::IsPart21File(inputPath) ||
                             ZynExportFactory::FindExportType(ZynOptionList::Text("OutFormat")) == 5;
    if (!hasStepData || gStepSessionStarted)
        return;
    PrepareCDALibDir();
    StartStepSession();
    gStepSessionStarted = true;
}

ZynInputFile::~ZynInputFile() = default;

void ZynInputFile::ResetForTests()
{
    gLastImportType = 0;
    gStepSessionStarted = false;
}

void ZynInputFile::Read()
{
    const std::string name = ResolveInputPath(mFileName);
    if (ZynEngineServices::HasStepModel(name))
        return;
    if (ZynFileTools::Exists(name))
        RefuseUnrecognisedExchangeFile(name, ZynImportFactory::GetInstance().FindImportType(name));
    mImport.reset(ZynImportFactory::GetInstance().CreateImportForFile(name));
    if (mImport)
    {
        mImport->SwitchOptions();
        gLastImportType = mImport->GetType();
        mImport->ReadFile(name);
    }
    else
        gRoxLumen.Message("Import factory failure");
    if (ZynEngineServices::StepModelCount() > 0 || MayReadWithoutModel(gLastImportType))
        return;
    gRoxLumen.Abort("Cannot read or failed to process [" + name + "]");
}

int ZynInputFile::GetImportType() const
{
    return mImport ? mImport->GetType() : 0;
}
