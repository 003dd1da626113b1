// Script registration of the animation curve and its keys. Both travel by value: reading a
// curve (or its keys) gives a copy, and writing one back replaces the whole value.

#include <optional>
#include <vector>

#include "engine/animation/AnimationCurve.h"
#include "luabind/Class.h"
#include "luabind/EngineTypes.h"
#include "luabind/State.h"

namespace luabind {

namespace {

// Maps the plain integers that scripts assign to the wrap properties. Any number without a case,
// such as 3, becomes Default instead of an enumeration value with no name. The property getters
// cast the enumeration to int, so these cases must agree with its numeric values for a mode to
// survive being read and written back.
engine::WrapMode ToWrapMode(int mode) {
    switch (mode) {
        case 1:
            return engine::WrapMode::Once;
        case 2:
            return engine::WrapMode::Loop;
        case 4:
            return engine::WrapMode::PingPong;
        case 8:
            return engine::WrapMode::ClampForever;
        default:
            return engine::WrapMode::Default;
    }
}

}  // namespace

// Adds WrapMode, Keyframe and AnimationCurve to the given script state.
void RegisterAnimationCurve(State& state) {
    using engine::AnimationCurve;
    using engine::Keyframe;
    Enum<engine::WrapMode>(state, "WrapMode")
        .Value("Default", engine::WrapMode::Default)
        .Value("Once", engine::WrapMode::Once)
        .Value("Loop", engine::WrapMode::Loop)
        .Value("PingPong", engine::WrapMode::PingPong)
        .Value("ClampForever", engine::WrapMode::ClampForever);

    // Scripts can build a key from nothing, two floats or four; the arguments go to the matching
    // Keyframe constructor in the order given.
    Class<Keyframe>(state, "Keyframe")
        .Constructor<>()
        .Constructor<float, float>()
        .Constructor<float, float, float, float>()
        .Field("time", &Keyframe::time)
        .Field("value", &Keyframe::value)
        .Field("inTangent", &Keyframe::inTangent)
        .Field("outTangent", &Keyframe::outTangent);

    // The two AddKey entries share one script name and differ in their arguments: a key, or a time
    // and a value. Changing a key in the list read from "keys" leaves the curve as it was until
    // the list is assigned back through SetKeys. "length" has only a getter, so it changes through
    // the key operations. The wrap modes cross as integers, with ToWrapMode filtering the ones
    // written.
    Class<AnimationCurve>(state, "AnimationCurve")
        .Constructor<>()
        .Constructor([](std::vector<Keyframe> keys) { return AnimationCurve(std::move(keys)); })
        .Method("Evaluate", &AnimationCurve::Evaluate)
        .Method("AddKey", [](AnimationCurve& c, const Keyframe& key) { return c.AddKey(key); })
        .Method("AddKey",
                [](AnimationCurve& c, float time, float value) { return c.AddKey(time, value); })
        .Method("MoveKey", &AnimationCurve::MoveKey)
        .Method("RemoveKey", &AnimationCurve::RemoveKey)
        .Property(
            "keys", [](const AnimationCurve& c) { return c.keys(); },
            [](AnimationCurve& c, std::vector<Keyframe> keys) { c.SetKeys(std::move(keys)); })
        .Property("length", &AnimationCurve::length)
        .Property(
            "preWrapMode",
            [](const AnimationCurve& c) { return static_cast<int>(c.preWrapMode()); },
            [](AnimationCurve& c, int mode) { c.SetPreWrapMode(ToWrapMode(mode)); })
        .Property(
            "postWrapMode",
            [](const AnimationCurve& c) { return static_cast<int>(c.postWrapMode()); },
            [](AnimationCurve& c, int mode) { c.SetPostWrapMode(ToWrapMode(mode)); })
        .Static("EaseInOut", &AnimationCurve::EaseInOut)
        .Static("Linear", &AnimationCurve::Linear);
}

}  // namespace luabind
