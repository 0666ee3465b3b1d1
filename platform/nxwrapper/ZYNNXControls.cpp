/*
 * Reads the session's settings from environment variables into one process-wide object. The first
 * call of Get triggers the reading, and later changes to the environment go unnoticed until
 * Reload. On/off settings count as on only for the exact text "1".
 */
#include "ZYNNXControls.h"
#include <cstdlib>
#include <unistd.h>

namespace
{
std::string Env(const char* name)
{
    // Unset and empty variables both give an empty string; callers that must tell them apart use
    // getenv directly.
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::vector<std::string> Split(const std::string& text, char delim)
{
    std::vector<std::string> items;
    std::string::size_type start = 0;
    while (start <= text.size())
    {
        auto end = text.find(delim, start);
        if (end == std::string::npos)
            end = text.size();
        // Empty pieces are dropped, so "a;;b" gives a and b, and an empty text gives no items.
        if (end > start)
            items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

std::string DefaultSysLogPath()
{
    std::string dir = Env("TMPDIR");
    if (dir.empty())
        dir = "/tmp";
    // The process id keeps the default logs of programs running at the same time apart.
    return dir + "/zynnx_syslog_" + std::to_string(getpid()) + ".log";
}

ZYNNXControls Read()
{
    ZYNNXControls c;
    c.ufInitFail = Env("ZYNNX_STANDIN_UFINIT_FAIL") == "1";
    c.noSession = Env("ZYNNX_STANDIN_NO_SESSION") == "1";
    c.multiCad = Env("ZYNNX_STANDIN_MULTICAD") == "1";
    if (std::string v = Env("ZYNNX_STANDIN_VERSION"); !v.empty())
        c.version = v;
    // Entered before the list is read, so an entry of the same name in the list overrides it.
    c.sessionVars["UGII_FULL_VERSION"] = c.version;
    for (const std::string& item : Split(Env("ZYNNX_STANDIN_SESSIONVARS"), ';'))
        if (auto eq = item.find('='); eq != std::string::npos && eq > 0)
            c.sessionVars[item.substr(0, eq)] = item.substr(eq + 1);
    c.sysLogPath = Env("ZYNNX_STANDIN_SYSLOG");
    c.sysLogIsOwn = c.sysLogPath.empty();
    if (c.sysLogIsOwn)
        c.sysLogPath = DefaultSysLogPath();
    c.keepSysLog = Env("ZYNNX_STANDIN_KEEP_SYSLOG") == "1";
    c.autoInvalidations = Env("ZYNNX_STANDIN_AUTO_INVALIDATIONS") == "1";
    c.templateDir = Env("ZYNNX_STANDIN_TEMPLATE_DIR");
    c.strictTemplates = Env("ZYNNX_STANDIN_STRICT_TEMPLATES") == "1";
    // A variable that is set but empty gives an empty list; the built-in names apply only when it
    // is unset.
    if (const char* meta = std::getenv("ZYNNX_STANDIN_META_ATTRS"))
        c.metaAttributes = Split(meta, ';');
    else
        c.metaAttributes = {"PARTNUMBER",           "NOMENCLATURE",           "REVISION",
                            "VEK_INSTANCENAME",     "VEK_TRANSIENT",          "EFFECTIVE_PART_NUMBER",
                            "VEK_Catalog_Document", "VEK_Catalog_Partnumber", "VEK_Catalog_ObjHandle"};
    c.noAttrLocking = Env("ZYNNX_STANDIN_NO_ATTR_LOCKING") == "1";
    if (std::string v = Env("ZYNNX_STANDIN_VEK_VERSIONS"); !v.empty())
    {
        auto semi = v.find(';');
        c.vekVersionFirst = v.substr(0, semi);
        // A value without a semicolon empties the second version instead of keeping its default.
        c.vekVersionSecond = semi == std::string::npos ? "" : v.substr(semi + 1);
    }
    c.journalPath = Env("ZYNNX_STANDIN_JOURNAL");
    return c;
}

ZYNNXControls& Instance()
{
    static ZYNNXControls controls = Read();
    return controls;
}
} // namespace

const ZYNNXControls& ZYNNXControls::Get()
{
    return Instance();
}
void ZYNNXControls::Reload()
{
    // Assigns into the same object, so references obtained from Get stay valid and show the new
    // values.
    Instance() = Read();
}
