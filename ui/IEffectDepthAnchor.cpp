/*
 * Keeps the installed anchor in one function-local static shared pointer, made on first use;
 * installing another drops the slot's hold on the former one.
 */
#include "ui/IEffectDepthAnchor.h"

namespace Core::Utilities {

namespace {
std::shared_ptr<IEffectDepthAnchor>& Slot() {
    static std::shared_ptr<IEffectDepthAnchor> anchor;
    return anchor;
}
}  // namespace

IEffectDepthAnchor* IEffectDepthAnchor::Installed() {
    return Slot().get();
}

void IEffectDepthAnchor::Install(std::shared_ptr<IEffectDepthAnchor> anchor) {
    Slot() = std::move(anchor);
}

}  // namespace Core::Utilities
