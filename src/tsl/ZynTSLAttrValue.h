#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The text of an attribute value. Most values of a file are short (numbers, ids, names, placement cells):
// up to kInline characters lie in the value itself, so an entity's values need no block of memory each;
// a longer text has a block of its own. Read as a view; converts to a text where one is wanted. The value
// is bytes only, kInline and one more: an attribute record holds it beside its name and a byte of flags.
class ZynTSLAttrValue
{
public:
    // A placement cell ("1.0000000000000000") and a longer name fit in place.
    static constexpr std::size_t kInline = 24;

    ZynTSLAttrValue() noexcept : mBytes{} {}
    ZynTSLAttrValue(std::string_view text) : mBytes{} { Assign(text); }
    ZynTSLAttrValue(const ZynTSLAttrValue& other) : mBytes{} { Assign(other.View()); }
    ZynTSLAttrValue(ZynTSLAttrValue&& other) noexcept;
    ZynTSLAttrValue& operator=(const ZynTSLAttrValue& other);
    ZynTSLAttrValue& operator=(ZynTSLAttrValue&& other) noexcept;
    // A read sets most values, short ones, on values that hold their text in place: those are set where they
    // lie without a call.
    ZynTSLAttrValue& operator=(std::string_view text)
    {
        if (text.size() <= kInline && !OnHeap())
        {
            std::memmove(mBytes, text.data(), text.size());
            mTag = static_cast<uint8_t>(text.size());
        }
        else
            Assign(text);
        return *this;
    }
    ~ZynTSLAttrValue() { Release(); }

    std::string_view View() const noexcept
    {
        if (!OnHeap())
            return {mBytes, mTag};
        const Block block = HeapBlock();
        return {block.text, block.size};
    }
    operator std::string_view() const noexcept { return View(); }
    operator std::string() const { return std::string(View()); }
    const char* data() const noexcept { return OnHeap() ? HeapBlock().text : mBytes; }
    std::size_t size() const noexcept { return OnHeap() ? HeapBlock().size : mTag; }
    bool empty() const noexcept { return size() == 0; }
    // Grows the text where it lies: a list built item by item is not copied whole for every item.
    ZynTSLAttrValue& append(std::string_view text);

    friend bool operator==(const ZynTSLAttrValue& value, std::string_view text) noexcept
    {
        return value.View() == text;
    }
    friend bool operator==(const ZynTSLAttrValue& a, const ZynTSLAttrValue& b) noexcept
    {
        return a.View() == b.View();
    }

private:
    // A longer text's block, kept in the value's bytes.
    struct Block
    {
        char* text;
        std::size_t size;
        std::size_t capacity;
    };
    static_assert(sizeof(Block) <= kInline);
    // The tag of a value whose text has a block; any other tag is the size of the text in place.
    static constexpr uint8_t kOnHeap = 0xFF;
    static_assert(kInline < kOnHeap);

    bool OnHeap() const noexcept { return mTag == kOnHeap; }
    Block HeapBlock() const noexcept
    {
        Block block;
        std::memcpy(&block, mBytes, sizeof block);
        return block;
    }
    void SetHeapBlock(const Block& block) noexcept
    {
        std::memcpy(mBytes, &block, sizeof block);
        mTag = kOnHeap;
    }
    void Assign(std::string_view text);
    // Room for at least the size, keeping the first keep characters.
    void Reserve(std::size_t size, std::size_t keep);
    void Release() noexcept;
    char* Text() noexcept { return OnHeap() ? HeapBlock().text : mBytes; }
    std::size_t Capacity() const noexcept { return OnHeap() ? HeapBlock().capacity : kInline; }
    // The value's new size, where its text lies.
    void SetSize(std::size_t size) noexcept;

    char mBytes[kInline];
    uint8_t mTag = 0;
};
