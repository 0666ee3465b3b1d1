#include "ZYNNXInternedText.h"
#include <functional>
#include <mutex>
#include <unordered_set>

namespace
{
struct TextHash
{
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// The kept texts: the elements of a node-based set never move, so a holder reads its text without the
// lock. Part files may be read ahead on another thread. Never freed: holders may outlive every other static.
struct Pool
{
    std::mutex lock;
    std::unordered_set<std::string, TextHash, std::equal_to<>> texts;
};

Pool& ThePool()
{
    static Pool* pool = new Pool;
    return *pool;
}
} // namespace

const std::string* ZYNNXInternedText::Empty()
{
    static const std::string* empty = new std::string;
    return empty;
}

const std::string* ZYNNXInternedText::Intern(std::string_view text)
{
    if (text.empty())
        return Empty();
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    auto found = pool.texts.find(text);
    if (found == pool.texts.end())
        found = pool.texts.emplace(text).first;
    return &*found;
}
