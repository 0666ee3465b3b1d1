/*
 * Chooses which of the two output files an export writes, and keeps the node count and debug flag.
 * The constructor turns test switches into a write mode, which SetWriteAsmFile stores as two flags
 * and GetWriteAsmFile reads back as one number. The count and the debug answer are static, so all
 * exporters in the process share them until they are reset.
 */
#include "ZynTSLExport.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLOutputFile.h"
#include <charconv>

ZynTSLExport::ZynTSLExport()
{
    // The loop doesn't stop at a match, so the last set switch in the table wins: with modes 1 and
    // 3 both asked for, 3 stays.
    static const std::pair<const char*, int> switches[] = {
        {"WriteOnlyClassicFile", 1}, {"WriteOnlyAsmFile", 2}, {"WriteClassicAndAsmFile", 3}};
    for (const auto& [name, mode] : switches)
        if (ZynSystemTools::TestSwitchIsSetTo(name))
            SetWriteAsmFile(mode);
}

ZynTSLExport::~ZynTSLExport() = default;

ZynSpecExport* ZynTSLExport::Create()
{
    return new ZynTSLExport();
}

bool ZynTSLExport::IsTslFormat(const std::string& formatName)
{
    return formatName == "TSL";
}

int ZynTSLExport::GetType()
{
    return TYPE;
}

std::string ZynTSLExport::GetLegalName(const std::string& name)
{
    return name;
}

void ZynTSLExport::Prepare() {}

void ZynTSLExport::OutAddRefBegin(AsmLink*) {}

void ZynTSLExport::OutAddRefEnd(AsmLink*) {}

void ZynTSLExport::PostProcessOpen() {}

write_asm_file ZynTSLExport::GetWriteAsmFile()
{
    if (mWriteClassic && mWriteAsm)
        return 3;
    if (mWriteAsm)
        return 2;
    return mWriteClassic ? 1 : 0;
}

void ZynTSLExport::SetWriteAsmFile(write_asm_file mode)
{
    switch (mode)
    {
    case 1:
        mWriteClassic = 1;
        mWriteAsm = 0;
        break;
    case 2:
        mWriteClassic = 0;
        mWriteAsm = 1;
        break;
    case 3:
        mWriteClassic = 1;
        mWriteAsm = 1;
        break;
    default:
        // The flags aren't touched here, so the earlier mode stays in force.
        gRoxLumen.SevereWarning("Internal error in SetWriteAsmFile", "", ZynRoxLumen::MSG_SEVERE_WARNING);
        break;
    }
}

bool ZynTSLExport::DecideDebug()
{
    // From here on IsDebug returns the kept answer; a switch changed later has no effect until
    // ResetForTests.
    sDebugDecided = true;
    sDebug =
        ZynSystemTools::TestSwitchIsSetTo("ZynTSLExport") || ZynSystemTools::TestSwitchIsSetTo("ZYNTSLDEBUG");
    return sDebug;
}

void ZynTSLExport::ReportNodeCount(const char* text)
{
    // The count filled up to four places at the front with blanks.
    char digits[16];
    // to_chars writes no terminating null, so the length comes from the end pointer it returns.
    const auto size = static_cast<std::size_t>(
        std::to_chars(digits, digits + sizeof digits, sSerializedNodes).ptr - digits);
    std::string message = "Finished serializing the first ";
    // The test also keeps the unsigned 4 - size from wrapping: 500 gets one blank, 12000 none.
    if (size < 4)
        message.append(4 - size, ' ');
    message.append(digits, size).append(text);
    gRoxLumen.ForcedInfo(message);
}

int ZynTSLExport::GetSerializedNodeCount()
{
    return sSerializedNodes;
}

void ZynTSLExport::ResetForTests()
{
    sDebugDecided = false;
    sDebug = false;
    sSerializedNodes = 0;
}

std::ostream* ZynTSLExport::AsmStream()
{
    // Null while no internal structure file is open, so callers must test it.
    return mAsmFile ? mAsmFile->Stream() : nullptr;
}

void ZynTSLExport::ResetNodeCount()
{
    sSerializedNodes = 0;
}
