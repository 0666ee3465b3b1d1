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

ZynTSLAttrValue::ZynTSLAttrValue(ZynTSLAttrValue&& other) noexcept : mInline{}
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
    if (other.mOnHeap)
        mBlock = other.mBlock;
    else
        std::memcpy(mInline, other.mInline, other.mSize);
    mSize = other.mSize;
    mOnHeap = other.mOnHeap;
    other.mOnHeap = false;
    other.mSize = 0;
    return *this;
}

ZynTSLAttrValue& ZynTSLAttrValue::operator=(std::string_view text)
{
    Assign(text);
    return *this;
}

void ZynTSLAttrValue::Assign(std::string_view text)
{
    const uint32_t size = CheckedSize(text.size());
    // The text may be part of this value: it is copied before a smaller block could replace the room.
    if (size <= kInline && !mOnHeap)
    {
        std::memmove(mInline, text.data(), size);
        mSize = size;
        return;
    }
    if (mOnHeap && size <= mBlock.capacity)
    {
        std::memmove(mBlock.text, text.data(), size);
        mSize = size;
        return;
    }
    ZynTSLAttrValue fresh;
    if (size > kInline)
    {
        fresh.mBlock = {new char[size], size};
        fresh.mOnHeap = true;
    }
    std::memcpy(fresh.Text(), text.data(), size);
    fresh.mSize = size;
    *this = std::move(fresh);
}

void ZynTSLAttrValue::Reserve(std::size_t size, std::size_t keep)
{
    const std::size_t capacity = mOnHeap ? mBlock.capacity : kInline;
    if (size <= capacity)
        return;
    const std::size_t grown = std::max(size, 2 * capacity);
    auto text = std::make_unique<char[]>(grown);
    std::memcpy(text.get(), data(), keep);
    Release();
    mBlock = {text.release(), grown};
    mOnHeap = true;
}

ZynTSLAttrValue& ZynTSLAttrValue::append(std::string_view text)
{
    const std::size_t size = mSize + text.size();
    CheckedSize(size);
    if (size > (mOnHeap ? mBlock.capacity : kInline))
    {
        // The text may be part of this value: it is kept until the new room holds it.
        const std::string copy(text);
        Reserve(size, mSize);
        std::memcpy(mBlock.text + mSize, copy.data(), copy.size());
    }
    else
        std::memmove(Text() + mSize, text.data(), text.size());
    mSize = static_cast<uint32_t>(size);
    return *this;
}

void ZynTSLAttrValue::Release() noexcept
{
    if (mOnHeap)
        delete[] mBlock.text;
    mOnHeap = false;
}
