/*
 * Registers the record types and the component under string names, then answers typed lookups by
 * key. Each getter passes its record array, its own memo map and its default to one shared
 * template. That template answers from the memo if it can, otherwise scans the array and stores
 * what it found. Because each kind has its own array and memo, the same key can hold an int and a
 * string without clashing.
 */
#include "host/core/HBehaviour.h"

#include "engine/ComponentRegistry.h"

// The quoted names tie the data to the members, so renaming a member leaves them alone, while a
// changed string no longer matches data stored under the old one.
ENGINE_RECORD(HEnum, "HEnum").Field("key", &HEnum::key).Field("value", &HEnum::value);
ENGINE_RECORD(HBoolean, "HBoolean").Field("key", &HBoolean::key).Field("value", &HBoolean::value);
ENGINE_RECORD(HInt, "HInt").Field("key", &HInt::key).Field("value", &HInt::value);
ENGINE_RECORD(HFloat, "HFloat").Field("key", &HFloat::key).Field("value", &HFloat::value);
ENGINE_RECORD(HVector2, "HVector2").Field("key", &HVector2::key).Field("value", &HVector2::value);
ENGINE_RECORD(HVector3, "HVector3").Field("key", &HVector3::key).Field("value", &HVector3::value);
ENGINE_RECORD(HColor, "HColor").Field("key", &HColor::key).Field("value", &HColor::value);
ENGINE_RECORD(HString, "HString").Field("key", &HString::key).Field("value", &HString::value);
ENGINE_RECORD(HEnums, "HEnums").Field("key", &HEnums::key).Field("value", &HEnums::value);
ENGINE_RECORD(HInts, "HInts").Field("key", &HInts::key).Field("value", &HInts::value);
ENGINE_RECORD(HFloats, "HFloats").Field("key", &HFloats::key).Field("value", &HFloats::value);

ENGINE_COMPONENT(HBehaviour, "HBehaviour")
    .Field("atlasFile", &HBehaviour::atlasFile)
    .Field("family", &HBehaviour::family)
    .Field("key", &HBehaviour::key)
    .Field("enums", &HBehaviour::enums)
    .Field("bools", &HBehaviour::bools)
    .Field("ints", &HBehaviour::ints)
    .Field("floats", &HBehaviour::floats)
    .Field("vector2s", &HBehaviour::vector2s)
    .Field("vector3s", &HBehaviour::vector3s)
    .Field("colors", &HBehaviour::colors)
    .Field("strings", &HBehaviour::strings)
    .Field("enumss", &HBehaviour::enumss)
    .Field("intss", &HBehaviour::intss)
    .Field("floatss", &HBehaviour::floatss);

namespace {
// The remembered answer for the key, found in the records at its first lookup.
template <class Record, class V>
const V& Remembered(const std::vector<Record>& records, std::unordered_map<std::string, V>& memo,
                    const std::string& key, const V& fallback) {
    // This check comes first, so a remembered answer wins over the array even when the record has
    // changed since.
    if (auto it = memo.find(key); it != memo.end())
        return it->second;
    // Array order decides between duplicates: with records ("a", 1) and ("a", 2), the lookup of
    // "a" stores and answers 1.
    for (const Record& r : records)
        if (r.key == key)
            return memo.emplace(key, r.value).first->second;
    // The default is copied into the memo and the copy is returned. Returning fallback itself
    // would leave callers such as GetString with a reference to a temporary that dies when the
    // getter returns.
    return memo.emplace(key, fallback).first->second;
}
}  // namespace

std::int32_t HBehaviour::GetEnum(const std::string& k) {
    return Remembered(enums, _enums, k, 0);
}
bool HBehaviour::GetBool(const std::string& k) {
    return Remembered(bools, _bools, k, false);
}
std::int32_t HBehaviour::GetInt(const std::string& k) {
    return Remembered(ints, _ints, k, 0);
}
float HBehaviour::GetFloat(const std::string& k) {
    return Remembered(floats, _floats, k, 0.0f);
}
engine::Vector2 HBehaviour::GetVector2(const std::string& k) {
    return Remembered(vector2s, _vector2s, k, engine::Vector2::zero());
}
engine::Vector3 HBehaviour::GetVector3(const std::string& k) {
    return Remembered(vector3s, _vector3s, k, engine::Vector3::zero());
}
engine::Color HBehaviour::GetColor(const std::string& k) {
    return Remembered(colors, _colors, k, engine::Color::white());
}
// The reference points into the memo. Entries of an unordered_map keep their address when it
// grows, so lookups of other keys do not invalidate it; it ends with the component.
const std::string& HBehaviour::GetString(const std::string& k) {
    return Remembered(strings, _strings, k, std::string());
}
const std::vector<std::int32_t>& HBehaviour::GetEnums(const std::string& k) {
    return Remembered(enumss, _enumss, k, std::vector<std::int32_t>());
}
const std::vector<std::int32_t>& HBehaviour::GetInts(const std::string& k) {
    return Remembered(intss, _intss, k, std::vector<std::int32_t>());
}
const std::vector<float>& HBehaviour::GetFloats(const std::string& k) {
    return Remembered(floatss, _floatss, k, std::vector<float>());
}
