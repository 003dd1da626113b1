#pragma once
// Puts an effect's materials once at the render queue of a widget's draw call plus an offset:
// at start and on each enable it is due, and each frame while due it tries; it succeeds (and
// is no longer due) once the widget and its draw call exist. The own material copies it sets
// stay with their renderers.

#include <vector>

#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"

namespace engine {
class Renderer;
}
namespace toolkit {
class UIWidget;
}

class EffectUIDepth : public engine::MonoBehaviour {
public:
    int offset = 1;
    engine::Handle<toolkit::UIWidget> target;
    std::vector<engine::Handle<engine::Renderer>> m_renderers;
    bool needUpdate = false;

    // The one-shot application.
    void ResetDepth();

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;
};
