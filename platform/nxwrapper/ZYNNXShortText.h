#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A text that is nearly always short, such as an attribute's value: up to 14 bytes lie in the holder
// itself, a longer text in a block of exactly its length. The holder takes 15 bytes where a std::string
// takes 32, and a part or component carries several. It asks for no alignment, so that an attribute
// holding it together with three kept texts and a flag fills 28 bytes, not 32.
class ZYNNXShortText
{
public:
    ZYNNXShortText() = default;
    ZYNNXShortText(std::string_view text) { Assign(text); }
    ZYNNXShortText(const std::string& text) : ZYNNXShortText(std::string_view(text)) {}
    ZYNNXShortText(const char* text) : ZYNNXShortText(std::string_view(text ? text : "")) {}
    ZYNNXShortText(const ZYNNXShortText& other) { Assign(other.view()); }
    ZYNNXShortText(ZYNNXShortText&& other) noexcept;
    ZYNNXShortText& operator=(const ZYNNXShortText& other);
    ZYNNXShortText& operator=(ZYNNXShortText&& other) noexcept;
    ZYNNXShortText& operator=(std::string_view text);
    ZYNNXShortText& operator=(const std::string& text) { return *this = std::string_view(text); }
    ZYNNXShortText& operator=(const char* text) { return *this = std::string_view(text ? text : ""); }
    ~ZYNNXShortText() { Release(); }

    std::string_view view() const;
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }
    size_t size() const { return view().size(); }
    bool empty() const { return mBytes[kTagByte] == 0; }
    friend bool operator==(const ZYNNXShortText& a, const ZYNNXShortText& b) { return a.view() == b.view(); }
    friend bool operator==(const ZYNNXShortText& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const ZYNNXShortText& a, const std::string& b) { return a.view() == b; }
    friend bool operator==(const ZYNNXShortText& a, const char* b) { return a.view() == b; }

private:
    // Bytes 0 to 13 hold a short text, byte 14 its length; a long text's block address and length lie in
    // bytes 0 to 11 and byte 14 is kOnHeap.
    static constexpr size_t kInline = 14;
    static constexpr size_t kTagByte = 14;
    static constexpr unsigned char kOnHeap = 0xFF;
    static_assert(sizeof(char*) + sizeof(uint32_t) <= kTagByte, "a long text's address and length fit");

    bool OnHeap() const { return mBytes[kTagByte] == kOnHeap; }
    char* HeapData() const;
    void Assign(std::string_view text);
    void Release();

    unsigned char mBytes[kTagByte + 1] = {};
};
