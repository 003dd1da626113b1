#include "engine/render/RenderPipeline.h"

#include <algorithm>
#include <array>

#include "engine/Time.h"
#include "engine/detail/PlayerAttachment.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/Renderer.h"
#include "engine/render/Skybox.h"

namespace engine {

namespace {

struct SourceEntry {
    RenderPipeline::SourceId id;
    RenderPipeline::DrawSource source;
};

struct PipelineState {
    std::vector<SourceEntry> sources;
    RenderPipeline::SourceId nextSourceId = 1;
    int lastRenderedFrame = -1;
    detail::PlayerAttachment attachment{PlayerHook::Render, [] { RenderPipeline::RenderFrame(); }};
};

PipelineState& State() {
    static auto* state = new PipelineState();
    return *state;
}

bool PassesWithPlanes(const Camera& camera, const std::array<Plane, 6>& planes,
                      const DrawCandidate& candidate) {
    const GameObject* go = candidate.object.get();
    if (!go || go->IsPendingDestroy() || !go->activeInHierarchy() || !candidate.enabled)
        return false;
    int layer = go->layer();
    if (layer < 0 || layer > 31 ||
        ((static_cast<unsigned>(camera.cullingMask()) >> layer) & 1u) == 0)
        return false;
    return candidate.bounds.empty() || GeometryUtility::TestPlanesAABB(planes, candidate.bounds);
}

std::array<Plane, 6> PlanesOf(const Camera& camera) {
    return GeometryUtility::CalculateFrustumPlanes(camera.projectionMatrix() *
                                                   camera.worldToCameraMatrix());
}

CameraPassRecord BeginPass(const Camera& camera) {
    CameraPassRecord pass;
    pass.cameraId = camera.GetInstanceID();
    pass.cameraName = camera.name();
    pass.targetTextureId = camera.targetTexture().get() ? camera.targetTexture().id() : 0;
    pass.clearFlags = camera.clearFlags();
    pass.backgroundColor = camera.backgroundColor();
    if (camera.clearFlags() == CameraClearFlags::Skybox) {
        const Skybox* sky = camera.GetComponent<Skybox>();
        if (sky && sky->enabled() && sky->material().get())
            pass.skyboxMaterialId = sky->material().id();
    }
    pass.depth = camera.depth();
    pass.viewport = camera.rect();
    pass.pixelRect = camera.pixelRect();
    pass.cullingMask = camera.cullingMask();
    pass.worldToCamera = camera.worldToCameraMatrix();
    pass.projection = camera.projectionMatrix();
    return pass;
}

}  // namespace

RenderPipeline::SourceId RenderPipeline::AddDrawSource(DrawSource source) {
    SourceId id = State().nextSourceId++;
    State().sources.push_back({id, std::move(source)});
    return id;
}

void RenderPipeline::RemoveDrawSource(SourceId id) {
    std::erase_if(State().sources, [id](const SourceEntry& e) { return e.id == id; });
}

void RenderPipeline::AttachToPlayer() {
    State().attachment.Ensure();
}

int RenderPipeline::lastRenderedFrame() {
    return State().lastRenderedFrame;
}

bool RenderPipeline::Passes(const Camera& camera, const DrawCandidate& candidate) {
    return PassesWithPlanes(camera, PlanesOf(camera), candidate);
}

void RenderPipeline::RenderFrame() {
    auto& state = State();
    int frame = Time::frameCount();

    // Candidates: renderers in registration order, then the sources' offers.
    std::vector<DrawCandidate> candidates;
    std::vector<Renderer*> rendererOf;  // parallel to candidates; none for source offers
    for (Renderer* r : Renderer::all()) {
        if (!r->IsAlive() || !r->gameObject())
            continue;
        DrawCandidate c;
        c.object = r->gameObject();
        c.enabled = r->enabled() && !r->IsPendingDestroy();
        c.bounds = r->bounds();
        c.renderQueue = r->renderQueue();
        c.record.kind = DrawKind::Renderer;
        c.record.objectId = r->gameObject()->GetInstanceID();
        c.record.objectName = r->gameObject()->name();
        c.record.sourceId = r->GetInstanceID();
        if (const Material* material = r->drawnMaterial()) {
            c.record.materialId = material->GetInstanceID();
            c.record.materialName = material->name();
            if (const Shader* shader = material->shader())
                c.record.shaderName = shader->name();
            c.record.properties = r->drawnProperties();
        }
        c.record.renderQueue = c.renderQueue;
        candidates.push_back(std::move(c));
        rendererOf.push_back(r);
    }
    auto sources = state.sources;  // a source may add or remove sources
    for (auto& entry : sources) {
        std::size_t before = candidates.size();
        entry.source(candidates);
        for (std::size_t i = before; i < candidates.size(); ++i)
            candidates[i].record.renderQueue = candidates[i].renderQueue;
        rendererOf.resize(candidates.size(), nullptr);
    }

    std::vector<Camera*> cameras = Camera::allCameras();
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });

    FrameRecord record;
    record.frame = frame;
    for (Camera* camera : cameras) {
        if (!camera->IsAlive())
            continue;
        Camera::current_ = camera;
        CameraPassRecord pass = BeginPass(*camera);
        auto planes = PlanesOf(*camera);
        std::vector<std::size_t> drawn;
        for (std::size_t i = 0; i < candidates.size(); ++i)
            if (PassesWithPlanes(*camera, planes, candidates[i]))
                drawn.push_back(i);
        std::stable_sort(drawn.begin(), drawn.end(), [&](std::size_t a, std::size_t b) {
            return candidates[a].renderQueue < candidates[b].renderQueue;
        });
        for (std::size_t i : drawn) {
            pass.draws.push_back(candidates[i].record);
            if (rendererOf[i])
                rendererOf[i]->lastDrawnFrame_ = frame;
        }
        record.passes.push_back(std::move(pass));
    }
    Camera::current_ = nullptr;
    state.lastRenderedFrame = frame;
    RenderRecord::Append(std::move(record));
}

}  // namespace engine
