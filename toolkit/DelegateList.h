#pragma once
// An ordered list of callbacks (a button's click list, an event listener's lists). Add answers
// an id for Remove. Invoking runs a snapshot in order; a callback removed while the list runs
// (by itself or another) is not called afterwards, one added is called from the next run on.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace toolkit {

template <class... Args>
class DelegateList {
public:
    using Callback = std::function<void(Args...)>;
    using Id = int;

    Id Add(Callback callback) {
        Id id = nextId_++;
        entries_.push_back({id, std::move(callback)});
        return id;
    }
    // False when no callback has this id.
    bool Remove(Id id) {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [id](const Entry& e) { return e.id == id; });
        if (it == entries_.end())
            return false;
        entries_.erase(it);
        return true;
    }
    void Clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    bool Contains(Id id) const {
        return std::any_of(entries_.begin(), entries_.end(),
                           [id](const Entry& e) { return e.id == id; });
    }

    void Invoke(Args... args) const {
        auto snapshot = entries_;
        for (const Entry& e : snapshot)
            if (Contains(e.id) && e.callback)
                e.callback(args...);
    }

private:
    struct Entry {
        Id id;
        Callback callback;
    };
    std::vector<Entry> entries_;
    Id nextId_ = 1;
};

}  // namespace toolkit
