#pragma once
#include <cstddef>
#include <map>
#include <memory>

// Memory for the entities of one document, taken in blocks that grow with the document and given back all
// at once. The blocks come from the program's heap, which lies on huge pages and keeps what is given back:
// the next document reuses memory already touched instead of mapping fresh pages. Blocks stay below the
// size the heap hands to separate mappings. Objects placed here are destroyed, never deleted.
class ZynXMLArena
{
public:
    ZynXMLArena() = default;
    ~ZynXMLArena() { Release(); }
    ZynXMLArena(const ZynXMLArena&) = delete;
    ZynXMLArena& operator=(const ZynXMLArena&) = delete;

    // Never null; alignment is a power of two no larger than the alignment of std::max_align_t.
    void* Allocate(size_t bytes, size_t alignment);
    // True when the address lies in one of the blocks.
    bool Holds(const void* address) const;
    // Gives every block back; what was placed here must have been destroyed before.
    void Release();
    // Bytes of all blocks taken so far.
    size_t GetReservedBytes() const { return mReserved; }

    static constexpr size_t FIRST_BLOCK = 64 * 1024;
    static constexpr size_t HUGE_PAGE = 2 * 1024 * 1024;
    static constexpr size_t LARGEST_BLOCK = 16 * 1024 * 1024;

private:
    void NewBlock(size_t atLeast);

    // Block start -> block end, so that Holds is a logarithmic look-up.
    std::map<const char*, const char*> mBlocks;
    char* mNext = nullptr;
    char* mEnd = nullptr;
    size_t mReserved = 0;
};

// A container allocator on an arena; without an arena it is the plain heap. Memory on an arena is given
// back with the arena, not one by one.
template <class T> class ZynXMLArenaAllocator
{
public:
    using value_type = T;

    ZynXMLArenaAllocator() noexcept = default;
    explicit ZynXMLArenaAllocator(ZynXMLArena* arena) noexcept : mArena(arena) {}
    template <class U>
    ZynXMLArenaAllocator(const ZynXMLArenaAllocator<U>& other) noexcept : mArena(other.GetArena())
    {
    }

    T* allocate(size_t count)
    {
        if (!mArena)
            return std::allocator<T>().allocate(count);
        return static_cast<T*>(mArena->Allocate(count * sizeof(T), alignof(T)));
    }
    void deallocate(T* pointer, size_t count) noexcept
    {
        if (!mArena)
            std::allocator<T>().deallocate(pointer, count);
    }
    ZynXMLArena* GetArena() const noexcept { return mArena; }

    template <class U> bool operator==(const ZynXMLArenaAllocator<U>& other) const noexcept
    {
        return mArena == other.GetArena();
    }

private:
    ZynXMLArena* mArena = nullptr;
};
