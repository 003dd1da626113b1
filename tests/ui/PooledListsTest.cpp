// The pooled vertex-list containers: growth, trimming, searching, inserting, shifting, the
// shared power-of-two copies, lending a shorter array, and the geometry pool. One table of
// cases; the suite also runs under the address sanitizer, so a step past the storage shows.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Color32.h"
#include "engine/Vector.h"
#include "toolkit/UIGeometry.h"
#include "ui/BufferedList.h"
#include "ui/CacheGemetries.h"
#include "ui/VaryingList.h"

namespace {

using engine::Vector3;
using Tarnwick::DataStructures::VaryingIntList;
using Tarnwick::DataStructures::VaryingVector3List;

// Tests growable list containers and a pool of vertex lists through one table of named steps,
// which a single test runs in order. Much of it rests on the gap between a list's count and its
// storage: the enumerator stops at the count, while ToArray and the indexer reach the whole
// storage, so the cases can look at vacated slots. The pool is static state, so the cases that use
// it reset it at both ends.
struct Case {
    const char* name;
    std::function<void()> run;
};

// Reads through the enumerator, so the result holds just the counted elements and none of the
// spare storage.
std::vector<int> Elements(const BufferedList<int>& list) {
    std::vector<int> out;
    for (auto e = list.GetEnumerator(); e.MoveNext();) {
        out.push_back(e.Current());
    }
    return out;
}

// Appends without clearing first and returns the same list, so a case can fill it and call a
// method in one line. The list stays the caller's.
BufferedList<int>* Filled(BufferedList<int>& list, std::vector<int> items) {
    for (int item : items) {
        list.Add(item);
    }
    return &list;
}

// The sign of the difference gives the order, which holds for the small values used here; numbers
// far apart would overflow.
struct ByValue : BufferedListComparer<int> {
    int Compare(const int& a, const int& b) const override { return a - b; }
};

// Empties all three static pools. Cases call it first as well as last, because a failed ASSERT
// leaves a case before its final reset.
void ResetPool() {
    CacheGemetries::cachedListsOfVector3List.clear();
    CacheGemetries::cachedListsOfVector2List.clear();
    CacheGemetries::cachedListsOfColorList.clear();
}

// The pool files lists by capacity, so the cases count on reserve giving exactly the asked size
// for an empty vector, although the standard promises only at least that much.
template <typename T>
std::vector<T> ListOfCapacity(std::size_t capacity) {
    std::vector<T> list;
    list.reserve(capacity);
    return list;
}

const Case kCases[] = {
    {"first Add gives 32, the 33rd 64",
     [] {
         BufferedList<int> list;
         EXPECT_TRUE(list.ToArray().empty());
         list.Add(1);
         EXPECT_EQ(list.ToArray().size(), 32u);
         for (int i = 0; i < 32; ++i) {
             list.Add(i);
         }
         // One element and then 32 more make 33, one over the first storage size. The loop's last
         // value, 31, therefore sits at index 32.
         EXPECT_EQ(list.ToArray().size(), 64u);
         EXPECT_EQ(list.Count(), 33);
         EXPECT_EQ(list[0], 1);
         EXPECT_EQ(list[32], 31);
     }},
    {"MakeLargerThan(100) on an empty list gives 128",
     [] {
         BufferedList<int> list;
         list.MakeLargerThan(100);
         // 128 is the first size in the doubling 32, 64, 128 that can hold 100; the count is not
         // touched.
         EXPECT_EQ(list.ToArray().size(), 128u);
         EXPECT_EQ(list.Count(), 0);
     }},
    {"Trim on an empty list drops the storage",
     [] {
         BufferedList<int> list;
         list.Add(3);
         list.Clear();
         // Clear alone keeps the storage. With a count of 0, Trim gives all of it back, header
         // included, while with three elements it cuts the storage to exactly three.
         list.Trim();
         EXPECT_TRUE(list.ToArray().empty());
         EXPECT_EQ(list.header(), nullptr);
         Filled(list, {1, 2, 3})->Trim();
         EXPECT_EQ(list.ToArray().size(), 3u);
         EXPECT_EQ(Elements(list), (std::vector<int>{1, 2, 3}));
     }},
    {"IndexOf compares integers by value; Remove takes the first",
     [] {
         BufferedList<int> list;
         EXPECT_EQ(list.IndexOf(7), -1);
         EXPECT_FALSE(list.Contains(7));
         Filled(list, {5, 7, 7});
         EXPECT_EQ(list.IndexOf(7), 1);
         EXPECT_EQ(list.IndexOf(8), -1);
         EXPECT_TRUE(list.Remove(7));
         EXPECT_EQ(Elements(list), (std::vector<int>{5, 7}));
         // Index 2 is past the count of 2 but inside the storage, so the slot can still be read.
         EXPECT_EQ(list[2], 0) << "the vacated slot is reset";
         EXPECT_FALSE(list.Remove(8));
     }},
    {"IndexOf compares vectors, colours and references component by component or by identity",
     [] {
         BufferedList<Vector3> vectors;
         vectors.Add({1, 2, 3});
         EXPECT_EQ(vectors.IndexOf({1, 2, 3}), 0);
         EXPECT_EQ(vectors.IndexOf({1, 2, 4}), -1);
         BufferedList<engine::Color32> colours;
         colours.Add({1, 2, 3, 4});
         EXPECT_EQ(colours.IndexOf({1, 2, 3, 4}), 0);
         EXPECT_EQ(colours.IndexOf({1, 2, 3, 5}), -1);
         int a = 1, b = 1;
         BufferedList<const int*> refs;
         refs.Add(&a);
         EXPECT_EQ(refs.IndexOf(&a), 0);
         EXPECT_EQ(refs.IndexOf(&b), -1) << "equal values, another object";
     }},
    {"a colour list resets slots to all-zero, not to opaque black",
     [] {
         BufferedList<engine::Color> list;
         list.Add(engine::Color::white());
         EXPECT_EQ(list.Pop(), engine::Color::white());
         // Pop leaves the count at 0, and the slot is read through the storage.
         EXPECT_EQ(list[0], engine::Color(0, 0, 0, 0));
     }},
    {"Insert past the end appends; inside it moves the rest up",
     [] {
         BufferedList<int> list;
         // Index 10 is beyond the count of 3, so the item goes to index 3 and no gap is opened.
         Filled(list, {1, 2, 3})->Insert(10, 4);
         EXPECT_EQ(Elements(list), (std::vector<int>{1, 2, 3, 4}));
         list.Insert(1, 9);
         EXPECT_EQ(Elements(list), (std::vector<int>{1, 9, 2, 3, 4}));
         BufferedList<int> full;
         for (int i = 0; i < 32; ++i) {
             full.Add(i);
         }
         // All 32 slots are taken, so the storage has to grow before the elements move up; the old
         // last element ends at index 32.
         full.Insert(0, -1);
         EXPECT_EQ(full.Count(), 33);
         EXPECT_EQ(full[0], -1);
         EXPECT_EQ(full[32], 31);
     }},
    {"Insert refuses a negative index and leaves the list as it was",
     [] {
         BufferedList<int> list;
         Filled(list, {1, 2});
         EXPECT_THROW(list.Insert(-1, 5), std::out_of_range);
         EXPECT_EQ(Elements(list), (std::vector<int>{1, 2}));
     }},
    {"the indexer checks the capacity, not the count",
     [] {
         BufferedList<int> list;
         EXPECT_THROW(list[0], std::out_of_range) << "no storage";
         list.Add(1);
         list[31] = 8;  // beyond the count, inside the storage
         EXPECT_EQ(list[31], 8);
         EXPECT_THROW(list[32], std::out_of_range);
         EXPECT_THROW(list[-1], std::out_of_range);
     }},
    {"Shift down overwrites and resets the tail; up grows the storage first",
     [] {
         BufferedList<int> list;
         // Shift(1, -2) moves what starts at index 3 down to index 1, giving 0, 3, 4, and resets
         // the two slots left over at the end.
         Filled(list, {0, 1, 2, 3, 4})->Shift(1, -2);
         EXPECT_EQ(Elements(list), (std::vector<int>{0, 3, 4}));
         EXPECT_EQ(list[3], 0);
         EXPECT_EQ(list[4], 0);
         // Shift(1, 2) moves 3 and 4 from indices 1 and 2 to 3 and 4. Indices 1 and 2 are not
         // reset, so a caller has to write them itself.
         list.Shift(1, 2);
         EXPECT_EQ(Elements(list), (std::vector<int>{0, 3, 4, 3, 4}))
             << "the opened slots keep their old values";
         BufferedList<int> full;
         for (int i = 0; i < 32; ++i) {
             full.Add(i);
         }
         // 32 + 5 = 37 elements do not fit into 32 slots, so the storage becomes 64. The values at
         // 30 and 31 move to 35 and 36.
         full.Shift(30, 5);
         EXPECT_EQ(full.Count(), 37);
         EXPECT_EQ(full.ToArray().size(), 64u);
         EXPECT_EQ(full[35], 30);
         EXPECT_EQ(full[36], 31);
         BufferedList<int> empty;
         // Shifting up on an empty list creates storage and counts three elements that were never
         // added.
         empty.Shift(0, 3);
         EXPECT_EQ(empty.Count(), 3);
         EXPECT_EQ(empty.ToArray().size(), 32u);
         EXPECT_THROW(empty.Shift(-1, 1), std::out_of_range);
     }},
    {"Shift down past the elements leaves an empty list",
     [] {
         BufferedList<int> list;
         // Taking 5 from a count of 3 would give -2; the count stops at 0 instead, so the next Add
         // starts again at index 0.
         Filled(list, {1, 2, 3})->Shift(2, -5);
         EXPECT_EQ(list.Count(), 0);
         EXPECT_EQ(list[0], 0) << "every vacated slot is reset";
         EXPECT_EQ(list[2], 0);
         list.Add(9);
         EXPECT_EQ(Elements(list), (std::vector<int>{9}));
     }},
    {"RemoveAll keeps survivors in order and resets the tail",
     [] {
         BufferedList<int> list;
         EXPECT_EQ(list.RemoveAll([](const int&) { return true; }), 0);
         Filled(list, {1, 2, 3, 4, 5, 6});
         // A null predicate removes nothing, and the list stays as it was.
         EXPECT_EQ(list.RemoveAll(nullptr), 0);
         EXPECT_EQ(list.RemoveAll([](const int& v) { return v % 2 == 0; }), 3);
         EXPECT_EQ(Elements(list), (std::vector<int>{1, 3, 5}));
         EXPECT_EQ(list[3], 0);
         EXPECT_EQ(list[5], 0);
     }},
    {"both sorts order; the comparison sort is stable",
     [] {
         BufferedList<int> list;
         Filled(list, {3, 1, 2})->Sort(ByValue{});
         EXPECT_EQ(Elements(list), (std::vector<int>{1, 2, 3}));
         BufferedList<int> pairs;  // tens digit is the key, units the original order
         Filled(pairs, {21, 10, 22, 11, 23});
         // Only the tens are compared, so 21, 22 and 23 are equal and must keep the order they
         // were added in; an unstable sort could swap them.
         pairs.Sort([](const int& a, const int& b) { return a / 10 - b / 10; });
         EXPECT_EQ(Elements(pairs), (std::vector<int>{10, 11, 21, 22, 23}));
     }},
    {"Pop and Release",
     [] {
         BufferedList<int> list;
         EXPECT_EQ(list.Pop(), 0);
         Filled(list, {4, 5});
         EXPECT_EQ(list.Pop(), 5);
         EXPECT_EQ(list[1], 0);
         (void)list.ToApproximateArray();
         // The approximate copy was made just before, so this also shows that Release drops the
         // copy along with the storage.
         list.Release();
         EXPECT_EQ(list.Count(), 0);
         EXPECT_TRUE(list.ToArray().empty());
         EXPECT_TRUE(list.ToApproximateArray().empty());
     }},
    {"the enumerator reads the count anew and yields nothing without storage",
     [] {
         BufferedList<int> list;
         EXPECT_FALSE(list.GetEnumerator().MoveNext());
         Filled(list, {1, 2, 3});
         auto e = list.GetEnumerator();
         ASSERT_TRUE(e.MoveNext());
         EXPECT_EQ(e.Current(), 1);
         // The enumerator was taken with three elements and has read one. The Pop leaves a count
         // of 2, so only one more step succeeds.
         list.Pop();
         ASSERT_TRUE(e.MoveNext());
         EXPECT_EQ(e.Current(), 2);
         EXPECT_FALSE(e.MoveNext()) << "the popped element is not reached";
     }},
    {"ToApproximateArray sizes 1, 2, 3, 5, 65536 and 65537",
     [] {
         // Up to 65536 elements the copy's length is the smallest power of two that fits, with 2
         // as the least: 1 gives 2, 3 gives 4, 5 gives 8. Above that the list's own storage comes
         // back, so the length in the last row is not used.
         const struct {
             int size;
             std::size_t length;
             bool backing;
         } sizes[] = {{1, 2, false}, {2, 2, false},         {3, 4, false},
                      {5, 8, false}, {65536, 65536, false}, {65537, 0, true}};
         for (const auto& s : sizes) {
             SCOPED_TRACE(s.size);
             BufferedList<Vector3> list;
             for (int i = 0; i < s.size; ++i) {
                 list.Add({float(i), 0, 0});
             }
             std::span<Vector3> copy = list.ToApproximateArray();
             if (s.backing) {
                 // Here writes through the span would change the list itself, unlike with the
                 // copies for smaller sizes.
                 EXPECT_EQ(copy.data(), list.ToArray().data());
                 continue;
             }
             ASSERT_EQ(copy.size(), s.length);
             EXPECT_NE(copy.data(), list.ToArray().data());
             EXPECT_EQ(copy[s.size - 1].x, float(s.size - 1));
             if (s.length > std::size_t(s.size)) {
                 EXPECT_EQ(copy[s.size], Vector3());
             }
         }
         BufferedList<int> list;  // the copy is shared and its tail reset on each call
         Filled(list, {1, 2, 3, 4});
         std::span<int> first = list.ToApproximateArray();
         list.Pop();
         // Three elements still round up to 4, so the same array is handed out and its last slot
         // goes from 4 to 0. A span kept from an earlier call sees that change.
         std::span<int> second = list.ToApproximateArray();
         EXPECT_EQ(first.data(), second.data());
         EXPECT_EQ(second[3], 0);
     }},
    {"AsArrayOfLength lends n elements and keeps the header",
     [] {
         VaryingVector3List list;
         int calls = 0;
         auto count = [&](std::span<Vector3>) { ++calls; };
         list.AsArrayOfLength(10, count);
         EXPECT_EQ(calls, 0) << "no storage";
         for (int i = 0; i < 4; ++i) {
             list.Add({float(i), 0, 0});
         }
         std::size_t seen = 0;
         std::size_t lengthWordDuring = 0;
         // Ten are asked for but only four exist, so the span is cut to the count. It points at
         // the list's own storage, not at a copy.
         list.AsArrayOfLength(10, [&](std::span<Vector3> elements) {
             seen = elements.size();
             lengthWordDuring = list.header()->length;
             EXPECT_EQ(elements.data(), list.GetBufferPointer());
             EXPECT_EQ(elements[3].x, 3.0f);
         });
         EXPECT_EQ(seen, 4u);
         EXPECT_EQ(lengthWordDuring, 32u) << "no length word is rewritten";
         EXPECT_EQ(list.header()->length, 32u);
         EXPECT_EQ(list.ToArray().size(), 32u);
         list.AsArrayOfLength(2, [&](std::span<Vector3> elements) { seen = elements.size(); });
         EXPECT_EQ(seen, 2u);
         // A length of 0 and a null callback both end without a call.
         list.AsArrayOfLength(0, count);
         list.AsArrayOfLength(5, nullptr);
         EXPECT_EQ(calls, 0);
         list.TrimBuffer([&](std::span<Vector3> elements) { seen = elements.size(); });
         EXPECT_EQ(seen, 4u);
         VaryingIntList ints;
         EXPECT_EQ(ints.GetBufferPointer(), nullptr);
         ints.Add(1);
         ints.Clear();
         // After Clear the storage is still there but the count is 0, so the callback is not run.
         ints.TrimBuffer([&](std::span<std::int32_t>) { ++calls; });
         EXPECT_EQ(calls, 0) << "no elements to hand";
     }},
    {"pulling 40 vertices takes the pooled 64 list over the 32 one",
     [] {
         ResetPool();
         auto small = ListOfCapacity<Vector3>(32);
         auto large = ListOfCapacity<Vector3>(64);
         // One element is put in so that the check after the pull can tell a cleared list from one
         // that was empty all along.
         large.push_back({1, 1, 1});
         auto uvs = ListOfCapacity<engine::Vector2>(32);
         auto cols = ListOfCapacity<engine::Color>(32);
         CacheGemetries::PushToCachedGeometries(small, uvs, cols);
         std::vector<engine::Vector2> noUvs;
         std::vector<engine::Color> noCols;
         // The texture point and colour lists passed here have no capacity, so the 32 lists remain
         // the only sizeable ones in those two pools.
         CacheGemetries::PushToCachedGeometries(large, noUvs, noCols);
         toolkit::UIGeometry geometry;
         CacheGemetries::PullFromCachedGeometries(40, geometry);
         EXPECT_EQ(geometry.verts.capacity(), 64u);
         EXPECT_TRUE(geometry.verts.empty()) << "a pulled list is cleared";
         EXPECT_EQ(CacheGemetries::cachedListsOfVector3List[32].size(), 1u);
         EXPECT_TRUE(CacheGemetries::cachedListsOfVector3List[64].empty());
         EXPECT_GE(geometry.uvs.capacity(), 40u) << "the 32 uv list stays; the caller's grows";
         EXPECT_EQ(CacheGemetries::cachedListsOfVector2List[32].size(), 1u);
         ResetPool();
     }},
    {"with only 32 pooled the caller's own list grows to 40",
     [] {
         ResetPool();
         auto small = ListOfCapacity<Vector3>(32);
         auto uvs = ListOfCapacity<engine::Vector2>(32);
         auto cols = ListOfCapacity<engine::Color>(32);
         CacheGemetries::PushToCachedGeometries(small, uvs, cols);
         // The element shows whether the list was swapped or only grown. No pooled list holds 40,
         // so the caller's own is reserved to 40 and keeps its content.
         std::vector<Vector3> verts{{5, 5, 5}};
         std::vector<engine::Vector2> myUvs;
         std::vector<engine::Color> myCols;
         CacheGemetries::PullFromCachedGeometries(40, verts, myUvs, myCols);
         EXPECT_EQ(verts.capacity(), 40u);
         EXPECT_EQ(verts.size(), 1u) << "the caller keeps its list and its contents";
         EXPECT_EQ(CacheGemetries::cachedListsOfVector3List[32].size(), 1u);
         // A pooled list that is large enough is taken even though the caller's own 40 would do,
         // so the capacity falls to 32 and the pool's slot empties.
         CacheGemetries::PullFromCachedGeometries(20, verts, myUvs, myCols);
         EXPECT_EQ(verts.capacity(), 32u);
         EXPECT_TRUE(CacheGemetries::cachedListsOfVector3List[32].empty());
         ResetPool();
     }},
    {"a geometry buffer pushes its three lists uncleared",
     [] {
         ResetPool();
         toolkit::UIGeometry geometry;
         geometry.AddQuad(0, 0, 1, 1, 0, 0, 1, 1, engine::Color::white());
         // Read before the push, which takes the list away. The figure depends on how the
         // library's vector grows, so it is not written as a fixed number.
         const int capacity = int(geometry.verts.capacity());
         CacheGemetries::PushToCachedGeometries(geometry);
         EXPECT_TRUE(geometry.verts.empty());
         ASSERT_EQ(CacheGemetries::cachedListsOfVector3List[capacity].size(), 1u);
         // The four vertices of the quad are still in the pooled list: clearing happens on the
         // pull, not on the push.
         EXPECT_EQ(CacheGemetries::cachedListsOfVector3List[capacity].top().size(), 4u);
         ResetPool();
     }},
};

TEST(PooledListsTest, EdgeCases) {
    // A failed ASSERT returns from its own lambda only, so the remaining cases still run, and the
    // trace adds the case's name to each failure.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

}  // namespace
