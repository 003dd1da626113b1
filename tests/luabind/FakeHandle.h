/*
 * Test objects are owned by a static map in FakeWorld, and HandleTraits looks a handle's id up
 * there on each Get. Destroy and Clear delete the objects, after which pointers returned by Make
 * dangle while handles resolve to null. The HandleFor specializations at the end tie both object
 * classes to the one handle type.
 */
#pragma once
// A stand-in for the engine's weak handles: objects live in a registry by id; a handle is
// the id, and reads none once the object is destroyed.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "luabind/Handle.h"

namespace luabind_test {

class FakeObject {
public:
    // Needed because the map deletes a FakeComponent through a FakeObject pointer.
    virtual ~FakeObject() = default;
    std::uint64_t id = 0;
    std::string name;
    int hits = 0;
    std::string Name() const { return name; }
    void SetName(std::string n) { name = std::move(n); }
    int Hit() { return ++hits; }
};

class FakeComponent : public FakeObject {
public:
    int power = 3;
    int Power() const { return power; }
};

struct FakeHandle {
    // 0 stands for no object: Make increments next_ before using it, so ids start at 1.
    std::uint64_t id = 0;
};

class FakeWorld {
public:
    template <class T = FakeObject>
    static T* Make(std::string name) {
        auto object = std::make_unique<T>();
        object->id = ++next_;
        object->name = std::move(name);
        // Taken before the move below, which leaves object empty.
        T* raw = object.get();
        objects_[raw->id] = std::move(object);
        return raw;
    }
    // The object must still be alive, as its id is read first.
    static void Destroy(FakeObject* object) { objects_.erase(object->id); }
    static FakeObject* Find(std::uint64_t id) {
        auto it = objects_.find(id);
        return it == objects_.end() ? nullptr : it->second.get();
    }
    static void Clear() { objects_.clear(); }

private:
    // Clear leaves the counter alone, so an old handle cannot match an object made later.
    static inline std::uint64_t next_ = 0;
    static inline std::map<std::uint64_t, std::unique_ptr<FakeObject>> objects_;
};

inline FakeHandle HandleOf(FakeObject* object) {
    return FakeHandle{object ? object->id : 0};
}

}  // namespace luabind_test

template <>
struct luabind::HandleTraits<luabind_test::FakeHandle> {
    using Target = luabind_test::FakeObject;
    static luabind_test::FakeObject* Get(const luabind_test::FakeHandle& h) noexcept {
        return luabind_test::FakeWorld::Find(h.id);
    }
    static std::uint64_t Id(const luabind_test::FakeHandle& h) noexcept { return h.id; }
    static luabind_test::FakeHandle FromPointer(luabind_test::FakeObject* p) noexcept {
        return luabind_test::HandleOf(p);
    }
};

template <>
struct luabind::HandleFor<luabind_test::FakeObject> {
    using type = luabind_test::FakeHandle;
};
// Specializations are not inherited, so the derived class needs its own.
template <>
struct luabind::HandleFor<luabind_test::FakeComponent> {
    using type = luabind_test::FakeHandle;
};
