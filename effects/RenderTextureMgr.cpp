/*
 * Makes, hands out and destroys two render textures, each held in its own slot. A texture is made
 * only when its slot is empty, so later calls return the same one, and a new screen size takes
 * effect only after the slot has been disposed. Awake publishes the component and makes the blur
 * texture, while the screen texture waits for its first request.
 */
#include "effects/RenderTextureMgr.h"

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"

namespace {
engine::Handle<RenderTextureMgr> g_instance;

void Dispose(engine::Handle<engine::RenderTexture>& slot) {
    if (engine::RenderTexture* t = slot.get())
        engine::Object::DestroyImmediate(t);
    slot.reset();
}
}  // namespace

const bool RenderTextureMgr::registered_ =
    (engine::DefineComponent<RenderTextureMgr>("RenderTextureMgr"), true);

RenderTextureMgr* RenderTextureMgr::instance() {
    return g_instance.get();
}

void RenderTextureMgr::Awake() {
    g_instance = this;
    if (!screenBlurRT_)
        CreateScreenBlurRT();
}

void RenderTextureMgr::OnDestroy() {
    Clear();
    // Another manager may have woken since and taken the place, and it must stay published.
    if (g_instance.get() == this)
        g_instance.reset();
}

engine::RenderTexture* RenderTextureMgr::CreateScreenBlurRT() {
    if (!screenBlurRT_) {
        CreateRT(screenBlurRT_, engine::Screen::width() / 2, engine::Screen::height() / 2, 24);
        screenBlurRT_->SetName("ScreenBlurRT");
    }
    return screenBlurRT_.get();
}

engine::RenderTexture* RenderTextureMgr::CreateScreenRT() {
    if (!screenRT_) {
        // Multiplying first loses less to rounding: a width of 1280 gives 2560 / 3 = 853, while
        // 1280 / 3 * 2 would give 852.
        CreateRT(screenRT_, (2 * engine::Screen::width()) / 3, (2 * engine::Screen::height()) / 3,
                 24);
        screenRT_->SetName("ScreenRT");
    }
    return screenRT_.get();
}

void RenderTextureMgr::CreateRT(engine::Handle<engine::RenderTexture>& slot, int width, int height,
                                int depth) {
    // The old texture goes first, so the slot never owns two at once.
    Dispose(slot);
    auto* t = engine::Asset::Make<engine::RenderTexture>(width, height, depth,
                                                         engine::RenderTextureFormat::ARGB32);
    t->SetWrapMode(engine::TextureWrapMode::Clamp);
    t->SetFilterMode(engine::FilterMode::Bilinear);
    t->SetIsPowerOfTwo(false);
    t->SetHideFlags(engine::HideFlags::HideAndDontSave);
    t->Create();
    slot = t;
}

void RenderTextureMgr::DisposeScreenBlurRT() {
    Dispose(screenBlurRT_);
}

void RenderTextureMgr::DisposeScreenRT() {
    Dispose(screenRT_);
}

void RenderTextureMgr::Clear() {
    DisposeScreenBlurRT();
    DisposeScreenRT();
}
