#pragma once
// Orders an interface effect against a widget: attaches the effect depth anchor to the effect
// object with the widget (none: the effect's own panel) and a render-queue offset. The
// effects code installs the real anchor; until then nothing is installed and the interface
// utilities log that interface effects are not built. Main thread.

#include <memory>

namespace engine {
class GameObject;
}
namespace toolkit {
class UIWidget;
}

namespace Core::Utilities {

class IEffectDepthAnchor {
public:
    virtual ~IEffectDepthAnchor() = default;
    virtual void AddAnchor(engine::GameObject* effect, toolkit::UIWidget* widget, int offset) = 0;

    // The installed anchor, none until the effects code installs one.
    static IEffectDepthAnchor* Installed();
    static void Install(std::shared_ptr<IEffectDepthAnchor> anchor);
};

}  // namespace Core::Utilities
