#pragma once
// The 32 layers, named from the application settings. A mask has bit n set for layer n.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LayerMask {
public:
    int value = 0;

    // -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed layer or an index outside 0-31.
    static std::string LayerToName(int layer);
    // Unknown names add nothing, so the mask of "Nothing" is 0.
    static int GetMask(std::initializer_list<std::string_view> names);
    static int GetMask(const std::vector<std::string>& names);

    static void SetLayerName(int layer, std::string name);  // outside 0-31: an error line
    // Back to layer 0 "Default" only.
    static void ResetNames();
};

}  // namespace engine
