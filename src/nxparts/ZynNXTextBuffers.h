#pragma once
#include <memory>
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
    // Scratch memory of at least size bytes for one library call, kept for the next call: a fresh 128 KiB
    // block per attribute read cost more than the read. A call within a call gets a block of its own.
    class Scratch
    {
    public:
        explicit Scratch(size_t size)
        {
            static std::vector<char> kept;
            static bool busy = false;
            if (busy)
            {
                mOwn.reset(new char[size]);
                mData = mOwn.get();
                return;
            }
            busy = true;
            mBusy = &busy;
            if (kept.size() < size)
                kept.resize(size);
            mData = kept.data();
        }
        ~Scratch()
        {
            if (mBusy)
                *mBusy = false;
        }
        Scratch(const Scratch&) = delete;
        Scratch& operator=(const Scratch&) = delete;
        char* Data() const { return mData; }

    private:
        bool* mBusy = nullptr;
        std::unique_ptr<char[]> mOwn;
        char* mData = nullptr;
    };

    // One reader of the library into a buffer of size bytes holding the empty text; the text it left
    // there, and the reader's answer in code when asked. Only the first and last bytes are cleared: the
    // library ends every text it writes.
    template <class Reader> static std::string Read(int size, Reader reader, int* code = nullptr)
    {
        const size_t length = static_cast<size_t>(size > 0 ? size : 1);
        Scratch buffer(length);
        buffer.Data()[0] = '\0';
        buffer.Data()[length - 1] = '\0';
        const int result = reader(buffer.Data());
        if (code)
            *code = result;
        buffer.Data()[length - 1] = '\0';
        return buffer.Data();
    }

    char** Data() { return mPointers.data(); }
    // The entry as the library left it; null when it cleared it.
    const char* At(size_t i) const { return mPointers[i]; }
    std::string Text(size_t i) const { return mPointers[i] ? mPointers[i] : ""; }

private:
    std::vector<std::vector<char>> mStore;
    std::vector<char*> mPointers;
};
