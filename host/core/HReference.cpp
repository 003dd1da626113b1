/*
 * Registers the pair types, the enum and the component, then looks up values by key with a linear
 * scan. Each getter hands its own list to First and turns a null result into that kind's default.
 * Nothing is cached, so a change to a list shows at the next call.
 */
#include "host/core/HReference.h"

#include "engine/ComponentRegistry.h"

ENGINE_RECORD(HReference::ComponentPair, "HReference.ComponentPair")
    .Field("key", &HReference::ComponentPair::key)
    .Field("value", &HReference::ComponentPair::value);
ENGINE_RECORD(HReference::ColorPair, "HReference.ColorPair")
    .Field("key", &HReference::ColorPair::key)
    .Field("value", &HReference::ColorPair::value);
ENGINE_RECORD(HReference::StringPair, "HReference.StringPair")
    .Field("key", &HReference::StringPair::key)
    .Field("value", &HReference::StringPair::value);
ENGINE_RECORD(HReference::FloatPair, "HReference.FloatPair")
    .Field("key", &HReference::FloatPair::key)
    .Field("value", &HReference::FloatPair::value);
ENGINE_RECORD(HReference::IntPair, "HReference.IntPair")
    .Field("key", &HReference::IntPair::key)
    .Field("value", &HReference::IntPair::value);
// The getters never consult this enum; the method called decides which list is searched.
ENGINE_ENUM(HReference::ReferenceType, "HReference.ReferenceType")
    .Value("Component", HReference::ReferenceType::Component)
    .Value("Color", HReference::ReferenceType::Color)
    .Value("String", HReference::ReferenceType::String)
    .Value("Float", HReference::ReferenceType::Float)
    .Value("Int", HReference::ReferenceType::Int);

ENGINE_COMPONENT(HReference, "HReference")
    .Field("components", &HReference::components)
    .Field("colors", &HReference::colors)
    .Field("strings", &HReference::strings)
    .Field("floats", &HReference::floats)
    .Field("ints", &HReference::ints);

namespace {
// The result points into the vector itself, so it holds only until the vector is changed; the
// getters use it at once and do not keep it.
template <class Pair>
const Pair* First(const std::vector<Pair>& pairs, const std::string& key) {
    for (const Pair& p : pairs)
        if (p.key == key)
            return &p;
    return nullptr;
}
}  // namespace

// Only the first matching pair counts: if its component is gone the answer is null, even when a
// later pair with the same key holds a live one.
engine::Component* HReference::GetComponentByKey(const std::string& key) const {
    const ComponentPair* p = First(components, key);
    return p ? p->value.get() : nullptr;
}

engine::Color HReference::GetColorByKey(const std::string& key) const {
    const ColorPair* p = First(colors, key);
    return p ? p->value : engine::Color::white();
}

// The optional keeps a stored empty text apart from a missing key, which the colour and number
// getters cannot do: a stored 0 and no pair both answer 0.
std::optional<std::string> HReference::GetStringByKey(const std::string& key) const {
    const StringPair* p = First(strings, key);
    return p ? std::optional<std::string>(p->value) : std::nullopt;
}

float HReference::GetFloatByKey(const std::string& key) const {
    const FloatPair* p = First(floats, key);
    return p ? p->value : 0.0f;
}

std::int32_t HReference::GetIntByKey(const std::string& key) const {
    const IntPair* p = First(ints, key);
    return p ? p->value : 0;
}
