/*
 * Turns requests to pack, list or unpack a zip archive into runs of outside programs, and reads an
 * archive's central directory itself to learn the entry names before unpacking. Options choose the
 * programs and their switches; each command exists twice, as a vector of words that is run and as
 * one text for the log. Unpacking goes through stages whose order matters: check the names,
 * extract into a staging folder, check what landed there, move it to the target, look for the
 * expected entries. Packing runs inside the source directory and aborts the run on failure,
 * whereas unpacking returns 1.
 */
#include "ZynZipTools.h"
#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTmpDir.h"
#include "ZynTmpFile.h"
#include <set>

namespace
{
const int kZipAbortCode = 213;
const char* const kDefaultZipTool = "/usr/bin/zip";
const char* const kDefaultUnzipTool = "/usr/bin/unzip";

// The value of an option that was given, or nothing.
bool GivenOption(const char* name, std::string& value)
{
    // An option that was not given leaves value untouched, so callers put their default in first.
    // One given with an empty text still replaces the default.
    if (!ZynOptionList::IsSpecified(name))
        return false;
    value = ZynOptionList::Text(name);
    return true;
}

std::vector<std::string> Words(const std::string& text)
{
    // The words go to the program as separate arguments, so the option text has to be split here:
    // "-o -q" becomes "-o" and "-q".
    std::vector<std::string> words;
    for (const auto& word : ZynStringTools::TokenizeToVector(text, " ", true))
        words.push_back(word);
    return words;
}

void ToolError(const std::string& operation, int line, const std::string& detail)
{
    // The line number comes from the caller because __LINE__ expands where it is written; __FILE__
    // expands here, which fits only callers in this same source file.
    gRoxLumen.SevereWarning(ZynFileSystem::InternalError(operation, line, __FILE__, detail));
}

// A path word that the tools cannot take for an option.
std::string PathWord(const std::string& path)
{
    // A file called "-x.txt" becomes "./-x.txt", which still names the same file; an empty path is
    // returned as it is.
    return !path.empty() && path[0] == '-' ? "./" + path : path;
}

std::string Code(int code)
{
    return std::to_string(code);
}

// Restores the current directory of the process when it goes out of scope.
class CurrentDirGuard
{
public:
    CurrentDirGuard() : mDir(ZynFolderTools::GetCurrentDir()) {}
    ~CurrentDirGuard()
    {
        // An empty mDir means the directory was not known at the start, so there is nothing to go
        // back to.
        if (!mDir.empty())
            ZynFolderTools::ChangeDir(mDir);
    }
    // A copy would change the directory a second time when it is destroyed.
    CurrentDirGuard(const CurrentDirGuard&) = delete;
    CurrentDirGuard& operator=(const CurrentDirGuard&) = delete;

private:
    std::string mDir;
};

// The columns of a listing line: the size, the date and time, and the name.
struct ListingLine
{
    // Still text: on the ruler line it holds dashes instead of digits.
    std::string size;
    std::string when;
    std::string name;
    // Both positions are indexes into the line; nameStart - whenEnd on the ruler line gives the
    // width of the gap before the name column.
    size_t whenEnd = 0;
    size_t nameStart = 0;
};

// Splits a listing line where runs of two blanks separate its columns: the size, the date and time (one
// blank between them), and the name from its column to the end of the line, so that blanks in a name,
// leading and trailing ones too, stay. nameGap is the width of the separator before the name column
// (0 when unknown: the name then starts after the whole run of blanks). False for a line of another
// layout: fewer than three columns, or more without a date and time in the second.
bool SplitListingLine(const std::string& line, size_t nameGap, ListingLine& columns)
{
    const std::vector<std::string> pieces = ZynStringTools::TokenizeToVector(line, "  ", true);
    // Drops the total line at the end, such as "120      2 files", which has only two columns.
    if (pieces.size() < 3)
        return false;
    const size_t sizeStart = line.find_first_not_of(' ');
    const size_t sizeEnd = line.find("  ", sizeStart);
    const size_t whenStart = line.find_first_not_of(' ', sizeEnd);
    const size_t whenEnd = line.find("  ", whenStart);
    const size_t runEnd = line.find_first_not_of(' ', whenEnd);
    // A column that is missing makes its find return npos, and each later search that starts from
    // npos returns npos too, so this one test covers them all before substr is called.
    if (whenEnd == std::string::npos || runEnd == std::string::npos)
        return false;
    columns.when = line.substr(whenStart, whenEnd - whenStart);
    // The header "Length      Date    Time    Name" has four pieces and "Date" without a blank in
    // second place, so it is refused. An entry named "a  b" also gives four pieces, but its second
    // column holds date and time, so it passes.
    if (pieces.size() > 3 && columns.when.find(' ') == std::string::npos)
        return false;
    columns.size = ZynStringTools::Strip(line.substr(sizeStart, sizeEnd - sizeStart));
    columns.whenEnd = whenEnd;
    // With a gap of 3 and five blanks before the first visible character, the name starts 3 after
    // whenEnd and keeps its two leading blanks. If the run is shorter than the gap, the name
    // starts at the end of the run.
    columns.nameStart = nameGap > 0 && whenEnd + nameGap <= runEnd ? whenEnd + nameGap : runEnd;
    columns.name = line.substr(columns.nameStart);
    return true;
}

// The ruler under the header: runs of dashes under the columns.
bool IsRuler(const ListingLine& columns)
{
    const auto dashes = [](const std::string& text)
    { return !text.empty() && text.find_first_not_of('-') == std::string::npos; };
    // The ruler has one blank between the dashes of the date and those of the time; both halves
    // must consist of dashes alone.
    const size_t blank = columns.when.find(' ');
    return dashes(columns.size) && dashes(columns.name) && blank != std::string::npos &&
           dashes(columns.when.substr(0, blank)) && dashes(columns.when.substr(blank + 1));
}

uint32_t Le16(const std::string& data, size_t pos)
{
    // The bytes 34 12 give 0x1234. Going through unsigned char keeps a byte of 0x80 or more from
    // being sign-extended over the higher bits. The caller makes sure that pos + 1 is inside data,
    // as operator[] does not check.
    return static_cast<uint32_t>(static_cast<unsigned char>(data[pos])) |
           static_cast<uint32_t>(static_cast<unsigned char>(data[pos + 1])) << 8;
}

uint32_t Le32(const std::string& data, size_t pos)
{
    // The bytes 50 4b 05 06 give 0x06054b50, the form in which the signatures are compared below.
    return Le16(data, pos) | Le16(data, pos + 2) << 16;
}

// True when data holds length bytes from pos on; no sum can wrap, whatever the archive claims.
bool Holds(const std::string& data, uint64_t pos, uint64_t length)
{
    // Adding pos and length could wrap in 64 bits, so the length is compared with what is left: in
    // 100 bytes, position 90 and length 20 fail because only 10 remain.
    return pos <= data.size() && length <= data.size() - pos;
}

uint64_t Le64(const std::string& data, size_t pos)
{
    // The upper half is widened before the shift, since shifting a 32-bit value by 32 is
    // undefined.
    return static_cast<uint64_t>(Le32(data, pos)) | static_cast<uint64_t>(Le32(data, pos + 4)) << 32;
}
} // namespace

bool ZynZipTools::DetailIsOn()
{
    // The switches are read at the first call only; changing them later in the same process has no
    // effect here.
    static const bool on =
        ZynSystemTools::TestSwitchIsSetTo("ZynZipTools") || ZynSystemTools::TestSwitchIsSetTo("ZYNROXLDEBUG");
    return on;
}

int ZynZipTools::RunTool(const std::vector<std::string>& words, const std::string& outputFile)
{
    // Waits for the program and hands back its return code. An empty outputFile becomes a null
    // pointer, meaning no output file is named.
    return ZynSystemTools::Execute(words, ZynSystemTools::ZYN_SYS_WAIT, nullptr,
                                   outputFile.empty() ? nullptr : outputFile.c_str());
}

bool ZynZipTools::ListEntryNames(const std::string& archive, std::vector<std::string>& names,
                                 std::vector<bool>& links)
{
    // Both vectors grow in step, so links[i] belongs to names[i]. After a false return they may
    // hold the entries read up to the failure and must not be used.
    names.clear();
    links.clear();
    std::string data;
    // 22 bytes is the end record without its comment; the test also keeps data.size() - 22 below
    // from wrapping.
    if (!ZynFileSystem::ReadFile(archive, data) || data.size() < 22)
        return false;
    // The end record lies in the last 64 KiB + 22 bytes (its comment is at most 65535 bytes long).
    size_t end = std::string::npos;
    size_t lowest = data.size() > 22 + 65535 ? data.size() - 22 - 65535 : 0;
    // Searches backwards, so the signature nearest the end wins. The decrement comes after the
    // comparison, which lets pos reach 0 without wrapping: for a file of exactly 22 bytes pos
    // starts at 1, and position 0 is tested before the loop ends.
    for (size_t pos = data.size() - 22 + 1; pos-- > lowest;)
        if (Le32(data, pos) == 0x06054b50u)
        {
            end = pos;
            break;
        }
    if (end == std::string::npos)
        return false;
    // These are the 16-bit entry count and the 32-bit offset of the central directory; all ones in
    // either field means that the real value may stand in the Zip64 record.
    uint64_t count = Le16(data, end + 10);
    uint64_t offset = Le32(data, end + 16);
    if ((count == 0xFFFF || offset == 0xFFFFFFFFu) && end >= 20 && Le32(data, end - 20) == 0x07064b50u)
    {
        // The 20-byte locator sits directly before the end record and holds the position of the
        // Zip64 record. That position comes from the file, so it is tested before anything is read
        // there.
        uint64_t record = Le64(data, end - 20 + 8);
        if (!Holds(data, record, 56) || Le32(data, record) != 0x06064b50u)
            return false;
        count = Le64(data, record + 32);
        offset = Le64(data, record + 48);
    }
    uint64_t pos = offset;
    for (uint64_t i = 0; i < count; ++i)
    {
        // The count and the offsets are only claims of the archive: every entry must have its 46
        // fixed bytes inside the data and start with the signature, or the whole listing fails.
        if (!Holds(data, pos, 46) || Le32(data, pos) != 0x02014b50u)
            return false;
        // The high byte names the system that made the entry; 3 is Unix, the only one whose
        // attributes are read as a file mode here.
        uint32_t host = Le16(data, pos + 4) >> 8;
        size_t nameLength = Le16(data, pos + 28);
        size_t extraLength = Le16(data, pos + 30);
        size_t commentLength = Le16(data, pos + 32);
        // A Unix mode of 0120777 in the upper half leaves 0120000 after the mask, which marks a
        // symbolic link; a regular file with 0100644 leaves 0100000.
        uint32_t external = Le32(data, pos + 38);
        if (!Holds(data, pos + 46, nameLength))
            return false;
        names.push_back(data.substr(pos + 46, nameLength));
        // Unix hosts keep the file type in the high half of the external attributes.
        links.push_back(host == 3 && ((external >> 16) & 0170000u) == 0120000u);
        // The next header follows the name, the extra field and the comment. A jump past the end
        // is caught by the Holds test of the next round.
        pos += 46 + nameLength + extraLength + commentLength;
    }
    return true;
}

int ZynZipTools::Unzip(const std::string& archive, const std::string& targetDir,
                       const std::map<std::string, std::string>* expected)
{
    static const char* const op = "ZynZipTools::Unzip";
    if (!ZynFileTools::Exists(archive))
    {
        gRoxLumen.Message(std::string(op) + " - " + archive + " - does not exists, cannot unpack");
        return 1;
    }
    // Every name is checked before anything is written.
    std::set<std::string> checked;
    // The set receives each name and the folders above it, "docs" and "docs/a.txt" for
    // "docs/a.txt". CheckStaged later refuses anything on disk that is not in it.
    if (!CheckEntries(archive, targetDir, expected, checked))
        return 1;
    std::string tool = kDefaultUnzipTool;
    // Without the option the default program is still used, after a warning.
    if (!GivenOption("RoxLumenUnzipTool", tool))
        ToolError(op, __LINE__, "RoxLumenUnzipTool is not specified");
    std::string options = "-o -q";
    GivenOption("RoxLumenUnzipToolOptions", options);
    std::vector<std::string> words{tool};
    for (const auto& word : Words(options))
        words.push_back(word);
    // The archive is unpacked into a private folder first; only what was checked moves on to the target.
    const std::string workingDir = gRoxLumen.GetWorkingDir(0);
    // The working directory is used only if it exists; otherwise the staging folder goes below the
    // current directory.
    ZynTmpDir staging("tmp_unzip_staging", ZynFolderTools::IsDirectory(workingDir) ? workingDir : ".", 1);
    if (staging.Create() != 0)
        return 1;
    words.insert(words.end(), {PathWord(archive), "-d", PathWord(staging.GetPath())});
    // This text is for the log only and names the final target, while the words that are run name
    // the staging folder.
    std::string command = tool + " " + options + " \"" + archive + "\" -d " + targetDir;
    // Naming entries limits the extraction to them; with a null or empty map the whole archive is
    // unpacked.
    if (expected)
        for (const auto& entry : *expected)
        {
            words.push_back(entry.first);
            command += " \"" + entry.first + "\"";
        }
    gRoxLumen.InfoMessage("Starting >" + command + "<");
    int code = RunTool(words);
    bool noExpected = !expected || expected->empty();
    if (code != 0)
        gRoxLumen.SevereWarning("System call >" + command + "< fails with return code >" + Code(code) + "<");
    else
        gRoxLumen.InfoMessage("Successfully finished >" + command + "<");
    std::vector<std::string> dirs;
    std::vector<std::string> files;
    // Looks at the staging folder even after a failed run, because that run may have written
    // something. On false the target has not been touched.
    if (!CheckStaged(archive, targetDir, staging.GetPath(), checked, dirs, files))
        return 1;
    // With expected entries a failing return code is not final: what was unpacked is still moved,
    // and the loop at the end decides by what exists.
    if (code != 0 && noExpected)
        return 1;
    // The dirs must keep the order CheckStaged gave them, parents first, since each folder is made
    // with a plain mkdir.
    if (!MoveStaged(staging.GetPath(), targetDir, dirs, files))
        return 1;
    if (DetailIsOn())
    {
        gRoxLumen.DebugMessage(op, "After extraction:");
        ZynFolderTools::DumpDirectory(targetDir, "*", 0, 1);
    }
    // One missing entry makes the result 1, but the loop goes on so that each missing entry gets
    // its own warning.
    int result = 0;
    if (expected)
        for (const auto& entry : *expected)
        {
            std::string path = ZynSystemTools::GetUniquePath(targetDir + "/" + entry.first);
            if (ZynFileTools::Exists(path))
                gRoxLumen.DebugMessage(op, ZynStringTools::FillUp(">" + entry.first + "<", 40) +
                                               " does exist after extraction");
            else
            {
                gRoxLumen.SevereWarning(">" + path + "< does not exist after extraction of >" + archive +
                                        "<");
                result = 1;
            }
        }
    return result;
}

int ZynZipTools::Zip(const std::string& archive, const std::string& sourceDir)
{
    static const char* const op = "ZynZipTools::Zip";
    // An existing archive has to go first, because zip would add to it and keep its old entries.
    if (ZynFileTools::Exists(archive))
    {
        gRoxLumen.Message(std::string(op) + " - " + archive + " - exists, deleting");
        ZynFileTools::RemoveFile(archive);
    }
    std::string dir = ZynFileTools::GetDirectoryPath(archive);
    // A bare name such as "a.zip" has no directory part and belongs to the current directory.
    if (!ZynFolderTools::IsDirectory(dir.empty() ? "." : dir))
        gRoxLumen.AbortWithCode(kZipAbortCode, std::string(op) + " - " + archive +
                                                   " - cannot be created, directory >" + dir +
                                                   "< does not exist");
    std::string tool = kDefaultZipTool;
    if (!GivenOption("RoxLumenZipTool", tool))
        ToolError(op, __LINE__, "RoxLumenZipTool is not specified");
    // Stores without compression, descends into folders and writes no entries for the folders
    // themselves. A given option replaces the whole text.
    std::string options = "-0 -r -D";
    GivenOption("RoxLumenZipToolOptions", options);
    // The archive is named from the source directory, which becomes the current one while zip runs.
    std::string archivePath = archive;
    // Must happen before the directory changes: "out/a.zip" with current directory "/work" becomes
    // "/work/out/a.zip".
    if (!archivePath.empty() && archivePath[0] != '/')
        archivePath = ZynFolderTools::GetCurrentDir() + "/" + archivePath;
    std::vector<std::string> words{tool};
    for (const auto& word : Words(options))
        words.push_back(word);
    words.push_back(archivePath);
    // Nothing expands "*": the entries of the source directory are given one by one.
    for (const auto& name : ZynFolderTools::ScanDir(sourceDir, "*", ZynFolderTools::SCAN_ALL, 1))
        words.push_back(PathWord(name));
    std::string command = tool + " " + options + " \"" + archive + "\" *";
    gRoxLumen.InfoMessage("Starting >" + command + "<");
    int code;
    {
        // The inner block ends the guard right after the run, so the old directory is back before
        // a relative archive name is looked up below.
        CurrentDirGuard guard;
        if (ZynFolderTools::ChangeDir(sourceDir) != 0)
            gRoxLumen.AbortWithCode(kZipAbortCode,
                                    std::string(op) + " - " + archive + " - could not be created");
        code = RunTool(words);
    }
    if (code != 0)
        gRoxLumen.AbortWithCode(kZipAbortCode,
                                "System call >" + command + "< fails with return code >" + Code(code) + "<");
    gRoxLumen.InfoMessage("Successfully finished >" + command + "<");
    if (!ZynFileTools::Exists(archive))
        gRoxLumen.AbortWithCode(kZipAbortCode, std::string(op) + " - " + archive + " - could not be created");
    return 0;
}

int ZynZipTools::Zip(const std::string& archive, const std::map<std::string, std::string>& files)
{
    // The other overload packs a directory, so the files are first copied into one temporary
    // folder. Only the keys of the map are used, as paths of the sources.
    ZynTmpDir packing("tmp_zip_packaging", gRoxLumen.GetWorkingDir(0), 1);
    if (packing.Create() != 0)
        gRoxLumen.AbortWithCode(kZipAbortCode,
                                "Cannot create temporary directory >" + packing.GetPath() + "<");
    for (const auto& entry : files)
        ZynFileTools::ZynCopyFile(
            entry.first,
            ZynSystemTools::GetUniquePath(packing.GetPath() + "/" + ZynFileTools::GetFileName(entry.first)),
            0);
    return Zip(archive, packing.GetPath());
}

int ZynZipTools::Read(const std::string& archive, std::map<std::string, std::string>* entries)
{
    static const char* const op = "ZynZipTools::Read";
    if (!ZynFileTools::Exists(archive))
        gRoxLumen.SevereWarning(std::string(op) + " - " + archive + " - does not exist");
    std::string tool = kDefaultUnzipTool;
    GivenOption("RoxLumenUnzipTool", tool);
    std::string options = " -l ";
    GivenOption("RoxLumenUnzipToolOptions", options);
    // Tested before the run so that the abort message can show both the path tried and the option
    // it came from.
    if (!ZynFileTools::Exists(tool))
    {
        gRoxLumen.AbortWithCode(kZipAbortCode, "UNZIP tool >" + tool + "< does not exist (-" +
                                                   "RoxLumenUnzipTool" + " = >" +
                                                   ZynOptionList::Text("RoxLumenUnzipTool") + "<)");
    }
    ZynTmpFile listing("zipContents.txt", 0);
    std::vector<std::string> words{tool};
    for (const auto& word : Words(options))
        words.push_back(word);
    words.push_back(PathWord(archive));
    std::string command = tool + " " + options + " " + archive + " > " + listing.GetName();
    gRoxLumen.InfoMessage("Starting >" + command + "<");
    // The program's output goes into the temporary file, which is then copied to the log and
    // parsed.
    int code = RunTool(words, listing.GetPath());
    int result = 0;
    if (code != 0)
    {
        gRoxLumen.SevereWarning("System call >" + command + "< fails with return code >" + Code(code) + "<");
        result = 1;
    }
    else
        gRoxLumen.InfoMessage("Successfully finished >" + command + "<");
    if (ZynFileTools::Exists(listing.GetPath()))
    {
        ZynFileTools::AppendFileToLog(listing.GetPath(), "[ZIP CONTENTS]");
        result = ParseZipContents(listing.GetPath(), entries);
    }
    else
    {
        gRoxLumen.SevereWarning(std::string(op) + " - " + archive + " cannot be parsed (II)");
        result = 1;
    }
    return result;
}

int ZynZipTools::ParseZipContents(const std::string& listing, std::map<std::string, std::string>* entries)
{
    static const char* const op = "ZynZipTools::ParseZipContents";
    // The map is emptied before the listing is read, so a failure leaves no entries of an earlier
    // call. The pointer must not be null.
    entries->clear();
    std::list<std::string> lines = ZynFileTools::ReadLines(listing);
    if (lines.empty())
    {
        gRoxLumen.SevereWarning(listing + " is empty");
        return 1;
    }
    bool detail = DetailIsOn();
    // The blanks between the time and the name column, as the ruler under the header shows them.
    size_t nameGap = 0;
    for (const auto& line : lines)
    {
        if (detail)
            gRoxLumen.DebugMessage(op, "Processing line >" + line + "<");
        ListingLine columns;
        // Skips lines of another layout, among them the header and the totals.
        if (!SplitListingLine(line, nameGap, columns))
            continue;
        // Learned once, from the first ruler. The ruler itself is then dropped below, as a name
        // made of dashes has neither a dot nor a slash.
        if (nameGap == 0 && IsRuler(columns))
            nameGap = columns.nameStart - columns.whenEnd;
        const std::string& size = columns.size;
        const std::string& name = columns.name;
        if (detail)
        {
            gRoxLumen.DebugMessage(op, "line = >" + line + "<");
            gRoxLumen.DebugMessage(op, "fname = >" + name + "<");
            gRoxLumen.DebugMessage(op, "fsize = >" + size + "<");
        }
        // An entry needs a size in digits and a dot or slash in its name; a line for "README" is
        // therefore left out with a message.
        if (!ZynStringTools::IsDigitsOnly(size) || name.find_first_of("./") == std::string::npos)
        {
            gRoxLumen.Message(std::string(op) + " - Suspicious line >" + line + "< will be omitted");
            continue;
        }
        if (detail)
            gRoxLumen.DebugMessage(op, "Adding >" + name + "< => >" + size + "<");
        (*entries)[name] = size;
        // For "docs/a.txt" the folder "docs/" is added with size 0, since the listing may have no
        // line for it. A deeper name such as "a/b/c.txt" has three parts and adds no folder.
        if (name.find('/') != std::string::npos)
        {
            std::vector<std::string> parts = ZynStringTools::TokenizeToVector(name, "/", true);
            if (parts.size() == 2)
            {
                if (detail)
                    gRoxLumen.DebugMessage(op, "Adding >" + parts[0] + "/< => >0<");
                (*entries)[parts[0] + "/"] = "0";
            }
        }
    }
    return 0;
}
