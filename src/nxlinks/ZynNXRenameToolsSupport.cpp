#include "ZynNXRenameToolsSupport.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"

bool ZynNXRenameToolsSupport::IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\\r\n") == std::string::npos && name.find('\0') == std::string::npos;
}

std::string ZynNXRenameToolsSupport::JoinInDir(const std::string& dir, const std::string& name,
                                               const std::string& operation)
{
    if (!IsPlainFileName(name))
    {
        gRoxLumen.Abort(operation + " - new file name >" + name + "< is not a plain file name");
        return "";
    }
    return ZynSystemTools::GetUniquePath(dir + ZynSystemTools::PathDelimStr() + name);
}
