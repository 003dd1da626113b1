/*
 * Applies a widget's render queue to effect materials through one flag: Start and OnEnable raise
 * needUpdate, Update polls it, and ResetDepth lowers it after going through the renderers.
 */
#include "effects/EffectUIDepth.h"

#include "effects/EffectRenderers.h"
#include "engine/ComponentRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "toolkit/UIWidget.h"

ENGINE_COMPONENT(EffectUIDepth, "EffectUIDepth")
    .Field("offset", &EffectUIDepth::offset, 1)
    .Field("target", &EffectUIDepth::target);

void EffectUIDepth::Start() {
    m_renderers = EffectRenderers::Of(gameObject());
    needUpdate = true;
}

void EffectUIDepth::OnEnable() {
    needUpdate = true;
}

void EffectUIDepth::Update() {
    if (needUpdate)
        ResetDepth();
}

void EffectUIDepth::ResetDepth() {
    toolkit::UIWidget* widget = target.get();
    const toolkit::UIDrawCall* call = widget ? widget->drawCall() : nullptr;
    // needUpdate stays set on this return, so Update tries again next frame.
    if (!call)
        return;
    // A draw call at queue 3000 with offset 1 puts the materials at 3001.
    const int queue = call->renderQueue + offset;
    for (const auto& handle : m_renderers)
        if (engine::Renderer* r = handle.get())
            if (engine::Material* own = r->material())
                own->SetRenderQueue(queue);
    needUpdate = false;
}
