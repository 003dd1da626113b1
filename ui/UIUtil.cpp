/*
 * Finds interface children and components by name and measures the screen in interface units. A
 * shallow child lookup asks the parent's transform and then the engine's lookup by type name; a
 * deep one walks the components of the whole hierarchy and compares names exactly. An index range
 * is first spelled out as a list of names and then goes the same way. Both screen sizes pass
 * through one scaling step, which keeps the toolkit root between calls.
 */
#include "ui/UIUtil.h"

#include <algorithm>

#include <cmath>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "toolkit/UICamera.h"
#include "toolkit/UIRoot.h"

namespace Core::Utilities {

namespace {

// All components of the hierarchy, inactive ones included, in the engine's order.
std::vector<engine::Component*> HierarchyComponents(engine::GameObject* object) {
    return object->GetComponentsInChildren<engine::Component>(true);
}

}  // namespace

const std::array<std::string_view, 26>& UIUtil::_crossType() {
    // The size is part of the type here and in the header, so a new name needs both raised. A size
    // larger than the list would leave empty entries, and an empty class name would then count as
    // listed.
    static const std::array<std::string_view, 26> table = {
        "UILabel",
        "UISprite",
        "UIButton",
        "UIToggle",
        "UITexture",
        "UIInput",
        "UIScrollView",
        "UISlider",
        "UIScrollBar",
        "UIPlayTween",
        "UITable",
        "Text",
        "Image",
        "Button",
        "Transform",
        "AsynPhalanx",
        "LuaUIEventListener",
        "MyUICenterOnChild",
        "BoxCollider",
        "Avtar",
        "UITextList",
        "MeshFilter",
        "MeshRenderer",
        "Animator",
        "BecameVisible",
        "UIScrollViewQVMSort",
    };
    return table;
}

bool UIUtil::IsTableType(std::string_view className) {
    const auto& table = _crossType();
    return std::find(table.begin(), table.end(), className) != table.end();
}

engine::Transform* UIUtil::GetChildByName(engine::GameObject* parent, std::string_view name) {
    return parent ? parent->transform()->Find(name) : nullptr;
}

engine::Component* UIUtil::GetChildByName(engine::GameObject* parent,
                                          std::string_view componentName,
                                          std::string_view childName, bool deep) {
    if (!parent)
        return nullptr;
    // The deep search goes on past an object of the right name that lacks the component. The
    // shallow one looks at the single child that Find answers and gives null if the component is
    // not on it.
    if (deep) {
        for (engine::Component* c : HierarchyComponents(parent))
            if (c->className() == componentName && c->gameObject()->name() == childName)
                return c;
        return nullptr;
    }
    engine::Transform* child = parent->transform()->Find(childName);
    // The engine's lookup decides here, not the exact comparison above, so a derived component may
    // be found by one branch and not by the other.
    return child ? child->gameObject()->GetComponent(componentName) : nullptr;
}

// The two branches return lists of different shape. For the names a and b with b absent, the
// shallow list is {a, null}, one entry per name in the order asked; the deep list is {a}, in
// hierarchy order, without nulls, and longer than the names when several objects share one.
UIUtil::Found UIUtil::GetChildrenByName(engine::GameObject* parent, std::string_view componentName,
                                        const std::vector<std::string>& names, bool deep) {
    Found found;
    if (!parent)
        return found;
    if (deep) {
        for (engine::Component* c : HierarchyComponents(parent))
            if (c->className() == componentName &&
                std::find(names.begin(), names.end(), c->gameObject()->name()) != names.end())
                found.push_back(c);
        return found;
    }
    found.reserve(names.size());
    for (const std::string& name : names)
        found.push_back(GetChildByName(parent, componentName, name));
    return found;
}

std::optional<UIUtil::Found> UIUtil::GetChildrenByName(engine::GameObject* parent,
                                                       std::string_view componentName,
                                                       std::string_view prefix,
                                                       std::int64_t minIndex, std::int64_t maxIndex,
                                                       bool deep) {
    // Equal bounds pass and give one name.
    if (maxIndex < minIndex) {
        engine::Log::Error("[UIUtil - GetChildrenByName] minIndex is upper than maxIndex.");
        return std::nullopt;
    }
    // Counted in 64 bits, so no range of 32-bit indices overflows.
    const std::int64_t count = maxIndex - minIndex + 1;
    // Checked before the reserve below, so a huge range from a script is refused before memory is
    // taken for its names.
    if (count > kMaxRangeNames) {
        engine::Log::Error("[UIUtil - GetChildrenByName] " + std::to_string(count) +
                           " names asked for, more than " + std::to_string(kMaxRangeNames) + ".");
        return std::nullopt;
    }
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = minIndex; i <= maxIndex; ++i)
        names.push_back(std::string(prefix) + std::to_string(i));
    // Prefix item with 2 to 4 asks for item2, item3 and item4, without zero padding. A null parent
    // still gives an empty list here; no value at all means the range was refused.
    return GetChildrenByName(parent, componentName, names, deep);
}

UIUtil::Found UIUtil::GetComponents(engine::GameObject* object, std::string_view componentName) {
    Found found;
    if (!object)
        return found;
    for (engine::Component* c : object->GetComponents<engine::Component>())
        if (c->className() == componentName)
            found.push_back(c);
    return found;
}

UIUtil::Found UIUtil::GetComponentsInChildren(engine::GameObject* object,
                                              std::string_view componentName) {
    Found found;
    if (!object)
        return found;
    for (engine::Component* c : HierarchyComponents(object))
        if (c->className() == componentName)
            found.push_back(c);
    return found;
}

engine::Component* UIUtil::GetChildInComponents(const Found& components, std::string_view name) {
    // Null entries are passed over because a shallow GetChildrenByName leaves them for absent
    // names. The name compared is that of the component's object.
    for (engine::Component* c : components)
        if (c && c->gameObject()->name() == name)
            return c;
    return nullptr;
}

engine::Component* UIUtil::GetComponent(engine::GameObject* object,
                                        std::string_view componentName) {
    if (!object)
        return nullptr;
    if (engine::Component* c = object->GetComponent(componentName))
        return c;
    // A miss can change the object: a listed class is added and returned. Names outside the table
    // are still found above when present, but never added.
    return IsTableType(componentName) ? object->AddComponent(componentName) : nullptr;
}

float UIUtil::GetScreenAspect() {
    const int height = engine::Screen::height();
    // Both sides become float before the division; as integers, 1920 / 1080 would give 1.
    return height == 0 ? 0.0f
                       : static_cast<float>(engine::Screen::width()) / static_cast<float>(height);
}

namespace {

// A size in pixels in interface units: scaled by the root's active height over the screen
// height, each rounded up. A zero screen or root height changes nothing.
engine::Vector2 ToInterfaceUnits(float w, float h) {
    const auto screenHeight = static_cast<float>(engine::Screen::height());
    // The handle tests false before the first search and after the root was destroyed, so either
    // case searches again.
    if (!UIUtil::uiroot)
        UIUtil::uiroot = toolkit::UIRoot::Find();
    toolkit::UIRoot* root = UIUtil::uiroot.get();
    if (!root || screenHeight <= 0 || root->activeHeight() <= 0)
        return {w, h};
    const float scale = static_cast<float>(root->activeHeight()) / screenHeight;
    // With an active height of 640 on a screen 1280 high the scale is 0.5, and 721 × 1280 pixels
    // become 361 × 640: 360.5 is rounded up.
    return {std::ceil(w * scale), std::ceil(h * scale)};
}

}  // namespace

engine::Vector2 UIUtil::GetResolution() {
    return ToInterfaceUnits(static_cast<float>(engine::Screen::width()),
                            static_cast<float>(engine::Screen::height()));
}

engine::Vector2 UIUtil::SafeAreaSize() {
    const engine::Rect area = engine::Screen::safeArea();
    // Only the size is used; where the area lies on the screen is dropped.
    return ToInterfaceUnits(area.width, area.height);
}

toolkit::UICamera* UIUtil::GetMainUICamera() {
    engine::GameObject* go = engine::GameObject::Find("UIRootPrefab/Camera");
    return go ? go->GetComponent<toolkit::UICamera>() : nullptr;
}

}  // namespace Core::Utilities
