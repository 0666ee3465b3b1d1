#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The text of an attribute value. Most values of a file are short (numbers, ids, names, placement cells):
// up to kInline characters lie in the value itself, so an entity's values need no block of memory each
// and are read where the entity's attributes lie; a longer text has a block of its own. Read as a view;
// converts to a text where one is wanted.
class ZynTSLAttrValue
{
public:
    static constexpr std::size_t kInline = 24;

    ZynTSLAttrValue() noexcept : mInline{} {}
    ZynTSLAttrValue(std::string_view text) : mInline{} { Assign(text); }
    ZynTSLAttrValue(const ZynTSLAttrValue& other) : mInline{} { Assign(other.View()); }
    ZynTSLAttrValue(ZynTSLAttrValue&& other) noexcept;
    ZynTSLAttrValue& operator=(const ZynTSLAttrValue& other);
    ZynTSLAttrValue& operator=(ZynTSLAttrValue&& other) noexcept;
    ZynTSLAttrValue& operator=(std::string_view text);
    ~ZynTSLAttrValue() { Release(); }

    std::string_view View() const noexcept { return {data(), mSize}; }
    operator std::string_view() const noexcept { return View(); }
    operator std::string() const { return std::string(View()); }
    const char* data() const noexcept { return mOnHeap ? mBlock.text : mInline; }
    std::size_t size() const noexcept { return mSize; }
    bool empty() const noexcept { return mSize == 0; }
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
    struct Block
    {
        char* text;
        std::size_t capacity;
    };
    void Assign(std::string_view text);
    // Room for at least the size, keeping the first keep characters.
    void Reserve(std::size_t size, std::size_t keep);
    void Release() noexcept;
    char* Text() noexcept { return mOnHeap ? mBlock.text : mInline; }

    union
    {
        char mInline[kInline];
        Block mBlock;
    };
    uint32_t mSize = 0;
    bool mOnHeap = false;
};
