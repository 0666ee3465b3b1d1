/*
 * Builds a unique path in the working directory, appends lines to it on request and deletes it in
 * the destructor unless told to keep it.
 */
#include "ZynTmpFile.h"
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynSystemTools_Support.h"

int ZynTmpFile::smCounter = 1;

ZynTmpFile::ZynTmpFile(const std::string& name, int keep) : mKeep(keep)
{
    mName = std::string(ZynSystemTools::Itoa(ZynSystemTools::GetPID())) + "_" +
            ZynSystemTools::Itoa(smCounter) + "_" + name;
    mPath = ZynSystemToolsSupport::JoinPath(gRoxLumen.GetWorkingDir(0), mName);
    // Lines are only appended, so a leftover file of the same name would otherwise keep its old
    // content in front.
    if (ZynFileTools::Exists(mPath))
        ZynFileTools::RemoveFile(mPath);
    ++smCounter;
}

ZynTmpFile::~ZynTmpFile()
{
    if (!mKeep)
        ZynFileTools::RemoveFile(mPath);
}

int ZynTmpFile::AppendLine(const std::string& line)
{
    if (!ZynSystemToolsSupport::AppendLineChecked(mPath, line) || !ZynFileTools::Exists(mPath))
    {
        gRoxLumen.SevereWarning("Cannot append a line to >" + mPath + "<", "");
        return 1;
    }
    return 0;
}
