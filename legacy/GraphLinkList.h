#pragma once
// A multimap in the forward-star layout of graph adjacency lists: each key owns a chain of
// value nodes kept in flat integer-linked lists, newest first. No removal, no clearing.
//
//   for (int id = map.GetFirstID(key); id != -1; id = map.GetNextID(id))
//       if (map.GetValueByID(id, value)) use(value);

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace GameResource {

template <class TKey, class TValue>
class GraphLinkList {
public:
    GraphLinkList() : GraphLinkList(0, 0) {}
    // V slots are made at once (empty chains); E sizes the node lists.
    GraphLinkList(std::int32_t v, std::int32_t e) {
        if (v > 0)
            m_head.assign(static_cast<std::size_t>(v), -1);
        if (e > 0) {
            m_nxt.reserve(static_cast<std::size_t>(e));
            m_value.reserve(static_cast<std::size_t>(e));
        }
    }

    void Add(const TKey& key, const TValue& value) {
        auto [it, inserted] = m_dict.try_emplace(key, static_cast<std::int32_t>(m_dict.size()));
        const std::int32_t slot = it->second;
        if (static_cast<std::size_t>(slot) >= m_head.size())
            m_head.push_back(-1);
        m_nxt.push_back(m_head[static_cast<std::size_t>(slot)]);
        m_value.push_back(value);
        m_head[static_cast<std::size_t>(slot)] = m_nodeCount;
        ++m_nodeCount;
    }

    std::int32_t GetFirstID(const TKey& key) const {
        auto it = m_dict.find(key);
        if (it == m_dict.end() || it->second < 0 ||
            static_cast<std::size_t>(it->second) >= m_head.size())
            return -1;
        return m_head[static_cast<std::size_t>(it->second)];
    }

    std::int32_t GetNextID(std::int32_t id) const {
        if (id < 0 || static_cast<std::size_t>(id) >= m_nxt.size())
            return -1;
        return m_nxt[static_cast<std::size_t>(id)];
    }

    bool GetValueByID(std::int32_t id, TValue& value) const {
        if (id < 0 || static_cast<std::size_t>(id) >= m_value.size()) {
            value = TValue{};
            return false;
        }
        value = m_value[static_cast<std::size_t>(id)];
        return true;
    }

    std::size_t slotCount() const { return m_head.size(); }
    std::int32_t nodeCount() const { return m_nodeCount; }

private:
    std::unordered_map<TKey, std::int32_t> m_dict;
    std::vector<std::int32_t> m_head;
    std::vector<std::int32_t> m_nxt;
    std::vector<TValue> m_value;
    std::int32_t m_nodeCount = 0;
};

}  // namespace GameResource
