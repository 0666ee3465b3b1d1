/*
 * Settles and verifies the options that a run depends on. PerformChecks drives the work: it
 * corrects the path delimiters, turns the output format into a mask and a suffix, looks for
 * missing required options, derives the output name and tries whether that file can be opened for
 * writing. Conditions that must stop the run are thrown as ZynOptError. The mask members are
 * shared state: CheckRequiredOptions and the option listing filter by them, so they have to be set
 * before either runs.
 */
#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynImportFactory.h"
#include "ZynLog.h"
#include "ZynOptError.h"
#include "ZynOptionB.h"
#include "ZynOptionListImpl.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <filesystem>
#include <fstream>

namespace
{
// Ties an output format to the mask bit that options are filtered by and to the suffix of a
// derived output name. Both STEP formats share 0x8, so an option's mask cannot tell them apart.
struct OutputFormat
{
    const char* name;
    uint32_t mask;
    const char* suffix;
};
const OutputFormat kOutputFormats[] = {
    {"STEP-AP214", 0x8, "stp"}, {"STEP-AP203", 0x8, "stp"}, {"CATIA", 0x2, "CATProduct"},
    {"VDAFS", 0x10, "vda"},     {"JT", 0x80, "jt"},         {"PLMXML", 0x200, "plmxml"},
    {"GeoList", 0x800, "txt"},  {"TSL", 0x4000, "tsl"},     {"NX", 0x8000, "prt"},
    {"CREO", 0x10000, "asm"},
};

// Drives AdjustFileSuffix: the recognised suffixes may be taken off a given name, the appended one
// is put on. The recognised ones stand without a dot, the appended one carries its own.
struct SuffixRow
{
    const char* format;
    std::vector<const char*> recognised;
    const char* appended;
    bool replaceDots;
};
const SuffixRow kSuffixRows[] = {
    {"VRML", {"wrl"}, ".wrl", false},
    {"STEP-AP214", {"stp", "step"}, ".stp", false},
    {"STEP-AP203", {"stp", "step"}, ".stp", false},
    {"VDAFS", {"vda"}, ".vda", false},
    {"OpenInventor", {"iv"}, ".iv", false},
    {"JT", {"jt"}, ".jt", false},
    {"PLMXML", {"plmxml"}, ".plmxml", false},
    {"TSL", {"tsl"}, ".tsl", false},
    {"BIF", {"bif"}, ".bif", false},
    {"STL", {"stl"}, ".stl", false},
    {"TN", {"tnx"}, ".tnx", false},
    {"classmate", {"xml"}, ".xml", false},
    {"KBL", {"xml", "kbl"}, ".xml", false},
    {"CATIA", {"CATPart", "CATProduct"}, "", true},
};

struct InputFormat
{
    int importType;
    uint32_t mask;
};
const InputFormat kInputFormats[] = {{1, 0x80000},  {3, 0x100000},   {4, 0x20000},
                                     {7, 0x400000}, {8, 0x800000},   {9, 0x2000000},
                                     {13, 0x40000}, {14, 0x1000000}, {17, 0x4000000}};

// Searches the suffixes of all rows, not just those of the current format, so that a name given
// with another format's suffix can lose it. The comparison is case-sensitive: stp matches, STP
// does not.
bool IsRecognisedSuffix(const std::string& suffix)
{
    for (const SuffixRow& row : kSuffixRows)
        for (const char* recognised : row.recognised)
            if (suffix == recognised)
                return true;
    return false;
}

// Brings two spellings of one file to the same text, so that a/../part.stp and part.stp compare
// equal. The weak form accepts a path whose last parts do not exist, as is usual for an output
// file; on an error the path is only tidied as text.
std::string CanonicalPath(const std::string& path)
{
    std::error_code error;
    std::filesystem::path canonical =
        std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    return error ? std::filesystem::path(path).lexically_normal().string() : canonical.string();
}

} // namespace

namespace
{
bool IsDelimiter(char c)
{
    return c == '/' || c == '\\';
}

// The file-system root or a drive root: names are appended without a further delimiter.
bool IsRoot(const std::string& path)
{
    return (path.size() == 1 && IsDelimiter(path[0])) ||
           (path.size() == 3 && path[1] == ':' && IsDelimiter(path[2]));
}
} // namespace

// Expects a directory without a trailing delimiter unless it is a root, as
// StripTrailingPathDelimiter leaves it.
std::string ZynOptionListImpl::JoinToDirectory(const std::string& directory, const std::string& name)
{
    return IsRoot(directory) ? directory + name : directory + ZynSystemTools::PathDelimStr() + name;
}

// Gives the position of the dot only if it belongs to the last path component: 9 for
// v1.2/part.stp, but npos for v1.2/part, where the dot is part of the directory. The colon serves
// as separator for drive-relative names such as C:part.
size_t ZynOptionListImpl::SuffixDot(const std::string& path)
{
    const size_t dot = path.rfind('.');
    size_t separator = path.find_last_of("/\\");
    if (separator == std::string::npos)
        separator = path.rfind(':');
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return std::string::npos;
    return dot;
}

std::string ZynOptionListImpl::BaseNameOf(const std::string& path)
{
    std::string tail = ZynFileTools::GetPathTail(path);
    return ZynFileTools::RemoveSuffix(tail);
}

// Gives an empty text for an unknown option, so callers can compare without a null check. The
// look-up goes through GetOption, which also tries the prefixed name and reports a miss.
std::string ZynOptionListImpl::Value(const std::string& name)
{
    ZynOption* option = GetOption(name);
    return option ? option->GetValueString() : std::string();
}

// Mode 0 adds the notes about a missing or directory input. SwitchOutFormats calls again with mode
// 1 after changing OutFormat, so that the mask and the output name follow the new format. InFile,
// OutFile, LogFile and OutFormat must be in the list, as their pointers are used directly.
void ZynOptionListImpl::PerformChecks(int mode)
{
    // The developer modes and the progress viewer read no input and write no output.
    for (const char* developerOption : {"RoxLumenCompareDSIDOfFile1", "OpenLastFileOf", "DiffLastFileOf",
                                        "MergeVEKMsgFile", "RoxLumenTrackTachometerFile"})
        if (!Value(developerOption).empty())
            return;
    // Starts with all bits set, so a format without a row in kOutputFormats, such as VRML, leaves
    // every option with a non-zero mask subject to the required check.
    mOutputFormats = 0xffffffff;
    std::string suffix;
    ZynOption* inFile = GetOption("InFile");
    ZynOption* outFile = GetOption("OutFile");
    ZynOption* logFile = GetOption("LogFile");
    ZynOption* outFormat = GetOption("OutFormat");
    const bool scanOnly = Value("RoxLumenScanDisallowed") == "Only";
    if (!inFile->IsSpecified())
        throw ZynOptError("Input file not specified, execution stopped !");
    if (!outFormat->IsSpecified() && !scanOnly)
        throw ZynOptError("output format not specified, execution stopped !");

    // The delimiters are corrected before a path is tested, compared or split further down.
    inFile->SetValue(ZynSystemTools::CorrectPathDelim(inFile->GetValueString()));
    if (logFile->IsSpecified())
        logFile->SetValue(ZynSystemTools::CorrectPathDelim(logFile->GetValueString()));
    if (outFile->IsSpecified())
        outFile->SetValue(ZynSystemTools::CorrectPathDelim(outFile->GetValueString()));

    const std::string inPath = inFile->GetValueString();
    // A pipe or a device would block the first read of the input, or never end: it is not opened at all,
    // and nothing is written beside it.
    if (ZynFileSystem::IsSpecialFile(inPath))
        throw ZynOptError("Input file >" + inPath + "< is not a regular file, execution stopped !");
    CheckLogFileOption(mode);

    // A missing input is only noted in the debug output here; it does not stop the run.
    if (mInFileMustExist && mode == 0)
    {
        if (ZynFolderTools::IsDirectory(inPath))
            gRoxLumen.DebugMessage("", "Infile seems to be a directory : " + inPath);
        else if (!ZynFileSystem::IsRegularFile(inPath))
            gRoxLumen.DebugMessage("", "Infile does not (yet?) exist : " + inPath);
    }

    // A scan-only run without an output format applies to every format.
    const std::string format = outFormat->IsSpecified() ? outFormat->GetValueString() : "";
    for (const OutputFormat& row : kOutputFormats)
    {
        if (format == row.name)
        {
            mOutputFormats = row.mask;
            suffix = row.suffix;
            break;
        }
    }

    // Needs mOutputFormats as narrowed by the loop above; otherwise options of other formats would
    // be demanded too.
    CheckRequiredOptions();
    const std::string outName = SettleOutFileName(format, suffix);

    // While patching, the output may be the input file itself, so both the overwrite check and the
    // probe are left out.
    const bool patching = static_cast<ZynOptionB*>(GetOption("RoxLumenPatchTslFile"))->GetValue();
    // A derived name can hit the input without OutFile being given: part.stp converted to
    // STEP-AP214 gives part.stp again.
    if (!patching && !outName.empty() && CanonicalPath(outName) == CanonicalPath(inPath))
        throw ZynOptError(
            "OutFile " + outName +
            " would overwrite the input file, execution stopped ! Please specify -OutFile to solve "
            "this issue.");
    // CATIA names are settled without a suffix and DPE has no output name, so neither is probed.
    // In mode 1 the probe also depends on a subordinate format other than None.
    if (!patching && !mInputRefused && format != "CATIA" && format != "DPE" &&
        (mode != 1 || Value("SubordinateOutFormat") != "None"))
        ProbeOutFile(outName);
    outFile->SetValue(outName);
    gConsoleLog.SetCurrentLevel(1);
}

// An option is demanded only if its mask shares a bit with the current output format. OutFormat is
// passed over because PerformChecks has already dealt with it, and a scan-only run does without
// OutFile.
void ZynOptionListImpl::CheckRequiredOptions()
{
    const bool scanOnly = Value("RoxLumenScanDisallowed") == "Only";
    for (const auto& [name, option] : mOptionMap)
    {
        if (name == "OutFormat" || (name == "OutFile" && scanOnly))
            continue;
        if (!option->IsOptional() && !option->IsSpecified() && (option->GetMask() & mOutputFormats) != 0)
            throw ZynOptError("Required option >>" + name + "<< is missing");
    }
}

std::string ZynOptionListImpl::SettleOutFileName(const std::string& format, const std::string& suffix)
{
    ZynOption* outFile = GetOption("OutFile");
    const std::string inPath = Value("InFile");
    const bool given = outFile->IsSpecified() && !outFile->GetValueString().empty();
    if (!given)
    {
        if (format == "DPE")
            return "";
        // A directory has no file name to derive from, so a fixed name is made unique inside it.
        if (ZynFolderTools::IsDirectory(inPath))
            return ZynSystemTools::GetUniquePath(JoinToDirectory(inPath, "artificial." + suffix));
        const size_t dot = SuffixDot(inPath);
        std::string name;
        if (dot != std::string::npos)
        {
            name = format == "CATIA" ? inPath.substr(0, dot) : inPath.substr(0, dot + 1) + suffix;
            if (format == "OpenInventor")
                name = ZynStringTools::ExportifyFileName(name);
        }
        else
            name = format == "CATIA" ? inPath : inPath + "." + suffix;
        return name;
    }
    if (format == "DPE")
    {
        gConsoleLog << ZynLog::Info << "the OutFile option is ignored for format >>" << format
                    << "<< :" << std::endl;
        return "";
    }
    std::string name = outFile->GetValueString();
    StripTrailingPathDelimiter(name);
    if (ZynFolderTools::IsDirectory(name))
        name = JoinToDirectory(name, BaseNameOf(inPath));
    return AdjustFileSuffix(format, name);
}

void ZynOptionListImpl::ProbeOutFile(const std::string& name)
{
    // An existing file is opened for appending, so the probe never truncates or removes it.
    const bool existed = ZynFileTools::Exists(name) != 0;
    {
        // The inner block closes the stream before RemoveFile runs; on Windows a file that is
        // still open can usually not be deleted.
        std::ofstream probe(name, std::ios::out | std::ios::app);
        if (!probe)
            throw ZynOptError("OutFile cannot be created: " + name + ", execution stopped!");
    }
    if (!existed)
        ZynFileTools::RemoveFile(name);
}

// Takes off one recognised suffix, then appends that of the format: with JT, out.stp becomes
// out.jt, while v1.2 becomes v1.2.jt because 2 is no known suffix. A format without a row gets
// nothing appended.
std::string ZynOptionListImpl::AdjustFileSuffix(const std::string& format, const std::string& fileName)
{
    std::string name = fileName;
    // A dot in a directory name does no harm here: the text after it then contains a delimiter and
    // matches no suffix.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && IsRecognisedSuffix(name.substr(dot + 1)))
        name.erase(dot);
    for (const SuffixRow& row : kSuffixRows)
    {
        if (format != row.format)
            continue;
        name += row.appended;
        if (row.replaceDots)
            ZynFileTools::ReplaceDotsInFileName(name);
        break;
    }
    return name;
}

// An import type without a row leaves mInputFormats as it was.
void ZynOptionListImpl::SetInputFormatByImport(int importType)
{
    for (const InputFormat& row : kInputFormats)
        if (row.importType == importType)
            mInputFormats = row.mask;
}

int ZynOptionListImpl::GetInputFormat()
{
    const std::string inFile = Value("InFile");
    if (IsCatiaFormat(inFile))
        return 0x20000;
    if (IsStepFormat(inFile))
        return 0x80000;
    if (IsTslFormat(inFile))
        return 0x4000000;
    if (IsVdafsFormat(inFile))
        return 0x100000;
    // An unrecognised input matches the whole upper half of the mask. The cast makes the result
    // negative, so treat it as a bit pattern and not as a number.
    return static_cast<int>(0xFFFF0000u);
}

bool ZynOptionListImpl::IsCatiaFormat(const std::string& path)
{
    return ZynImportFactory::GetInstance().FindImportType(path) == 4;
}

bool ZynOptionListImpl::IsStepFormat(const std::string& path)
{
    return ZynImportFactory::GetInstance().FindImportType(path) == 1;
}

bool ZynOptionListImpl::IsTslFormat(const std::string& path)
{
    return ZynImportFactory::GetInstance().FindImportType(path) == 17;
}

bool ZynOptionListImpl::IsVdafsFormat(const std::string&)
{
    return false;
}

bool ZynOptionListImpl::IsMstnFormat(const std::string&)
{
    return false;
}
