#pragma once
// A developer overlay with the frame rate, its running average and the used heap. Every
// updateInterval seconds of real time it takes the rate of the frames since the last
// measurement and adds it to the average of all measurements; the overlay pass draws
// "FPS:{0},avgFPS:{1},Mem:{2}kb" at the top left, beside the quality overlay's switch.

#include <optional>
#include <string>

#include "engine/MonoBehaviour.h"
#include "engine/Rect.h"

class ShowFPS : public engine::MonoBehaviour {
public:
    static constexpr engine::Rect kLabelRect{160, 0, 300, 25};

    float updateInterval = 0.5f;  // seconds of real time between measurements
    double lastInterval = 0;      // real time of the last measurement
    int frames = 0;               // frames since then
    float currFPS = 0;
    float avgFPS = 0;
    float totalFPS = 0;
    int totalFrames = 0;  // measurements taken

    // avgFPS with two decimals.
    std::string getAvgFps() const;
    // The overlay's label.
    std::string Text() const;

    // The average of the overlay that measured last in this process, kept after it goes (the
    // host's summary prints it); none before any measurement.
    static std::optional<float> lastMeasuredAverage();
    static void ForgetLastMeasuredAverage();
    static std::string TwoDecimals(float value);

protected:
    void Start() override;
    void Update() override;
    void OnGUI() override;
};
