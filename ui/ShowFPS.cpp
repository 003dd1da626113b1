/*
 * Counts frames in Update and, once the interval has passed, turns the count into a rate and a
 * running mean, which OnGUI draws until the next measurement. Start sets the time from which the
 * first measurement runs. The newest mean also goes into a static slot shared by all instances.
 */
#include "ui/ShowFPS.h"

#include <cstdio>

#include "engine/ComponentRegistry.h"
#include "engine/Profiler.h"
#include "engine/Time.h"
#include "engine/gui/GUI.h"

ENGINE_COMPONENT(ShowFPS, "ShowFPS").Field("updateInterval", &ShowFPS::updateInterval, 0.5f);

namespace {

std::optional<float>& LastAverage() {
    static std::optional<float> average;
    return average;
}

}  // namespace

std::string ShowFPS::TwoDecimals(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", double(value));
    return text;
}

std::string ShowFPS::getAvgFps() const {
    return TwoDecimals(avgFPS);
}

std::string ShowFPS::Text() const {
    const long long kb = engine::Profiler::usedHeapSize() / 1024;
    return "FPS:" + TwoDecimals(currFPS) + ",avgFPS:" + TwoDecimals(avgFPS) +
           ",Mem:" + std::to_string(kb) + "kb";
}

std::optional<float> ShowFPS::lastMeasuredAverage() {
    return LastAverage();
}

void ShowFPS::ForgetLastMeasuredAverage() {
    LastAverage().reset();
}

void ShowFPS::Start() {
    lastInterval = engine::Time::realtimeSinceStartup();
    frames = 0;
}

void ShowFPS::Update() {
    ++frames;
    const double now = engine::Time::realtimeSinceStartup();
    // With an interval of zero or more, this also keeps the divisor below above zero.
    if (now <= lastInterval + updateInterval)
        return;
    // Uses the time really elapsed, not the nominal interval: 26 frames in 0.52 seconds give 50.
    currFPS = float(frames / (now - lastInterval));
    totalFPS += currFPS;
    ++totalFrames;
    // Each measurement weighs the same whatever its length, so rates of 60 and 30 average 45.
    avgFPS = totalFPS / float(totalFrames);
    LastAverage() = avgFPS;
    lastInterval = now;
    frames = 0;
}

void ShowFPS::OnGUI() {
    engine::GUI::Label(kLabelRect, Text());
}
