/*
 * Renders a character preview into a pooled texture and keeps several open previews apart in world
 * space. Awake prepares the camera and its texture, Start hands that texture to the parent's
 * widget and moves the descendants to the preview layer, and OnDestroy undoes the links in
 * reverse. Between them, enabling and disabling take and give back a slot, which decides the
 * camera's x position. The slots are shared by the whole class through index and state, so each
 * TakeSlot needs exactly one ReleaseSlot.
 */
#include "effects/HeroAnimationCamera.h"

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "host/script/LuaClientSLV.h"
#include "host/script/Util.h"
#include "luabind/DebugLog.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UITexture.h"
#include "ui/AspectUtility.h"

ENGINE_COMPONENT(HeroAnimationCamera, "HeroAnimationCamera")
    .Field("effectAjust", &HeroAnimationCamera::effectAjust)
    .Field("iscameraSize", &HeroAnimationCamera::iscameraSize)
    .Field("cameraSize", &HeroAnimationCamera::cameraSize, 2.5f)
    .Field("posAdjust", &HeroAnimationCamera::posAdjust)
    .Field("effectAjustObj", &HeroAnimationCamera::effectAjustObj)
    .Field("texture_width", &HeroAnimationCamera::texture_width, 512)
    .Field("texture_height", &HeroAnimationCamera::texture_height, 512)
    .Field("depthBuffer", &HeroAnimationCamera::depthBuffer, 24);

using engine::Camera;
using engine::Vector3;

// The search includes inactive children. A camera that has been destroyed empties the handle, so
// the next call searches again and the result may be null.
engine::Camera* HeroAnimationCamera::heroCamera() {
    if (!_heroCamera)
        _heroCamera = GetComponentInChildren<Camera>(true);
    return _heroCamera.get();
}

// Having no answer falls back to 1 silently, while an unusable number such as 3 or 16 is also
// logged.
int HeroAnimationCamera::TextureAntiAliasing() {
    luabind::Variant answer = LuaClientSLV::InvokeFunction(kAntiAliasingFunction);
    if (answer.IsNone())
        return 1;
    std::int64_t samples = answer.AsInteger();
    if (samples == 1 || samples == 2 || samples == 4 || samples == 8)
        return static_cast<int>(samples);
    luabind::DebugLog::Warning(std::string(kAntiAliasingFunction) + " answered " +
                               std::to_string(samples) + "; previews use 1 sample");
    return 1;
}

// Has to run before OnEnable and Start: it sets isAdd, which decides whether a slot is taken, and
// gives the camera the texture that Start passes on. A perspective camera leaves isAdd false, so
// it gets a texture but no slot and no effect scaling.
void HeroAnimationCamera::Awake() {
    Camera* camera = heroCamera();
    if (!camera) {
        engine::Log::Warning("HeroAnimationCamera \"" + name() + "\": no camera on the preview");
        return;
    }
    if (camera->orthographic()) {
        isAdd = true;
        if (effectAjust && iscameraSize)
            camera->SetOrthographicSize(cameraSize);
        AdjustEffects();
    }
    if (!camera->targetTexture()) {
        int samples = TextureAntiAliasing();
        auto* texture =
            engine::RenderTexture::GetTemporary(texture_width, texture_height, depthBuffer,
                                                engine::RenderTextureFormat::Default, samples);
        texture->SetFilterMode(engine::FilterMode::Bilinear);
        // Remembered apart from the camera's target so that OnDestroy can tell this texture from
        // one the scene supplied.
        takenTexture_ = texture;
        camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
        camera->SetTargetTexture(texture);
        camera->SetPixelRect(
            {0, 0, static_cast<float>(texture_width), static_cast<float>(texture_height)});
    }
}

// Effects under the preview keep their size on screen whatever the interface root's scale.
void HeroAnimationCamera::AdjustEffects() {
    toolkit::UIRoot* root = AspectUtility::uiRoot();
    float rootScale = root ? root->transform()->localScale().x : 0.0f;
    if (rootScale == 0.0f) {
        if (!effectAjustObj.empty())
            engine::Log::Warning("HeroAnimationCamera \"" + name() +
                                 "\": no interface root scale; effects left as they are");
        return;
    }
    // The inverse cancels the root's scale: a root scale of 0.005 gives s = 200.
    float s = 1.0f / rootScale;
    for (const auto& handle : effectAjustObj) {
        engine::GameObject* go = handle.get();
        if (!go)
            continue;
        engine::Transform* t = go->transform();
        // The position grows by the same ratio as the scale, so with s = 200 an effect at local
        // scale 100 and x = 3 moves to x = 6. This must come before SetLocalScale, which
        // overwrites the old scale the ratio divides by; a zero scale leaves the position alone.
        if (posAdjust && t->localScale().x != 0.0f)
            t->SetLocalPosition(t->localPosition() * (s / t->localScale().x));
        t->SetLocalScale({s, s, s});
    }
}

void HeroAnimationCamera::Start() {
    Camera* camera = heroCamera();
    engine::Transform* parent = transform()->parent();
    if (parent && camera)
        if (auto* widget = parent->GetComponent<toolkit::UITexture>())
            widget->SetMainTexture(camera->targetTexture());
    // The descendants only: the preview's own object keeps its layer.
    for (std::size_t i = 0; i < transform()->childCount(); ++i)
        Util::RecursiveSetLayer(transform()->GetChild(i)->gameObject(), kPreviewLayer);
}

void HeroAnimationCamera::OnEnable() {
    if (isAdd)
        TakeSlot();
}

void HeroAnimationCamera::OnDisable() {
    if (isAdd && idx >= 0)
        ReleaseSlot();
}

// Reuses the lowest free slot or appends one. With 1, 2 and 3 taken and 2 released, index is 2 and
// the next preview gets slot 2 at x = 200000; with all three taken it gets 4.
void HeroAnimationCamera::TakeSlot() {
    idx = -1;
    for (std::int32_t k = 1; k <= static_cast<std::int32_t>(state.size()); ++k) {
        auto found = state.find(k);
        if (found == state.end() || !found->second) {
            idx = k;
            break;
        }
    }
    // index counts the taken slots. When none is free it equals the map's size before this
    // increment, so the incremented value is the first unused key.
    index += 1;
    if (idx < 0) {
        state[index] = true;
        idx = index;
    }
    state[idx] = true;
    if (Camera* camera = heroCamera())
        camera->transform()->SetLocalPosition({static_cast<float>(idx) * kSlotSpacing, 0, 0});
}

// The entry stays in the map as false, which keeps the keys contiguous for the search in TakeSlot.
// Setting idx to -1 stops OnDestroy from releasing again after OnDisable.
void HeroAnimationCamera::ReleaseSlot() {
    index -= 1;
    state[idx] = false;
    idx = -1;
}

void HeroAnimationCamera::OnDestroy() {
    if (isAdd && idx >= 0)
        ReleaseSlot();
    Camera* camera = _heroCamera.get();
    if (engine::RenderTexture* taken = takenTexture_.get()) {
        // The camera lets go of the texture before it returns to the pool, where another user may
        // receive it. A target that was replaced in the meantime is left in place.
        if (camera && camera->targetTexture().get() == taken)
            camera->SetTargetTexture({});
        if (taken->isTemporary())
            engine::RenderTexture::ReleaseTemporary(taken);
        takenTexture_.reset();
    }
    if (engine::Transform* parent = transform() ? transform()->parent() : nullptr)
        if (auto* widget = parent->GetComponent<toolkit::UITexture>())
            widget->SetMainTexture({});
}
