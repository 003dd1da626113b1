/*
 * Evaluates keyed curves and converts them to and from scene JSON. Every change to the keys keeps
 * them finite in time and sorted, because evaluation finds its segment by binary search. Evaluate
 * first brings a time outside the key range back in, or answers with an end key, and then
 * EvaluateInside interpolates between the two neighbouring keys. Reading goes through SetKeys, so
 * loaded data obeys the same rules as keys set from code.
 */
#include "engine/animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"

namespace engine {

// Ties the enumerators to names; the codec below looks them up by typeid(WrapMode) when it reads
// and writes the wrap modes.
ENGINE_ENUM(WrapMode, "WrapMode")
    .Value("Default", WrapMode::Default)
    .Value("Once", WrapMode::Once)
    .Value("Loop", WrapMode::Loop)
    .Value("PingPong", WrapMode::PingPong)
    .Value("ClampForever", WrapMode::ClampForever);

namespace {

// Orders by time alone. This is a valid ordering only without NaN times, which is why SetKeys and
// AddKey refuse them before comparing.
bool EarlierKey(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

// Maps a time outside [start, end] back into it for the repeating modes; the clamping modes
// leave it to the caller.
float Wrap(float time, float start, float end, WrapMode mode) {
    const float period = end - start;
    // All keys at one time leave no range to repeat, and fmod with a zero period would give NaN.
    if (period <= 0)
        return start;
    if (mode == WrapMode::Loop) {
        float t = std::fmod(time - start, period);
        // fmod keeps the sign of its first argument, so times before the start need one period
        // added. With range 1 to 3, time 0 gives -1, then 1, and maps to 2.
        if (t < 0)
            t += period;
        return start + t;
    }
    if (mode == WrapMode::PingPong) {
        // A full cycle is there and back, twice the period. With range 1 to 3, time 4 gives t = 3,
        // which is past the period of 2, so it runs back to 4 - 3 = 1 and maps to 2.
        float t = std::fmod(time - start, 2 * period);
        if (t < 0)
            t += 2 * period;
        return start + (t <= period ? t : 2 * period - t);
    }
    return std::clamp(time, start, end);
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    SetKeys(std::move(keys));
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    // A key at no finite time has no place on the curve (and would break the ordering).
    const auto before = keys.size();
    std::erase_if(keys, [](const Keyframe& k) { return !std::isfinite(k.time); });
    if (keys.size() != before)
        Log::Warning("AnimationCurve: " + std::to_string(before - keys.size()) +
                     " keys without a finite time dropped");
    // Keys sharing a time are allowed here, unlike in AddKey, and make the curve jump at that
    // time. Stability keeps their given order, which decides the values on each side of the jump.
    std::stable_sort(keys.begin(), keys.end(), EarlierKey);
    keys_ = std::move(keys);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    if (!std::isfinite(key.time))
        return -1;
    // The first key not earlier than the new one: a key at the same time could only start here, so
    // one comparison finds a duplicate.
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key, EarlierKey);
    if (at != keys_.end() && at->time == key.time)
        return -1;
    const auto index = at - keys_.begin();
    keys_.insert(at, key);
    return static_cast<int>(index);
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length() || !std::isfinite(key.time))
        return -1;
    // Checked before the erase below, since AddKey would refuse a duplicate time once the old key
    // was already gone. The key's own slot is skipped so it can keep its time and change only its
    // value or tangents.
    for (int i = 0; i < length(); ++i)
        if (i != index && keys_[static_cast<std::size_t>(i)].time == key.time)
            return -1;
    keys_.erase(keys_.begin() + index);
    // The index can change: with keys at 0, 1 and 2, moving key 0 to 1.5 leaves 1 and 2 and
    // inserts between them, so the answer is 1.
    return AddKey(key);
}

bool AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length())
        return false;
    keys_.erase(keys_.begin() + index);
    return true;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty())
        return 0;
    // NaN has to be caught here because it fails both range comparisons below and would otherwise
    // be taken as a time inside the range.
    if (keys_.size() == 1 || std::isnan(time))
        return keys_.front().value;
    const float start = keys_.front().time;
    const float end = keys_.back().time;
    // Each side has its own wrap mode. Times exactly on the first or last key count as inside and
    // are never wrapped.
    if (time < start) {
        if (preWrapMode_ != WrapMode::Loop && preWrapMode_ != WrapMode::PingPong)
            return keys_.front().value;
        time = Wrap(time, start, end, preWrapMode_);
    } else if (time > end) {
        if (postWrapMode_ != WrapMode::Loop && postWrapMode_ != WrapMode::PingPong)
            return keys_.back().value;
        time = Wrap(time, start, end, postWrapMode_);
    }
    return EvaluateInside(time);
}

float AnimationCurve::EvaluateInside(float time) const {
    // The first key later than the time ends the segment.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    // No key is later, which is the normal case for a time exactly on the last key; next must not
    // be dereferenced then.
    if (next == keys_.end())
        return keys_.back().value;
    // Guards the next - 1 below, which needs a key before next.
    if (next == keys_.begin())
        return keys_.front().value;
    // Of several keys at the same time, a is the last one, so at a jump the later key's value
    // holds.
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float dt = b.time - a.time;
    if (dt <= 0)
        return b.value;
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent))
        return a.value;
    // s runs from 0 at a to 1 at b. Tangents are slopes per unit of time, so they are multiplied
    // by dt to fit s. With flat tangents from 0 to 10, s = 0.25 weights the second value by
    // 0.15625 and gives 1.5625.
    const float s = (time - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * a.outTangent * dt +
           (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * b.inTangent * dt;
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
    return AnimationCurve(
        {Keyframe(timeStart, valueStart, 0, 0), Keyframe(timeEnd, valueEnd, 0, 0)});
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
    // Both facing tangents equal the slope, which reduces the cubic to a straight line: from (0,
    // 2) to (4, 10) the slope is 2, and time 1 gives 4. Equal times would divide by zero, so they
    // get slope 0.
    const float slope = timeEnd == timeStart ? 0 : (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve(
        {Keyframe(timeStart, valueStart, 0, slope), Keyframe(timeEnd, valueEnd, slope, 0)});
}

// ---- scene data ---------------------------------------------------------------------------

namespace {

bool ReadKey(const Json& in, Keyframe& out, std::string& error) {
    // The names are in the order of the Keyframe constructor's arguments, so v can be passed on by
    // position.
    static const char* const kNames[] = {"time", "value", "inTangent", "outTangent"};
    float v[4] = {0, 0, 0, 0};
    if (!detail::ReadFloats(in, v, 4, kNames, 2, error))
        return false;
    out = Keyframe(v[0], v[1], v[2], v[3]);
    return true;
}

bool ReadWrap(const Json& in, const char* name, WrapMode& out, std::string& error) {
    // An absent member is not an error; out keeps the value the caller put in it.
    if (!in.contains(name))
        return true;
    std::int64_t value = 0;
    if (!detail::ReadEnumValue(in[name], typeid(WrapMode), value, error)) {
        error = std::string(name) + ": " + error;
        return false;
    }
    out = static_cast<WrapMode>(value);
    return true;
}

}  // namespace

bool FieldCodec<AnimationCurve>::Read(const Json& in, AnimationCurve& out, const FieldReadContext&,
                                      std::string& error) {
    if (!in.is_object()) {
        error = "expected an object with keys";
        return false;
    }
    std::vector<Keyframe> keys;
    if (in.contains("keys")) {
        const Json& list = in["keys"];
        if (!list.is_array()) {
            error = "keys: expected an array";
            return false;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            Keyframe key;
            if (!ReadKey(list[i], key, error)) {
                // Prefixes the position in the array, so the message says which key failed.
                error = "key " + std::to_string(i) + ": " + error;
                return false;
            }
            keys.push_back(key);
        }
    }
    // Starts from the curve's present modes, so a missing member leaves them alone. Missing keys,
    // in contrast, empty the curve.
    WrapMode pre = out.preWrapMode(), post = out.postWrapMode();
    if (!ReadWrap(in, "preWrapMode", pre, error) || !ReadWrap(in, "postWrapMode", post, error))
        return false;
    // out is changed only after everything has been read, so a failed read leaves the curve as it
    // was.
    out.SetKeys(std::move(keys));
    out.SetPreWrapMode(pre);
    out.SetPostWrapMode(post);
    return true;
}

Json FieldCodec<AnimationCurve>::Write(const AnimationCurve& value, const FieldWriteContext&) {
    Json keys = Json::array();
    // Writes each key as four numbers in the order ReadKey names them.
    for (const Keyframe& k : value.keys())
        keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
    return Json{
        {"keys", std::move(keys)},
        {"preWrapMode",
         detail::WriteEnumValue(typeid(WrapMode), static_cast<std::int64_t>(value.preWrapMode()))},
        {"postWrapMode", detail::WriteEnumValue(typeid(WrapMode),
                                                static_cast<std::int64_t>(value.postWrapMode()))}};
}

}  // namespace engine
