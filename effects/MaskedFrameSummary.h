#pragma once
// What the host's end-of-run summary tells of the interface guide mask: after each frame,
// Observe keeps a description of the newest frame whose record holds the mask camera's pass
// ("GuideMaskEffect"): its passes in order and the quads drawn over the interface camera.

#include <string>

namespace engine {
struct FrameRecord;
}

class MaskedFrameSummary {
public:
    // Looks at the newest frame record; call once after each frame.
    static void Observe();
    // "frame N; passes: A, B, ...; quads: SHADER alpha A, ..." (the quads drawn inside
    // passes); empty when no frame was masked.
    static const std::string& text();
    static std::string Describe(const engine::FrameRecord& frame);
    static void Reset();

    MaskedFrameSummary() = delete;
};
