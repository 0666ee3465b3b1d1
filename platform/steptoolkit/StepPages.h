#pragma once
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

// The large pools of a model are touched page by page as a file is read; on machines where a fresh page
// is dear, asking for huge pages on them saves most of that cost. Small pools are left alone.
namespace StepPages
{
void AdviseHuge(const void* data, std::size_t bytes);

template <typename T> void AdviseHuge(const std::vector<T>& pool)
{
    AdviseHuge(pool.data(), pool.capacity() * sizeof(T));
}

inline void AdviseHuge(const std::string& pool)
{
    AdviseHuge(pool.data(), pool.capacity());
}

// Gives back the pages of the room a pool holds beyond its members; a huge page that is only partly used
// is split, so the pool's resident size is what it uses.
void ReleaseSpare(const void* data, std::size_t used, std::size_t capacity);

template <typename T> void ReleaseSpare(const std::vector<T>& pool)
{
    ReleaseSpare(pool.data(), pool.size() * sizeof(T), pool.capacity() * sizeof(T));
}

inline void ReleaseSpare(const std::string& pool)
{
    // The terminating null stays.
    ReleaseSpare(pool.data(), pool.size() + 1, pool.capacity());
}

// Room for `more` further members: a full pool doubles as usual, and keeps its huge pages.
template <typename T> void Reserve(std::vector<T>& pool, std::size_t more)
{
    if (pool.size() + more <= pool.capacity())
        return;
    pool.reserve(std::max(pool.capacity() * 2, pool.size() + more));
    AdviseHuge(pool);
}
} // namespace StepPages
