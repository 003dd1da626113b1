// The open list against the plain sorted array it stands for: the same insertions (by
// AStar::InsertPosition), removals (the binary search for the value, then the record by
// identity upward, then downward) and takes must leave both in the same order.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "world/AStar.h"
#include "world/AStarOpenList.h"

namespace {

using Solvane::Scene::AStar;
using Solvane::Scene::AStarOpenList;

struct Entry {
    float f;
    std::int32_t record;
    bool operator==(const Entry&) const = default;
};

// The sorted array with its insertion and removal rules spelled out.
class SortedArray {
public:
    void Add(float f, std::int32_t record) {
        const auto at =
            AStar::InsertPosition(list.size(), f, [this](std::size_t i) { return list[i].f; });
        list.insert(list.begin() + std::ptrdiff_t(at), {f, record});
    }
    std::int32_t TakeFirst() {
        const std::int32_t record = list.front().record;
        list.erase(list.begin());
        return record;
    }
    bool Remove(float f, std::int32_t record) {
        std::size_t lo = 0, hi = list.size(), mid = 0;
        bool equal = false;
        while (lo < hi) {
            mid = lo + (hi - lo) / 2;
            if (f == list[mid].f) {
                equal = true;
                break;
            }
            if (f < list[mid].f)
                hi = mid;
            else
                lo = mid + 1;
        }
        if (!equal)
            return false;
        for (std::size_t i = mid; i < hi; ++i)
            if (list[i].record == record) {
                list.erase(list.begin() + std::ptrdiff_t(i));
                return true;
            }
        for (std::size_t i = mid; i-- > 0;)
            if (list[i].record == record) {
                list.erase(list.begin() + std::ptrdiff_t(i));
                return true;
            }
        return false;
    }
    std::vector<Entry> list;
};

std::vector<Entry> Contents(const AStarOpenList& open) {
    std::vector<Entry> out;
    open.ForEach([&](float f, std::int32_t record) { out.push_back({f, record}); });
    return out;
}

TEST(AStarOpenListTest, KeepsTheSortedArraysOrderRunsInside) {
    // The runs of 3s: the binary search meets the run at different places.
    AStarOpenList open;
    SortedArray plain;
    const float values[] = {1, 3, 3, 3, 3, 3, 3, 9, 3, 3, 2, 9, 9, 3, 1, 5, 3};
    std::int32_t record = 0;
    for (const float f : values) {
        open.Add(f, record);
        plain.Add(f, record);
        ++record;
        ASSERT_EQ(Contents(open), plain.list) << "after adding " << f;
    }
    EXPECT_EQ(open.Count(), plain.list.size());
}

// Searches add values a little above the lowest waiting one and take from the front;
// removals come from anywhere. Many seeds and value spreads, checked after every step.
TEST(AStarOpenListTest, MatchesTheSortedArrayOverSearchLikeSequences) {
    for (const int spread : {1, 3, 27, 200}) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            std::mt19937 random(seed * 7919u + unsigned(spread));
            AStarOpenList open;
            SortedArray plain;
            std::int32_t next = 0;
            float low = 0;
            for (int step = 0; step < 600; ++step) {
                const int action = int(random() % 10);
                if (action < 6 || plain.list.empty()) {
                    const float f = low + float(random() % unsigned(spread + 1));
                    open.Add(f, next);
                    plain.Add(f, next);
                    ++next;
                } else if (action < 9) {
                    low = plain.list.front().f;
                    ASSERT_EQ(open.TakeFirst(), plain.TakeFirst());
                } else {
                    const Entry victim = plain.list[random() % plain.list.size()];
                    ASSERT_TRUE(plain.Remove(victim.f, victim.record));
                    ASSERT_TRUE(open.Remove(victim.f, victim.record));
                }
                ASSERT_EQ(Contents(open), plain.list)
                    << "spread " << spread << " seed " << seed << " step " << step;
            }
            open.Clear();
            EXPECT_TRUE(open.Empty());
        }
    }
}

TEST(AStarOpenListTest, RemovingARecordThatIsNotThereChangesNothing) {
    AStarOpenList open;
    open.Add(4, 0);
    open.Add(4, 1);
    open.Add(6, 2);
    EXPECT_FALSE(open.Remove(4, 7));  // no such record
    EXPECT_FALSE(open.Remove(5, 0));  // no such value
    EXPECT_FALSE(open.Remove(6, 0));  // the record waits under another value
    EXPECT_EQ(Contents(open), (std::vector<Entry>{{4, 1}, {4, 0}, {6, 2}}));
    EXPECT_TRUE(open.Remove(4, 0));
    EXPECT_TRUE(open.Remove(6, 2));
    EXPECT_EQ(Contents(open), (std::vector<Entry>{{4, 1}}));
    EXPECT_EQ(open.TakeFirst(), 1);
    EXPECT_TRUE(open.Empty());
}

}  // namespace
