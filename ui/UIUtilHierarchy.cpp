// The interface utilities' hierarchy edits and interface objects.

#include <vector>

#include "assets/Resourcer.h"
#include "assets/Scene.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "host/script/LuaPanel.h"
#include "toolkit/UIWidget.h"
#include "ui/UIUtil.h"

namespace Core::Utilities {

namespace {

// Position, rotation and scale are all overwritten after the parenting, so nothing of the child's
// former local pose survives. Both pointers must be non-null; the callers check them.
void Place(engine::Transform* parent, engine::Transform* child, const engine::Vector3& position) {
    child->SetParent(parent, false);
    child->SetLocalPosition(position);
    child->SetLocalRotation(engine::Quaternion::identity());
    child->SetLocalScale(engine::Vector3::one());
}

// Null without a scene or without a 2D layer in it. GetUIObject then passes that null on as the
// parent.
engine::Transform* InterfaceLayer() {
    Scene* scene = Scene::instance();
    return scene ? scene->uiLayer2D.get() : nullptr;
}

}  // namespace

void UIUtil::AddChild(engine::Transform* parent, engine::Transform* child) {
    if (!parent || !child)
        return;
    Place(parent, child, engine::Vector3::zero());
    // The toolkit's notice, so widgets below the child know their parent changed.
    for (toolkit::UIWidget* widget :
         child->gameObject()->GetComponentsInChildren<toolkit::UIWidget>(true))
        widget->ParentHasChanged();
}

// Places the child at whole-number local coordinates. Unlike the overload without coordinates, it
// sends no ParentHasChanged to the widgets below.
void UIUtil::AddChild(engine::Transform* parent, engine::Transform* child, int x, int y, int z) {
    if (!parent || !child)
        return;
    Place(parent, child,
          engine::Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
}

void UIUtil::RemoveAllChildren(engine::Transform* transform) {
    if (!transform)
        return;
    // Goes from the last child to the first, so a child that leaves the list cannot shift those
    // still to come: three children are read at 2, 1, 0. The index is unsigned, hence the test on
    // i and the read at i - 1.
    for (std::size_t i = transform->childCount(); i > 0; --i)
        if (engine::Transform* child = transform->GetChild(i - 1))
            engine::Object::Destroy(child->gameObject());
}

engine::GameObject* UIUtil::GetUIObject(std::string_view name) {
    return GetUIObject("gui", name, nullptr);
}

// The parent goes through as given: a null one is not replaced by the interface layer, as it is in
// the overload with a type folder.
engine::GameObject* UIUtil::GetUIObject(std::string_view name, engine::Transform* parent) {
    return Resourcer::Get("gui", name, parent);
}

engine::GameObject* UIUtil::GetUIObject(std::string_view typeFolder, std::string_view name,
                                        engine::Transform* parent) {
    return Resourcer::Get(typeFolder, name, parent ? parent : InterfaceLayer());
}

// An object that already carries a panel keeps it, and one is added only where none is found, so
// repeated fetches of the same object do not stack panels.
Core::Common::LuaPanel* UIUtil::GetUI(std::string_view name) {
    engine::GameObject* object = GetUIObject(name);
    if (!object)
        return nullptr;
    auto* panel = object->GetComponent<Core::Common::LuaPanel>();
    return panel ? panel : object->AddComponent<Core::Common::LuaPanel>();
}

void UIUtil::RecycleUI(engine::GameObject* object) {
    if (!object)
        return;
    auto* panel = object->GetComponent<Core::Common::LuaPanel>();
    // OnRecycle runs while the object is still in use, and canPool is read after it, so a value
    // set there counts. An object without a panel is recycled with false.
    if (panel)
        panel->OnRecycle();
    Resourcer::Recycle(object, panel && panel->canPool);
}

}  // namespace Core::Utilities
