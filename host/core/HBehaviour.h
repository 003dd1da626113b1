#pragma once
// A scene component holding typed key/value records set in scene data, with remembered
// lookups: the first lookup of a key fixes its answer for the component's life (later changes
// of the arrays are not seen; a missing key keeps its default). No host operation and no
// script reaches it; it serves scene data.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Color.h"
#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/TextAsset.h"
#include "engine/Vector.h"

struct HEnum {
    std::string key;
    std::int32_t value = 0;
};
struct HBoolean {
    std::string key;
    bool value = false;
};
struct HInt {
    std::string key;
    std::int32_t value = 0;
};
struct HFloat {
    std::string key;
    float value = 0;
};
struct HVector2 {
    std::string key;
    engine::Vector2 value{};
};
struct HVector3 {
    std::string key;
    engine::Vector3 value{};
};
struct HColor {
    std::string key;
    engine::Color value{};
};
struct HString {
    std::string key;
    std::string value;
};
struct HEnums {
    std::string key;
    std::vector<std::int32_t> value;
};
struct HInts {
    std::string key;
    std::vector<std::int32_t> value;
};
struct HFloats {
    std::string key;
    std::vector<float> value;
};

class HBehaviour : public engine::MonoBehaviour {
public:
    // Inspector fields no operation reads.
    engine::Handle<engine::TextAsset> atlasFile;
    std::string family;
    std::string key;

    std::vector<HEnum> enums;
    std::vector<HBoolean> bools;
    std::vector<HInt> ints;
    std::vector<HFloat> floats;
    std::vector<HVector2> vector2s;
    std::vector<HVector3> vector3s;
    std::vector<HColor> colors;
    std::vector<HString> strings;
    std::vector<HEnums> enumss;
    std::vector<HInts> intss;
    std::vector<HFloats> floatss;

    // The first record with the key (exact comparison), else the kind's default: 0, false,
    // zero vectors, white, empty text, empty arrays. Array answers are the remembered array.
    std::int32_t GetEnum(const std::string& k);
    bool GetBool(const std::string& k);
    std::int32_t GetInt(const std::string& k);
    float GetFloat(const std::string& k);
    engine::Vector2 GetVector2(const std::string& k);
    engine::Vector3 GetVector3(const std::string& k);
    engine::Color GetColor(const std::string& k);
    const std::string& GetString(const std::string& k);
    const std::vector<std::int32_t>& GetEnums(const std::string& k);
    const std::vector<std::int32_t>& GetInts(const std::string& k);
    const std::vector<float>& GetFloats(const std::string& k);

private:
    template <class V>
    using Memo = std::unordered_map<std::string, V>;
    Memo<std::int32_t> _enums;
    Memo<bool> _bools;
    Memo<std::int32_t> _ints;
    Memo<float> _floats;
    Memo<engine::Vector2> _vector2s;
    Memo<engine::Vector3> _vector3s;
    Memo<engine::Color> _colors;
    Memo<std::string> _strings;
    Memo<std::vector<std::int32_t>> _enumss;
    Memo<std::vector<std::int32_t>> _intss;
    Memo<std::vector<float>> _floatss;
};
