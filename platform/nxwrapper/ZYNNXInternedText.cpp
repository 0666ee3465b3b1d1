#include "ZYNNXInternedText.h"
#include <array>
#include <bit>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace
{
struct TextHash
{
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// The kept texts and their numbers. A number leads to its text through blocks that never move, each twice
// the size of the one before, so that a number is read without the lock: the holder that carries it was
// made after its text was kept. Part files may be read ahead on another thread. Never freed: holders may
// outlive every other static.
class Pool
{
public:
    Pool() { Keep(mNumbers.emplace(std::string(), 0).first->first); }

    uint32_t Intern(std::string_view text)
    {
        if (text.empty())
            return 0;
        std::lock_guard<std::mutex> guard(mLock);
        auto found = mNumbers.find(text);
        if (found == mNumbers.end())
            found = mNumbers.emplace(std::string(text), 0).first;
        if (found->second == 0)
            found->second = Keep(found->first);
        return found->second;
    }
    const std::string& TextOf(uint32_t number) const
    {
        const Place place = PlaceOf(number);
        return *mBlocks[place.block][place.offset];
    }

private:
    static constexpr uint64_t kFirstBlock = 4096;
    // Block b holds kFirstBlock << b numbers, from kFirstBlock * (2^b - 1) on: enough blocks for every number.
    static constexpr size_t kBlocks = 21;
    struct Place
    {
        size_t block;
        size_t offset;
    };
    static Place PlaceOf(uint32_t number)
    {
        const uint64_t unit = number / kFirstBlock + 1;
        const size_t block = static_cast<size_t>(std::bit_width(unit) - 1);
        return {block, static_cast<size_t>(number - kFirstBlock * ((uint64_t{1} << block) - 1))};
    }
    uint32_t Keep(const std::string& text)
    {
        if (mCount > UINT32_MAX)
            throw std::length_error("too many distinct texts");
        const uint32_t number = static_cast<uint32_t>(mCount++);
        const Place place = PlaceOf(number);
        if (!mBlocks[place.block])
            mBlocks[place.block].reset(new const std::string*[kFirstBlock << place.block]);
        mBlocks[place.block][place.offset] = &text;
        return number;
    }

    std::mutex mLock;
    // The texts themselves are the keys: they never move.
    std::unordered_map<std::string, uint32_t, TextHash, std::equal_to<>> mNumbers;
    std::array<std::unique_ptr<const std::string*[]>, kBlocks> mBlocks;
    uint64_t mCount = 0;
};

Pool& ThePool()
{
    static Pool* pool = new Pool;
    return *pool;
}
} // namespace

uint32_t ZYNNXInternedText::Intern(std::string_view text)
{
    return ThePool().Intern(text);
}

const std::string& ZYNNXInternedText::TextOf(uint32_t number)
{
    return ThePool().TextOf(number);
}
