/*
 * Sets up, names and removes the library directory a process keeps below the OS temp folder, and
 * wraps the change and query of the current directory. CreateCDALibDir and RemoveCDALibDir both
 * ask GetCDALibDir for the path, which also publishes the name in the environment variable
 * ZYN_CDA_LIB.
 */
#include "ZynConfig.h"
#include "ZynError.h"
#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include <climits>
#include <cstdlib>
#include <unistd.h>

void ZynFolderTools::SetLognameAndTemp()
{
    ZynConfig& config = ZynConfig::GetInstance();
    std::string login = config.GetValue("LOGNAME");
    std::string temp;
    ZynSystemTools::GetOSTempFolder(temp);
    // LOGNAME falls back to USERNAME and then to "nobody"; the result goes to both the environment
    // and the configuration, so that the two agree.
    if (login.empty())
    {
        login = config.GetValue("USERNAME");
        if (login.empty())
            login = "nobody";
        ::setenv("LOGNAME", login.c_str(), 1);
        config.Add("LOGNAME", login);
    }
    ::setenv("TEMP", temp.c_str(), 1);
}

int ZynFolderTools::GetCDALibDir(std::string& tempFolder, std::string& libDir)
{
    SetLognameAndTemp();
    std::string name = "cdalib_" + ZynSystemTools::GetLoginName() + "_" +
                       std::to_string(ZynSystemTools::GetPID()) + "_" + ZynSystemTools::GetHostName();
    if (std::getenv("ZYN_CDALIB_PATH_WITH_TIME"))
    {
        char time[32] = "";
        ZynSystemTools::Datim(nullptr, time, 0);
        name += std::string("_") + time;
    }
    // Cut before the name is exported, so that ZYN_CDA_LIB and libDir carry the same text even for
    // a long host name.
    name = name.substr(0, 127);
    ZynSystemTools::GetOSTempFolder(tempFolder);
    ::setenv("ZYN_CDA_LIB", name.c_str(), 1);
    libDir = tempFolder + "/" + name;
    return 0;
}

void ZynFolderTools::CreateCDALibDir()
{
    std::string tempFolder, libDir;
    GetCDALibDir(tempFolder, libDir);
    bool failed = false;
    // The parent comes first. Both are tried before the exception is thrown, so each failure gets
    // its own warning.
    for (const std::string& dir : {tempFolder, libDir})
    {
        if (!CreateDirRec(dir))
        {
            gRoxLumen.SevereWarning("Cannot create directory " + dir);
            failed = true;
        }
    }
    if (failed)
        throw ZynError("Could not create the CDA directory.");
}

void ZynFolderTools::RemoveCDALibDir()
{
    std::string tempFolder, libDir;
    GetCDALibDir(tempFolder, libDir);
    RemoveDir(libDir, false);
}

// Returns 0 on success and 1 on failure. The current directory belongs to the whole process, so
// relative paths used elsewhere change their meaning too.
int ZynFolderTools::ChangeDir(const std::string& path)
{
    if (!ZynFileTools::Exists(path))
    {
        gRoxLumen.SevereWarning("Cannot change to non-existing >" + path + "<");
        return 1;
    }
    if (!IsDirectory(path))
    {
        gRoxLumen.SevereWarning("Cannot change to non-directory path >" + path + "<");
        return 1;
    }
    if (::chdir(path.c_str()) != 0)
    {
        gRoxLumen.SevereWarning("Cannot change to >" + path + "<");
        return 1;
    }
    return 0;
}

std::string ZynFolderTools::GetCurrentDir()
{
    char buffer[PATH_MAX];
    // An empty string means failure, for example when the current directory has been deleted.
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}
