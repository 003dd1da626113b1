/*
 * Looks up dictionary entries by a linear scan in order, and compares values deeply through the
 * variant's own equality.
 */
#include "net/NetValue.h"

namespace Solvane::Net {

const NetValue* NetValue::Find(std::string_view key) const {
    const auto* entries = std::get_if<NetDictionary>(&value);
    if (entries == nullptr) {
        return nullptr;
    }
    for (const NetEntry& entry : *entries) {
        if (entry.key == key) {
            // Points into this value, so changing or destroying the dictionary invalidates it.
            return &entry.value;
        }
    }
    return nullptr;
}

// The held type counts too: an int64 1 and a double 1.0 differ.
bool operator==(const NetValue& a, const NetValue& b) {
    return a.value == b.value;
}

bool operator==(const NetEntry& a, const NetEntry& b) {
    return a.key == b.key && a.value == b.value;
}

}  // namespace Solvane::Net
