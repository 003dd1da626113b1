/*
 * Sets one scene object apart from its surroundings through a mask texture. InitEffect moves the
 * target's hierarchy to the display layer. OnPostRender then draws the other objects and the
 * target into a screen texture in two passes, and DoPostRender lays that texture over the
 * interface camera's picture. Layers and camera masks are saved on the way in and put back in
 * OnDestroy, unless a newer mask took them over in its Awake.
 */
#include "effects/GuideSceneMaskEffect.h"

#include "effects/CameraPostRender.h"
#include "effects/EffectShaders.h"
#include "effects/GuideMainCamera.h"
#include "effects/MainInterfaceCamera.h"
#include "effects/RenderTextureMgr.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/render/GL.h"
#include "host/script/Util.h"
#include "ui/UIUtil.h"

namespace {
engine::Handle<GuideSceneMaskEffect> g_instance;
// The mask last stopped: it lives until the end of the frame.
engine::Handle<GuideSceneMaskEffect> g_stopped;
// Camera masks hold one bit per layer: a layer numbered 5, for example, would give 32.
constexpr int kDisplayBit = 1 << GuideSceneMaskEffect::DISPLAY_LAYER;

void CollectLayers(engine::GameObject* go,
                   std::vector<std::pair<engine::Handle<engine::GameObject>, int>>& out) {
    if (!go)
        return;
    // Records the layer of each object, parent before children. The handles let a restore skip
    // objects destroyed in the meantime.
    out.emplace_back(go, go->layer());
    engine::Transform* t = go->transform();
    for (std::size_t i = 0; i < t->childCount(); ++i)
        CollectLayers(t->GetChild(i)->gameObject(), out);
}
}  // namespace

const bool GuideSceneMaskEffect::registered_ =
    (engine::DefineComponent<GuideSceneMaskEffect>("GuideSceneMaskEffect"), true);

GuideSceneMaskEffect* GuideSceneMaskEffect::instance() {
    return g_instance.get();
}

void GuideSceneMaskEffect::ApplyGuideSceneMaskEffect(engine::GameObject* target, bool grey) {
    if (!g_instance) {
        engine::Camera* main = engine::Camera::main();
        if (!main) {
            engine::Log::Warning("GuideSceneMaskEffect.ApplyGuideSceneMaskEffect: no main camera");
            return;
        }
        // The component sits on the main camera, whose rendering triggers OnPostRender. The camera
        // whose masks change is GuideMainCamera::current(), which can be a different one.
        g_instance = main->gameObject()->AddComponent<GuideSceneMaskEffect>();
    }
    if (GuideSceneMaskEffect* mask = g_instance.get())
        mask->InitEffect(target, grey);
}

void GuideSceneMaskEffect::StopGuideSceneMaskEffect() {
    if (GuideSceneMaskEffect* mask = g_instance.get()) {
        engine::Object::Destroy(mask);
        // Remembered because Destroy is delayed: an Apply in the same frame adds a new mask, whose
        // Awake finds this one and takes over its saved state.
        g_stopped = mask;
    }
    g_instance.reset();
}

void GuideSceneMaskEffect::InitEffect(engine::GameObject* target, bool grey) {
    // A change of target, to null as well, first gives the old hierarchy its layers back.
    if (target != targetObj_.get())
        RestoreTargetLayers();
    targetObj_ = target;
    useGreyMask = grey;
    engine::Log::Info(std::string("GuideSceneMaskEffect target: ") +
                      (target ? target->name() : "null"));
    if (!target)
        return;
    // For a repeated target the list is still filled and must stay: its objects already carry
    // DISPLAY_LAYER, and collecting again would record that as their original layer.
    if (savedLayers_.empty())
        CollectLayers(target, savedLayers_);
    Util::RecursiveSetLayer(target, DISPLAY_LAYER);
}

void GuideSceneMaskEffect::RestoreTargetLayers() {
    for (const auto& [h, layer] : savedLayers_)
        if (engine::GameObject* go = h.get())
            go->SetLayer(layer);
    savedLayers_.clear();
}

// A stopped mask's own end would put back the camera masks and layers that this one relies
// on; this one puts them back at its end instead.
void GuideSceneMaskEffect::TakeOverFrom(GuideSceneMaskEffect& stopped) {
    // Awake has just read masks that the stopped mask had already changed. With a display bit of 4
    // and an original culling mask of 3, it read 7, and restoring from that would leave the bit
    // on. The saved values are valid only for the same camera, and only if they weren't handed on
    // before.
    if (cacheCamera_ && stopped.cacheCamera_ == cacheCamera_ && !stopped.masksHandedOver_) {
        savedEventMask_ = stopped.savedEventMask_;
        savedCullingMask_ = stopped.savedCullingMask_;
        stopped.masksHandedOver_ = true;
    }
    savedLayers_ = std::move(stopped.savedLayers_);
    // A moved-from vector has no specified content; clearing it ensures that the stopped mask's
    // OnDestroy restores no layers.
    stopped.savedLayers_.clear();
    // Lets the InitEffect that follows tell a repeated target, which keeps the saved layers, from
    // a new one, which restores them first.
    targetObj_ = stopped.targetObj_;
}

void GuideSceneMaskEffect::Awake() {
    sd_ = EffectShaders::Load("DepthOnly");
    engine::Camera* guide = GuideMainCamera::current();
    cacheCamera_ = guide;
    if (guide) {
        savedEventMask_ = guide->eventMask();
        savedCullingMask_ = guide->cullingMask();
    }
    // Placed after the masks are read, because the takeover may replace those values, and before
    // the camera is changed below.
    if (GuideSceneMaskEffect* stopped = g_stopped.get(); stopped && stopped != this)
        TakeOverFrom(*stopped);
    if (guide) {
        // The event mask is replaced, so only the display layer gets this camera's events. The
        // culling mask just gains the bit, so the rest of the scene is still drawn.
        guide->SetEventMask(kDisplayBit);
        guide->SetCullingMask(guide->cullingMask() | kDisplayBit);
    }
    auto* holder = engine::GameObject::Create("xx");
    auto* copy = holder->AddComponent<engine::Camera>();
    copyCamera_ = copy;
    if (guide)
        holder->transform()->SetParent(guide->transform()->parent(), false);
    holder->transform()->SetLocalPosition({0, 0, 0});
    holder->transform()->SetLocalRotation(engine::Quaternion::identity());
    holder->transform()->SetLocalScale({1, 1, 1});
    // OnPostRender renders this camera by hand.
    copy->SetEnabled(false);
    if (!cutoutMaskMat_)
        if (engine::Shader* cutout = EffectShaders::Load("Shader/MaskWithCutoutTex"))
            cutoutMaskMat_ = engine::Material::Create(cutout);
}

void GuideSceneMaskEffect::OnEnable() {
    AddPostRenderEffect(MainInterfaceCamera::Get(), PostRenderPriority::GuideSceneMaskEffect);
}

void GuideSceneMaskEffect::OnDisable() {
    DelPostRenderEffect();
}

// After the camera this component sits on has rendered: the mask texture.
void GuideSceneMaskEffect::OnPostRender() {
    RenderTextureMgr* textures = RenderTextureMgr::instance();
    engine::Camera* copy = copyCamera_.get();
    engine::Camera* guide = cacheCamera_.get();
    if (!textures || !copy || !guide) {
        // The flag limits the warning to one per mask, as this runs after every render of the
        // camera.
        if (!textures && !warnedNoTextures_) {
            engine::Log::Warning("GuideSceneMaskEffect: the scene holds no RenderTextureMgr");
            warnedNoTextures_ = true;
        }
        return;
    }
    engine::RenderTexture* target = textures->CreateScreenBlurRT();
    // Repeated each time to follow changes to the guide camera, and done first because it
    // overwrites the settings made below.
    copy->CopyFrom(*guide);
    copy->SetCullingMask(guide->cullingMask() & ~kDisplayBit);
    copy->SetTargetTexture(target);
    copy->SetClearFlags(engine::CameraClearFlags::SolidColor);
    copy->SetBackgroundColor(engine::Color(0, 0, 0, 0.8f));
    copy->SetDepthTextureMode(engine::DepthTextureMode::Depth);
    // First pass: all the guide camera shows except the display layer, over a black background
    // with alpha 0.8. sd_ stands in for the objects' own shaders, with the "RenderType" tag
    // choosing the matching subshader.
    copy->RenderWithShader(sd_.get(), "RenderType");
    copy->SetCullingMask(kDisplayBit);
    copy->SetTargetTexture(target);
    // Second pass: only the display layer, with its own shaders. Clearing nothing keeps the first
    // pass's contents in the shared target.
    copy->SetClearFlags(engine::CameraClearFlags::Nothing);
    copy->Render();
}

void GuideSceneMaskEffect::DoPostRender() {
    DrawMask();
}

// The mask texture over the interface camera's picture.
void GuideSceneMaskEffect::DrawMask() {
    RenderTextureMgr* textures = RenderTextureMgr::instance();
    engine::Material* mat = cutoutMaskMat_.get();
    if (!textures || !mat)
        return;
    // Gets the texture through the same call as OnPostRender, which fills it.
    mat->SetTexture("_MainTex", textures->CreateScreenBlurRT());
    using engine::GL;
    GL::PushMatrix();
    GL::SetPass(mat, 0);
    GL::LoadOrtho();
    GL::Begin(GL::QUADS);
    // A vertex takes the coordinate set last, so each TexCoord2 must precede its Vertex3. Equal
    // values at each corner stretch the texture exactly over the screen.
    GL::TexCoord2(0, 0);
    GL::Vertex3(0, 0, 0.1f);
    GL::TexCoord2(1, 0);
    GL::Vertex3(1, 0, 0.1f);
    GL::TexCoord2(1, 1);
    GL::Vertex3(1, 1, 0.1f);
    GL::TexCoord2(0, 1);
    GL::Vertex3(0, 1, 0.1f);
    GL::End();
    GL::PopMatrix();
}

void GuideSceneMaskEffect::OnDestroy() {
    if (engine::Material* mat = cutoutMaskMat_.get())
        engine::Object::DestroyImmediate(mat);
    if (engine::Camera* copy = copyCamera_.get())
        engine::Object::Destroy(copy->gameObject());
    // Does nothing when a newer mask has taken the list over.
    RestoreTargetLayers();
    if (engine::Camera* guide = cacheCamera_.get(); guide && !masksHandedOver_) {
        // Only what the mask changed goes back: changes others made meanwhile stay.
        if (guide->eventMask() == kDisplayBit)
            guide->SetEventMask(savedEventMask_);
        // Only the display bit comes from the saved mask. With a display bit of 4, a saved 1 and a
        // current 13, the result is 9: the 4 goes, and the 8 someone else added stays.
        guide->SetCullingMask((guide->cullingMask() & ~kDisplayBit) |
                              (savedCullingMask_ & kDisplayBit));
    }
    // A newer mask may already be the instance when a stopped one ends, and its handle must
    // survive.
    if (g_instance.get() == this)
        g_instance.reset();
}
