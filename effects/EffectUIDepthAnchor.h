#pragma once
// Keeps an effect's materials at the render queue of a widget's draw call plus an offset:
// after every object's per-frame step it compares that queue with the last one applied and,
// when it changed, sets it on the own material copy of every renderer taken at start (the
// hierarchy's, inactive ones included). The copies it touched are destroyed with it. Nothing
// happens while the widget or its draw call is missing.

#include <vector>

#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"

namespace engine {
class GameObject;
class Material;
class Renderer;
}  // namespace engine
namespace toolkit {
class UIWidget;
}

class EffectUIDepthAnchor : public engine::MonoBehaviour {
public:
    int offset = 1;
    engine::Handle<toolkit::UIWidget> target;
    int lastDepth = 0;  // the last render queue applied
    std::vector<engine::Handle<engine::Renderer>> m_renderers;
    std::vector<engine::Handle<engine::Material>> _tempMaterials;

    // Nothing without the object; else its anchor (added when it has none) takes the widget,
    // or without one the nearest widget on the object or its parents, and the offset.
    static void AddAnchor(engine::GameObject* object, toolkit::UIWidget* widget, int offset);

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
};
