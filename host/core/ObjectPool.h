#pragma once
// Free plain objects kept per type for reuse, at most maxNum per type; the last one
// returned is the first one reused.
//
// Ownership: GetInstance hands the object out as a unique_ptr, ReturnInstance takes
// it back, and the pool owns every object it keeps (a full pool destroys what is
// returned to it). An object that the pool already holds and that comes back a second
// time (a second owner made from a raw pointer) is refused with the engine error
// "ReturnInstance Exists:type=..." and is not destroyed, since the pool still owns it.
//
// The optional type object names the list to use instead of the static type: a list
// kept for a base type can hand out and take back objects of a derived type. An object
// in the named list that is not a T is never handed out as one: GetInstance then logs
// "GetInstance type mismatch:type=..." and makes a new T, leaving the list as it was.
//
// Any thread. The type table has one lock, each type's list its own; a list's full,
// duplicate and append checks happen under one hold of its lock, and the table lock is
// never taken while a list lock is held. Clear runs outside every lock.

#include "host/core/IClear.h"

#include <concepts>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

namespace Core {

template <class T>
concept Poolable = std::derived_from<T, IClear> && std::default_initializable<T>;

class ObjectPool {
public:
    static constexpr int maxNum = 128;

    template <Poolable T>
    static std::unique_ptr<T> GetInstance(std::optional<std::type_index> type = std::nullopt) {
        const std::type_index list = type.value_or(typeid(T));
        auto isT = [](const IClear& kept) { return dynamic_cast<const T*>(&kept) != nullptr; };
        if (std::unique_ptr<IClear> reused = Take(list, isT))
            return std::unique_ptr<T>(static_cast<T*>(reused.release()));
        return std::make_unique<T>();
    }

    // None is ignored. Clear runs first, then the object joins the list of the type
    // object, or of T (its declared type) when none is given.
    template <Poolable T>
    static void ReturnInstance(std::unique_ptr<T> object,
                               std::optional<std::type_index> type = std::nullopt) {
        if (!object)
            return;
        object->Clear();
        Put(type.value_or(typeid(T)), std::unique_ptr<IClear>(object.release()));
    }

    template <Poolable T>
    static void Clear() {
        Clear(typeid(T));
    }
    static void Clear(std::type_index type);  // forgets one type's free objects
    static void Clear();                      // forgets every type and its objects

    template <Poolable T>
    static std::size_t FreeCount() {
        return FreeCount(typeid(T));
    }
    static std::size_t FreeCount(std::type_index type);

    // The readable name of a type, as the duplicate log line gives it.
    static std::string TypeName(std::type_index type);

private:
    // The last free object of the list when `fits` accepts it; none when the list is
    // empty or its last object does not fit (logged).
    static std::unique_ptr<IClear> Take(std::type_index type, bool (*fits)(const IClear&));
    static void Put(std::type_index type, std::unique_ptr<IClear> object);
};

}  // namespace Core
