// The interface utilities' interface effects: fetched through the asset facade and ordered
// against a widget by the effect depth anchor.

#include "assets/Resourcer.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "ui/IEffectDepthAnchor.h"
#include "ui/UIUtil.h"

namespace Core::Utilities {

void UIUtil::AddEffectAnchor(engine::GameObject* object, int offset) {
    AddEffectAnchor(object, nullptr, offset);
}

void UIUtil::AddEffectAnchor(engine::GameObject* object, toolkit::UIWidget* widget, int offset) {
    if (!object)
        return;
    IEffectDepthAnchor* anchor = IEffectDepthAnchor::Installed();
    if (!anchor) {
        engine::Log::Warning("[UIUtil - AddEffectAnchor] interface effects are not built; '" +
                             object->name() + "' keeps its order.");
        return;
    }
    anchor->AddAnchor(object, widget, offset);
}

engine::GameObject* UIUtil::GetUIEffect(std::string_view path, engine::Transform* parent,
                                        toolkit::UIWidget* widget, int offset) {
    engine::GameObject* effect = Resourcer::Get("Effect/UIEffect", path, parent);
    AddEffectAnchor(effect, widget, offset);
    return effect;
}

}  // namespace Core::Utilities
