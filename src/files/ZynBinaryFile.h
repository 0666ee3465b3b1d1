#pragma once
#include "ZynCaxFile.h"
#include <cstdint>
#include <cstdio>
#include <list>
#include <map>
#include <string>

// A file of typed binary values: numbers most significant byte first, strings as a 32-bit length and
// their bytes. A file that is written goes to a temporary file beside it and takes its place on Close.
class ZynBinaryFile : public ZynCaxFile
{
public:
    enum OpenModes
    {
        NotOpen = 0,
        Writing = 1,
        Reading = 2
    };

    ZynBinaryFile();
    ~ZynBinaryFile() override;
    ZynBinaryFile(const ZynBinaryFile&) = delete;
    ZynBinaryFile& operator=(const ZynBinaryFile&) = delete;

    void CheckEndianness();
    void SetFileName(const std::string& path) { mFileName = path; }
    std::string GetFileName() const { return mFileName; }

    int Open(OpenModes mode);
    int OpenForReading() { return Open(Reading); }
    int OpenForWriting() { return Open(Writing); }
    int IsOpen() override { return mFile ? 1 : 0; }
    void Close(bool flag = false) override;
    void Flush();

    void WriteInteger(int value);
    void WriteFloat(float value);
    void WriteDouble(double value);
    void WriteSizeT(uint64_t value);
    void WriteChar(char value);
    void WriteString(const std::string& text);

    int ReadInteger(int& value);
    int ReadFloat(float& value);
    int ReadDouble(double& value);
    int ReadSizeT(uint64_t& value);
    int ReadChar(char& value);
    int ReadString(std::string& text);
    std::string ReadString();
    int InternalReadString(int length, std::string& text);
    int ReadFile(int size, std::string& text);

    void SetCurrentPosition(int64_t position);
    int64_t GetCurrentPosition();
    uint64_t GetWrittenBytes() const { return mWrittenBytes; }
    uint64_t GetReadBytes() const { return mReadBytes; }

    // Runs of ASCII letters of the file, at least minLength long; the scan ends after the run equal to stop.
    std::list<std::string> ReadStringsL(const std::string& stop, int minLength);
    std::map<std::string, std::string> ReadStringsM(const std::string& stop, int minLength);
    int ContainsString(const std::string& text);

private:
    void WriteBlock(const void* data, size_t size);
    void WriteNumber(const void* value, size_t size);
    int ReadNumber(void* value, size_t size);
    // Reads length bytes into text (up to a NUL byte); 0 when the file does not hold them.
    int ReadBytes(size_t length, std::string& text);
    // The bytes between the read position and the end of the file.
    uint64_t BytesLeft();

    std::string mFileName;
    OpenModes mOpenMode = NotOpen;
    int mSwap = 0;
    FILE* mFile = nullptr;
    std::string mTempName;
    uint64_t mWrittenBytes = 0;
    uint64_t mReadBytes = 0;
};
