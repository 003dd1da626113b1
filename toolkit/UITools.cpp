/*
 * Copies an object under a parent and resets the copy's name, layer and local pose.
 */
#include "toolkit/UITools.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/Transform.h"
#include "toolkit/UIWidget.h"

namespace toolkit {

engine::GameObject* UITools::AddChild(engine::GameObject* parent, engine::GameObject* source) {
    // A destroyed parent counts as none, so the copy becomes a root.
    if (parent && !parent->IsAlive())
        parent = nullptr;
    const std::string name = source && source->IsAlive() ? source->name() : std::string();
    engine::GameObject* copy =
        engine::Instantiate(source, parent ? parent->transform() : nullptr, false);
    if (!copy)
        return nullptr;
    copy->SetName(name);
    if (parent)
        copy->SetLayer(parent->layer());
    engine::Transform* t = copy->transform();
    t->SetLocalPosition(engine::Vector3::zero());
    t->SetLocalRotation(engine::Quaternion::identity());
    t->SetLocalScale(engine::Vector3::one());
    // The flag takes in widgets on inactive objects, which would otherwise miss the notice.
    for (UIWidget* widget : copy->GetComponentsInChildren<UIWidget>(true))
        widget->ParentHasChanged();
    return copy;
}

}  // namespace toolkit
