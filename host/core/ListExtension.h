#pragma once
// A growth rule for lists about to take more items. Nothing in the host uses it yet.

#include <algorithm>
#include <cstddef>
#include <vector>

class ListExtension {
public:
    // When the capacity is below count + newCount, it becomes the largest of twice the
    // capacity, 4, and count + newCount.
    template <class T, class A>
    static void GrowIfMust(std::vector<T, A>& list, std::size_t newCount) {
        std::size_t needed = list.size() + newCount;
        if (list.capacity() < needed)
            list.reserve(std::max({list.capacity() * 2, std::size_t{4}, needed}));
    }
};
