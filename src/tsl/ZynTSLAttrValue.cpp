#include "ZynTSLAttrValue.h"
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

namespace
{
uint32_t CheckedSize(std::size_t size)
{
    if (size > std::numeric_limits<uint32_t>::max())
        throw std::length_error("attribute value too long");
    return static_cast<uint32_t>(size);
}
} // namespace

ZynTSLAttrValue::ZynTSLAttrValue(ZynTSLAttrValue&& other) noexcept : mBytes{}
{
    *this = std::move(other);
}

ZynTSLAttrValue& ZynTSLAttrValue::operator=(const ZynTSLAttrValue& other)
{
    if (this != &other)
        Assign(other.View());
    return *this;
}

ZynTSLAttrValue& ZynTSLAttrValue::operator=(ZynTSLAttrValue&& other) noexcept
{
    if (this == &other)
        return *this;
    Release();
    // The text in place or the block's record: either lies in the bytes.
    std::memcpy(mBytes, other.mBytes, kInline);
    mTag = other.mTag;
    other.mTag = 0;
    return *this;
}

void ZynTSLAttrValue::SetSize(std::size_t size) noexcept
{
    if (!OnHeap())
    {
        mTag = static_cast<uint8_t>(size);
        return;
    }
    Block block = HeapBlock();
    block.size = static_cast<uint32_t>(size);
    SetHeapBlock(block);
}

void ZynTSLAttrValue::Assign(std::string_view text)
{
    const uint32_t size = CheckedSize(text.size());
    // The text may be part of this value: it is copied before a smaller block could replace the room.
    if (size <= Capacity())
    {
        std::memmove(Text(), text.data(), size);
        SetSize(size);
        return;
    }
    ZynTSLAttrValue fresh;
    fresh.SetHeapBlock({new char[size], size, size});
    std::memcpy(fresh.Text(), text.data(), size);
    *this = std::move(fresh);
}

void ZynTSLAttrValue::Reserve(std::size_t size, std::size_t keep)
{
    const std::size_t capacity = Capacity();
    if (size <= capacity)
        return;
    // The room doubles, but never past the largest size a value may have.
    const std::size_t grown = std::max<std::size_t>(
        size, std::min<std::size_t>(2 * capacity, std::numeric_limits<uint32_t>::max()));
    const uint32_t room = CheckedSize(grown);
    auto text = std::make_unique<char[]>(grown);
    std::memcpy(text.get(), data(), keep);
    Release();
    SetHeapBlock({text.release(), static_cast<uint32_t>(keep), room});
}

ZynTSLAttrValue& ZynTSLAttrValue::append(std::string_view text)
{
    const std::size_t old = size();
    const std::size_t grown = old + text.size();
    CheckedSize(grown);
    if (grown > Capacity())
    {
        // The text may be part of this value: it is kept until the new room holds it.
        const std::string copy(text);
        Reserve(grown, old);
        std::memcpy(Text() + old, copy.data(), copy.size());
    }
    else
        std::memmove(Text() + old, text.data(), text.size());
    SetSize(grown);
    return *this;
}

void ZynTSLAttrValue::Release() noexcept
{
    if (OnHeap())
        delete[] HeapBlock().text;
    mTag = 0;
}
