#pragma once
// The engine's own types as scripts see them.
//
// - Scene objects and components travel as userdata over engine::Handle<T>, so a destroyed
//   object reads nil (HandleTraits below; HandleFor makes raw pointers of every engine object
//   class travel by handle too).
// - engine::Vector2/3/4, Quaternion, Color and Rect convert like the script value types of the
//   same names (ValueTraits below).
// - RegisterEngineTypes registers Object, GameObject, Component, Behaviour, MonoBehaviour,
//   Transform, Time, Routine, Application and the animation curve (AnimationCurve, Keyframe,
//   WrapMode; docs/scripting.md lists their members). The Lua host calls it
//   from its bind step.

#include <cstdint>
#include <type_traits>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "luabind/Handle.h"
#include "luabind/ValueTypes.h"

namespace luabind {

class State;

template <class T>
struct HandleTraits<engine::Handle<T>> {
    using Target = T;
    static T* Get(const engine::Handle<T>& h) noexcept { return h.get(); }
    static std::uint64_t Id(const engine::Handle<T>& h) noexcept {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(h.id()));
    }
    static engine::Handle<T> FromPointer(T* p) noexcept { return engine::Handle<T>(p); }
};

template <class T>
requires std::is_base_of_v<engine::Object, T>
struct HandleFor<T> {
    using type = engine::Handle<T>;
};

// The engine's value types convert field by field, in the script value types' order.
template <>
struct ValueTraits<engine::Vector2> {
    static constexpr ValueKind kind = ValueKind::Vector2;
    static void Write(const engine::Vector2& v, double* out) {
        out[0] = v.x;
        out[1] = v.y;
    }
    static engine::Vector2 Read(const double* in) {
        return engine::Vector2(static_cast<float>(in[0]), static_cast<float>(in[1]));
    }
};
template <>
struct ValueTraits<engine::Vector3> {
    static constexpr ValueKind kind = ValueKind::Vector3;
    static void Write(const engine::Vector3& v, double* out) {
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
    }
    static engine::Vector3 Read(const double* in) {
        return engine::Vector3(static_cast<float>(in[0]), static_cast<float>(in[1]),
                               static_cast<float>(in[2]));
    }
};
template <>
struct ValueTraits<engine::Vector4> {
    static constexpr ValueKind kind = ValueKind::Vector4;
    static void Write(const engine::Vector4& v, double* out) {
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
        out[3] = v.w;
    }
    static engine::Vector4 Read(const double* in) {
        return engine::Vector4(static_cast<float>(in[0]), static_cast<float>(in[1]),
                               static_cast<float>(in[2]), static_cast<float>(in[3]));
    }
};
template <>
struct ValueTraits<engine::Quaternion> {
    static constexpr ValueKind kind = ValueKind::Quaternion;
    static void Write(const engine::Quaternion& v, double* out) {
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
        out[3] = v.w;
    }
    static engine::Quaternion Read(const double* in) {
        return engine::Quaternion(static_cast<float>(in[0]), static_cast<float>(in[1]),
                                  static_cast<float>(in[2]), static_cast<float>(in[3]));
    }
};
template <>
struct ValueTraits<engine::Color> {
    static constexpr ValueKind kind = ValueKind::Color;
    static void Write(const engine::Color& v, double* out) {
        out[0] = v.r;
        out[1] = v.g;
        out[2] = v.b;
        out[3] = v.a;
    }
    static engine::Color Read(const double* in) {
        return engine::Color(static_cast<float>(in[0]), static_cast<float>(in[1]),
                             static_cast<float>(in[2]), static_cast<float>(in[3]));
    }
};
template <>
struct ValueTraits<engine::Rect> {
    static constexpr ValueKind kind = ValueKind::Rect;
    static void Write(const engine::Rect& v, double* out) {
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.width;
        out[3] = v.height;
    }
    static engine::Rect Read(const double* in) {
        return engine::Rect(static_cast<float>(in[0]), static_cast<float>(in[1]),
                            static_cast<float>(in[2]), static_cast<float>(in[3]));
    }
};

// A routine made for scripts (Engine._DoAfter): started once by MonoBehaviour:StartRoutine.
class ScriptRoutine {
public:
    explicit ScriptRoutine(engine::Routine routine) : routine_(std::move(routine)) {}
    // False once started.
    bool Startable() const { return routine_.valid(); }
    engine::Routine Take() { return std::move(routine_); }

private:
    engine::Routine routine_;
};

// Registers the engine's classes with the state (see the header comment).
void RegisterEngineTypes(State& state);
// The animation curve (AnimationCurve, Keyframe, WrapMode); RegisterEngineTypes calls it.
void RegisterAnimationCurve(State& state);

}  // namespace luabind
