/*
 * Keeps the recent frames in a bounded queue, next to a stack of the passes still being recorded.
 * Current finds or makes the running frame's record, and immediate drawing goes to the pass on top
 * of the stack, or to the frame's own list when there is none. Each PushPass needs its PopPass, or
 * later drawing lands in the wrong pass.
 */
#include "engine/render/RenderRecord.h"

#include "engine/Player.h"
#include "engine/Time.h"

namespace engine {

namespace {
std::deque<FrameRecord>& Frames() {
    static auto* frames = new std::deque<FrameRecord>();
    return *frames;
}

// The passes being recorded, innermost last: (frame, index into that frame's passes).
struct OpenPass {
    int frame;
    std::size_t index;
};
std::vector<OpenPass>& OpenPasses() {
    static auto* open = new std::vector<OpenPass>();
    return *open;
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
    // Adding a frame when 256 are held makes 257, so the oldest is dropped; references to it end
    // there.
    while (frames.size() > kMaxFrames)
        frames.pop_front();
}

FrameRecord& RenderRecord::Current() {
    auto& frames = Frames();
    int frame = Time::frameCount();
    // Only the newest record is compared, so a changed frame count starts a new one.
    if (frames.empty() || frames.back().frame != frame) {
        FrameRecord fresh;
        fresh.frame = frame;
        Append(std::move(fresh));
    }
    return frames.back();
}

CameraPassRecord* RenderRecord::InnermostPass() {
    auto& open = OpenPasses();
    if (open.empty())
        return nullptr;
    FrameRecord& frame = Current();
    // The frame number and index are checked because Clear leaves the stack of open passes as it
    // is.
    const OpenPass& top = open.back();
    if (top.frame != frame.frame || top.index >= frame.passes.size())
        return nullptr;  // the record was cleared under the pass
    return &frame.passes[top.index];
}

bool RenderRecord::AddImmediate(ImmediateRecord entry) {
    FrameRecord& frame = Current();
    CameraPassRecord* pass = InnermostPass();
    auto& list = pass ? pass->immediate : frame.post;
    if (list.size() >= kMaxImmediate) {
        ++frame.dropped;
        return false;
    }
    list.push_back(std::move(entry));
    return true;
}

int RenderRecord::CurrentPhase() {
    Player* player = Player::Current();
    return player ? static_cast<int>(player->phase()) : 0;
}

void RenderRecord::PushPass(std::size_t index) {
    OpenPasses().push_back({Time::frameCount(), index});
}

void RenderRecord::PopPass() {
    if (!OpenPasses().empty())
        OpenPasses().pop_back();
}

}  // namespace engine
