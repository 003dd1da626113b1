#pragma once
// Puts the interface effects in their slot: the effect depth anchor behind the interface
// utilities' AddEffectAnchor (Core::Utilities::IEffectDepthAnchor). The skill-effect replay
// the asset facade adds by class name ("EffectNodeControl") needs only this library linked
// whole. The host's composition calls Install once at start-up.

class InterfaceEffects {
public:
    static void Install();
};
