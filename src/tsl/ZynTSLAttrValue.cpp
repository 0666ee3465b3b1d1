#include "ZynTSLAttrValue.h"
#include <algorithm>
#include <cstring>
#include <memory>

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
    block.size = size;
    SetHeapBlock(block);
}

void ZynTSLAttrValue::Assign(std::string_view text)
{
    const std::size_t size = text.size();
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
    // The room doubles, so that a list built item by item is copied a few times only.
    const std::size_t grown = std::max(size, 2 * capacity);
    auto text = std::make_unique<char[]>(grown);
    std::memcpy(text.get(), data(), keep);
    Release();
    SetHeapBlock({text.release(), keep, grown});
}

ZynTSLAttrValue& ZynTSLAttrValue::append(std::string_view text)
{
    const std::size_t old = size();
    const std::size_t grown = old + text.size();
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
