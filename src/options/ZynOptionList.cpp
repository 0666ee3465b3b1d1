/*
 * Gives the program by-name access to one installed option list. Text, Bool, Int and IsSpecified
 * go through Find and tolerate a missing list or option, while Get aborts without a list. Settings
 * named inside an input file take the path through SwitchOptionFromInput, which asks
 * IsSettableFromInput before the list sees them. The change count tells holders of option pointers
 * when to look them up again.
 */
#include "ZynOptionList.h"
#include "ZynGlobalFunctions.h"
#include "ZynOptionB.h"
#include "ZynOptionI.h"
#include "ZynRoxLumen.h"
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <set>

// Set replaces the pointer without deleting the former list, so whoever installs a list has to
// manage its lifetime.
ZynOptionListItf* ZynOptionList::smpOptionList = nullptr;
// Starts at 0 while a ZynKeptOption starts at UINT64_MAX, so its first Get does a lookup.
uint64_t ZynOptionList::smChangeCount = 0;

ZynOptionListItf::~ZynOptionListItf() = default;

namespace
{
const std::set<std::string>& OptionsClosedToInput()
{
    // Built once, on the first call. IsSettableFromInput also tries a name with "RoxLumen" put in
    // front, so an entry with that prefix needs no second entry for its short form.
    static const std::set<std::string> names = {
        // Settings of the STEP reading: the layers to read, the B-rep filter and the point tolerance.
        "LayerSel", "BrepFilter", "ApproximationTol",
        // Programs, their options and libraries.
        "RoxLumenPLMXMLScannerRelPath", "RoxLumenJtMirrorMakerRelPath", "RoxLumenJtAttributeRelPath",
        "RoxLumenNXEditRefsRelPath", "RoxLumenJtBrepStripperRelPath", "RoxLumenJtBrepStripperRelPathCfg",
        "RoxLumenJtBrepStripperOptions", "RoxLumenJtMirrorMakerOptions", "RoxLumenTslValidatorFullPath",
        "RoxLumenTslValidatorRelPath", "RoxLumenTslValidatorOptions", "RoxLumenUnzipTool",
        "RoxLumenUnzipToolOptions", "RoxLumenZipTool", "RoxLumenZipToolOptions",
        "RoxLumenVXRArchiveToolRunner", "RoxLumenVXRArchiveToolRunnerOptions",
        "RoxLumenVXRArchiveToolRunnable", "RoxLumenVXRArchiveToolRunnableOptions", "RoxLumenVEKLibsPath",
        "ExecuteCommand", "OpenLastFileOf", "OpenLastFileOfType", "DiffLastFileOf", "MergeVEKMsgFile",
        "RoxLumenCompareDSIDOfFile1", "RoxLumenCompareDSIDOfFile2",
        // Input, output and work paths.
        "InFile", "OutFile", "LogFile", "LogFileCompressed", "LogFileMeasuredTasks", "RoxLumenWriteTslFile",
        "RoxLumenLogSubProcInfoFile", "RoxLumenWriteTachometerFile", "RoxLumenTrackTachometerFile",
        "RoxLumenErrorFile", "RoxLumenNewFiles", "RoxLumenBrokenLinkInfoFile", "RoxLumenSimpleProducts",
        "RoxLumenElectricTypes", "RoxLumenMissingPartsFile", "RoxLumenProductCreationFile",
        "RoxLumenWorkLocallyIn", "RoxLumenWorkingBaseDir", "BatchConversionTmpDir", "RoxLumenGotoSleepFile",
        "RoxLumenWakeUpFile", "RoxLumenNewZipCont", "RoxLumenCREOTrailDir", "RoxLumenSubProcMinFile",
        "RoxLumenSubProcMaxFile", "RoxLumenSubProcAsmFile",
        // Deletion.
        "CleanupTempDirs", "RoxLumenDeleteTBSVXMLFile", "RoxLumenTemplateDeletion",
        // Environment variables and test switches.
        "RoxLumenVlmDesignTableDir", "RoxLumenGenericTestSwitch", "RoxLumenProcessAfterLineDump",
        // Settings of the STEP output header, for the run's caller only.
        "HdDescription", "HdName", "HdAuthor", "HdOrganization", "HdAuthorization"};
    return names;
}

std::string TrimmedOfBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    // Without this case a text of blanks alone would make substr throw out_of_range.
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
} // namespace

ZynOption* ZynOptionList::Find(const std::string& name)
{
    return smpOptionList ? smpOptionList->GetOption(name) : nullptr;
}

std::string ZynOptionList::Text(const std::string& name, const std::string& fallback)
{
    ZynOption* option = Find(name);
    return option ? option->GetValueString() : fallback;
}

bool ZynOptionList::Bool(const std::string& name, bool fallback)
{
    ZynOption* option = Find(name);
    if (!option)
        return fallback;
    // The typed value comes first because the option's own wording for true may be neither "Yes"
    // nor "true".
    if (auto* boolean = dynamic_cast<ZynOptionB*>(option))
        return boolean->GetValue();
    const std::string text = option->GetValueString();
    return KeywordEquals(text.c_str(), "Yes") || KeywordEquals(text.c_str(), "true");
}

int ZynOptionList::Int(const std::string& name, int fallback)
{
    ZynOption* option = Find(name);
    if (!option)
        return fallback;
    if (auto* integer = dynamic_cast<ZynOptionI*>(option))
        return integer->GetValue();
    const std::string text = TrimmedOfBlanks(option->GetValueString());
    int value = fallback;
    // from_chars stops at the first character that is no digit: "12 mm" yields 12 with end after
    // the 2, so the test for the end of the text sends it to the fallback; " 12 " was trimmed to
    // "12" and counts.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

bool ZynOptionList::IsSpecified(const std::string& name)
{
    ZynOption* option = Find(name);
    return option && option->IsSpecified();
}

ZynOptionListItf* ZynOptionList::Get()
{
    // An explicit test instead of assert, so the stop also happens in builds with NDEBUG.
    if (smpOptionList == nullptr)
    {
        std::fprintf(stderr, "Assertion failed: smpOptionList != NULL\n");
        std::abort();
    }
    return smpOptionList;
}

bool ZynOptionList::IsSettableFromInput(const std::string& name)
{
    const std::set<std::string>& closed = OptionsClosedToInput();
    // "ZipTool" is not in the set, but "RoxLumenZipTool" is, so both spellings are closed.
    return closed.count(name) == 0 && closed.count("RoxLumen" + name) == 0;
}

bool ZynOptionList::SwitchOptionFromInput(const std::string& name, const std::string& value,
                                          const std::string& source)
{
    // Tested before Get, so a closed name never reaches the list and its warning needs no
    // installed list.
    if (!IsSettableFromInput(name))
    {
        gRoxLumen.Message("Option >" + name + "< cannot be set from >" + source + "<, value >" + value +
                          "< is ignored");
        return false;
    }
    return Get()->SwitchOption(name, value);
}
