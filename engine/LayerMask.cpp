/*
 * Keeps the 32 layer names in one static table and answers lookups by scanning it. A rename
 * therefore shows at the next lookup, while masks computed earlier keep their bits.
 */
#include "engine/LayerMask.h"

#include <array>

#include "engine/Log.h"

namespace engine {
namespace {

std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}

template <class Range>
int MaskOf(const Range& names) {
    int mask = 0;
    for (const auto& name : names) {
        int layer = LayerMask::NameToLayer(name);
        // An unknown name yields -1, which is not a valid shift count, so it is skipped. Names on
        // layers 0 and 3 give 1 | 8 = 9.
        if (layer >= 0)
            mask |= 1 << layer;
    }
    return mask;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this test an empty name would match the first
    // of them.
    if (name.empty())
        return -1;
    const auto& names = Names();
    // When two layers share a name, the lower index wins.
    for (int i = 0; i < 32; ++i)
        if (names[static_cast<std::size_t>(i)] == name)
            return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31)
        return {};
    return Names()[static_cast<std::size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    return MaskOf(names);
}
int LayerMask::GetMask(const std::vector<std::string>& names) {
    return MaskOf(names);
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer > 31) {
        Log::Error("Layer " + std::to_string(layer) + " does not exist (layers are 0 to 31)");
        return;
    }
    Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

void LayerMask::ResetNames() {
    for (auto& n : Names())
        n.clear();
    Names()[0] = "Default";
}

}  // namespace engine
