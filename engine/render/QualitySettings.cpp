/*
 * Keeps the quality settings in one process-wide state object that every accessor reaches through
 * State(). Setters store what they are given; only the level index is checked, against the current
 * names.
 */
#include "engine/render/QualitySettings.h"

#include "engine/Log.h"

namespace engine {

namespace {

// These initialisers are the defaults, both at first use and after Reset.
struct QualityState {
    int pixelLightCount = 0;
    ShadowProjection projection = ShadowProjection::StableFit;
    int cascades = 4;
    float distance = 150.0f;
    std::vector<std::string> names = {"Fastest", "Fast",      "Simple",
                                      "Good",    "Beautiful", "Fantastic"};
    int level = 0;
    bool lastSwitchExpensive = false;
};

QualityState& State() {
    // Built on the first call, so code that runs during static initialisation can already use the
    // settings.
    static QualityState state;
    return state;
}

}  // namespace

int QualitySettings::pixelLightCount() {
    return State().pixelLightCount;
}
void QualitySettings::SetPixelLightCount(int count) {
    State().pixelLightCount = count;
}
ShadowProjection QualitySettings::shadowProjection() {
    return State().projection;
}
void QualitySettings::SetShadowProjection(ShadowProjection projection) {
    State().projection = projection;
}
int QualitySettings::shadowCascades() {
    return State().cascades;
}
void QualitySettings::SetShadowCascades(int cascades) {
    State().cascades = cascades;
}
float QualitySettings::shadowDistance() {
    return State().distance;
}
void QualitySettings::SetShadowDistance(float distance) {
    State().distance = distance;
}

const std::vector<std::string>& QualitySettings::names() {
    return State().names;
}
void QualitySettings::SetNames(std::vector<std::string> names) {
    State().names = std::move(names);
    // The old index might lie past the end of a shorter list: level 5 has no name once only two
    // remain.
    State().level = 0;
}
int QualitySettings::GetQualityLevel() {
    return State().level;
}
void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
    QualityState& s = State();
    // With six names, 0 to 5 pass; -1 and 6 are logged and leave both the level and the
    // expensive-changes flag alone.
    if (index < 0 || index >= int(s.names.size())) {
        Log::Error("QualitySettings.SetQualityLevel: there is no quality level " +
                   std::to_string(index) + " (" + std::to_string(s.names.size()) + " levels)");
        return;
    }
    s.level = index;
    s.lastSwitchExpensive = applyExpensiveChanges;
}
bool QualitySettings::lastSwitchAppliedExpensiveChanges() {
    return State().lastSwitchExpensive;
}

void QualitySettings::Reset() {
    // Assigns over the same object, so a reference obtained from names() stays bound and now shows
    // the default names.
    State() = QualityState{};
}

}  // namespace engine
