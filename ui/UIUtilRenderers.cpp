// The interface utilities' renderer parameters (property blocks, tint colours) and the
// ordering of effects against interface widgets by render queue.

#include <deque>
#include <vector>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UIWidget.h"
#include "ui/UIUtil.h"

namespace Core::Utilities {

namespace {

// Every descendant of the root, breadth-first (children of each visited transform in order,
// inactive ones included); the root itself is not visited.
template <class Visit>
void EachDescendant(engine::Transform* root, Visit visit) {
    // The root is queued only so that its children get read; visit is called on children alone.
    std::deque<engine::Transform*> queue{root};
    while (!queue.empty()) {
        engine::Transform* t = queue.front();
        queue.pop_front();
        for (std::size_t i = 0; i < t->childCount(); ++i) {
            engine::Transform* child = t->GetChild(i);
            visit(child);
            queue.push_back(child);
        }
    }
}

// Reads the renderer's block before writing it back, so the other properties set there survive.
// The material itself is not touched.
void SetBlockFloat(engine::Renderer* renderer, std::string_view key, float value) {
    engine::MaterialPropertyBlock block;
    renderer->GetPropertyBlock(block);
    block.SetFloat(key, value);
    renderer->SetPropertyBlock(block);
}

constexpr std::string_view kTintColor = "_TintColor";

}  // namespace

// Only descendants are changed; a renderer on the given transform itself keeps its colour.
void UIUtil::SetRoleAlpha(engine::Transform* transform, float alpha) {
    if (!transform)
        return;
    EachDescendant(transform, [alpha](engine::Transform* t) {
        if (auto* renderer = t->GetComponent<engine::Renderer>()) {
            engine::MaterialPropertyBlock block;
            renderer->GetPropertyBlock(block);
            // The whole colour is replaced, so any earlier tint in the block turns white and only
            // the alpha varies.
            block.SetColor("_Color", {1, 1, 1, alpha});
            renderer->SetPropertyBlock(block);
        }
    });
}

void UIUtil::SetShaderFloat(engine::GameObject* object, float value) {
    SetShaderFloat(object, "_Alpha", value);
}

void UIUtil::SetShaderFloat(engine::GameObject* object, std::string_view key, float value) {
    if (!object)
        return;
    // Active skinned renderers take precedence: if there is one, all of them get the value and a
    // plain renderer on the object is passed over.
    auto skinned = object->GetComponentsInChildren<engine::SkinnedMeshRenderer>(false);
    if (!skinned.empty()) {
        for (engine::SkinnedMeshRenderer* r : skinned)
            SetBlockFloat(r, key, value);
        return;
    }
    // Without skinned renderers only the object's own renderer is considered, not those of its
    // children, and it needs a shared material.
    auto* own = object->GetComponent<engine::Renderer>();
    if (own && own->sharedMaterial())
        SetBlockFloat(own, key, value);
}

// Writes to the given renderer directly, without the shared material test of the object overload.
void UIUtil::SetShaderFloat(engine::Renderer* renderer, std::string_view key, float value) {
    if (renderer)
        SetBlockFloat(renderer, key, value);
}

void UIUtil::SetObjectTintColor(engine::GameObject* object, const engine::Color& colour) {
    if (!object)
        return;
    const bool editor = engine::Application::isEditor();
    EachDescendant(object->transform(), [&](engine::Transform* t) {
        auto* renderer = t->GetComponent<engine::Renderer>();
        engine::Material* shared = renderer ? renderer->sharedMaterial().get() : nullptr;
        if (!shared || !shared->HasProperty(kTintColor))
            return;
        // In the editor the renderer's own material takes the colour, which leaves the shared
        // asset unchanged. Elsewhere the shared material is written, so the tint reaches every
        // renderer that uses it.
        engine::Material* target = editor ? renderer->material() : shared;
        if (!target)
            return;
        // The material's alpha is kept and the argument's is ignored: tinting a material of alpha
        // 0.5 with (1, 0, 0, 1) stores (1, 0, 0, 0.5).
        const float alpha = target->GetColor(kTintColor).a;
        target->SetColor(kTintColor, {colour.r, colour.g, colour.b, alpha});
    });
}

void UIUtil::SetEffectByGo(engine::GameObject* object) {
    SetEffectOrder(object, kEffectByGoQueue);
}

// Sets the queue on each renderer's own material, inactive objects included, so other users of the
// shared material keep their order. Renderers without a shared material are skipped before their
// own is requested.
void UIUtil::SetEffectOrder(engine::GameObject* object, int renderQueue) {
    if (!object)
        return;
    for (engine::Renderer* r : object->GetComponentsInChildren<engine::Renderer>(true)) {
        if (!r->sharedMaterial())
            continue;
        if (engine::Material* own = r->material())
            own->SetRenderQueue(renderQueue);
    }
}

void UIUtil::SetEffectOrder(engine::GameObject* object, toolkit::UIWidget* widget, int offset) {
    if (!object)
        return;
    SetEffectOrder(object, WidgetRenderQueue(widget, offset));
}

// Finds the queue to order against, from the most exact source to the least: the widget's draw
// call, its panel, then the nearest panel above it. A draw call at queue 3005 with offset 2 gives
// 3007. When nothing is found, the offset alone is the queue.
int UIUtil::WidgetRenderQueue(const toolkit::UIWidget* widget, int offset) {
    if (!widget)
        return offset;
    if (const toolkit::UIDrawCall* call = widget->drawCall())
        return call->renderQueue + offset;
    if (const toolkit::UIPanel* panel = widget->panel())
        return panel->startingRenderQueue() + offset;
    // Climbs through parent widgets until a panel turns up. A parent that is neither panel nor
    // widget sets the pointer to null, which ends the loop.
    engine::MonoBehaviour* parent = widget->rectParent();
    while (parent) {
        if (auto* panel = dynamic_cast<toolkit::UIPanel*>(parent))
            return panel->startingRenderQueue() + offset;
        auto* parentWidget = dynamic_cast<toolkit::UIWidget*>(parent);
        parent = parentWidget ? parentWidget->rectParent() : nullptr;
    }
    return offset;
}

}  // namespace Core::Utilities
