#pragma once
// What rendering records instead of drawing. Each rendered frame adds one FrameRecord: the
// camera passes in the order they ran (depth, then creation order), each with the settings it
// used and the draws it made in render-queue order. Tests read the record and clear it; the
// engine keeps at most kMaxFrames frames (the oldest go first) so a long run stays bounded.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/FieldCodec.h"
#include "engine/Math.h"
#include "engine/render/Camera.h"

namespace engine {

enum class DrawKind { Renderer, Toolkit };

struct DrawRecord {
    DrawKind kind = DrawKind::Renderer;
    std::int32_t objectId = 0;
    std::string objectName;
    // The renderer component, or the toolkit's own id of the draw call's owner (its panel).
    std::int32_t sourceId = 0;
    std::int32_t materialId = 0;  // 0: none
    std::string materialName;
    std::string shaderName;
    Json properties;  // a snapshot of the material's properties when drawn
    int renderQueue = 0;
    int vertexCount = 0;
    // Toolkit draw calls: the widgets they hold, in drawing order.
    std::vector<std::int32_t> parts;
};

struct CameraPassRecord {
    std::int32_t cameraId = 0;
    std::string cameraName;
    std::int32_t targetTextureId = 0;  // 0: the screen
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor;
    std::int32_t skyboxMaterialId = 0;  // the enabled sky box's material, when clearing with it
    float depth = 0;
    Rect viewport;
    Rect pixelRect;
    int cullingMask = 0;
    Matrix4x4 worldToCamera;
    Matrix4x4 projection;
    std::vector<DrawRecord> draws;
};

struct FrameRecord {
    int frame = 0;
    std::vector<CameraPassRecord> passes;
};

class RenderRecord {
public:
    static constexpr std::size_t kMaxFrames = 256;

    static const std::deque<FrameRecord>& frames();
    // The newest frame, or none.
    static const FrameRecord* last();
    static void Clear();
    static void Append(FrameRecord frame);
};

}  // namespace engine
