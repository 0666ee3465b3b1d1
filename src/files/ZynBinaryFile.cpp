/*
 * Reads and writes typed values in a byte order that does not depend on the machine. Numbers pass
 * through WriteNumber and ReadNumber, which turn the bytes round where needed, while text goes
 * through WriteBlock and ReadBytes unchanged. Written data collects in a temporary file that Close
 * renames to the real name, so the target is not touched before that. Write errors and position
 * errors are thrown as ZynError, whereas the read methods report failure by returning 0. The
 * letter-run scans at the end open and close the file themselves.
 */
#include "ZynBinaryFile.h"
#include "ZynError.h"
#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"
#include "ZynSTLTools.h"
#include "ZynSystemTools.h"
#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <sys/stat.h>
#include <vector>

ZynBinaryFile::ZynBinaryFile()
{
    CheckEndianness();
}

ZynBinaryFile::~ZynBinaryFile()
{
    Close(false);
}

void ZynBinaryFile::CheckEndianness()
{
    // The file order is most significant byte first, so only a little-endian machine has to swap.
    mSwap = std::endian::native == std::endian::little ? 1 : 0;
}

int ZynBinaryFile::Open(OpenModes mode)
{
    // A file still open is finished first; if it was being written, this is where it takes its
    // final name.
    Close(false);
    if (mFileName.empty())
        return 0;
    if (mode == Reading)
        mFile = std::fopen(mFileName.c_str(), "rb");
    else
    {
        mTempName = ZynFileSystem::TempNameBeside(mFileName);
        mFile = std::fopen(mTempName.c_str(), "wb");
    }
    if (!mFile)
    {
        // With the name cleared and the mode reset, a failed Open leaves the object as if no file
        // had been opened.
        mTempName.clear();
        mOpenMode = NotOpen;
        return 0;
    }
    mOpenMode = mode == Reading ? Reading : Writing;
    return 1;
}

void ZynBinaryFile::Close(bool)
{
    // Closing twice does nothing, so the destructor can call Close whatever happened before.
    if (!mFile)
        return;
    // fclose writes out what is still buffered, so a full disk may show up only here. Its result
    // must be known before the rename.
    bool closed = std::fclose(mFile) == 0;
    mFile = nullptr;
    if (mOpenMode == Writing)
    {
        // The written file takes the place of the old one only when it is complete.
        if (!closed || std::rename(mTempName.c_str(), mFileName.c_str()) != 0)
        {
            // Only the incomplete temporary file is deleted; an older file under the real name
            // stays. The failure is reported as a warning rather than a ZynError because the
            // destructor also comes through here, and an exception escaping from it would end the
            // program.
            std::remove(mTempName.c_str());
            gRoxLumen.SevereWarning("I/O error, failed to write file.", mFileName);
        }
        mTempName.clear();
    }
    mOpenMode = NotOpen;
    mReadBytes = 0;
}

void ZynBinaryFile::Flush()
{
    if (mFile)
        std::fflush(mFile);
}

void ZynBinaryFile::WriteBlock(const void* data, size_t size)
{
    assert(mOpenMode == Writing);
    if (!mFile)
        throw ZynError("I/O error, file not open.");
    if (size > 0 && std::fwrite(data, 1, size, mFile) != size)
        throw ZynError("I/O error, failed to write file.");
    mWrittenBytes += size;
}

void ZynBinaryFile::WriteNumber(const void* value, size_t size)
{
    // The buffer limits size to 8 bytes. Swapping happens in this copy, so the caller's value is
    // not changed. On a little-endian machine the integer 258 lies in memory as 02 01 00 00 and is
    // written as 00 00 01 02.
    unsigned char buffer[8];
    std::memcpy(buffer, value, size);
    if (mSwap)
        std::reverse(buffer, buffer + size);
    WriteBlock(buffer, size);
}

int ZynBinaryFile::ReadNumber(void* value, size_t size)
{
    assert(mOpenMode == Reading);
    unsigned char buffer[8] = {};
    size_t got = mFile ? std::fread(buffer, 1, size, mFile) : 0;
    // The requested size is counted even when fewer bytes arrive.
    mReadBytes += size;
    if (got != size)
        return 0;
    if (mSwap)
        std::reverse(buffer, buffer + size);
    // Reached only after a complete read, so on failure the caller's variable keeps its old value.
    std::memcpy(value, buffer, size);
    return 1;
}

void ZynBinaryFile::WriteInteger(int value)
{
    // The fixed 32-bit type matches the 4 bytes written, whatever the width of int.
    int32_t v = value;
    WriteNumber(&v, 4);
}

void ZynBinaryFile::WriteFloat(float value)
{
    WriteNumber(&value, 4);
}

void ZynBinaryFile::WriteDouble(double value)
{
    WriteNumber(&value, 8);
}

void ZynBinaryFile::WriteSizeT(uint64_t value)
{
    WriteNumber(&value, 8);
}

void ZynBinaryFile::WriteChar(char value)
{
    WriteBlock(&value, 1);
}

void ZynBinaryFile::WriteString(const std::string& text)
{
    // The length goes first, so "AB" takes 6 bytes: 00 00 00 02 41 42. The size has to fit into an
    // int.
    WriteInteger(static_cast<int>(text.size()));
    WriteBlock(text.data(), text.size());
}

int ZynBinaryFile::ReadInteger(int& value)
{
    int32_t v = 0;
    int ok = ReadNumber(&v, 4);
    if (ok)
        value = v;
    return ok;
}

int ZynBinaryFile::ReadFloat(float& value)
{
    return ReadNumber(&value, 4);
}

int ZynBinaryFile::ReadDouble(double& value)
{
    return ReadNumber(&value, 8);
}

int ZynBinaryFile::ReadSizeT(uint64_t& value)
{
    return ReadNumber(&value, 8);
}

int ZynBinaryFile::ReadChar(char& value)
{
    assert(mOpenMode == Reading);
    // The result must stay an int until EOF is ruled out; as a char, the byte FF could not be told
    // from the end of the file.
    int c = mFile ? std::fgetc(mFile) : EOF;
    mReadBytes += 1;
    if (c == EOF)
        return 0;
    value = static_cast<char>(c);
    return 1;
}

int ZynBinaryFile::ReadString(std::string& text)
{
    int length = 0;
    if (!ReadInteger(length))
        length = 0;
    if (length < 0)
        return 0;
    mReadBytes += static_cast<uint64_t>(length);
    return ReadBytes(static_cast<size_t>(length), text);
}

std::string ZynBinaryFile::ReadString()
{
    std::string text;
    // A failed read and a stored empty string look the same here; callers that must tell them
    // apart need the other overload.
    return ReadString(text) ? text : std::string();
}

int ZynBinaryFile::InternalReadString(int length, std::string& text)
{
    assert(mOpenMode == Reading);
    if (length < 0)
        return 0;
    return ReadBytes(static_cast<size_t>(length), text);
}

int ZynBinaryFile::ReadBytes(size_t length, std::string& text)
{
    if (length == 0)
    {
        // An empty text needs no file access, so this succeeds even at the end of the file.
        text.clear();
        return 1;
    }
    // A length read from a damaged file may promise more than the file holds: nothing is allocated for
    // bytes that are not there, and the read ends at the end of the file as a short read would.
    if (!mFile || length > BytesLeft())
    {
        if (mFile)
            fseeko(mFile, 0, SEEK_END);
        return 0;
    }
    std::vector<char> buffer(length);
    if (std::fread(buffer.data(), 1, length, mFile) != length)
        return 0;
    // A NUL byte ends the text.
    text.assign(buffer.data(), strnlen(buffer.data(), length));
    return 1;
}

uint64_t ZynBinaryFile::BytesLeft()
{
    struct stat status
    {
    };
    // ftello allows for bytes already buffered by stdio, and fstat gives the total size: at
    // position 60 of 100 bytes, 40 are left. A position beyond the end counts as 0 left. The file
    // must be open, which ReadBytes checks first.
    const off_t position = ftello(mFile);
    if (position < 0 || fstat(fileno(mFile), &status) != 0 || status.st_size < position)
        return 0;
    return static_cast<uint64_t>(status.st_size - position);
}

int ZynBinaryFile::ReadFile(int size, std::string& text)
{
    assert(mOpenMode == Reading);
    // The file is closed on every path, so this is a one-time read. size is an upper limit, and
    // the result is the number of bytes read, which exceeds the text length if a NUL byte cut the
    // text.
    if (size <= 0 || !mFile)
    {
        Close(false);
        return 0;
    }
    std::vector<char> buffer(static_cast<size_t>(size));
    size_t got = std::fread(buffer.data(), 1, buffer.size(), mFile);
    text.assign(buffer.data(), strnlen(buffer.data(), got));
    Close(false);
    return static_cast<int>(got);
}

void ZynBinaryFile::SetCurrentPosition(int64_t position)
{
    if (!mFile)
        throw ZynError("I/O error, file not open.");
    // Seeking beyond the end is no error in itself; the next read then fails.
    if (fseeko(mFile, static_cast<off_t>(position), SEEK_SET) != 0)
        throw ZynError("I/O error, failed to retrieve current file pointer position.");
}

int64_t ZynBinaryFile::GetCurrentPosition()
{
    if (!mFile)
        throw ZynError("I/O error, file not open.");
    off_t position = ftello(mFile);
    if (position < 0)
        throw ZynError("I/O error, failed to retrieve current file pointer position.");
    return static_cast<int64_t>(position);
}

std::list<std::string> ZynBinaryFile::ReadStringsL(const std::string& stop, int minLength)
{
    bool trace = ZynSystemTools::TestSwitchIsSetTo("ZynBinaryFile::ReadStringsL");
    std::string what = "reading strings from binary file >" + ZynFileTools::GetFileNamePart(mFileName) + "<";
    if (trace)
        gRoxLumen.InfoMessage("Start    " + what);
    std::list<std::string> runs;
    // Open closes a file already in use and starts at the first byte, so an earlier read position
    // is lost.
    if (!Open(Reading))
        return runs;
    std::string run;
    bool stopped = false;
    // Every byte is examined; a run still open at the end of the file counts too.
    auto endRun = [&]()
    {
        // With minLength 3, the bytes "ab1Gear2" drop "ab" and keep "Gear". The stop text is
        // compared only with kept runs, so one shorter than minLength does not end the scan.
        if (!run.empty() && static_cast<int>(run.size()) >= minLength)
        {
            runs.push_back(run);
            stopped = !stop.empty() && run == stop;
        }
        run.clear();
    };
    char c;
    while (!stopped && ReadChar(c))
    {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            run += c;
        else
            endRun();
    }
    if (!stopped)
        endRun();
    Close(false);
    if (trace)
        gRoxLumen.InfoMessage("Finished " + what);
    return runs;
}

std::map<std::string, std::string> ZynBinaryFile::ReadStringsM(const std::string& stop, int minLength)
{
    return ZynSTLTools::ListToMap(ReadStringsL(stop, minLength));
}

int ZynBinaryFile::ContainsString(const std::string& text)
{
    if (text.empty())
        return 0;
    // The text serves as stop word and its length as minimum, so the scan ends at the first hit.
    // Only whole runs match: "Gear" is not found in "Gearbox".
    auto runs = ReadStringsM(text, static_cast<int>(text.size()));
    return runs.count(text) ? 1 : 0;
}
