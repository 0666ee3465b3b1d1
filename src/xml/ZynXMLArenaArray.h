#pragma once
#include "ZynXMLArena.h"
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

// A growing array for the many short lists of a document's entities (attributes, children). It is half the
// size of a vector on an arena: its owner keeps the arena once for all its lists and hands it to every call
// that grows the array. Without an arena the memory comes from the heap and the array gives it back itself;
// memory on an arena goes back with the arena. Either way the destructor destroys the elements. The first
// growth makes room for FirstCapacity elements, then the room doubles.
template <class T, size_t FirstCapacity> class ZynXMLArenaArray
{
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    ZynXMLArenaArray() = default;
    ~ZynXMLArenaArray() { Reset(); }
    ZynXMLArenaArray(const ZynXMLArenaArray&) = delete;
    ZynXMLArenaArray& operator=(const ZynXMLArenaArray&) = delete;

    T* begin() { return mData; }
    T* end() { return mData + mSize; }
    const T* begin() const { return mData; }
    const T* end() const { return mData + mSize; }
    size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    T& operator[](size_t index) { return mData[index]; }
    const T& operator[](size_t index) const { return mData[index]; }
    T& front() { return mData[0]; }
    const T& front() const { return mData[0]; }
    T& back() { return mData[mSize - 1]; }
    const T& back() const { return mData[mSize - 1]; }

    // Room for at least `count` elements.
    void reserve(size_t count, ZynXMLArena* arena)
    {
        if (count > Capacity())
            Grow(count, arena);
    }
    void push_back(T value, ZynXMLArena* arena) { insert(end(), std::move(value), arena); }
    // Inserts before `position`; answers the new element.
    T* insert(T* position, T value, ZynXMLArena* arena)
    {
        const size_t index = static_cast<size_t>(position - mData);
        if (mSize == Capacity())
            Grow(std::max<size_t>(Capacity() * 2, FirstCapacity), arena);
        T* slot = mData + index;
        if (index == mSize)
            new (slot) T(std::move(value));
        else
        {
            new (mData + mSize) T(std::move(mData[mSize - 1]));
            std::move_backward(slot, mData + mSize - 1, mData + mSize);
            *slot = std::move(value);
        }
        ++mSize;
        return slot;
    }
    // Destroys the elements and keeps the memory.
    void clear()
    {
        std::destroy(begin(), end());
        mSize = 0;
    }

private:
    size_t Capacity() const { return mCapacity & ~HEAP_BIT; }

    void Grow(size_t capacity, ZynXMLArena* arena)
    {
        T* data = arena ? static_cast<T*>(arena->Allocate(capacity * sizeof(T), alignof(T)))
                        : std::allocator<T>().allocate(capacity);
        std::uninitialized_move(begin(), end(), data);
        const uint32_t size = mSize;
        Reset();
        mData = data;
        mSize = size;
        mCapacity = static_cast<uint32_t>(capacity) | (arena ? 0 : HEAP_BIT);
    }

    // Destroys the elements and gives heap memory back.
    void Reset()
    {
        clear();
        if (mData && (mCapacity & HEAP_BIT))
            std::allocator<T>().deallocate(mData, Capacity());
        mData = nullptr;
        mCapacity = 0;
    }

    static constexpr uint32_t HEAP_BIT = 0x80000000u;

    T* mData = nullptr;
    uint32_t mSize = 0;
    // The top bit marks memory from the heap.
    uint32_t mCapacity = 0;
};
