/*
 * Gives the engine's data readers a component, a record and an enum to fill, each bound to a text
 * name by a registration chain. Data picks a class by that text and a field by its key, and the
 * chain ties the key to a member pointer through which the value can be set. A member without a
 * Field line has no key, so a new member needs both. The component holds the record directly and
 * in a list, so nested reading is exercised as well.
 */
#pragma once
// Classes that fuzzed scene and bundle data can name: a component with a field of each form
// (so every field reader is reached), an enum and a record. Included by one source per program,
// which registers them.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Quaternion.h"
#include "engine/Rect.h"
#include "engine/Transform.h"
#include "engine/Vector.h"

namespace fuzz_fields {

// The gap before Fast keeps value and position apart: the third name stands for 5, not 2.
enum class Mode { Off = 0, Slow = 1, Fast = 5 };

struct Limits {
    int max = 0;
    std::string label;
    std::vector<float> steps;
};

class Fields : public engine::MonoBehaviour {
public:
    bool flag = false;
    int count = 0;
    // Holds 0 to 255 only, so a number such as 256 that suits count does not fit here.
    std::uint8_t small = 0;
    std::int64_t wide = 0;
    float ratio = 0;
    double precise = 0;
    std::string title;
    Mode mode = Mode::Off;
    engine::Vector2 v2;
    engine::Vector3 v3;
    engine::Vector4 v4;
    engine::Quaternion rot;
    engine::Color tint;
    engine::Rect area;
    std::vector<int> numbers;
    std::vector<std::vector<std::string>> nested;
    Limits limits;
    std::vector<Limits> tiers;
    engine::Handle<engine::GameObject> target;
    engine::Handle<engine::Transform> anchor;
    // A handle to the component's own class, so two components in the data can refer to each
    // other.
    engine::Handle<Fields> peer;
};

ENGINE_ENUM(Mode, "FuzzMode")
    .Value("Off", Mode::Off)
    .Value("Slow", Mode::Slow)
    .Value("Fast", Mode::Fast);
// Record assets select this class by writing "FuzzLimits" under their "class" key.
ENGINE_RECORD(Limits, "FuzzLimits")
    .Field("max", &Limits::max)
    .Field("label", &Limits::label)
    .Field("steps", &Limits::steps);
ENGINE_COMPONENT(Fields, "Fuzz.Fields")
    .Field("flag", &Fields::flag)
    .Field("count", &Fields::count)
    .Field("small", &Fields::small)
    .Field("wide", &Fields::wide)
    .Field("ratio", &Fields::ratio)
    .Field("precise", &Fields::precise)
    .Field("title", &Fields::title)
    .Field("mode", &Fields::mode)
    .Field("v2", &Fields::v2)
    .Field("v3", &Fields::v3)
    .Field("v4", &Fields::v4)
    .Field("rot", &Fields::rot)
    .Field("tint", &Fields::tint)
    .Field("area", &Fields::area)
    .Field("numbers", &Fields::numbers)
    .Field("nested", &Fields::nested)
    .Field("limits", &Fields::limits)
    .Field("tiers", &Fields::tiers)
    .Field("target", &Fields::target)
    .Field("anchor", &Fields::anchor)
    .Field("peer", &Fields::peer);

}  // namespace fuzz_fields
