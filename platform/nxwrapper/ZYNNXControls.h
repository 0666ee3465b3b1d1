#pragma once
#include <map>
#include <string>
#include <vector>

// Controls of the simulated session, taken from environment variables at first use so that child runs
// of the program inherit them.
struct ZYNNXControls
{
    bool ufInitFail = false;                        // ZYNNX_STANDIN_UFINIT_FAIL=1
    bool noSession = false;                         // ZYNNX_STANDIN_NO_SESSION=1
    bool multiCad = false;                          // ZYNNX_STANDIN_MULTICAD=1
    std::string version = "NX 12.0.2.9";            // ZYNNX_STANDIN_VERSION
    std::map<std::string, std::string> sessionVars; // ZYNNX_STANDIN_SESSIONVARS "name=value;..."
    std::string sysLogPath;                         // ZYNNX_STANDIN_SYSLOG
    bool sysLogIsOwn = false;                       // the default path: removed at process end
    bool keepSysLog = false;                        // ZYNNX_STANDIN_KEEP_SYSLOG=1
    bool autoInvalidations = false;                 // ZYNNX_STANDIN_AUTO_INVALIDATIONS=1
    std::string templateDir;                        // ZYNNX_STANDIN_TEMPLATE_DIR
    bool strictTemplates = false;                   // ZYNNX_STANDIN_STRICT_TEMPLATES=1
    std::vector<std::string> metaAttributes;        // ZYNNX_STANDIN_META_ATTRS "a;b;..."
    bool noAttrLocking = false;                     // ZYNNX_STANDIN_NO_ATTR_LOCKING=1
    std::string vekVersionFirst = "VEK 12.0.2";     // ZYNNX_STANDIN_VEK_VERSIONS "first;second"
    std::string vekVersionSecond = "VEK rules 12.0.2";
    std::string journalPath; // ZYNNX_STANDIN_JOURNAL: the call journal file

    static const ZYNNXControls& Get();
    // Reads the environment again; used only by tests.
    static void Reload();
};
