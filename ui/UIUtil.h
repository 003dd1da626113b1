#pragma once
// The scripts' interface utilities: lookups of children and components by name and by
// component class name. Class names match a component's own simple class name exactly (a
// base class name does not find a derived component), except where the engine's lookup by
// type name is asked. The type table names the 26 component classes that GetComponent may add
// when missing; they are added through the component registry, so a class works once it is
// registered. Missing objects make every operation answer null or empty. Main thread only.
//
// The screen questions answer in interface units; a zero screen or root height never divides
// (the size in pixels comes back unchanged, the aspect is 0), nor does a zero scale.
//
// Hierarchy edits re-parent with a fresh local pose and destroy children from the last; the
// interface objects come from the asset facade's "gui" folder, by default under the scene's
// 2D interface layer, and go back to it through their panel's recycling. Interface effects
// are ordered by the effect depth anchor the effects code installs (IEffectDepthAnchor).
//
// Not yet here: renderer parameters through
// property blocks, effect render queues and particle systems.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Handle.h"
#include "engine/Vector.h"

namespace toolkit {
class UICamera;
class UIRoot;
class UITexture;
class UIWidget;
}  // namespace toolkit

namespace engine {
class Component;
class GameObject;
class Texture2D;
class Transform;
}  // namespace engine

namespace Core::Common {
class LuaPanel;
}

namespace Core::Utilities {

class UIUtil {
public:
    // The most names one GetChildrenByName range may produce.
    static constexpr std::int64_t kMaxRangeNames = 65536;

    // The type table's keys, in order.
    static const std::array<std::string_view, 26>& _crossType();
    static bool IsTableType(std::string_view className);

    static engine::Transform* GetChildByName(engine::GameObject* parent, std::string_view name);
    static engine::Component* GetChildByName(engine::GameObject* parent,
                                             std::string_view componentName,
                                             std::string_view childName, bool deep = false);
    using Found = std::vector<engine::Component*>;  // null where absent
    static Found GetChildrenByName(engine::GameObject* parent, std::string_view componentName,
                                   const std::vector<std::string>& names, bool deep = false);
    // prefix + i for i from minIndex to maxIndex; none (with an error line) when maxIndex is
    // below minIndex or the range holds more than kMaxRangeNames names.
    static std::optional<Found> GetChildrenByName(engine::GameObject* parent,
                                                  std::string_view componentName,
                                                  std::string_view prefix, std::int64_t minIndex,
                                                  std::int64_t maxIndex, bool deep = false);
    static Found GetComponents(engine::GameObject* object, std::string_view componentName);
    static Found GetComponentsInChildren(engine::GameObject* object,
                                         std::string_view componentName);
    static engine::Component* GetChildInComponents(const Found& components, std::string_view name);
    // The engine's component of that type name; when missing and the name is a key of the
    // type table, a new one added through the registry.
    static engine::Component* GetComponent(engine::GameObject* object,
                                           std::string_view componentName);

    // Screen width / height; 0 for a zero height.
    static float GetScreenAspect();
    // The screen in interface units: scaled by the root's active height over the screen
    // height, each rounded up; the pixels unchanged without a root or with a zero height.
    static engine::Vector2 GetResolution();
    // The screen's safe area, scaled as GetResolution scales the screen.
    static engine::Vector2 SafeAreaSize();
    // The main camera's screen point of the position as a world point of the 2D interface
    // camera, z 0; the position unchanged without both cameras or on a zero-sized screen.
    static engine::Vector3 WorldToUI(const engine::Vector3& world);
    // The target moves to WorldToUI of the source's position raised by offY.
    static void WorldToUI(engine::Transform* target, engine::Transform* source, float offY);
    // The main camera's viewport point (x, y, 0); the position unchanged without both cameras.
    static engine::Vector3 WorldToView(const engine::Vector3& world);
    // The object's local position in the local space of "UIRootPrefab"; the world point
    // without that root or when its scale has a zero axis, zero without the object.
    static engine::Vector3 ChangePosInUIRoot(engine::GameObject* object,
                                             const engine::Vector3& position);
    // The event camera on "UIRootPrefab/Camera", looked up on each call.
    static toolkit::UICamera* GetMainUICamera();

    // Re-parents with local position zero (or the given one), no rotation and scale one; only
    // the first form tells the child's widgets that their parent changed.
    static void AddChild(engine::Transform* parent, engine::Transform* child);
    static void AddChild(engine::Transform* parent, engine::Transform* child, int x, int y, int z);
    // Destroys every direct child's object, from the last child to the first.
    static void RemoveAllChildren(engine::Transform* transform);

    // Instances of interface assets; an absent parent means the scene's 2D interface layer.
    static engine::GameObject* GetUIObject(std::string_view name);
    static engine::GameObject* GetUIObject(std::string_view name, engine::Transform* parent);
    static engine::GameObject* GetUIObject(std::string_view typeFolder, std::string_view name,
                                           engine::Transform* parent);
    // The instance's script panel, added when missing; none without an instance.
    static Core::Common::LuaPanel* GetUI(std::string_view name);
    // Runs the panel's recycle handler first; pools only what its panel allows.
    static void RecycleUI(engine::GameObject* object);

    // The 2D texture "Texture/" + name through the asset facade (released on unload); none
    // for another kind of asset.
    static engine::Texture2D* GetTexture(std::string_view name);
    // Recycles the asset at textureFormat with the name.
    static void RecycleTexture(std::string_view name);
    // Editor kinds only: the asset cache's used asset paths, each after a line break, as one
    // text in "splitResource.txt" under the temporary folder.
    static void SaveRecordResource();

    // The object's toolkit sprite shows the sprite of that name.
    static void SetUISpriteName(engine::GameObject* object, std::string_view name);
    // Width w (the picture's own width for w <= 0) and the height that keeps the picture's
    // aspect, for a texture widget or an atlas sprite; a picture of zero width changes nothing.
    static void AdjustHeight(toolkit::UIWidget* widget, int w);
    // The texture widget's UV rectangle starts at (x, y), keeping its size.
    static void SetMaterialUV(toolkit::UITexture* widget, float x, float y);

    // Attaches the effect depth anchor (with no widget in the first form); without an
    // installed anchor a warning says interface effects are not built.
    static void AddEffectAnchor(engine::GameObject* object, int offset);
    static void AddEffectAnchor(engine::GameObject* object, toolkit::UIWidget* widget, int offset);
    // An instance of "Effect/UIEffect" at the path under parent, anchored to the widget.
    static engine::GameObject* GetUIEffect(std::string_view path, engine::Transform* parent,
                                           toolkit::UIWidget* widget, int offset = 1);

    // Every toolkit widget in the hierarchy, inactive ones included, from the last found to
    // the first, updates its anchors.
    static void UpdateAnchorsAllChildren(engine::GameObject* object);
    // The object's position tween goes to its from value; its rotation tween to the rotation
    // of its from Euler angles. Nothing without the tween.
    static void ReSetTweenPosition(engine::GameObject* object);
    static void ReSetTweenRotation(engine::GameObject* object);
    // The grid reset: when the object's parent has a toolkit scroll view, its position is
    // reset; when the object has a toolkit grid, its reposition-now flag is set and it is
    // repositioned at once (ui/UIUtilGrid.cpp).
    static void RestGrid(engine::GameObject* grid);

    static inline std::string textureFormat = "Texture/{0}";
    // The toolkit root, found on first use and again once the kept one was destroyed.
    static inline engine::Handle<toolkit::UIRoot> uiroot;

    UIUtil() = default;
};

}  // namespace Core::Utilities
