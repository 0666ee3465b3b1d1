#pragma once
#include <string>
#include <vector>

// Caller-owned text buffers for the library's list operations: count buffers of size bytes, each holding
// the empty text, and a null entry behind the last one.
class ZynNXTextBuffers
{
public:
    ZynNXTextBuffers(int count, int size)
        : mStore(static_cast<size_t>(count < 0 ? 0 : count),
                 std::vector<char>(static_cast<size_t>(size), '\0'))
    {
        for (auto& buffer : mStore)
            mPointers.push_back(buffer.data());
        mPointers.push_back(nullptr);
    }
    // One reader of the library into a fresh buffer of size bytes holding the empty text; the text it left
    // there, and the reader's answer in code when asked.
    template <class Reader> static std::string Read(int size, Reader reader, int* code = nullptr)
    {
        std::vector<char> buffer(static_cast<size_t>(size), '\0');
        const int result = reader(buffer.data());
        if (code)
            *code = result;
        buffer.back() = '\0';
        return buffer.data();
    }

    char** Data() { return mPointers.data(); }
    // The entry as the library left it; null when it cleared it.
    const char* At(size_t i) const { return mPointers[i]; }
    std::string Text(size_t i) const { return mPointers[i] ? mPointers[i] : ""; }

private:
    std::vector<std::vector<char>> mStore;
    std::vector<char*> mPointers;
};
