#pragma once
// The search's open list: records in ascending f, taken from the front, inserted by the
// rule of AStar::InsertPosition. It holds the very order a plain sorted array would, but
// as runs of equal f: a search's waiting values span only a few dozen distinct f (each
// step adds between 8 and 26), so an insertion moves a part of one run rather than the
// whole list, and finding the position costs a walk over the runs plus, inside a run, the
// binary search replayed on the run's bounds. Storage is kept between searches; a search allocates
// nothing once it has reached its largest size.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Solvane::Scene {

class AStarOpenList {
public:
    bool Empty() const { return count_ == 0; }
    std::size_t Count() const { return count_; }
    void Clear();

    // Inserts where the sorted array's rule puts a record of value f.
    void Add(float f, std::int32_t record);
    // Removes and answers the first record (lowest f). The list must not be empty.
    std::int32_t TakeFirst();
    // Removes the record of value f (each record is in the list at most once); false when
    // it is not there.
    bool Remove(float f, std::int32_t record);

    // Calls visit(f, record) for every record in list order (tests and checks).
    template <class Visit>
    void ForEach(Visit visit) const {
        for (const Run& run : runs_)
            for (std::size_t i = run.head; i < run.items.size(); ++i)
                visit(run.f, run.items[i]);
    }

    // Bytes held by the list's storage.
    std::size_t StorageBytes() const;

private:
    struct Run {
        float f = 0.0f;
        std::size_t head = 0;  // items before head are free room for front insertions
        std::vector<std::int32_t> items;
        std::size_t Size() const { return items.size() - head; }
    };

    std::size_t _NewRun(std::size_t at, float f);
    static void _Insert(Run& run, std::size_t offset, std::int32_t record);
    void _DropRun(std::size_t at);

    std::vector<Run> runs_;   // ascending f
    std::vector<Run> spare_;  // emptied runs whose storage is reused
    std::size_t count_ = 0;
};

}  // namespace Solvane::Scene
