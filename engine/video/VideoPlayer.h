#pragma once
// The video player stand-in: it decodes nothing. In URL mode, Prepare reads the video's length
// and frame rate (docs/formats.md, "Video descriptions") and reports prepared a number of
// frames later; Play then advances the frame index with scaled time and, at the last frame,
// raises the loop-point event with the player (and starts over while looping). Tests may set
// the preparation delay (or never), the length, and raise the loop point themselves.
//
//   player->SetUrl(url); player->Prepare();   // prepared at a later frame's per-frame step
//   player->AddLoopPointReached([](VideoPlayer& p) { ... });

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/MonoBehaviour.h"

namespace engine {

enum class VideoSource { VideoClip = 0, Url = 1 };

// One raised loop point, as the record keeps it.
struct VideoLoopPoint {
    int frame = 0;  // the engine frame
    std::string objectName;
    std::string url;
    std::size_t handlers = 0;  // handlers listening when it was raised
};

class VideoPlayer : public MonoBehaviour {
public:
    using LoopPointHandler = std::function<void(VideoPlayer&)>;
    using HandlerId = std::uint64_t;
    static constexpr int kNeverPrepared = -1;
    // Descriptions larger than this are refused.
    static constexpr std::size_t kMaxDescriptionBytes = 64 * 1024;

    VideoSource source = VideoSource::VideoClip;
    bool playOnAwake = true;
    bool isLooping = true;

    const std::string& url() const { return url_; }
    // A different URL drops the preparation and stops playing.
    void SetUrl(std::string url);

    // Starts preparing the URL (a no-op without one, or in clip mode). A description that is
    // missing or unreadable logs an error and the player never becomes prepared.
    void Prepare();
    bool isPrepared() const { return prepared_; }
    // Plays at once when prepared, otherwise prepares and plays once prepared.
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    // The frame shown: -1 before playing, then 0 to frameCount() - 1.
    std::int64_t frame() const { return frame_; }
    std::uint64_t frameCount() const { return frameCount_; }
    float frameRate() const { return frameRate_; }
    int playCount() const { return playCount_; }  // how often playing started

    // The loop-point event: every handler, in the order added, with this player.
    HandlerId AddLoopPointReached(LoopPointHandler handler);
    void RemoveLoopPointReached(HandlerId id);
    std::size_t loopPointHandlerCount() const { return handlers_.size(); }

    // Tests: frames from Prepare to prepared (at least 1), or kNeverPrepared.
    void SetPrepareDelayFrames(int frames) { prepareDelay_ = frames; }
    // Tests: the length in frames, instead of the description's (none: the description's).
    void SetLengthOverride(std::optional<std::uint64_t> frames) { lengthOverride_ = frames; }
    // Tests: raises the loop-point event now.
    void FireLoopPoint();

    // Every loop point raised, in order (at most kMaxRecord; the oldest half goes when full).
    static constexpr std::size_t kMaxRecord = 256;
    static const std::vector<VideoLoopPoint>& loopPoints();
    static void ClearRecord();

protected:
    void Awake() override;
    void Update() override;

private:
    bool ReadDescription();
    void Advance(double seconds);

    std::string url_;
    bool preparing_ = false;
    bool prepared_ = false;
    bool playWhenPrepared_ = false;
    bool playing_ = false;
    int preparedAtFrame_ = 0;
    int prepareDelay_ = 1;
    std::optional<std::uint64_t> lengthOverride_;
    std::uint64_t frameCount_ = 0;
    float frameRate_ = 30;
    double playTime_ = 0;
    std::int64_t frame_ = -1;
    int playCount_ = 0;
    bool loopPointRaised_ = false;  // in this pass over the last frame
    std::vector<std::pair<HandlerId, LoopPointHandler>> handlers_;
    HandlerId nextHandler_ = 1;
};

}  // namespace engine
