/*
 * Keeps record numbers sorted by f in runs_, where Add picks or creates the run and _Insert places
 * the record inside it. TakeFirst and Remove drop a run once its last record is gone, so a run
 * holds at least one record between calls, and Add relies on that. The helpers leave count_ alone;
 * the public methods keep it in step.
 */
#include "world/AStarOpenList.h"

#include <algorithm>

#include "world/AStar.h"

namespace Solvane::Scene {

void AStarOpenList::Clear() {
    // Dropping from the back avoids shifting the remaining runs.
    while (!runs_.empty())
        _DropRun(runs_.size() - 1);
    count_ = 0;
}

std::size_t AStarOpenList::StorageBytes() const {
    std::size_t bytes = (runs_.capacity() + spare_.capacity()) * sizeof(Run);
    for (const Run& run : runs_)
        bytes += run.items.capacity() * sizeof(std::int32_t);
    for (const Run& run : spare_)
        bytes += run.items.capacity() * sizeof(std::int32_t);
    return bytes;
}

void AStarOpenList::Add(float f, std::int32_t record) {
    // The rule's first cases need only the ends.
    if (runs_.empty() || f < runs_.front().f) {
        _Insert(runs_[_NewRun(0, f)], 0, record);
        ++count_;
        return;
    }
    if (f == runs_.front().f) {
        _Insert(runs_.front(), 0, record);
        ++count_;
        return;
    }
    Run& last = runs_.back();
    if (f > last.f) {
        _Insert(runs_[_NewRun(runs_.size(), f)], 0, record);
        ++count_;
        return;
    }
    if (f == last.f) {
        // The run is not empty, so Size() - 1 cannot wrap. Adding 9 to a last run of [4, 7] gives
        // [4, 9, 7].
        _Insert(last, last.Size() - 1, record);
        ++count_;
        return;
    }
    // Inside: a value the list does not hold starts a run at its sorted place (where the
    // binary search leaves it); a held one goes where the search first meets its run.
    std::size_t r = 1;
    std::size_t start = runs_.front().Size();
    // The loop needs no bounds check: f is below last.f here, so it stops at the last run at the
    // latest. For the same reason runs_[r + 1] exists once f is found.
    while (runs_[r].f < f) {
        start += runs_[r].Size();
        ++r;
    }
    if (runs_[r].f != f) {
        _Insert(runs_[_NewRun(r, f)], 0, record);
        ++count_;
        return;
    }
    const std::size_t end = start + runs_[r].Size();
    const float below = runs_[r - 1].f;
    const float above = runs_[r + 1].f;
    // Indices outside the run answer with a neighbour's f, which steers the search the same way as
    // the real values. With start 1, end 5 and count_ 8, the first middle is 4, inside the run, so
    // the offset is 3.
    const std::size_t at = AStar::InsertPosition(count_, f, [&](std::size_t i) {
        return i < start ? below : i >= end ? above : f;
    });
    _Insert(runs_[r], at - start, record);
    ++count_;
}

std::int32_t AStarOpenList::TakeFirst() {
    Run& first = runs_.front();
    // Advancing head moves no items; the freed slot becomes room for a later front insertion.
    const std::int32_t record = first.items[first.head++];
    --count_;
    if (first.Size() == 0)
        _DropRun(0);
    return record;
}

bool AStarOpenList::Remove(float f, std::int32_t record) {
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        Run& run = runs_[r];
        if (run.f != f)
            continue;
        auto from = run.items.begin() + std::ptrdiff_t(run.head);
        auto found = std::find(from, run.items.end(), record);
        if (found == run.items.end())
            return false;
        run.items.erase(found);
        --count_;
        if (run.Size() == 0)
            _DropRun(r);
        return true;
    }
    return false;
}

std::size_t AStarOpenList::_NewRun(std::size_t at, float f) {
    Run run;
    if (!spare_.empty()) {
        run = std::move(spare_.back());
        spare_.pop_back();
    }
    run.f = f;
    run.head = 0;
    // A spare run still holds its old items, so they are cleared here; the capacity stays.
    run.items.clear();
    runs_.insert(runs_.begin() + std::ptrdiff_t(at), std::move(run));
    return at;
}

void AStarOpenList::_DropRun(std::size_t at) {
    spare_.push_back(std::move(runs_[at]));
    runs_.erase(runs_.begin() + std::ptrdiff_t(at));
}

void AStarOpenList::_Insert(Run& run, std::size_t offset, std::int32_t record) {
    const std::size_t size = run.Size();
    if (offset <= size / 2) {
        // Front part moves one slot down; make room before the head when there is none.
        if (run.head == 0) {
            // Room grows with the run: 20 records get 20 free slots, so repeated front insertions
            // seldom move the whole run.
            const std::size_t room = std::max<std::size_t>(8, size);
            run.items.insert(run.items.begin(), room, 0);
            run.head = room;
        }
        auto head = run.items.begin() + std::ptrdiff_t(run.head);
        std::move(head, head + std::ptrdiff_t(offset), head - 1);
        --run.head;
        run.items[run.head + offset] = record;
    } else {
        run.items.insert(run.items.begin() + std::ptrdiff_t(run.head + offset), record);
    }
}

}  // namespace Solvane::Scene
