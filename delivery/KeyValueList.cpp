/*
 * Keeps entries in a vector in the order they were added and maps each key to its vector position;
 * entries are never removed or moved, so a stored position stays valid for every later lookup.
 */
#include "delivery/KeyValueList.h"

namespace Core {

bool KeyValueList::Add(std::string key, std::string value) {
    if (index_.find(key) != index_.end())
        return false;
    index_.emplace(key, entries_.size());
    entries_.emplace_back(std::move(key), std::move(value));
    return true;
}

const std::string* KeyValueList::Find(std::string_view key) const {
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : &entries_[found->second].second;
}

std::vector<std::string> KeyValueList::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const auto& entry : entries_)
        keys.push_back(entry.first);
    return keys;
}

}  // namespace Core
