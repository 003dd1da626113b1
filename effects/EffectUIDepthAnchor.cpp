/*
 * Follows a widget's render queue from frame to frame. Start collects the renderers, LateUpdate
 * rewrites their materials when the wanted queue differs from lastDepth, and OnDestroy destroys
 * the materials recorded by the last rewrite. AddAnchor attaches the component from code or
 * retargets an existing one.
 */
#include "effects/EffectUIDepthAnchor.h"

#include "effects/EffectRenderers.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "toolkit/UIWidget.h"

ENGINE_COMPONENT(EffectUIDepthAnchor, "EffectUIDepthAnchor")
    .Field("offset", &EffectUIDepthAnchor::offset, 1)
    .Field("target", &EffectUIDepthAnchor::target);

void EffectUIDepthAnchor::AddAnchor(engine::GameObject* object, toolkit::UIWidget* widget,
                                    int offset) {
    if (!object)
        return;
    auto* anchor = object->GetComponent<EffectUIDepthAnchor>();
    if (!anchor)
        anchor = object->AddComponent<EffectUIDepthAnchor>();
    if (!anchor)
        return;
    // An existing anchor keeps its lastDepth; the comparison in LateUpdate picks up the new widget
    // or offset by itself.
    anchor->target = widget ? widget : object->GetComponentInParent<toolkit::UIWidget>(true);
    anchor->offset = offset;
}

void EffectUIDepthAnchor::Start() {
    m_renderers = EffectRenderers::Of(gameObject());
}

void EffectUIDepthAnchor::LateUpdate() {
    toolkit::UIWidget* widget = target.get();
    const toolkit::UIDrawCall* call = widget ? widget->drawCall() : nullptr;
    if (!call)
        return;
    const int queue = call->renderQueue + offset;
    // With a draw call at 3000 and offset 2, the first pass applies 3002, and later frames return
    // here until the sum changes.
    if (queue == lastDepth)
        return;
    // Cleared first, so repeated queue changes don't pile up handles to the same materials.
    _tempMaterials.clear();
    lastDepth = queue;
    for (const auto& handle : m_renderers) {
        engine::Renderer* r = handle.get();
        engine::Material* own = r ? r->material() : nullptr;
        if (!own)
            continue;
        _tempMaterials.emplace_back(own);
        own->SetRenderQueue(queue);
    }
}

void EffectUIDepthAnchor::OnDestroy() {
    for (const auto& m : _tempMaterials)
        if (engine::Material* material = m.get())
            engine::Object::Destroy(material);
    _tempMaterials.clear();
}
