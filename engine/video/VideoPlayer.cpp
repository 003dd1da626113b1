/*
 * Plays a video as a clock only: a description gives the length and frame rate, and passing time
 * moves a frame index. Prepare reads the description and sets an engine frame to wait for; Update
 * marks the player prepared once that frame comes and starts a Play that was waiting. While
 * playing, Update calls Advance, which raises the loop point on the last frame. Stop and a changed
 * URL drop the preparation, so the next Play prepares again. Raised loop points go into one record
 * shared by all players.
 */
#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/detail/FileRead.h"

namespace engine {

ENGINE_ENUM(VideoSource, "VideoSource")
    .Value("VideoClip", VideoSource::VideoClip)
    .Value("Url", VideoSource::Url);
ENGINE_COMPONENT(VideoPlayer, "engine.VideoPlayer")
    .Field("source", &VideoPlayer::source)
    .Field("playOnAwake", &VideoPlayer::playOnAwake, true)
    .Field("isLooping", &VideoPlayer::isLooping, true);

namespace {

constexpr std::uint64_t kMaxFrames = std::uint64_t(1) << 32;
constexpr double kMaxFrameRate = 1000;

std::vector<VideoLoopPoint>& Record() {
    static std::vector<VideoLoopPoint> record;
    return record;
}

}  // namespace

void VideoPlayer::SetUrl(std::string url) {
    if (url == url_)
        return;
    url_ = std::move(url);
    Stop();
}

void VideoPlayer::Prepare() {
    if (source != VideoSource::Url || url_.empty() || prepared_ || preparing_)
        return;
    if (!ReadDescription())
        return;
    preparing_ = true;
    // At least one frame passes before the player is prepared, even for a delay of 0;
    // kNeverPrepared is checked in Update.
    preparedAtFrame_ = Time::frameCount() + std::max(1, prepareDelay_);
}

void VideoPlayer::Play() {
    if (!prepared_) {
        // The request outlives this call: Update plays once prepared, and Stop cancels it.
        playWhenPrepared_ = true;
        Prepare();
        return;
    }
    if (playing_)
        return;
    playing_ = true;
    playWhenPrepared_ = false;
    playTime_ = 0;
    frame_ = 0;
    loopPointRaised_ = false;
    ++playCount_;
}

void VideoPlayer::Stop() {
    preparing_ = prepared_ = playWhenPrepared_ = playing_ = false;
    playTime_ = 0;
    frame_ = -1;
}

VideoPlayer::HandlerId VideoPlayer::AddLoopPointReached(LoopPointHandler handler) {
    HandlerId id = nextHandler_++;
    handlers_.emplace_back(id, std::move(handler));
    return id;
}

void VideoPlayer::RemoveLoopPointReached(HandlerId id) {
    std::erase_if(handlers_, [&](const auto& entry) { return entry.first == id; });
}

void VideoPlayer::FireLoopPoint() {
    // The ids are copied first, so a handler added during the event waits for the next one.
    std::vector<HandlerId> ids;
    for (const auto& entry : handlers_)
        ids.push_back(entry.first);
    auto& record = Record();
    // At 256 entries the oldest 128 go, and the new one makes 129.
    if (record.size() >= kMaxRecord)
        record.erase(record.begin(), record.begin() + kMaxRecord / 2);
    record.push_back({Time::frameCount(), name(), url_, ids.size()});
    for (HandlerId id : ids) {
        // A handler may remove others (or itself) while the event runs.
        auto it = std::find_if(handlers_.begin(), handlers_.end(),
                               [&](const auto& entry) { return entry.first == id; });
        if (it == handlers_.end())
            continue;
        // Called through a copy, since a handler that removes itself would otherwise destroy the
        // function being run.
        LoopPointHandler handler = it->second;
        handler(*this);
    }
}

const std::vector<VideoLoopPoint>& VideoPlayer::loopPoints() {
    return Record();
}

void VideoPlayer::ClearRecord() {
    Record().clear();
}

void VideoPlayer::Awake() {
    if (playOnAwake)
        Play();
}

void VideoPlayer::Update() {
    // Advancing comes before the preparation check, so a play started below shows frame 0 until
    // the next Update.
    if (playing_)
        Advance(Time::deltaTime());
    if (preparing_ && prepareDelay_ != kNeverPrepared && Time::frameCount() >= preparedAtFrame_) {
        preparing_ = false;
        prepared_ = true;
        if (playWhenPrepared_)
            Play();
    }
}

void VideoPlayer::Advance(double seconds) {
    constexpr double kSlack = 1e-6;  // summed float deltas land a hair short of a frame
    const double length = static_cast<double>(frameCount_) / frameRate_;
    const auto last = static_cast<std::int64_t>(frameCount_ - 1);
    playTime_ += seconds;
    // With 30 frames at 30 a second the length is 1; a time of 2.5 wraps to 0.5, which is frame
    // 15. A time a hair below 1 counts as a full pass and would go slightly negative, hence the
    // max.
    if (isLooping && playTime_ + kSlack >= length)
        playTime_ = std::max(0.0, playTime_ - length * std::floor((playTime_ + kSlack) / length));
    frame_ = std::min<std::int64_t>(
        static_cast<std::int64_t>(std::floor(playTime_ * frameRate_ + kSlack)), last);
    if (frame_ < last) {
        loopPointRaised_ = false;
        return;
    }
    if (loopPointRaised_)
        return;
    loopPointRaised_ = true;
    // Cleared before the handlers run, so one that calls Play restarts the video instead of
    // finding it still playing.
    if (!isLooping)
        playing_ = false;
    FireLoopPoint();
}

bool VideoPlayer::ReadDescription() {
    if (lengthOverride_) {
        // A length of 0 becomes 1, so frameCount_ - 1 can't wrap around in Advance.
        frameCount_ = std::clamp<std::uint64_t>(*lengthOverride_, 1, kMaxFrames);
        return true;
    }
    auto fail = [&](const std::string& why) {
        Log::Error("VideoPlayer: can't prepare '" + url_ + "': " + why);
        return false;
    };
    std::string path = Application::ResolvePackagedPath(url_);
    if (path.rfind("file://", 0) == 0)
        path.erase(0, 7);
    std::string error;
    auto bytes = detail::ReadWholeFile(path, kMaxDescriptionBytes, error);
    if (!bytes)
        return fail(error);
    // Parsing without exceptions gives a discarded value for bad text, which then fails the object
    // test.
    Json description = Json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (!description.is_object())
        return fail("not a video description");
    const Json& frames = description.value("frameCount", Json());
    const Json& rate = description.value("frameRate", Json(30.0));
    if (!frames.is_number_integer() || frames.get<std::int64_t>() < 1 ||
        frames.get<std::uint64_t>() > kMaxFrames)
        return fail("frameCount must be a whole number from 1 to 2^32");
    if (!rate.is_number() || !(rate.get<double>() > 0) || rate.get<double>() > kMaxFrameRate)
        return fail("frameRate must be above 0 and at most 1000");
    frameCount_ = frames.get<std::uint64_t>();
    frameRate_ = rate.get<float>();
    return true;
}

}  // namespace engine
