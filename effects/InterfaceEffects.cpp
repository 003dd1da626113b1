/*
 * Forwards the interface utilities' anchor requests to EffectUIDepthAnchor through an adapter
 * without state of its own, which Install hands over as a shared pointer.
 */
#include "effects/InterfaceEffects.h"

#include <memory>

#include "effects/EffectUIDepthAnchor.h"
#include "ui/IEffectDepthAnchor.h"

namespace {

class DepthAnchorSlot final : public Core::Utilities::IEffectDepthAnchor {
public:
    void AddAnchor(engine::GameObject* effect, toolkit::UIWidget* widget, int offset) override {
        EffectUIDepthAnchor::AddAnchor(effect, widget, offset);
    }
};

}  // namespace

void InterfaceEffects::Install() {
    Core::Utilities::IEffectDepthAnchor::Install(std::make_shared<DepthAnchorSlot>());
}
