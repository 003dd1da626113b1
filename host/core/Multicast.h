#pragma once
// A multicast callback list: handlers are added and removed by the id Add returns and
// are called in the order they were added. The list is copied on write, so a handler
// may add or remove handlers (or destroy the owner of the list) while it is being
// called; such changes take effect from the next Invoke. Not thread-safe.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Solvane::Utils {

template <class... Args>
class Multicast {
public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint64_t;  // 0 is never a valid id

    // Appends a handler; an empty handler is ignored and answers 0.
    Id Add(Handler handler) {
        if (!handler)
            return 0;
        auto next = list_ ? std::make_shared<List>(*list_) : std::make_shared<List>();
        Id id = nextId_++;
        next->push_back({id, std::move(handler)});
        list_ = std::move(next);
        return id;
    }

    // Removes the handler added under the id; answers whether there was one.
    bool Remove(Id id) {
        if (!list_)
            return false;
        auto next = std::make_shared<List>(*list_);
        for (auto it = next->begin(); it != next->end(); ++it) {
            if (it->id == id) {
                next->erase(it);
                list_ = next->empty() ? nullptr : std::move(next);
                return true;
            }
        }
        return false;
    }

    // Replaces every handler with this one (an empty handler leaves the list empty).
    Id Set(Handler handler) {
        Clear();
        return Add(std::move(handler));
    }

    void Clear() { list_.reset(); }
    bool empty() const { return !list_ || list_->empty(); }
    std::size_t size() const { return list_ ? list_->size() : 0; }
    explicit operator bool() const { return !empty(); }

    void Invoke(Args... args) const {
        std::shared_ptr<const List> snapshot = list_;
        if (!snapshot)
            return;
        for (const auto& entry : *snapshot)
            entry.handler(args...);
    }

private:
    struct Entry {
        Id id;
        Handler handler;
    };
    using List = std::vector<Entry>;
    std::shared_ptr<const List> list_;
    Id nextId_ = 1;
};

}  // namespace Solvane::Utils
