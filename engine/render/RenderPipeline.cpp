/*
 * Turns the scene into recorded camera passes. RenderFrame gathers candidates from renderers and
 * draw sources once, then walks the enabled cameras by depth; RenderCamera does one camera by hand
 * and shares the walk's candidates when called inside it. Both end in RecordPass, which filters
 * and sorts the candidates, runs the callbacks and fills the pass in RenderRecord. One
 * PipelineState keeps the sources, the nesting depth and the renderers' visibility across frames.
 * Callbacks may destroy objects or render more cameras, so objects are held by handle and looked
 * up again afterwards.
 */
#include "engine/render/RenderPipeline.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/detail/InstanceList.h"
#include "engine/detail/PlayerAttachment.h"
#include "engine/render/FlareLayer.h"
#include "engine/render/GL.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/Projector.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderCallbacks.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Skybox.h"

namespace engine {

namespace detail {
// The pass recording's way to the pipeline's private hooks on cameras and renderers.
struct PassRecorder {
    static void SetCurrent(Camera* camera) { RenderPipeline::SetCurrentCamera(camera); }
    static void MarkDrawn(Renderer& r, int frame) { RenderPipeline::MarkDrawn(r, frame); }
};
}  // namespace detail

namespace {

struct SourceEntry {
    RenderPipeline::SourceId id;
    RenderPipeline::DrawSource source;
};

// A renderer's visibility as its callbacks saw it.
struct Visibility {
    Handle<Renderer> renderer;
    bool visible = false;
    int lastDrawnFrame = -1;
};

// What a pass may draw: the candidates and, parallel to them, the renderer behind each
// (none for a draw source's offer).
struct Candidates {
    std::vector<DrawCandidate> items;
    std::vector<Handle<Renderer>> renderers;
};

// While inFrameWalk is set, frameCandidates stays as gathered, since RenderFrame returns at once
// when entered again; nested passes can therefore refer to it. nesting counts the passes under
// way, the walk's own included.
struct PipelineState {
    std::vector<SourceEntry> sources;
    RenderPipeline::SourceId nextSourceId = 1;
    int lastRenderedFrame = -1;
    // Candidates gathered once for the frame's camera walk, and reused by the passes rendered
    // by hand inside it.
    Candidates frameCandidates;
    bool inFrameWalk = false;
    int nesting = 0;
    std::unordered_map<std::int32_t, Visibility> visibility;  // by renderer id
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
    // Layers outside 0 to 31 fail before the shift, which would be undefined for them. With a mask
    // of 5 (binary 101), layer 2 gives 5 >> 2 = 1 and passes, while layer 1 gives 2, whose lowest
    // bit is 0, and is left out.
    int layer = go->layer();
    if (layer < 0 || layer > 31 ||
        ((static_cast<unsigned>(camera.cullingMask()) >> layer) & 1u) == 0)
        return false;
    return candidate.bounds.empty() || GeometryUtility::TestPlanesAABB(planes, candidate.bounds);
}

// Projection times view gives planes in world space, the space the candidates' bounds are in.
std::array<Plane, 6> PlanesOf(const Camera& camera) {
    return GeometryUtility::CalculateFrustumPlanes(camera.projectionMatrix() *
                                                   camera.worldToCameraMatrix());
}

// Renderers go in first and sources after them, an order the stable sort in RecordPass keeps for
// equal queues. Nothing is filtered by camera here, so one list serves several cameras.
void Gather(Candidates& out) {
    out.items.clear();
    out.renderers.clear();
    for (Renderer* r : Renderer::all()) {
        if (!r->IsAlive() || !r->gameObject())
            continue;
        DrawCandidate c;
        c.object = r->gameObject();
        c.enabled = true;  // read again at each pass
        c.bounds = r->bounds();
        c.renderQueue = r->renderQueue();
        c.record.kind = DrawKind::Renderer;
        out.items.push_back(std::move(c));
        out.renderers.emplace_back(r);
    }
    auto sources = State().sources;  // a source may add or remove sources
    for (auto& entry : sources) {
        std::size_t before = out.items.size();
        entry.source(out.items);
        // The queue that sorts the candidate also goes into its record, which is copied whole when
        // drawn.
        for (std::size_t i = before; i < out.items.size(); ++i)
            out.items[i].record.renderQueue = out.items[i].renderQueue;
        // Pads with empty handles so both lists stay parallel; an id of 0 later marks a source's
        // offer.
        out.renderers.resize(out.items.size());
    }
}

// Textures a material's properties name: {"_MainTex": {"texture": NAME, ...}, ...}.
void ReadTextures(const Json& properties, std::vector<DrawTextureRecord>& out) {
    if (!properties.is_object())
        return;
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const Json& value = it.value();
        if (!value.is_object())
            continue;
        auto texture = value.find("texture");
        if (texture != value.end() && texture->is_string())
            out.push_back({it.key(), texture->get<std::string>()});
    }
}

// The caller must have checked that the renderer still has an object. Without a material, the
// material id stays 0 and the names and properties stay unset; RecordPass adds the layer and
// textures.
void FillRendererRecord(const Renderer& r, DrawRecord& record) {
    record.kind = DrawKind::Renderer;
    record.objectId = r.gameObject()->GetInstanceID();
    record.objectName = r.gameObject()->name();
    record.sourceId = r.GetInstanceID();
    if (const Material* material = r.drawnMaterial()) {
        record.materialId = material->GetInstanceID();
        record.materialName = material->name();
        if (const Shader* shader = material->shader())
            record.shaderName = shader->name();
        record.properties = r.drawnProperties();
    }
    record.renderQueue = r.renderQueue();
}

// Copies the settings as they stand before the pass's callbacks run, so later changes by those
// callbacks don't show in these fields.
CameraPassRecord BeginPass(const Camera& camera, const RenderPipeline::PassOptions& options) {
    CameraPassRecord pass;
    pass.cameraId = camera.GetInstanceID();
    pass.cameraName = camera.name();
    const Texture* target = camera.targetTexture().get();
    pass.targetTextureId = target ? target->GetInstanceID() : 0;
    pass.targetName = target ? target->name() : std::string();
    pass.targetWidth = target ? target->width() : Screen::width();
    pass.targetHeight = target ? target->height() : Screen::height();
    pass.handRendered = options.handRendered;
    if (options.replacementShader && options.replacementShader->IsAlive()) {
        pass.replacementShader = options.replacementShader->name();
        pass.replacementTag = options.replacementTag;
    }
    pass.depthTextureMode = camera.depthTextureMode();
    pass.renderingPath = static_cast<int>(camera.renderingPath());
    pass.keywords = Shader::enabledGlobalKeywords();
    pass.invertCulling = GL::invertCulling();
    pass.pixelLightCount = QualitySettings::pixelLightCount();
    if (const auto* flare = camera.GetComponent<FlareLayer>())
        pass.flareLayer = flare->enabled();
    for (const Projector* p : Projector::all()) {
        if (!detail::IsLiveAndEnabled(*p))
            continue;
        ProjectorRecord rec;
        rec.projectorId = p->GetInstanceID();
        rec.objectName = p->name();
        if (const Material* m = p->material().get()) {
            rec.materialId = m->GetInstanceID();
            rec.materialName = m->name();
        }
        rec.nearClipPlane = p->nearClipPlane();
        rec.farClipPlane = p->farClipPlane();
        rec.fieldOfView = p->fieldOfView();
        rec.aspectRatio = p->aspectRatio();
        rec.orthographic = p->orthographic();
        rec.orthographicSize = p->orthographicSize();
        rec.position = p->transform()->position();
        rec.rotation = p->transform()->rotation();
        pass.projectors.push_back(std::move(rec));
    }
    pass.clearFlags = camera.clearFlags();
    pass.backgroundColor = camera.backgroundColor();
    // The id stays 0 when the camera clears another way or has no enabled sky box with a live
    // material.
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

void NoteDrawn(Renderer& r, int frame) {
    detail::PassRecorder::MarkDrawn(r, frame);
    auto& v = State().visibility[r.GetInstanceID()];
    v.renderer = &r;
    v.lastDrawnFrame = frame;
    // visible is set before the callback runs, so a callback that renders another camera showing
    // this renderer doesn't announce it twice.
    if (!v.visible) {
        v.visible = true;
        if (GameObject* go = r.gameObject())
            detail::RenderCallbacks::BecameVisible(*go);
    }
}

// After the frame's walk: renderers no pass drew this frame become invisible.
void UpdateInvisible(int frame) {
    // A renderer last drawn in frame 7 and by no pass in frame 8 is marked invisible and queued
    // for its callback. If it stays undrawn in frame 9, visible is already false and it isn't told
    // again. Destroyed renderers leave the table without a callback.
    std::vector<Handle<Renderer>> lost;
    auto& map = State().visibility;
    for (auto it = map.begin(); it != map.end();) {
        Visibility& v = it->second;
        if (!v.renderer.get()) {
            it = map.erase(it);
            continue;
        }
        if (v.visible && v.lastDrawnFrame != frame) {
            v.visible = false;
            lost.push_back(v.renderer);
        }
        ++it;
    }
    // Callbacks after the walk over the table, since they may draw or destroy.
    std::sort(lost.begin(), lost.end(),
              [](const Handle<Renderer>& a, const Handle<Renderer>& b) { return a.id() < b.id(); });
    // The sort by id gives a repeatable order, which the hash table doesn't. Each handle is read
    // again, since an earlier callback may have destroyed the renderer.
    for (const auto& h : lost)
        if (Renderer* r = h.get(); r && r->gameObject())
            detail::RenderCallbacks::BecameInvisible(*r->gameObject());
}

// Passes the image from effect to effect through temporaries; the last effect gets the camera's
// target, or null when there is none. With two effects and temporaries A and B, the first gets (A,
// B) and the second (B, target).
void RunImageChain(Camera& camera) {
    GameObject* go = camera.gameObject();
    if (!go)
        return;
    std::vector<Handle<Component>> effects;
    for (Component* c : detail::RenderCallbacks::ImageEffects(*go))
        effects.emplace_back(c);
    if (effects.empty())
        return;
    int w = camera.pixelWidth(), h = camera.pixelHeight();
    Handle<RenderTexture> target = camera.targetRenderTexture();
    RenderTexture* source = RenderTexture::GetTemporary(w, h, 24);
    for (std::size_t i = 0; i < effects.size(); ++i) {
        bool last = i + 1 == effects.size();
        // Taken before source is released, so the pool can't hand out the same texture for both
        // ends.
        RenderTexture* destination = last ? target.get() : RenderTexture::GetTemporary(w, h, 24);
        if (Component* effect = effects[i].get())
            detail::RenderCallbacks::RenderImage(*effect, source, destination);
        RenderTexture::ReleaseTemporary(source);
        source = last ? nullptr : destination;
    }
}

void RecordPass(Camera& camera, const RenderPipeline::PassOptions& options,
                const Candidates& candidates) {
    // The set of draws is fixed before this pass's callbacks run, materials are read after the
    // will-render callbacks, and post-render and image effects come once the draws are stored.
    // Callbacks may lead back into this function, so the open-pass stack, nesting and the current
    // camera must be put back at the end.
    auto& state = State();
    Camera* previous = Camera::current();
    FrameRecord& frame = RenderRecord::Current();
    int frameNumber = frame.frame;
    // A full frame drops the pass before anything is opened: it is counted, and none of its
    // callbacks run.
    if (frame.passes.size() >= RenderRecord::kMaxPasses) {
        ++frame.dropped;
        return;
    }
    // The pass keeps its place in the record even when nested passes follow inside it.
    std::size_t index = frame.passes.size();
    frame.passes.push_back(BeginPass(camera, options));
    // An index, not a pointer, because a nested pass appends to the same vector and may move its
    // elements.
    RenderRecord::PushPass(index);
    ++state.nesting;
    Handle<Camera> self = &camera;
    detail::PassRecorder::SetCurrent(&camera);

    auto planes = PlanesOf(camera);
    std::vector<std::size_t> drawn;
    for (std::size_t i = 0; i < candidates.items.size(); ++i) {
        // A nonzero id marks a renderer's entry. Its enabled state is read here, not in Gather,
        // because an earlier pass's callbacks may have switched it off or destroyed it.
        const Renderer* r = candidates.renderers[i].get();
        if (candidates.renderers[i].id() != 0 && (!r || !r->enabled() || r->IsPendingDestroy()))
            continue;
        if (PassesWithPlanes(camera, planes, candidates.items[i]))
            drawn.push_back(i);
    }
    // Stable, so equal queues keep the gathered order: queues 20, 10, 10 at positions 0, 1, 2 are
    // drawn as 1, 2, 0.
    std::stable_sort(drawn.begin(), drawn.end(), [&](std::size_t a, std::size_t b) {
        return candidates.items[a].renderQueue < candidates.items[b].renderQueue;
    });

    // (1) Before each draw: visibility, then will-render-object.
    for (std::size_t i : drawn) {
        if (Renderer* r = candidates.renderers[i].get()) {
            NoteDrawn(*r, frameNumber);
            if (GameObject* go = r->gameObject()) {
                detail::RenderCallbacks::WillRenderObject(*go);
                // Sets the current camera back after the callbacks; the handle gives null if they
                // destroyed it.
                detail::PassRecorder::SetCurrent(self.get());
            }
        }
    }
    // (2) The draws, with what the callbacks left on the materials.
    std::vector<DrawRecord> draws;
    for (std::size_t i : drawn) {
        DrawRecord record;
        const GameObject* go = candidates.items[i].object.get();
        if (candidates.renderers[i].id() != 0) {
            const Renderer* r = candidates.renderers[i].get();
            if (!r || !r->gameObject() || !go)
                continue;  // destroyed by a callback
            FillRendererRecord(*r, record);
        } else {
            if (!go)
                continue;
            record = candidates.items[i].record;
        }
        record.layer = go->layer();
        ReadTextures(record.properties, record.textures);
        draws.push_back(std::move(record));
    }
    // No pass is found if a callback cleared the record, and the draws are then discarded.
    if (CameraPassRecord* pass = RenderRecord::InnermostPass())
        pass->draws = std::move(draws);

    // (3) Post-render and (4) the image chain, on the camera's object.
    if (Camera* cam = self.get(); cam && cam->gameObject()) {
        detail::RenderCallbacks::PostRender(*cam->gameObject());
        detail::PassRecorder::SetCurrent(self.get());
        // Looked up again, because post-render may have destroyed the camera.
        if ((cam = self.get()) != nullptr)
            RunImageChain(*cam);
    }

    // Closes what was opened above, so that an outer pass receives immediate drawing again and its
    // camera is current.
    --state.nesting;
    RenderRecord::PopPass();
    detail::PassRecorder::SetCurrent(previous);
}

}  // namespace

RenderPipeline::SourceId RenderPipeline::AddDrawSource(DrawSource source) {
    SourceId id = State().nextSourceId++;
    State().sources.push_back({id, std::move(source)});
    return id;
}

// An unknown id changes nothing. Called from within a source, it takes effect at the next
// gathering, since Gather walks a copy.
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

void RenderPipeline::SetCurrentCamera(Camera* camera) {
    Camera::current_ = camera;
}

void RenderPipeline::MarkDrawn(Renderer& renderer, int frame) {
    renderer.lastDrawnFrame_ = frame;
}

void RenderPipeline::RenderCamera(Camera& camera, const PassOptions& options) {
    auto& state = State();
    if (!camera.IsAlive() || !camera.gameObject())
        return;
    // The limit counts the outer passes too: inside a walk's pass nesting is 1, so seven more can
    // open within each other before nesting reaches 8 and the next is refused.
    if (state.nesting >= kMaxNesting) {
        Log::Warning("Camera.Render: \"" + camera.name() + "\" nested more than " +
                     std::to_string(kMaxNesting) + " deep inside render callbacks; skipped");
        return;
    }
    if (state.inFrameWalk) {
        RecordPass(camera, options, state.frameCandidates);
        return;
    }
    // Outside the walk there is no gathered list to share, so this camera gathers its own.
    Candidates candidates;
    Gather(candidates);
    RecordPass(camera, options, candidates);
}

void RenderPipeline::RenderFrame() {
    auto& state = State();
    if (state.inFrameWalk)
        return;  // a callback asking for a whole frame inside the walk
    int frame = Time::frameCount();
    Gather(state.frameCandidates);

    std::vector<Camera*> cameras = Camera::allCameras();
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    std::vector<Handle<Camera>> order(cameras.begin(), cameras.end());

    RenderRecord::Current();  // a frame that draws nothing still has its record
    state.inFrameWalk = true;
    PassOptions options;
    options.handRendered = false;
    for (const auto& h : order) {
        Camera* camera = h.get();
        // A camera switched off or destroyed by an earlier pass's callbacks is skipped.
        if (!camera || !detail::IsLiveAndEnabled(*camera))
            continue;
        RecordPass(*camera, options, state.frameCandidates);
    }
    // The walk is closed before UpdateInvisible, so a camera rendered by hand from a
    // became-invisible callback gathers fresh candidates instead of using the emptied list.
    state.inFrameWalk = false;
    state.frameCandidates = {};
    Camera::current_ = nullptr;
    state.lastRenderedFrame = frame;
    UpdateInvisible(frame);
}

}  // namespace engine
