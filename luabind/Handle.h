#pragma once
// How host objects are held by their script userdata.
//
// - Plain objects made by scripts or handed over by std::shared_ptr share ownership with the
//   userdata.
// - Objects whose lifetime the host controls (scene objects, components) travel as weak
//   handles. A handle type plugs in by specialising HandleTraits:
//
//     template <> struct luabind::HandleTraits<MyHandle> {
//         using Target = MyObject;
//         static MyObject* Get(const MyHandle& h) noexcept;  // null once destroyed
//         static std::uint64_t Id(const MyHandle& h) noexcept;  // stable, never reused
//         static MyHandle FromPointer(MyObject* p) noexcept;  // optional: a handle to p
//     };
//
//   and, so that raw pointers returned by host functions travel by handle too:
//
//     template <> struct luabind::HandleFor<MyObject> { using type = MyHandle; };
//
//   One live object is always the same userdata (cached by Id), so == and table keys work.
//   A dead handle is pushed as nil; a held userdata whose object died reads nil for its
//   members, raises "object destroyed" on method calls and reaches host functions as none.
// - Borrowed<T> pushes an object the host keeps alive for longer than the state (a
//   process-wide singleton). It must be asked for explicitly.

#include <concepts>
#include <cstdint>

namespace luabind {

template <class H>
struct HandleTraits;

template <class T>
struct HandleFor;

template <class H>
concept WeakHandle = requires(const H& h) {
    typename HandleTraits<H>::Target;
    { HandleTraits<H>::Get(h) } -> std::convertible_to<typename HandleTraits<H>::Target*>;
    { HandleTraits<H>::Id(h) } -> std::convertible_to<std::uint64_t>;
};

template <class H>
concept HandleFromPointer = WeakHandle<H> && requires(typename HandleTraits<H>::Target* p) {
    { HandleTraits<H>::FromPointer(p) } -> std::convertible_to<H>;
};

template <class T>
concept HasHandle = requires {
    typename HandleFor<T>::type;
}
&&HandleFromPointer<typename HandleFor<T>::type>;

template <class T>
struct Borrowed {
    T* object = nullptr;
};

template <class T>
Borrowed<T> Borrow(T* object) {
    return Borrowed<T>{object};
}

}  // namespace luabind
