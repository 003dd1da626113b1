/*
 * Ties each object's life to the world's live table: construction takes an id and enters the
 * table, and MarkDead or the destructor leaves it. Lookups by id ask that table, so they stop
 * finding an object once it is marked dead.
 */
#include "engine/Object.h"

#include "engine/GameObject.h"
#include "engine/detail/World.h"

namespace engine {

using detail::World;

Object::Object(std::string name)
    : instanceId_(World::Get().NextInstanceId()), name_(std::move(name)) {
    World::Get().AddLive(*this);
}

Object::~Object() {
    // MarkDead has already taken a dead object out of the table, so each object is removed once.
    if (!dead_)
        World::Get().RemoveLive(*this);
}

void Object::MarkDead() {
    if (dead_)
        return;
    dead_ = true;
    pending_ = true;
    World::Get().RemoveLive(*this);
}

void Object::DestroyNow() {
    MarkDead();
}

void Object::Destroy(Object* object) {
    if (object && object->IsAlive())
        World::Get().RequestDestroy(*object);
}

void Object::DestroyImmediate(Object* object) {
    if (!object || !object->IsAlive())
        return;
    World::Scope scope;
    object->DestroyNow();
}

void Object::DontDestroyOnLoad(Object* object) {
    if (!object || !object->IsAlive())
        return;
    // A component stands for its game object; other kinds of object are ignored.
    if (auto* go = dynamic_cast<GameObject*>(object))
        World::Get().MarkKept(*go);
    else if (auto* c = dynamic_cast<Component*>(object); c && c->gameObject())
        World::Get().MarkKept(*c->gameObject());
}

Object* Object::FindObjectFromInstanceID(std::int32_t id) {
    return World::Get().FindLive(id);
}

std::size_t Object::LiveObjectCount() {
    return World::Get().LiveCount();
}

Object* detail::FindLiveObject(std::int32_t id) {
    return World::Get().FindLive(id);
}

}  // namespace engine
