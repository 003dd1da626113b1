#pragma once
// A scene component holding lists of key/value pairs set in scene data (components, colours,
// texts, floats, integers), looked up on every call: the first pair with the key (exact
// comparison) answers. No host operation and no script reaches it; it serves scene data.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"

class HReference : public engine::MonoBehaviour {
public:
    enum class ReferenceType { Component = 0, Color = 1, String = 2, Float = 3, Int = 4 };

    struct ComponentPair {
        std::string key;
        engine::Handle<engine::Component> value;
    };
    struct ColorPair {
        std::string key;
        engine::Color value{};
    };
    struct StringPair {
        std::string key;
        std::string value;
    };
    struct FloatPair {
        std::string key;
        float value = 0;
    };
    struct IntPair {
        std::string key;
        std::int32_t value = 0;
    };

    std::vector<ComponentPair> components;
    std::vector<ColorPair> colors;
    std::vector<StringPair> strings;
    std::vector<FloatPair> floats;
    std::vector<IntPair> ints;

    // None when no pair has the key (or its component is gone).
    engine::Component* GetComponentByKey(const std::string& key) const;
    // The component as T; none when missing. A component of another class throws
    // std::bad_cast (an invalid conversion).
    template <class T>
    T* GetComponentByKey(const std::string& key) const {
        engine::Component* c = GetComponentByKey(key);
        if (!c)
            return nullptr;
        T* typed = dynamic_cast<T*>(c);
        if (!typed)
            throw std::bad_cast();
        return typed;
    }
    engine::Color GetColorByKey(const std::string& key) const;                // white when missing
    std::optional<std::string> GetStringByKey(const std::string& key) const;  // none when missing
    float GetFloatByKey(const std::string& key) const;                        // 0 when missing
    std::int32_t GetIntByKey(const std::string& key) const;                   // 0 when missing
};
