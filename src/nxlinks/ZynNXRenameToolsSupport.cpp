/*
 * Joins checked file names to directories, creates clone directories and words the copy message;
 * failures go through the global abort and come back as "" or 1.
 */
#include "ZynNXRenameToolsSupport.h"
#include "ZynFileTools.h"
#include "ZynNXRenameTools.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynTmpDir.h"

std::string ZynNXRenameToolsSupport::JoinInDir(const std::string& dir, const std::string& name,
                                               const std::string& operation)
{
    // A name such as ../a.prt has to be refused before the join, as it would lead out of dir.
    if (!ZynFileTools::IsPlainFileName(name))
    {
        gRoxLumen.Abort(operation + " - file name >" + name + "< is not a plain file name");
        return "";
    }
    return ZynSystemTools::GetUniquePath(dir + ZynSystemTools::PathDelimStr() + name);
}

int ZynNXRenameToolsSupport::CreateCloneDir(ZynTmpDir* dir, const std::string& operation)
{
    // A null dir gives 1 like a failed Create(), so callers need to test the result alone.
    if (!dir)
    {
        gRoxLumen.Abort("Internal error in " + operation);
        return 1;
    }
    if (dir->Create() != 0)
    {
        gRoxLumen.Abort("Cannot create temporary directory >" + dir->GetPath() + "<");
        return 1;
    }
    if (ZynNXRenameTools::IsDebug())
        gRoxLumen.DebugMessage(operation, "Successfully created >" + dir->GetName() + "<");
    return 0;
}

std::string ZynNXRenameToolsSupport::CopiedText(size_t count)
{
    return "Finished to copy " + std::to_string(count) + " file" + (count == 1 ? "" : "s");
}
