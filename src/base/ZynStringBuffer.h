#pragma once
#include <cstdint>
#include <string>

// Receives text from a producer that does not know where the text goes.
class ZynIStringBuffer
{
public:
    virtual void Append(const char* text) = 0;

protected:
    ~ZynIStringBuffer() = default;
};

// Appends to a string owned by the caller. With a bound, the first text that would pass it is
// replaced by the marker " ...[more]\n" and everything after it is dropped.
class ZynStringBuffer : public ZynIStringBuffer
{
public:
    explicit ZynStringBuffer(std::string* target) : mTarget(target) {}
    ZynStringBuffer(std::string* target, std::uint64_t maxLength) : mTarget(target), mMaxLength(maxLength) {}

    void Append(const char* text) override;

private:
    std::string* mTarget;
    std::uint64_t mMaxLength = 0; // 0: no bound
    bool mOpen = true;
};

// A new wide copy of a multibyte text of the current locale; the caller frees it with delete[].
char16_t* NewWideString(const char* text);
