// Script registration of the interface utilities' lookups (Core.Utilities.UIUtil). Every
// operation that takes a scene object also takes a component in its place (working on the
// component's object); the overloads of one arity resolve by the Lua types of the arguments.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Texture.h"
#include "host/script/LuaPanel.h"
#include "luabind/EngineTypes.h"
#include "luabind/Luabind.h"
#include "toolkit/UICamera.h"
#include "toolkit/UITexture.h"
#include "toolkit/UIWidget.h"
#include "ui/UIUtil.h"
#include "ui/UiBindings.h"

namespace {

using Core::Utilities::UIUtil;
using engine::Component;
using engine::GameObject;
using Names = std::vector<std::string>;
using Handles = std::vector<engine::Handle<Component>>;

// Lists cross into Lua as handles (a table with nil where a component is absent).
Handles ToHandles(const UIUtil::Found& found) {
    // Each pointer becomes a handle at the same position and null entries stay in place, so the
    // results of a shallow search still line up with the names asked for.
    return Handles(found.begin(), found.end());
}
// Keeps a refused index range apart from a search that found nothing: the first stays without a
// value, the second becomes an empty list.
std::optional<Handles> ToHandles(const std::optional<UIUtil::Found>& found) {
    if (!found)
        return std::nullopt;
    return ToHandles(*found);
}

// This overload and the next let AddForm use one body for both kinds of first argument.
GameObject* ObjectOf(GameObject* object) {
    return object;
}
GameObject* ObjectOf(Component* component) {
    // A null component becomes a null object, which the lookups answer with null or an empty list,
    // so the lambdas need no check of their own.
    return component ? component->gameObject() : nullptr;
}

// One registration per form: a scene object or a component first.
template <class Form>
void AddForm(luabind::Class<UIUtil>& cls) {
    // Within one form, the overloads of a name all differ in their number of arguments:
    // GetChildByName takes two, three or four, GetChildrenByName three to six. The type of the
    // first argument therefore has to decide only between the scene object form and the component
    // form. A new overload with a count already in use would have to be told apart by its other
    // arguments as well.
    cls.Static("GetChildByName",
               [](Form* parent, const std::string& name) {
                   // The two-argument form answers the child's transform; the longer ones answer a
                   // component on the child.
                   return UIUtil::GetChildByName(ObjectOf(parent), name);
               })
        .Static("GetChildByName",
                [](Form* parent, const std::string& component, const std::string& child) {
                    // Lambdas carry no default arguments, so each shorter call needs a
                    // registration of its own. This one leaves deep at the false declared in the
                    // header.
                    return UIUtil::GetChildByName(ObjectOf(parent), component, child);
                })
        .Static(
            "GetChildByName",
            [](Form* parent, const std::string& component, const std::string& child, bool deep) {
                return UIUtil::GetChildByName(ObjectOf(parent), component, child, deep);
            })
        .Static("GetChildrenByName",
                [](Form* parent, const std::string& component, const Names& names) {
                    // The search is shallow, so the table has a nil at each absent name. For three
                    // names with the second absent, entries 1 and 3 are filled; Lua's length
                    // operator is not reliable on such a table, so a script should count by its
                    // own list of names.
                    return ToHandles(UIUtil::GetChildrenByName(ObjectOf(parent), component, names));
                })
        .Static("GetChildrenByName",
                [](Form* parent, const std::string& component, bool deep, const Names& names) {
                    // Scripts give the deep flag before the names, while the C++ function takes it
                    // last; the two are swapped here. The deep result holds matches only and no
                    // longer lines up with the names.
                    return ToHandles(
                        UIUtil::GetChildrenByName(ObjectOf(parent), component, names, deep));
                })
        .Static("GetChildrenByName",
                [](Form* parent, const std::string& component, const std::string& prefix,
                   std::int64_t minIndex, std::int64_t maxIndex) {
                    // The indices cross as 64-bit integers, the type the range check works in, so
                    // they are not narrowed before it sees them. Both bounds are included: 1 to 3
                    // asks for three names.
                    return ToHandles(UIUtil::GetChildrenByName(ObjectOf(parent), component, prefix,
                                                               minIndex, maxIndex));
                })
        .Static("GetChildrenByName",
                [](Form* parent, const std::string& component, const std::string& prefix,
                   std::int64_t minIndex, std::int64_t maxIndex, bool deep) {
                    // Six arguments, with the flag last as in C++, unlike the form that takes a
                    // list of names.
                    return ToHandles(UIUtil::GetChildrenByName(ObjectOf(parent), component, prefix,
                                                               minIndex, maxIndex, deep));
                })
        .Static("GetComponents",
                [](Form* object, const std::string& component) {
                    // This list and that of GetComponentsInChildren hold matches only, so they
                    // have no gaps.
                    return ToHandles(UIUtil::GetComponents(ObjectOf(object), component));
                })
        .Static("GetComponentsInChildren",
                [](Form* object, const std::string& component) {
                    return ToHandles(UIUtil::GetComponentsInChildren(ObjectOf(object), component));
                })
        .Static("GetComponent",
                [](Form* object, const std::string& component) {
                    // Calling this from a script can add a component to the object, when the class
                    // is missing there and its name is in the type table.
                    return UIUtil::GetComponent(ObjectOf(object), component);
                })
        .Static("ChangePosInUIRoot",
                [](Form* object, engine::Vector3 position) {
                    return UIUtil::ChangePosInUIRoot(ObjectOf(object), position);
                })
        .Static("SetUISpriteName", [](Form* object, const std::string& name) {
            UIUtil::SetUISpriteName(ObjectOf(object), name);
        });
}

}  // namespace

// The order matters. The camera and texture widget types come first, each only if not yet
// registered, and then the utility class whose functions hand them out or take them. The texture
// widget is also left out, without an error, while its widget base is unregistered, so the labels'
// registration has to run before this one for it to be added here.
void UiBindings::BindInterfaceUtilities(luabind::State& state) {
    // GetMainUICamera hands the event camera out; the toolkit's own registration may come
    // later and reopen it.
    if (!luabind::IsRegistered<toolkit::UICamera>(state))
        luabind::Class<toolkit::UICamera, luabind::Bases<engine::MonoBehaviour>>(state, "UICamera");
    // SetMaterialUV takes a texture widget; the widget base is registered with the labels.
    if (!luabind::IsRegistered<toolkit::UITexture>(state) &&
        luabind::IsRegistered<toolkit::UIWidget>(state))
        luabind::Class<toolkit::UITexture, luabind::Bases<toolkit::UIWidget>>(state, "UITexture");
    // The statements below all add to this one class object; they are split into groups only for
    // reading.
    luabind::Class<UIUtil> cls(state, "Core.Utilities.UIUtil");
    // Lets a script create an instance, though the functions registered here are static and need
    // none.
    cls.Constructor<>();
    // The two calls register the same names twice, once per kind of first argument. Leaving one
    // out would take that kind away from all the lookups in AddForm.
    AddForm<GameObject>(cls);
    AddForm<Component>(cls);
    // Takes the kind of list that the lookups above return, so a script can search once and pick
    // from the result by object name later.
    cls.Static("GetChildInComponents", [](const Handles& components, const std::string& name) {
        UIUtil::Found found;
        for (const auto& c : components)
            found.push_back(c.get());
        return UIUtil::GetChildInComponents(found, name);
    });
    using engine::Transform;
    // These work on transforms and do not go through ObjectOf. The two AddChild forms differ by
    // argument count, two or five, and the GetUIObject forms take one, two or three. RecycleUI has
    // one argument in both its forms, so there the type decides between an object and a component.
    cls.Static("AddChild",
               [](Transform* parent, Transform* child) { UIUtil::AddChild(parent, child); })
        .Static("AddChild", [](Transform* parent, Transform* child, int x, int y,
                               int z) { UIUtil::AddChild(parent, child, x, y, z); })
        .Static("RemoveAllChildren", [](Transform* t) { UIUtil::RemoveAllChildren(t); })
        .Static("GetUIObject", [](const std::string& name) { return UIUtil::GetUIObject(name); })
        .Static("GetUIObject", [](const std::string& name,
                                  Transform* parent) { return UIUtil::GetUIObject(name, parent); })
        .Static("GetUIObject",
                [](const std::string& folder, const std::string& name, Transform* parent) {
                    return UIUtil::GetUIObject(folder, name, parent);
                })
        .Static("GetUI", [](const std::string& name) { return UIUtil::GetUI(name); })
        .Static("RecycleUI", [](GameObject* object) { UIUtil::RecycleUI(object); })
        .Static("RecycleUI", [](Component* c) { UIUtil::RecycleUI(ObjectOf(c)); });
    // Textures cross as the registered base kind.
    cls.StaticField("textureFormat", &UIUtil::textureFormat)
        .Static(
            "GetTexture",
            [](const std::string& name) -> engine::Texture* { return UIUtil::GetTexture(name); })
        .Static("RecycleTexture", [](const std::string& name) { UIUtil::RecycleTexture(name); })
        .Static("SaveRecordResource", [] { UIUtil::SaveRecordResource(); })
        .Static("AdjustHeight",
                [](toolkit::UIWidget* widget, int w) { UIUtil::AdjustHeight(widget, w); })
        .Static("SetMaterialUV", [](toolkit::UITexture* widget, float x,
                                    float y) { UIUtil::SetMaterialUV(widget, x, y); })
        .Static("AddEffectAnchor",
                [](GameObject* object, int offset) { UIUtil::AddEffectAnchor(object, offset); })
        .Static("AddEffectAnchor",
                [](GameObject* object, toolkit::UIWidget* widget, int offset) {
                    // The widget comes before the offset, so the offset is the second argument in
                    // the short form and the third in this one.
                    UIUtil::AddEffectAnchor(object, widget, offset);
                })
        .Static("GetUIEffect",
                [](const std::string& path, Transform* parent, toolkit::UIWidget* widget) {
                    // Without an offset the C++ default of 1 applies; the four-argument form below
                    // passes the script's own.
                    return UIUtil::GetUIEffect(path, parent, widget);
                })
        .Static("GetUIEffect",
                [](const std::string& path, Transform* parent, toolkit::UIWidget* widget,
                   int offset) { return UIUtil::GetUIEffect(path, parent, widget, offset); });
    // WorldToUI is told apart by its argument count: with one it returns the converted point, with
    // three it moves the target and returns nothing. The lambdas also choose the C++ overload,
    // which the bare function name would leave open.
    cls.Static("GetScreenAspect", [] { return UIUtil::GetScreenAspect(); })
        .Static("GetResolution", [] { return UIUtil::GetResolution(); })
        .Static("SafeAreaSize", [] { return UIUtil::SafeAreaSize(); })
        .Static("WorldToUI", [](engine::Vector3 world) { return UIUtil::WorldToUI(world); })
        .Static("WorldToUI", [](engine::Transform* target, engine::Transform* source,
                                float offY) { UIUtil::WorldToUI(target, source, offY); })
        .Static("WorldToView", [](engine::Vector3 world) { return UIUtil::WorldToView(world); })
        .Static("GetMainUICamera", [] { return UIUtil::GetMainUICamera(); });
    // Anchor updates and tween resets take the scene object.
    cls.Static("UpdateAnchorsAllChildren",
               [](GameObject* object) { UIUtil::UpdateAnchorsAllChildren(object); })
        .Static("ReSetTweenPosition",
                [](GameObject* object) { UIUtil::ReSetTweenPosition(object); })
        .Static("ReSetTweenRotation",
                [](GameObject* object) { UIUtil::ReSetTweenRotation(object); });
    // The grid reset (ui/UIUtilGrid.cpp).
    cls.Static("RestGrid", [](GameObject* grid) { UIUtil::RestGrid(grid); })
        .Static("RestGrid", [](Component* c) { UIUtil::RestGrid(ObjectOf(c)); });
}
