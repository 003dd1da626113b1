/*
 * Turns frame records into one line of text. Observe replaces the stored line only when the newest
 * frame has a mask pass, so later unmasked frames leave it standing until Reset.
 */
#include "effects/MaskedFrameSummary.h"

#include <algorithm>
#include <cstdio>

#include "engine/render/RenderRecord.h"

namespace {
// The string is never destroyed, so references from text() stay valid even during static
// destruction; its contents still change with Observe and Reset.
std::string& Text() {
    static auto* text = new std::string();
    return *text;
}

std::string TwoDecimals(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}
}  // namespace

void MaskedFrameSummary::Observe() {
    const engine::FrameRecord* frame = engine::RenderRecord::last();
    if (!frame)
        return;
    bool masked = std::any_of(frame->passes.begin(), frame->passes.end(),
                              [](const auto& p) { return p.cameraName == "GuideMaskEffect"; });
    if (masked)
        Text() = Describe(*frame);
}

const std::string& MaskedFrameSummary::text() {
    return Text();
}

std::string MaskedFrameSummary::Describe(const engine::FrameRecord& frame) {
    std::string passes;
    std::string quads;
    for (const auto& pass : frame.passes) {
        passes += (passes.empty() ? "" : ", ") + pass.cameraName;
        for (const auto& entry : pass.immediate) {
            // The vertex check also protects the front() call below, which is undefined on an
            // empty list.
            if (entry.kind != engine::ImmediateKind::Primitives || entry.vertices.empty())
                continue;
            // The first vertex's alpha stands for the whole quad, as in "no shader alpha 0.50".
            quads += (quads.empty() ? "" : ", ") +
                     (entry.shaderName.empty() ? std::string("no shader") : entry.shaderName) +
                     " alpha " + TwoDecimals(entry.vertices.front().color.a);
        }
    }
    return "frame " + std::to_string(frame.frame) + "; passes: " + passes +
           "; quads: " + (quads.empty() ? std::string("none") : quads);
}

void MaskedFrameSummary::Reset() {
    Text().clear();
}
