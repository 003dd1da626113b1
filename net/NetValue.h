#pragma once
// A plain host value converted from a MessagePack value: null, boolean, integer, float,
// text, bytes, an array, or a dictionary keeping its entries in order.
// It stands where the binding layer's script value type will go: once the bindings carry
// values into Lua, NetDataEvent::Convert answers that type instead.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "net/Bytes.h"

namespace Solvane::Net {

struct NetValue;
struct NetEntry;
using NetArray = std::vector<NetValue>;
using NetDictionary = std::vector<NetEntry>;  // unique keys, in the source's order

struct NetValue {
    // Integers that fit int64 are int64; only larger positive ones are uint64.
    using Variant = std::variant<std::nullptr_t, bool, std::int64_t, std::uint64_t, double,
                                 std::string, Bytes, NetArray, NetDictionary>;
    Variant value;  // null by default (the first alternative)

    template <class T>
    bool Is() const {
        return std::holds_alternative<T>(value);
    }
    template <class T>
    const T& As() const {
        return std::get<T>(value);
    }
    // The value of a dictionary's key; null when this is no dictionary or lacks the key.
    const NetValue* Find(std::string_view key) const;
};

struct NetEntry {
    std::string key;
    NetValue value;
};

bool operator==(const NetValue& a, const NetValue& b);
bool operator==(const NetEntry& a, const NetEntry& b);

}  // namespace Solvane::Net
