#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

// Command lines break on paths with blanks; the short (8.3) form avoids them where the file system
// offers one. On this platform there is no short form: a path is its own short form, and the command
// lines get their arguments one by one.

namespace
{
void ShortPathDebug(const char* module, const std::string& text)
{
    if (ZynSystemTools::TestSwitchIsSetTo("GetShortPathName"))
        gRoxLumen.DebugMessage(module, text);
}
} // namespace

std::string ZynStringTools::ZynGetShortPathName(const std::string& path, int onlyWithBlanks)
{
    static const char* const kModule = "ZynStringTools::ZynGetShortPathName";
    ShortPathDebug(kModule, "ret orig  = >" + path + "<");
    if (onlyWithBlanks && !Contains(path, " "))
    {
        ShortPathDebug(kModule, "ret final = >" + path + "<");
        return path;
    }
    if (!ZynFileTools::Exists(path))
    {
        gRoxLumen.Message("Path name >" + path +
                              "< does not exist, cannot convert to DOS 8.3 naming convention",
                          "", ZynRoxLumen::MSG_WARNING);
        return path;
    }
    const std::string shortPath = path;
    ShortPathDebug(kModule, "ret final  = >" + shortPath + "<");
    return shortPath;
}

std::string ZynStringTools::ZynGetShortPathPath(const std::string& path, int onlyWithBlanks)
{
    static const char* const kModule = "ZynStringTools::ZynGetShortPathPath";
    ShortPathDebug(kModule, "ret orig  = >" + path + "<");
    std::string directory = ZynFileTools::GetDirectoryPath(path);
    std::string fileName = ZynFileTools::GetFileNamePart(path);
    if (ZynFolderTools::IsDirectory(path))
    {
        directory = path;
        fileName.clear();
    }
    if (onlyWithBlanks && !Contains(directory, " "))
    {
        ShortPathDebug(kModule, "ret final = >" + path + "<");
        return path;
    }
    const std::string joined =
        ZynGetShortPathName(directory, onlyWithBlanks) + ZynSystemTools::PathDelimStr() + fileName;
    return ZynSystemTools::GetUniquePath(joined, 0);
}
