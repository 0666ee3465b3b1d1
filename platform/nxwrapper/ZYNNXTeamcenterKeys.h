#pragma once
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The key attributes of a Teamcenter-based component, in the order they were given. Nearly every component
// has none: the holder costs one pointer, the keys a block of their own. A copy copies the keys.
class ZYNNXTeamcenterKeys
{
public:
    using Key = std::pair<std::string, std::string>;

    ZYNNXTeamcenterKeys() = default;
    ZYNNXTeamcenterKeys(std::initializer_list<Key> keys);
    ZYNNXTeamcenterKeys(const ZYNNXTeamcenterKeys& other);
    ZYNNXTeamcenterKeys(ZYNNXTeamcenterKeys&&) noexcept = default;
    ZYNNXTeamcenterKeys& operator=(const ZYNNXTeamcenterKeys& other);
    ZYNNXTeamcenterKeys& operator=(ZYNNXTeamcenterKeys&&) noexcept = default;

    void emplace_back(std::string name, std::string value);
    bool empty() const { return !mKeys || mKeys->empty(); }
    size_t size() const { return mKeys ? mKeys->size() : 0; }
    const Key* begin() const { return mKeys ? mKeys->data() : nullptr; }
    const Key* end() const { return mKeys ? mKeys->data() + mKeys->size() : nullptr; }
    friend bool operator==(const ZYNNXTeamcenterKeys& a, const ZYNNXTeamcenterKeys& b);

private:
    std::unique_ptr<std::vector<Key>> mKeys; // null: none
};
