#pragma once
#include <cstdint>
#include <memory>

// An owned byte array with a 32-bit length; copies copy the bytes.
class ZynBinaryString
{
public:
    ZynBinaryString() = default;
    ZynBinaryString(const unsigned char* bytes, uint32_t length);
    ZynBinaryString(const ZynBinaryString& other);
    ZynBinaryString& operator=(const ZynBinaryString& other);
    ~ZynBinaryString() = default;

    // Replaces the content by a copy of length bytes; empty when the array cannot be had.
    void Set(const unsigned char* bytes, uint32_t length);
    const unsigned char* GetData() const { return mBytes.get(); }
    uint32_t GetLength() const { return mLength; }

    bool operator==(const ZynBinaryString& other) const;

private:
    std::unique_ptr<unsigned char[]> mBytes;
    uint32_t mLength = 0;
};
