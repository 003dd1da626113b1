#pragma once
// Two hooks for records and components whose stored form differs from their working form
// (a map kept as two lists, say). The registry finds them on classes that derive from this:
// the after-restore hook runs once their fields were set from scene or template data, or
// copied by instantiation, before the object wakes; the before-store hook runs on a source
// just before its fields are written out (instantiation copies through the written form).

#include <type_traits>

namespace engine {

class SerializationCallbacks {
public:
    virtual ~SerializationCallbacks() = default;
    virtual void OnBeforeStore() {}
    virtual void OnAfterRestore() {}
};

namespace detail {
// The hook callers the builders keep, for classes that have the hooks.
using SerializationHook = void (*)(void* object);
template <class T>
SerializationHook BeforeStoreHook() {
    if constexpr (std::is_base_of_v<SerializationCallbacks, T>)
        return [](void* object) { static_cast<T*>(object)->OnBeforeStore(); };
    else
        return nullptr;
}
template <class T>
SerializationHook AfterRestoreHook() {
    if constexpr (std::is_base_of_v<SerializationCallbacks, T>)
        return [](void* object) { static_cast<T*>(object)->OnAfterRestore(); };
    else
        return nullptr;
}
}  // namespace detail

}  // namespace engine
