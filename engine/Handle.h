#pragma once
// A weak handle to an object: it stores only the instance id and looks the object up on each
// use, so a dead handle never reaches freed memory. Once the target is destroyed the handle
// compares equal to none, reports destroyed() and dereferences to none. Two handles are equal
// when they name the same object or when neither names a live one. Trivially copyable.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/Object.h"

namespace engine {

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : id_(object ? object->GetInstanceID() : 0) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : id_(other.id()) {}

    // The live target, or none.
    T* get() const {
        static_assert(std::is_base_of_v<Object, T>);
        return static_cast<T*>(detail::FindLiveObject(id_));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    std::int32_t id() const { return id_; }
    // True when the handle once named an object that is no longer alive.
    bool destroyed() const { return id_ != 0 && get() == nullptr; }
    void reset() { id_ = 0; }

    friend bool operator==(const Handle& a, const Handle& b) {
        return a.id_ == b.id_ || (!a && !b);
    }
    friend bool operator==(const Handle& a, std::nullptr_t) { return !a; }
    friend bool operator==(const Handle& a, const T* p) { return a.get() == p; }

private:
    std::int32_t id_ = 0;
};

// Handle to the same object as a T, or none when it is not one.
template <class T, class U>
Handle<T> HandleCast(const Handle<U>& h) {
    return Handle<T>(dynamic_cast<T*>(h.get()));
}

}  // namespace engine

template <class T>
struct std::hash<engine::Handle<T>> {
    std::size_t operator()(const engine::Handle<T>& h) const noexcept {
        return std::hash<std::int32_t>()(h.id());
    }
};
