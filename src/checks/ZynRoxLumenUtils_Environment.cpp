/*
 * Logs the surroundings of a run (environment variables, host, process and NX session facts) and
 * writes two info files about products found in the master struct. DumpEnvironment drives the
 * logging: FullDumpWanted decides whether the complete variable list goes out before the run-time
 * block and the NX system log after it, and DumpRuntime calls back into DumpEnvVar and
 * DumpSessionVar for its single lines. Environment values pass through MaskedValue on their way to
 * the log, so a new place that prints them has to do the same. The two product writers do nothing
 * unless an option names their output file.
 */
#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZYNNXSession.h"
#include "ZYNNXSetup.h"
#include "ZYNNXSysUtils.h"
#include "ZynFileTools.h"
#include "ZynNXPDMTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenUtils.h"
#include "ZynSTLTools.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <array>
#include <regex>
#include <set>

namespace
{
// Bytes in each text buffer handed to the NX calls below. The last byte is kept for the
// terminator, so at most 255 characters of an answer are printed.
constexpr int kNXBufferSize = 256;
const std::string kMask = "********";

// The NX environment variables shown in the run-time information, in this order.
const std::array<const char*, 16> kNXVariables = {
    "UGII_BASE_DIR",
    "UGII_TMP_DIR",
    "UGII_LANG",
    "UGII_LOAD_OPTIONS",
    "UGS_LICENSE_SERVER",
    "UGS_SHR_DIR",
    "UGII_ALLOW_NGC_IN_UGOPEN",
    "UGII_JT_TEMPLATE_FILE",
    "UGII_ENABLE_NATIVE_MULTICAD",
    "UGII_NATIVE_MULTICAD_TEMPLATE_FILE",
    "UGII_ADD_COMPONENT_PARTIAL_LOAD",
    "UGII_CONTENT_BASED_FILE_MODIFICATION_CHECK",
    "UGII_TRANSIENT_INCOMPLETE_COLUMNS",
    "UGII_UGMGR_TRANS_MOD_WARNING",
    "UGII_OCC_PARTIAL_LOADING",
    "UGII_JT_DISABLE_PMI_IMPORT",
};

// Below 0 means not yet determined. IsAtHome replaces it with 0 or 1 on its first call and from
// then on just returns it.
int gAtHome = -1;

// A substring test on the upper-cased name, which errs towards hiding: "db_password" is caught
// through PASS, but "KEYBOARD_LAYOUT" is hidden as well because it contains KEY.
bool IsSecretName(const std::string& name)
{
    const std::string upper = ZynStringTools::ToUpper(name);
    for (const char* word : {"PASS", "PWD", "SECRET", "TOKEN", "KEY", "CRED"})
        if (upper.find(word) != std::string::npos)
            return true;
    return false;
}

// The user-info part of every URL ("scheme://user:pw@host") masked.
std::string MaskUrlUserInfo(const std::string& value)
{
    static const std::regex userInfo(R"(([A-Za-z][A-Za-z0-9+.\-]*://)[^/@\s]*@)");
    // The mask becomes part of the replacement format, so it must not contain "$" or begin with a
    // digit: "$1" followed by a digit could be read as a two-digit group number.
    return std::regex_replace(value, userInfo, "$1" + kMask + "@");
}

// A secret name hides the whole value, even its length. With other names only credentials inside
// URLs are hidden and the rest stays readable.
std::string MaskedValue(const std::string& name, const std::string& value)
{
    return IsSecretName(name) ? kMask : MaskUrlUserInfo(value);
}

void WriteLine(const std::string& line, int forced)
{
    // Forced callers want these lines only when the verbosity asks for them.
    if (forced)
        gRoxLumen.InfoMessage(line);
    else
        gRoxLumen.ForcedInfo(line);
}

void DumpAllVariables()
{
    gRoxLumen.ForcedInfo("Start    dumping ALL environment variables :");
    const std::vector<std::string> environment = ZynSystemTools::GetEnvironment();
    // The set puts the entries in sorted order and drops identical ones, which makes the dumps of
    // two runs easy to compare.
    const std::set<std::string> entries(environment.begin(), environment.end());
    for (const std::string& entry : entries)
    {
        // Only the first "=" separates name and value, so "OPTS=a=b" yields "OPTS" and "a=b". An
        // entry without "=" gives npos: substr then takes the whole entry as the name, and the
        // value must be set to empty explicitly, since npos + 1 wraps to 0 and would copy the
        // entire entry.
        const size_t equals = entry.find('=');
        const std::string name = entry.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : entry.substr(equals + 1);
        const std::string masked = MaskedValue(name, value);
        gRoxLumen.ForcedInfo(name + "=" + masked);
        // The search path's list separator of this platform.
        if (name == "PATH" || name == "Path")
            for (const std::string& item : ZynStringTools::TokenizeToVector(masked, ":", 0))
                gRoxLumen.ForcedInfo(name + " : " + item + ";");
    }
    gRoxLumen.ForcedInfo("Finished dumping ALL environment variables");
    ZynRoxLumenUtils::DumpCompilerDefines();
}

bool FullDumpWanted(int forced)
{
    return forced || ZynSystemTools::HasEnvVar("ROXLUMEN_DUMP_ENV") ||
           ZynSystemTools::TestSwitchIsSetTo("ROXLUMEN_DUMP_ENV") ||
           ZynSystemTools::TestSwitchIsSetTo("PrintEnvInfoFull") ||
           ZynSystemTools::TestSwitchIsSetTo("DumpEnvInfoFull");
}

// The directory of the search path that holds the file, or "".
std::string SearchPath(const std::string& fileName)
{
    // Tries the directories in search-path order and returns the full path of the first match,
    // file name included. A directory that happens to carry the name is passed over.
    for (const std::string& directory :
         ZynStringTools::TokenizeToVector(ZynSystemTools::GetEnvVar("PATH"), ":", 1))
    {
        const std::string candidate =
            ZynSystemTools::TrimPathDelim(directory) + ZynSystemTools::PathDelimStr() + fileName;
        if (ZynFileTools::Exists(candidate) && !ZynFileTools::IsDirectory(candidate))
            return candidate;
    }
    return "";
}

void CheckVekLogger()
{
    const std::string library = "DOVConLogger.dll";
    gRoxLumen.InfoSeparator();
    const std::string found = SearchPath(library);
    if (found.empty())
        gRoxLumen.Message("Cannot locate " + library,
                          "This will result in problems loading the Vek checker lib");
    else
        gRoxLumen.InfoMessage(found);
}

// The lines that ask NX for something (full version, Multi-CAD state, system log name) depend on
// nxSession, so the block can also be logged without a session. The Vek parts each have a test
// switch of their own.
void DumpRuntime(int nxSession, int forced)
{
    gRoxLumen.InfoMessage("Start    dumping relevant run-time information: ");
    gRoxLumen.InfoMessage("My homeplace                 = >" + gRoxLumen.GetExecutable() + "<");
    gRoxLumen.InfoMessage("My process ID                = >" + std::to_string(ZynSystemTools::GetPID()) +
                          "<");
    gRoxLumen.InfoMessage("Host name                    = >" + ZynSystemTools::GetHostIdAsString() + "<");
    gRoxLumen.InfoMessage("Host platform                = >" + ZynSystemTools::GetOSName() + "<");
    ZynSystemTools::PrintMemoryInfo();
    gRoxLumen.InfoMessage("User name                    = >" + ZynSystemTools::GetLoginName() + "<");
    if (nxSession)
        ZynRoxLumenUtils::DumpSessionVar("UGII_FULL_VERSION", forced);
    for (const char* name : kNXVariables)
        ZynRoxLumenUtils::DumpEnvVar(name, forced);
    if (nxSession)
    {
        gRoxLumen.InfoMessage(std::string("Multi-CAD ('Option4') is ") +
                              (ZYNNXSession::MultiCADIsEnabled() ? "en" : "dis") + "abled");
        gRoxLumen.InfoMessage(ZynRoxLumenUtils::GetNXSysLogLabel(ZynOptionList::Text("RoxLumenSubProcID")) +
                              ZynNXPDMTools::GetSysLogName() + "<");
    }
    if (ZynSystemTools::TestSwitchIsSetTo("DumpVEKLibVersion"))
    {
        std::vector<char> first(kNXBufferSize, '\0');
        std::vector<char> second(kNXBufferSize, '\0');
        char* firstText = first.data();
        char* secondText = second.data();
        ZYNNXSetup::GetVekVersion(firstText, secondText);
        // The calls get bare pointers without a length. Resetting the last byte guarantees that
        // reading the text as a C string ends inside the buffer, even if the answer filled it
        // completely.
        first.back() = second.back() = '\0';
        gRoxLumen.InfoMessage(std::string("Vek library version          = [") + first.data() + "] [" +
                              second.data() + "]");
    }
    if (ZynSystemTools::TestSwitchIsSetTo("CheckDOVConLogger"))
        CheckVekLogger();
}
} // namespace

// A nonzero skipRuntime ends the work after the variable list, so the system log is left out too,
// even when a full dump is wanted. A nonzero forced makes the dump full by itself and also selects
// the message kind in WriteLine.
void ZynRoxLumenUtils::DumpEnvironment(int skipRuntime, int nxSession, int forced)
{
    const bool full = FullDumpWanted(forced);
    if (full)
        DumpAllVariables();
    if (skipRuntime != 0)
        return;
    DumpRuntime(nxSession, forced);
    if (full)
    {
        gRoxLumen.ForcedInfo("Start    dumping the current NX system log:");
        ZynNXPDMTools::EmbedNXSysLog();
        gRoxLumen.ForcedInfo("Finished dumping the current NX system log");
    }
}

void ZynRoxLumenUtils::DumpEnvVar(const std::string& name, int forced)
{
    const std::string padded = ZynStringTools::FillUp(name, 28);
    // Presence is asked separately because an empty value is not the same as a missing variable:
    // the first prints as "><", the second as "<not set>".
    if (!ZynSystemTools::HasEnvVar(name))
        WriteLine(padded + " = <not set>", forced);
    else
        WriteLine(padded + " = >" + MaskedValue(name, ZynSystemTools::GetEnvVar(name)) + "< ", forced);
}

void ZynRoxLumenUtils::DumpSessionVar(const std::string& name, int forced)
{
    std::vector<char> buffer(kNXBufferSize, '\0');
    ZYNNXSession::GetSessionVar(name.c_str(), buffer.data());
    buffer.back() = '\0';
    WriteLine(ZynStringTools::FillUp(name, 28) + " = >" + std::string(buffer.data()) + "< ", forced);
}

int ZynRoxLumenUtils::IsAtHome()
{
    if (gAtHome < 0)
    {
        // The fragment is written with backslashes and converted to the platform's delimiter, as
        // the executable path is compared with it literally.
        const std::string fragment = ZynStringTools::ReplaceSubString("zynCatia64\\win_b64\\code\\bin", "\\",
                                                                      ZynSystemTools::PathDelimStr());
        gAtHome = ZynStringTools::Contains(gRoxLumen.GetExecutable(), fragment) ? 1 : 0;
        // Passed on only when the answer is first determined; later calls return the stored value
        // without repeating it.
        ZYNNXSysUtils_SetImAtHome(gAtHome);
    }
    return gAtHome;
}

// Writes one line "id|name" per name that the master struct knows, in the order of the input.
// Unknown names are merely logged, as new products are legitimately absent. The file is written
// after the loop even if no name was found.
void ZynRoxLumenUtils::WriteSimpleProductInfo(const std::vector<std::string>& names)
{
    const std::string file = ZynOptionList::Text("RoxLumenSimpleProducts");
    if (file.empty())
        return;
    const std::string task = "writing the info file for 'simple' products";
    gRoxLumen.InfoMessage("Start    " + task);
    std::list<std::string> lines;
    AsmStruct* main = AsmStruct::GetMainStruct();
    for (const std::string& name : names)
    {
        if (AsmNode* node = main->GetNodeByExtName(name, 0, 1))
            lines.push_back(node->GetId() + "|" + name);
        else
            gRoxLumen.InfoMessage(
                ">" + name + "< pretends to be a 'simple' product, but it is not part of the master struct",
                "This is okay for newly created products");
    }
    ZynSTLTools::DumpList(lines, "[SIMPLE PRODUCTS]");
    ZynFileTools::WriteLines(lines, file);
    gRoxLumen.InfoMessage("Finished " + task);
}

// Works like WriteSimpleProductInfo, but the lines hold "id|type" and follow the map's name order.
// The product name appears only in the debug message, and a name absent from the master struct is
// a severe warning here.
void ZynRoxLumenUtils::WriteElecProductInfo(const std::map<std::string, std::string>& types)
{
    const std::string file = ZynOptionList::Text("RoxLumenElectricTypes");
    if (file.empty())
        return;
    const std::string task = "writing the info file for 'electrical' products/parts";
    gRoxLumen.InfoMessage("Start    " + task);
    std::list<std::string> lines;
    AsmStruct* main = AsmStruct::GetMainStruct();
    for (const auto& [name, type] : types)
    {
        if (AsmNode* node = main->GetNodeByExtName(name, 0, 1))
        {
            const std::string id = node->GetId();
            gRoxLumen.DebugMessage("ZynRoxLumenUtils::WriteElecProductInfo", id + "|" + name + "|" + type);
            lines.push_back(id + "|" + type);
        }
        else
            gRoxLumen.SevereWarning(">" + name + "< pretends to be an 'electrical' product/part of type >" +
                                    type + "<, but it is not part of the master struct");
    }
    ZynSTLTools::DumpList(lines, "[ELEC PRODUCTS]");
    ZynFileTools::WriteLines(lines, file);
    gRoxLumen.InfoMessage("Finished " + task);
}
