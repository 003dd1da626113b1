#pragma once
// The engine's quality settings: the pixel light count, the shadow projection, cascade count
// and distance, the named quality levels and the current level with a set-level operation.
// Nothing is drawn, so the values are only recorded; a level here is a name and switching
// levels leaves the other settings as they are. One process-wide state, main thread only;
// Reset restores the defaults.

#include <string>
#include <vector>

namespace engine {

enum class ShadowProjection { CloseFit = 0, StableFit = 1 };

class QualitySettings {
public:
    static int pixelLightCount();
    static void SetPixelLightCount(int count);
    static ShadowProjection shadowProjection();
    static void SetShadowProjection(ShadowProjection projection);
    static int shadowCascades();
    static void SetShadowCascades(int cascades);
    static float shadowDistance();
    static void SetShadowDistance(float distance);

    // The level names, lowest first ("Fastest" to "Fantastic" unless replaced).
    static const std::vector<std::string>& names();
    static void SetNames(std::vector<std::string> names);  // the current level goes back to 0
    static int GetQualityLevel();
    // An index outside the names is an error line and changes nothing.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    // Whether the last level switch asked for the expensive changes (false before any).
    static bool lastSwitchAppliedExpensiveChanges();

    static void Reset();
};

}  // namespace engine
