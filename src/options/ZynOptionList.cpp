#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include <cstdio>
#include <cstdlib>
#include <set>

ZynOptionListItf* ZynOptionList::smpOptionList = nullptr;

ZynOptionListItf::~ZynOptionListItf() = default;

namespace
{
const std::set<std::string>& OptionsClosedToInput()
{
    static const std::set<std::string> names = {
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
        "RoxLumenVlmDesignTableDir", "RoxLumenGenericTestSwitch", "RoxLumenProcessAfterLineDump"};
    return names;
}
} // namespace

ZynOptionListItf* ZynOptionList::Get()
{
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
    return closed.count(name) == 0 && closed.count("RoxLumen" + name) == 0;
}

bool ZynOptionList::SwitchOptionFromInput(const std::string& name, const std::string& value,
                                          const std::string& source)
{
    if (!IsSettableFromInput(name))
    {
        gRoxLumen.Message("Option >" + name + "< cannot be set from >" + source + "<, value >" + value +
                          "< is ignored");
        return false;
    }
    return Get()->SwitchOption(name, value);
}
