#pragma once
// The identity of a host object, the same whether it is taken from a script value or from
// the object itself, so host maps can be keyed by objects that scripts and host code both
// name (the script event hub's contexts).
//
//   objects held by weak handle:            the handle's id (never reused)
//   objects held by shared ownership or
//   borrowed:                               the address of the most-derived object

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>

#include "luabind/Handle.h"
#include "luabind/Ref.h"

namespace luabind {

struct ObjectKey {
    const void* address = nullptr;
    std::uint64_t handleId = 0;

    bool operator==(const ObjectKey&) const = default;
    std::size_t Hash() const noexcept {
        return address ? std::hash<const void*>()(address)
                       : std::hash<std::uint64_t>()(handleId) * 31u + 7u;
    }
};

// The key of the live host object a reference holds; none for other values, dead objects or
// dead references. Main thread.
std::optional<ObjectKey> ObjectKeyOf(const Ref& ref);

// The key of a host object as its userdata would have it. Any thread, while the object lives.
template <class T>
ObjectKey ObjectKeyOf(const T* object) {
    using U = std::remove_cv_t<T>;
    ObjectKey key;
    if (!object)
        return key;
    if constexpr (HasHandle<U>) {
        using H = typename HandleFor<U>::type;
        key.handleId = HandleTraits<H>::Id(HandleTraits<H>::FromPointer(const_cast<U*>(object)));
    } else if constexpr (std::is_polymorphic_v<U>) {
        key.address = dynamic_cast<const void*>(object);
    } else {
        key.address = object;
    }
    return key;
}

}  // namespace luabind

template <>
struct std::hash<luabind::ObjectKey> {
    std::size_t operator()(const luabind::ObjectKey& k) const noexcept { return k.Hash(); }
};
