#pragma once
// An animation curve: keys (time, value, in and out tangents) kept in time order, evaluated
// piecewise as cubic Hermite segments, with a wrap mode before the first key and one after
// the last.
//
// Between keys a (t0, v0, out tangent m0) and b (t1, v1, in tangent m1), with
// s = (t - t0) / (t1 - t0) and dt = t1 - t0:
//   value = (2s³ - 3s² + 1)·v0 + (s³ - 2s² + s)·m0·dt + (-2s³ + 3s²)·v1 + (s³ - s²)·m1·dt.
// An infinite or NaN tangent on either side makes the segment a step that holds v0.
//
// Outside the keys' time range:
// - Once, ClampForever (and Default): the value of the nearest end key;
// - Loop: the time repeats with the period of the key range;
// - PingPong: the time runs back and forth over the key range.
// No keys evaluate to 0; one key to its value whatever the time. A NaN time gives the first
// key's value. Value semantics: copies are independent.
//
// Scene data: {"keys": [[time, value, inTangent, outTangent], ...] (or objects with those
// member names), "preWrapMode": "Once", "postWrapMode": "Loop"}; keys are sorted on read.

#include <string>
#include <vector>

#include "engine/FieldCodec.h"

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    Keyframe() = default;
    Keyframe(float time_, float value_) : time(time_), value(value_) {}
    Keyframe(float time_, float value_, float in, float out)
        : time(time_), value(value_), inTangent(in), outTangent(out) {}
    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    // Replaces every key; they are sorted by time (keys of equal time keep their order). Keys
    // whose time is not finite are dropped, with a warning.
    void SetKeys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keys_.size()); }
    // Inserts in time order and answers the new key's index; -1 (nothing added) when a key
    // already sits at that time or the time is not finite.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    // Replaces key index (re-sorting) and answers its new index; -1 when out of range, or when
    // another key already sits at the new time.
    int MoveKey(int index, const Keyframe& key);
    // False when out of range.
    bool RemoveKey(int index);

    WrapMode preWrapMode() const { return preWrapMode_; }
    void SetPreWrapMode(WrapMode mode) { preWrapMode_ = mode; }
    WrapMode postWrapMode() const { return postWrapMode_; }
    void SetPostWrapMode(WrapMode mode) { postWrapMode_ = mode; }

    // The curve from (timeStart, valueStart) to (timeEnd, valueEnd) with tangents 0.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd,
                                    float valueEnd);
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

private:
    float EvaluateInside(float time) const;
    std::vector<Keyframe> keys_;
    WrapMode preWrapMode_ = WrapMode::ClampForever;
    WrapMode postWrapMode_ = WrapMode::ClampForever;
};

template <>
struct FieldCodec<AnimationCurve> {
    static std::string TypeName() { return "AnimationCurve"; }
    static bool Read(const Json& in, AnimationCurve& out, const FieldReadContext& ctx,
                     std::string& error);
    static Json Write(const AnimationCurve& value, const FieldWriteContext& ctx);
};

}  // namespace engine
