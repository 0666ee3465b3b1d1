/*
 * Stores a text either inside 15 raw bytes or in a heap block, with the last byte telling which.
 * Assign fills a holder that owns no block, and Release frees the block and leaves the holder
 * empty. Pointer and length are moved with memcpy because the bytes have no alignment.
 */
#include "ZYNNXShortText.h"
#include <cstring>
#include <stdexcept>

ZYNNXShortText::ZYNNXShortText(ZYNNXShortText&& other) noexcept
{
    std::memcpy(mBytes, other.mBytes, sizeof mBytes);
    // Zeroing the source makes it an empty inline text, so its destructor does not free the block
    // that now belongs here.
    std::memset(other.mBytes, 0, sizeof other.mBytes);
}

ZYNNXShortText& ZYNNXShortText::operator=(const ZYNNXShortText& other)
{
    if (this != &other)
        *this = other.view();
    return *this;
}

ZYNNXShortText& ZYNNXShortText::operator=(ZYNNXShortText&& other) noexcept
{
    if (this != &other)
    {
        Release();
        std::memcpy(mBytes, other.mBytes, sizeof mBytes);
        std::memset(other.mBytes, 0, sizeof other.mBytes);
    }
    return *this;
}

ZYNNXShortText& ZYNNXShortText::operator=(std::string_view text)
{
    // The text may lie in this holder's own block: it is copied before the block goes.
    ZYNNXShortText copy(text);
    return *this = std::move(copy);
}

std::string_view ZYNNXShortText::view() const
{
    if (!OnHeap())
        return {reinterpret_cast<const char*>(mBytes), mBytes[kTagByte]};
    uint32_t size = 0;
    std::memcpy(&size, mBytes + sizeof(char*), sizeof size);
    return {HeapData(), size};
}

char* ZYNNXShortText::HeapData() const
{
    char* data = nullptr;
    std::memcpy(&data, mBytes, sizeof data);
    return data;
}

void ZYNNXShortText::Assign(std::string_view text)
{
    // 14 bytes still fit inline, with 14 in the tag byte; 15 bytes need a block. Any old block
    // must already be released, because its address is overwritten here.
    if (text.size() <= kInline)
    {
        std::memcpy(mBytes, text.data(), text.size());
        mBytes[kTagByte] = static_cast<unsigned char>(text.size());
        return;
    }
    if (text.size() > UINT32_MAX)
        throw std::length_error("text too long");
    char* data = new char[text.size()];
    std::memcpy(data, text.data(), text.size());
    const auto size = static_cast<uint32_t>(text.size());
    std::memcpy(mBytes, &data, sizeof data);
    std::memcpy(mBytes + sizeof data, &size, sizeof size);
    mBytes[kTagByte] = kOnHeap;
}

void ZYNNXShortText::Release()
{
    if (OnHeap())
        delete[] HeapData();
    std::memset(mBytes, 0, sizeof mBytes);
}
