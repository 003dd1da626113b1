#pragma once
// Live copies of object templates and of live scene objects (given as the object or one of its
// components). The copy's root is named after the original with "(Clone)" appended; the
// subtree, tags, layers, active flags, local poses and every component's declared fields are
// copied through the registry's field codecs. References inside the copied tree point to the
// copies; references to objects outside it and to assets are shared. When the copy is active
// in the hierarchy its components wake and enable inside the call, in pre-order, after every
// field is set. The copy is independent of its original afterwards.
//
// Placement: without a parent a template's root keeps its own values as world values and a
// live object's copy takes the original's world position and rotation; under a parent the
// local values are kept (or the world pose, with worldPositionStays); with a position and
// rotation the copy takes them as its world pose.
//
// None with an error line for a none or destroyed original, or one that is neither a template
// nor a scene object or component. Components of unregistered classes are left out (warning).

#include "engine/Math.h"

namespace engine {

class GameObject;
class Object;
class Transform;

GameObject* Instantiate(const Object* original);
GameObject* Instantiate(const Object* original, Transform* parent, bool worldPositionStays = false);
GameObject* Instantiate(const Object* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

}  // namespace engine
