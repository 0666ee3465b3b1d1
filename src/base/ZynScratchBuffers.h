#pragma once
#include <cstddef>
#include <list>
#include <map>
#include <memory>

// The process-wide pool of scratch arrays for the text conversions. A slot's array only grows and is
// cleared at every request; a returned buffer is valid until the next request of the same slot.
class ZynScratchBuffers
{
public:
    static ZynScratchBuffers& GetInstance();
    static std::size_t DefaultCharBufferSize() { return 4096; }

    // The slot's array of at least the given bytes, zero over its whole size.
    char* GetBuffer(int slot, std::size_t bytes);
    char* GetAnonymousBuffer(std::size_t bytes);
    void Release(int slot);
    void ReleaseAll();
    // Goes back to the slots a new process starts with; used only by tests.
    void ResetForTests();

    char* GetCharBuffer1(std::size_t count = DefaultCharBufferSize());
    char* GetCharBuffer2(std::size_t count);
    char* GetCharBuffer3(std::size_t count);
    char16_t* GetWideBuffer4(std::size_t count);
    char* GetCharBuffer100(std::size_t count);
    char* GetCharBuffer101(std::size_t count);
    unsigned char* GetUTF8Buffer200(std::size_t count);
    char16_t* GetUTF16Buffer201(std::size_t count);
    char32_t* GetUTF32Buffer202(std::size_t count);

    // Recorded size of a slot in bytes, 0 when the slot is absent.
    std::size_t GetSlotSize(int slot) const;

private:
    ZynScratchBuffers() = default;
    ZynScratchBuffers(const ZynScratchBuffers&) = delete;
    ZynScratchBuffers& operator=(const ZynScratchBuffers&) = delete;

    char* GetCharSlot(int slot, std::size_t count);
    void MakeStartingSlots();

    struct Slot
    {
        std::unique_ptr<char[]> buffer;
        std::size_t size = 0;
    };
    std::map<int, Slot> mSlots;
    std::list<std::unique_ptr<char[]>> mAnonymous;
};
