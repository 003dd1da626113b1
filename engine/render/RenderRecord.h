#pragma once
// What rendering records instead of drawing. Each rendered frame adds one FrameRecord: the
// camera passes in the order they ran (depth, then creation order), each with the settings it
// used and the draws it made in render-queue order. Tests read the record and clear it; the
// engine keeps at most kMaxFrames frames (the oldest go first) so a long run stays bounded.
//
// One FrameRecord per frame: the passes that ran in it (the frame's camera walk and cameras
// rendered by hand, in the order they began), and the immediate drawing and blits made outside
// any pass (post). Within a frame at most kMaxPasses passes and kMaxImmediate immediate entries
// (per pass and outside passes) are kept; what goes past is counted in `dropped`.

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

// A texture a drawn material uses: the property and the texture's name.
struct DrawTextureRecord {
    std::string property;
    std::string texture;
    friend bool operator==(const DrawTextureRecord&, const DrawTextureRecord&) = default;
};

struct ImmediateVertex {
    Vector3 position;
    Color color;
    Vector3 uv;
};

enum class ImmediateKind { Primitives, Blit };

// Immediate drawing (GL) and blits (Graphics::Blit).
struct ImmediateRecord {
    ImmediateKind kind = ImmediateKind::Primitives;
    int phase = 0;  // the FramePhase when it was made
    std::int32_t materialId = 0;
    std::string materialName;
    std::string shaderName;
    int materialPass = -1;  // -1: every pass (blits) or none selected
    // Primitives: the mode (GL::QUADS, ...), whether the orthographic unit square was loaded,
    // and the vertices in the order given.
    int mode = 0;
    bool orthographic = false;
    std::vector<ImmediateVertex> vertices;
    // Blits: the textures (id 0 and empty name: the screen).
    std::int32_t sourceId = 0;
    std::string sourceName;
    std::int32_t destinationId = 0;
    std::string destinationName;
};

struct ProjectorRecord {
    std::int32_t projectorId = 0;
    std::string objectName;
    std::int32_t materialId = 0;
    std::string materialName;
    float nearClipPlane = 0;
    float farClipPlane = 0;
    float fieldOfView = 0;
    float aspectRatio = 0;
    bool orthographic = false;
    float orthographicSize = 0;
    Vector3 position;
    Quaternion rotation;
};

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
    int layer = 0;
    // Textures of the material's properties (those given as {"texture": NAME}), by property.
    std::vector<DrawTextureRecord> textures;
    int vertexCount = 0;
    // Toolkit draw calls: the widgets they hold, in drawing order.
    std::vector<std::int32_t> parts;
};

struct CameraPassRecord {
    std::int32_t cameraId = 0;
    std::string cameraName;
    std::int32_t targetTextureId = 0;  // 0: the screen
    std::string targetName;            // empty for the screen
    int targetWidth = 0;               // the target's size, or the screen's
    int targetHeight = 0;
    bool handRendered = false;      // Camera::Render / RenderWithShader rather than the frame walk
    std::string replacementShader;  // empty: none
    std::string replacementTag;
    int depthTextureMode = 0;
    int renderingPath = 0;
    std::vector<std::string> keywords;  // the global keywords enabled, sorted
    bool invertCulling = false;
    int pixelLightCount = 0;
    bool flareLayer = false;  // the camera's object has an enabled flare layer
    std::vector<ProjectorRecord> projectors;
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
    // Immediate drawing and blits made inside the pass (post-render and image callbacks).
    std::vector<ImmediateRecord> immediate;
};

struct FrameRecord {
    int frame = 0;
    std::vector<CameraPassRecord> passes;
    std::vector<ImmediateRecord> post;  // outside any pass
    std::size_t dropped = 0;
};

class RenderRecord {
public:
    static constexpr std::size_t kMaxFrames = 256;
    static constexpr std::size_t kMaxPasses = 256;
    static constexpr std::size_t kMaxImmediate = 1024;

    static const std::deque<FrameRecord>& frames();
    // The newest frame, or none.
    static const FrameRecord* last();
    static void Clear();
    static void Append(FrameRecord frame);
    // The record of the frame now running (Time::frameCount()), made when there is none yet.
    static FrameRecord& Current();
    // Adds immediate drawing to the innermost pass being recorded, else to the frame's post
    // list; false when dropped for the bound.
    static bool AddImmediate(ImmediateRecord entry);
    // The pass records being built (innermost last) hold indices into Current().passes.
    static void PushPass(std::size_t index);
    static void PopPass();
    static CameraPassRecord* InnermostPass();
    // The player's FramePhase as a number (0 without a player).
    static int CurrentPhase();
};

}  // namespace engine
