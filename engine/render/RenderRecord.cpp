#include "engine/render/RenderRecord.h"

namespace engine {

namespace {
std::deque<FrameRecord>& Frames() {
    static auto* frames = new std::deque<FrameRecord>();
    return *frames;
}
}  // namespace

const std::deque<FrameRecord>& RenderRecord::frames() {
    return Frames();
}

const FrameRecord* RenderRecord::last() {
    return Frames().empty() ? nullptr : &Frames().back();
}

void RenderRecord::Clear() {
    Frames().clear();
}

void RenderRecord::Append(FrameRecord frame) {
    auto& frames = Frames();
    frames.push_back(std::move(frame));
    while (frames.size() > kMaxFrames)
        frames.pop_front();
}

}  // namespace engine
